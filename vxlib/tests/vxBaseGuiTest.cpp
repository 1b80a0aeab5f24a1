#include "vxlib/core/vxBase.h"

#include "vxlib/core/vxGuiPushButton.h"
#include "vxlib/tests/vxTestNodes.h"

#include <gtest/gtest.h>

namespace
{
class ErodeButton : public vxGuiPushButton
{
public:
    ErodeButton() { label = "Erode Now"; }
    void OnClick() override { ++clicks; }
    int clicks = 0;
};

class Laid : public vxBase
{
public:
    Laid()
    {
        Gui(vxGuiSameRow);
        GuiTab("Shape", "shape_tab");
        PushButton(button, "erode");
        Param(amount, "amount", 1.0);
    }
    ErodeButton button;
    double amount;
};

TEST(vxBaseGuiTest, DeclarationsAreTableEntries)
{
    Laid node;
    ASSERT_EQ(node.NumParams(), 10);
    EXPECT_EQ(node.ParamType(6), static_cast<vxParamType>(2002));
    EXPECT_EQ(node.ParamName(6), "");
    EXPECT_EQ(node.ParamType(7), vxParamTypeTab);
    EXPECT_EQ(node.ParamName(7), "shape_tab");
    EXPECT_EQ(node.ParamType(8), vxParamTypePushButton);
    EXPECT_EQ(node.button.owner, &node);
    EXPECT_EQ(node.button.width, 100);
    EXPECT_EQ(node.button.height, 20);
}

TEST(vxBaseGuiTest, WidgetsHandOutTheirValues)
{
    Laid node;
    void* out = &node;
    EXPECT_EQ(node.GetWidget(6, &out, vxWhoSystem), 1);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(node.GetWidget(7, &out, vxWhoSystem), 1);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(*static_cast<vxString*>(out), "Shape");
    EXPECT_EQ(node.GetWidget(8, &out, vxWhoSystem), 1);
    static_cast<vxGuiPushButton*>(out)->OnClick();
    EXPECT_EQ(node.button.clicks, 1);

    out = &node;
    std::string const printed = vxCaptured(
        [&]
        {
            EXPECT_EQ(node.GetWidget(9, &out, vxWhoSystem), 0);
            EXPECT_EQ(node.GetWidget(10, &out, vxWhoSystem), 0);
        });
    EXPECT_EQ(out, &node);
    EXPECT_NE(
        printed.find("Warning: GetParam: Not a widget, parameter: \"amount\" in class: UNREGISTERED_CLASS\n"),
        std::string::npos);
    EXPECT_NE(printed.find("Warning: GetWidget: Index 10 is out of range"), std::string::npos);
}

TEST(vxBaseGuiTest, WidgetEntriesDoNotNotify)
{
    class Watching : public Laid
    {
    public:
        void OnParamChanged(long index, vxBase* who) override
        {
            ++changes;
            vxBase::OnParamChanged(index, who);
        }
        int changes = 0;
    } node;
    vxString label;
    std::string const printed =
        vxCaptured([&] { EXPECT_EQ(node.SetParam(7L, vxString("Other"), vxWhoUser), 0); });
    EXPECT_NE(printed.find("Wrong type for parameter: \"shape_tab\""), std::string::npos);
    EXPECT_EQ(node.changes, 0);
}
} // namespace
