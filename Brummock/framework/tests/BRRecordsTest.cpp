#include "Brummock/framework/BRFont.h"
#include "Brummock/framework/BRFrameworkConstants.h"
#include "Brummock/framework/BRUndoManager.h"
#include "Brummock/framework/details/BRControlParams.h"

#include <gtest/gtest.h>

namespace
{

using namespace Brumm;

TEST(BRRecordsTest, ControlParamsStartAsEveryControlExpects)
{
    details::BRSliderControlParams slider;
    EXPECT_EQ(slider.value, 0);
    EXPECT_EQ(slider.bounds, (BRRect{-1, -1, -1, -1}));
    EXPECT_EQ(slider.visible, 0);
    EXPECT_EQ(slider.secondFlag, 1);
    EXPECT_EQ(slider.tickCount, 0);

    slider.text = "Exposure";
    slider.orientation = 1;
    details::BRSliderControlParams copy = slider;
    EXPECT_EQ(copy.text, "Exposure");
    EXPECT_EQ(copy.orientation, 1);

    std::vector<BRTabContentEntry> tabs{BRTabContentEntry("Terrain"), BRTabContentEntry("Sky")};
    details::BRTabControlParams tabParams;
    EXPECT_EQ(tabParams.tabs, nullptr);
    tabParams.tabs = &tabs;
    EXPECT_EQ(details::BRTabControlParams(tabParams).tabs->at(1).label, "Sky");
}

TEST(BRRecordsTest, FontsDefaultToTwelvePointHelvetica)
{
    BRFont font;
    EXPECT_EQ(font.GetName(), "Helvetica");
    EXPECT_EQ(font.GetSize(), 12u);
    EXPECT_EQ(font.GetStyle(), 0u);
    BRFont bold("Lucida Grande", 10, 1);
    font = bold;
    EXPECT_EQ(font.GetName(), "Lucida Grande");
    EXPECT_EQ(font.GetSize(), 10u);
}

TEST(BRRecordsTest, UndoDefaultsAndFrameworkNames)
{
    BRUndoObject step;
    step.Apply();
    EXPECT_EQ(step.GetSize(), 12u);
    BRUndoManager undo;
    EXPECT_FALSE(undo.IsBusy());
    undo.SetBusy(true);
    EXPECT_TRUE(undo.IsBusy());
    EXPECT_EQ(details::gFrameworkResourcesName, "Brummock");
    EXPECT_STREQ(kResourceFolderExtension, ".brr");
}

} // namespace

#include "Brummock/framework/BRFileFilterItem.h"

namespace
{

TEST(BRRecordsTest, AGenericFilterIsAllFilesWithOnePattern)
{
    Brumm::BRFileFilterItem filter("Projects", {"kxd", "xml"}, 3);
    std::string extension = "stale";
    EXPECT_TRUE(filter.GetExtension(1, extension));
    EXPECT_EQ(extension, "xml");
    EXPECT_FALSE(filter.GetExtension(2, extension));
    EXPECT_EQ(extension, "");
    EXPECT_FALSE(filter.AreYouGeneric());

    filter.MakeGeneric(9);
    EXPECT_TRUE(filter.AreYouGeneric());
    EXPECT_EQ(filter.type, 9u);
    filter.description = "Everything";
    EXPECT_FALSE(filter.AreYouGeneric());
}

} // namespace
