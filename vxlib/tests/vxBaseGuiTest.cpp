/*
 * Checks how a vxBase node keeps GUI elements in the same table as its parameters, and how GUI
 * actions react to parameter writes. Nodes declare their entries in the constructor, and the tests
 * then reach them by index or by name. A write through SetParam calls OnParamChanged, and the
 * vxBase version of that method starts the attached actions, which may write further parameters
 * and so come back through the same path. Overrides therefore have to forward to vxBase, or no
 * action would run.
 */
#include "vxlib/core/vxBase.h"

#include "vxlib/core/vxGuiAction.h"
#include "vxlib/core/vxGuiPushButton.h"
#include "vxlib/tests/vxTestNodes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Counts its clicks, so a test can tell that a call through the base class pointer reached this
// object.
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
    // The order of these calls fixes the indices. The table already holds six entries at this
    // point, so the row marker gets 6, the tab 7, the button 8 and amount 9.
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
    // Starts out non-null so that the null handed out for the row marker can be told from an
    // untouched pointer.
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
            // Index 9 is an ordinary parameter and 10 is one past the end. Both calls fail with a
            // warning and leave the pointer as it was.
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
    // The 7L selects the tab entry by index. Its value is a vxString too, yet the write is refused
    // as a wrong type and OnParamChanged is not called.
    std::string const printed =
        vxCaptured([&] { EXPECT_EQ(node.SetParam(7L, vxString("Other"), vxWhoUser), 0); });
    EXPECT_NE(printed.find("Wrong type for parameter: \"shape_tab\""), std::string::npos);
    EXPECT_EQ(node.changes, 0);
}

// Three bools and a long; each write is recorded with its value and who.
class Switches : public vxBase
{
public:
    Switches()
    {
        Param(a, "a", 1);
        Param(b, "b", 0);
        Param(c, "c", 0);
        Param(level, "level", 2L);
    }
    void OnParamChanged(long index, vxBase* who) override
    {
        vxString text;
        if (ParamType(index) == vxParamTypeBool)
            text = *static_cast<unsigned char*>(ParamPtr(index)) ? "1" : "0";
        // Recorded before forwarding, because the base call may start an action whose own writes
        // are recorded in nested calls. Forwarding first would list those ahead of the write that
        // caused them. For a parameter that is not a bool the value stays empty.
        writes.push_back(std::string(ParamName(index).chars) + "=" + text.chars +
                         (who == vxWhoSystem ? " system" : " user"));
        vxBase::OnParamChanged(index, who);
    }
    unsigned char a;
    unsigned char b;
    unsigned char c;
    long level;
    std::vector<std::string> writes;
};

std::vector<vxString> Names(std::initializer_list<char const*> names)
{
    return std::vector<vxString>(names.begin(), names.end());
}

TEST(vxGuiActionTest, ARadioGroupKeepsOneMemberOn)
{
    Switches node;
    std::vector<vxString> group = Names({"a", "b", "c"});
    ASSERT_EQ(node.AddGuiAction(group, group, vxGuiActionPresetRadioGroup), 1);

    // a starts as 1, so switching b on has to clear it. c is written as well although it is
    // already 0, and that write is reported too.
    node.SetParam("b", static_cast<unsigned char>(1), vxWhoUser);
    EXPECT_EQ(node.a, 0);
    EXPECT_EQ(node.b, 1);
    EXPECT_EQ(node.c, 0);
    // Each member switched off comes back through the dispatch, finds a 0 and stops there.
    EXPECT_EQ(node.writes, (std::vector<std::string>{"b=1 user", "a=0 system", "c=0 system"}));

    node.writes.clear();
    node.SetParam("c", static_cast<unsigned char>(1), vxWhoUser);
    // Switching the active member off turns no other on, so the whole group can end up at 0.
    node.SetParam("c", static_cast<unsigned char>(0), vxWhoUser);
    EXPECT_EQ(node.a, 0);
    EXPECT_EQ(node.b, 0);
    EXPECT_EQ(node.writes, (std::vector<std::string>{"c=1 user", "a=0 system", "b=0 system", "c=0 user"}));
}

TEST(vxGuiActionTest, OnlyTheTriggersStartTheAction)
{
    Switches node;
    std::vector<vxString> triggers = Names({"a"});
    std::vector<vxString> targets = Names({"b", "c"});
    node.AddGuiAction(triggers, targets, vxGuiActionPresetRadioGroup);
    // Direct assignment bypasses SetParam, so no action runs and both can be on at once.
    node.b = 1;
    node.c = 1;
    node.SetParam("b", static_cast<unsigned char>(1), vxWhoUser);
    EXPECT_EQ(node.c, 1);
    // a is 1 from the start, so this write changes no value, yet it still starts the action.
    node.SetParam("a", static_cast<unsigned char>(1), vxWhoUser);
    EXPECT_EQ(node.b, 0);
    EXPECT_EQ(node.c, 0);
}

TEST(vxGuiActionTest, NothingIsAttachedForAnEmptyTriggerListOrAnUnknownPreset)
{
    Switches node;
    std::vector<vxString> none;
    std::vector<vxString> group = Names({"a", "b"});
    // An empty trigger list counts as success, while the unknown preset below returns 0. The write
    // to b then shows that neither call attached anything, as a stays 1.
    EXPECT_EQ(node.AddGuiAction(none, group, vxGuiActionPresetRadioGroup), 1);
    EXPECT_EQ(node.AddGuiAction(group, group, static_cast<vxGuiActionPreset>(7)), 0);
    node.SetParam("b", static_cast<unsigned char>(1), vxWhoUser);
    EXPECT_EQ(node.a, 1);
    EXPECT_EQ(vxGuiActionFromPreset(static_cast<vxGuiActionPreset>(0)), nullptr);
    // Every node shares the table's one action.
    EXPECT_EQ(vxGuiActionFromPreset(vxGuiActionPresetRadioGroup),
              vxGuiActionFromPreset(vxGuiActionPresetRadioGroup));
}

TEST(vxGuiActionTest, AMemberThatIsNotABoolStopsTheGroupWithAWarning)
{
    Switches node;
    std::vector<vxString> group = Names({"level", "a"});
    node.AddGuiAction(group, group, vxGuiActionPresetRadioGroup);
    // level is itself a trigger, so the action starts, fails to read it as a bool and stops before
    // it gets to a. The exact comparison below also proves that the warning comes only once.
    std::string const printed = vxCaptured([&] { node.SetParam("level", 5L, vxWhoUser); });
    EXPECT_EQ(node.a, 1);
    EXPECT_EQ(printed,
              "Warning: GetParam: Wrong type for parameter: \"level\" in class: UNREGISTERED_CLASS\n");

    // Without a node, a name or targets the action does nothing.
    std::vector<vxString> targets = Names({"a"});
    std::vector<vxString> empty;
    vxGuiActionRadioGroup radio;
    radio.Action(nullptr, vxString("b"), targets);
    radio.Action(&node, vxString(), targets);
    // The action reads the named member from the node and does nothing while it is 0. With b on,
    // the empty target list is the only reason the next call leaves a alone.
    node.b = 1;
    radio.Action(&node, vxString("b"), empty);
    EXPECT_EQ(node.a, 1);
    // The named member need not be among the targets: b is on, so a is cleared.
    radio.Action(&node, vxString("b"), targets);
    EXPECT_EQ(node.a, 0);
}
} // namespace
