/*
 * Checks the named entries and starting values of the integer and double hints, then how an
 * integer hint takes menu items and fits its range to them. Each refused item must return 0, and
 * two of the refusals must also print an exact message.
 */
#include "vxlib/core/vxHints.h"

#include "vxlib/tests/vxTestNodes.h"

#include <gtest/gtest.h>

namespace
{
TEST(vxHintsTest, DeclaredEntriesAndDefaults)
{
    vxIntHint ints;
    ASSERT_EQ(ints.NumParams(), 10);
    EXPECT_EQ(ints.ParamName(6), "do_range");
    EXPECT_EQ(ints.ParamName(9), "max_value");
    EXPECT_EQ(ints.maxValue, 10);
    EXPECT_EQ(ints.ParamHint(8), vxDefaultIntHint());

    vxDoubleHint doubles;
    // A wrong count ends the test here, before the loop reads entries 6 to 11, the last of the 12.
    ASSERT_EQ(doubles.NumParams(), 12);
    char const* const names[] = {"min_value",   "max_value",         "focus_value",
                                 "focus_power", "do_extended_lower", "do_extended_upper"};
    for (long i = 0; i < 6; ++i)
        EXPECT_EQ(doubles.ParamName(6 + i), names[i]);
    EXPECT_EQ(doubles.maxValue, 1.0);
    EXPECT_EQ(doubles.focusPower, 1.0);
    EXPECT_EQ(doubles.ParamHint(6), vxDefaultDoubleHint());

    // The defaults hint their own entries with themselves.
    EXPECT_EQ(vxDefaultIntHint()->ParamHint(8), vxDefaultIntHint());
}

TEST(vxHintsTest, MenuItemsGoInFromZero)
{
    vxIntHint hint;
    std::string const printed = vxCaptured([&] { EXPECT_EQ(hint.SetMenuItemText(1, "late"), 0); });
    EXPECT_EQ(
        printed,
        "ERROR: vxIntHint: First menu item must be at 0, and the rest must be ordered consecutively.\n");
    // doMenu reads 1 although the only item offered so far was refused, so it does not prove that
    // the menu holds an item.
    EXPECT_EQ(hint.doMenu, 1);

    EXPECT_EQ(hint.SetMenuItemText(0, "Low"), 1);
    EXPECT_EQ(hint.minValue, 0);
    // With item 0 alone the range is 0 to 0, in place of the maximum of 10 a fresh hint has.
    EXPECT_EQ(hint.maxValue, 0);
    EXPECT_EQ(hint.SetMenuItemText(1, "High"), 1);
    EXPECT_EQ(hint.NumMenuItems(), 2);
    EXPECT_EQ(hint.MenuItemText(1), "High");
    EXPECT_EQ(hint.doRange, 0);

    vxCaptured([&] { EXPECT_EQ(hint.SetMenuItemText(-1, "x"), 0); });
}

TEST(vxHintsTest, MenuIndexesOutsideTheTableAreRefused)
{
    vxIntHint hint;
    EXPECT_EQ(hint.MenuItemText(0), "");
    hint.SetMenuItemText(0, "Only");
    std::string const printed = vxCaptured([&] { EXPECT_EQ(hint.SetMenuItemText(256, "x"), 0); });
    EXPECT_EQ(printed, "ERROR: vxIntHint: A menu holds at most 256 items.\n");
    EXPECT_EQ(hint.SetMenuItemText(255, "Last"), 1);
    EXPECT_EQ(hint.MenuItemText(255), "Last");
    EXPECT_EQ(hint.MenuItemText(256), "");
    EXPECT_EQ(hint.MenuItemText(-1), "");
    // The count is the highest index plus one: 255 gives 256, though only two texts were set.
    EXPECT_EQ(hint.NumMenuItems(), 256);
}
} // namespace
