#include "Brummock/platform/windows/BRWinListImps.h"

#include "Brummock/BRMessengerLib/BRMessage.h"
#include "Brummock/framework/BRDragManager.h"
#include "Brummock/framework/BRDragObject.h"
#include "Brummock/framework/BRHierarchicList.h"
#include "Brummock/framework/BRMetrics.h"
#include "Brummock/framework/BRSlider.h"
#include "Brummock/framework/BRWindow.h"
#include "Brummock/platform/windows/BRWinDragDrop.h"
#include "Brummock/platform/windows/BRWinListPainters.h"
#include "Brummock/platform/windows/tests/BRWinTestSupport.h"
#include "emulation/win32_test.h"

#include <windows.h>

#include <gtest/gtest.h>
#include <ole2.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace
{

using namespace Brumm;
using namespace Brumm::details;

constexpr long kRowHeight = 20;

// What a list tells its listeners; drags may start, rows are accepted where `accept` says.
class ListListener : public BRMessenger
{
public:
    void ReceiveAMessage(BRMessenger*, BRMessage& message) override
    {
        unsigned long const id = message.GetID();
        if (id == BRList::kRowSelectedMessage)
            selected.push_back(*static_cast<unsigned long*>(message.GetData()));
        else if (id == BRList::kListDragMayStartMessage)
            static_cast<BRList::DragStart*>(message.GetData())->allow = true;
        else if (id == BRList::kListDragOverRowMessage)
        {
            auto* over = static_cast<BRList::DragOver*>(message.GetData());
            offered.emplace_back(over->target, over->dragged);
            over->accept = true;
        }
        else if (id == BRList::kListDragDroppedMessage)
        {
            auto* drop = static_cast<BRList::DragDrop*>(message.GetData());
            dropped.emplace_back(drop->target, drop->dragged);
        }
        else if (id == BRControl::kKeyMessage)
            ++keys;
    }

    std::vector<unsigned long> selected;
    std::vector<std::pair<unsigned long, unsigned long>> offered;
    std::vector<std::pair<unsigned long, unsigned long>> dropped;
    int keys = 0;
};

class WinLists : public testing::Test
{
protected:
    void SetUp() override
    {
        BrummWinTest::ResetWindowing();
        ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
        BRMetrics* metrics = BRSingleton<BRMetrics>::GetInstance();
        savedRowHeight = metrics->GetMetric(metric::BRMetricKey(-9945), 20);
        metrics->AddMetric(metric::BRMetricKey(-9945), kRowHeight);
        window = std::make_unique<BRWindow>(nullptr, kBRDocumentWindow, 1 | 8, BRRect{100, 100, 500, 600},
                                            "w", nullptr);
        window->Create();
        ShowWindow(static_cast<HWND>(window->GetNativeWindow()), SW_SHOW);
    }
    void TearDown() override
    {
        window.reset();
        BRSingleton<BRMetrics>::GetInstance()->AddMetric(metric::BRMetricKey(-9945), savedRowHeight);
        emuResetHooks();
    }

    // A list whose rows show in an area `visibleHeight` high (the frame adds 2 on each side).
    std::unique_ptr<BR1DList> MakeList(long rows, long visibleHeight = 150, long width = 300)
    {
        BRRect bounds{10, 10, int(10 + visibleHeight + 4), int(10 + width)};
        auto list = std::make_unique<BR1DList>(bounds, kBRTextListColumn, *window, 0);
        for (long i = 0; i < rows; ++i)
            list->SetRowText(list->AppendRow(), "row " + std::to_string(i));
        listener.ListenTo(list.get());
        return list;
    }
    static BRWinListImp& Imp(BRList& list) { return *dynamic_cast<BRWinListImp*>(list.GetImplementation()); }
    static HWND Native(BRList& list) { return static_cast<HWND>(list.GetNativeControl()); }
    static void Key(BRList& list, UINT key)
    {
        SendMessageA(Native(list), WM_KEYDOWN, key, 0);
        BrummWinTest::Pump();
    }
    static void Click(BRList& list, int x, int y, EmuMouse action = EmuMouse::LeftDown)
    {
        ASSERT_TRUE(emuInjectMouse(Native(list), x, y, action));
        BrummWinTest::Pump();
    }
    // The client y of the middle of the row at an index, unscrolled.
    static int RowY(long index) { return int(2 + index * kRowHeight + kRowHeight / 2); }
    static long IndexOfSelection(BRList& list) { return long(list.GetIndexOfRow(list.GetSelectedRow())) - 1; }

    long savedRowHeight = 20;
    std::unique_ptr<BRWindow> window;
    ListListener listener;
};

TEST_F(WinLists, TheVerticalBarAppearsWhenRowsOverflowAndGoesWithItsValueWhenTheyFit)
{
    auto list = MakeList(10);
    BRScrollBar* bar = Imp(*list).GetVerticalBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->AreYouHidden());
    EXPECT_EQ(bar->GetMaxValue(), 3) << "(200 - 150) / 20 + 1";
    EXPECT_TRUE(Imp(*list).GetHorizontalBar()->AreYouHidden());
    bar->SetValue(2, 1);
    EXPECT_EQ(Imp(*list).GetVerticalOffset(), 2 * kRowHeight);

    for (int i = 0; i < 3; ++i)
        list->DeleteRow(list->GetRowAtIndex(1));
    EXPECT_TRUE(bar->AreYouHidden());
    EXPECT_EQ(bar->GetValue(), 0);
    EXPECT_EQ(bar->GetMaxValue(), 0);
    EXPECT_EQ(Imp(*list).GetVerticalOffset(), 0);
}

TEST_F(WinLists, WithBothBarsTheHorizontalRangeTakesTheBarThicknessToo)
{
    auto list = MakeList(10, 150, 30);
    BRWinListImp& imp = Imp(*list);
    long const thickness = BRSingleton<BRMetrics>::GetInstance()->GetMetric(metric::BRMetricKey(-9974), 16);
    ASSERT_FALSE(imp.GetVerticalBar()->AreYouHidden());
    ASSERT_FALSE(imp.GetHorizontalBar()->AreYouHidden());
    BRRect const visible = imp.GetVisibleRect();
    EXPECT_EQ(visible.right - visible.left, 30 - 4 - thickness);
    EXPECT_EQ(visible.bottom - visible.top, 150 - thickness);
    EXPECT_EQ(imp.GetHorizontalBar()->GetMaxValue(),
              imp.GetContentWidth() - (visible.right - visible.left) + thickness);
}

struct KeyCase
{
    long rows;
    long from;
    UINT key;
    long to;
};

TEST_F(WinLists, KeysMoveTheSelectionByRowsPagesAndToTheEnds)
{
    // Seven rows a page: 140 pixels of rows 20 high.
    KeyCase const cases[] = {
        {25, 20, VK_NEXT, 24}, {25, 10, VK_NEXT, 17}, {25, 24, VK_NEXT, 24}, {25, 3, VK_PRIOR, 0},
        {25, 12, VK_PRIOR, 5}, {25, 0, VK_DOWN, 1},   {25, 24, VK_DOWN, 24}, {25, 5, VK_UP, 4},
        {25, 0, VK_UP, 0},     {25, 9, VK_HOME, 0},   {25, 9, VK_END, 24},
    };
    for (KeyCase const& c : cases)
    {
        auto list = MakeList(c.rows, 140);
        list->SetSelectedRow(list->GetRowAtIndex(std::size_t(c.from) + 1));
        Key(*list, c.key);
        EXPECT_EQ(IndexOfSelection(*list), c.to) << "key " << c.key << " from " << c.from;
        if (c.to == c.from)
            continue;
        // A selection that moved is scrolled into view.
        BRRect const shown = Imp(*list).GetScrollOrigin();
        long const top = 2 + c.to * kRowHeight;
        EXPECT_GE(top, shown.top);
        EXPECT_LE(top + kRowHeight, shown.bottom);
    }
}

TEST_F(WinLists, ControlArrowsScrollWithoutSelectingAndShiftGoesToTheControl)
{
    auto list = MakeList(25, 140);
    list->SetSelectedRow(list->GetRowAtIndex(3));
    BRScrollBar* bar = Imp(*list).GetVerticalBar();
    SetFocus(Native(*list));
    auto press = [](UINT key)
    {
        emuInjectKey(key, true);
        emuInjectKey(key, false);
        BrummWinTest::Pump();
    };
    emuInjectKey(VK_CONTROL, true);
    press(VK_DOWN);
    press(VK_DOWN);
    press(VK_UP);
    emuInjectKey(VK_CONTROL, false);
    BrummWinTest::Pump();
    EXPECT_EQ(bar->GetValue(), 1);
    EXPECT_EQ(Imp(*list).GetVerticalOffset(), kRowHeight);
    EXPECT_EQ(IndexOfSelection(*list), 2);

    int const keysBefore = listener.keys;
    emuInjectKey(VK_SHIFT, true);
    press(VK_DOWN);
    emuInjectKey(VK_SHIFT, false);
    BrummWinTest::Pump();
    EXPECT_EQ(IndexOfSelection(*list), 2);
    EXPECT_GT(listener.keys, keysBefore) << "the control's key processing had it";
}

TEST_F(WinLists, TheWheelScrollsByNotchesWithinTheRange)
{
    auto list = MakeList(10);
    BRScrollBar* bar = Imp(*list).GetVerticalBar();
    ASSERT_EQ(bar->GetMaxValue(), 3);
    auto wheel = [&](int delta) { SendMessageA(Native(*list), WM_MOUSEWHEEL, MAKEWPARAM(0, delta), 0); };
    wheel(-240);
    EXPECT_EQ(bar->GetValue(), 2);
    wheel(-240);
    EXPECT_EQ(bar->GetValue(), 3);
    wheel(240);
    EXPECT_EQ(bar->GetValue(), 1);
    wheel(240);
    EXPECT_EQ(bar->GetValue(), 0);
}

TEST_F(WinLists, AClickSelectsTheRowUnderItAndNothingBesideOrBelowTheRows)
{
    auto list = MakeList(5);
    long const width = list->GetCellWidth(BRListCellID(list->GetColumnID(), list->GetRowAtIndex(3)));
    ASSERT_LT(width, 200);
    Click(*list, 10, RowY(2));
    EXPECT_EQ(list->GetSelectedRow(), list->GetRowAtIndex(3));
    EXPECT_EQ(listener.selected, (std::vector<unsigned long>{list->GetRowAtIndex(3)}));
    EXPECT_EQ(GetFocus(), Native(*list));

    Click(*list, int(2 + width + 5), RowY(1));
    Click(*list, 10, RowY(7));
    EXPECT_EQ(list->GetSelectedRow(), list->GetRowAtIndex(3)) << "kept";
    EXPECT_EQ(listener.selected.size(), 1u);
    // Row lookups by point are by arithmetic: the last row of many is found at once.
    EXPECT_EQ(Imp(*list).GetCellAtPoint(BRPoint(10, RowY(4))).row, list->GetRowAtIndex(5));
    EXPECT_EQ(Imp(*list).GetCellAtPoint(BRPoint(10, RowY(9))).row, list->GetRowAtIndex(5))
        << "below: the last";
}

TEST_F(WinLists, DeletingTheSelectedRowClearsTheSelection)
{
    auto list = MakeList(5);
    list->SetSelectedRow(list->GetRowAtIndex(2));
    list->DeleteRow(list->GetRowAtIndex(4));
    EXPECT_EQ(IndexOfSelection(*list), 1);
    list->DeleteRow(list->GetRowAtIndex(2));
    EXPECT_EQ(list->GetSelectedRow(), 0u);
}

TEST_F(WinLists, TheCoreKeepsOnePainterPerColumnAndRefusesIndicesBeyond)
{
    auto list = MakeList(1);
    auto* core = dynamic_cast<BRWinListCoreImp*>(list->GetListCore());
    ASSERT_NE(core, nullptr);
    EXPECT_EQ(core->GetCellPainter(0), nullptr);
    EXPECT_NE(dynamic_cast<BRWinListCellPainterText*>(core->GetCellPainter(1).get()), nullptr);
    EXPECT_THROW(core->GetCellPainter(2), std::out_of_range);
    list->AppendColumn(kBRIconTextListColumn, -1);
    EXPECT_NE(dynamic_cast<BRWinListCellPainterIconText*>(core->GetCellPainter(2).get()), nullptr);
}

TEST_F(WinLists, PaintingStartsAtTheFirstRowShown)
{
    auto list = MakeList(100);
    BRWinListImp& imp = Imp(*list);
    imp.GetVerticalBar()->SetValue(37, 1);
    ASSERT_EQ(imp.GetVerticalOffset(), 740);
    list->RedrawImmediately();
    unsigned long const looked = imp.GetPainter()->RowsLookedAtLastPaint();
    EXPECT_GT(looked, 0u);
    EXPECT_LE(looked, 9u) << "the rows shown and the first one past them";
    // The first row shown (index 37) is painted at the top of the rows.
    list->SetSelectedRow(list->GetRowAtIndex(38));
    list->RedrawImmediately();
    EmuImage const image = emuGrabWindow(Native(*list));
    ASSERT_GT(image.width, 0);
    COLORREF const highlight = GetSysColor(COLOR_HIGHLIGHT);
    std::uint32_t const expected =
        0xFF000000u | (GetRValue(highlight) << 16) | (GetGValue(highlight) << 8) | GetBValue(highlight);
    EXPECT_EQ(image.At(4, RowY(0)) | 0xFF000000u, expected);
    EXPECT_NE(image.At(4, RowY(1)) | 0xFF000000u, expected);
}

// A row dragged within its own list is offered to and dropped on the row under the pointer; the
// drag names the list with its whole pointer.
TEST_F(WinLists, RowsAreReorderedByDraggingWithinTheList)
{
    auto list = MakeList(8);
    list->EnableDragAndDrop(1);
    ASSERT_TRUE(list->IsDragAndDropEnabled());
    ASSERT_NE(emuDropTargetOf(Native(*list)), nullptr);
    HWND const native = Native(*list);
    emuQueueDragStep(native, 10, RowY(4), MK_LBUTTON, false);
    emuQueueDragStep(native, 10, RowY(5), MK_LBUTTON, false);
    emuQueueDragStep(native, 10, RowY(5), 0, false);
    Click(*list, 10, RowY(1));
    Click(*list, 20, RowY(1) + 10, EmuMouse::Move);
    EXPECT_TRUE(listener.offered.empty()) << "ten pixels start nothing";
    testing::internal::CaptureStdout();
    Click(*list, 10, RowY(1) + 11, EmuMouse::Move);
    testing::internal::GetCapturedStdout();
    Click(*list, 10, RowY(5), EmuMouse::LeftUp);
    unsigned long const dragged = list->GetRowAtIndex(2);
    EXPECT_EQ(listener.offered,
              (std::vector<std::pair<unsigned long, unsigned long>>{{list->GetRowAtIndex(6), dragged}}));
    EXPECT_EQ(listener.dropped,
              (std::vector<std::pair<unsigned long, unsigned long>>{{list->GetRowAtIndex(6), dragged}}));
    EXPECT_FALSE(Imp(*list).GetAutoScrollTimer().IsRunning());
}

struct DataClient : BRDragDropClient
{
    void DragEntered(BRDragDropEvent& event) override
    {
        seen = event.dragObject;
        event.accepted = 0;
    }
    void DragWithin(BRDragDropEvent&) override {}
    void DragExited(BRDragDropEvent&) override {}
    void DragDropped(BRDragDropEvent&) override {}
    BRDragObject seen;
};

TEST_F(WinLists, RowsOfOneListAreNotOfferedToAnotherAndCarryTheWholeListPointer)
{
    auto list = MakeList(8);
    auto other = MakeList(8);
    other->SetBounds(BRRect{10, 320, 164, 480});
    list->EnableDragAndDrop(1);
    other->EnableDragAndDrop(1);
    HWND const plain = CreateWindowExA(0, "STATIC", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 700, 100, 200, 200,
                                       nullptr, nullptr, nullptr, nullptr);
    DataClient client;
    auto* target = new BRWinCOMDropTarget(&client, plain);
    ASSERT_EQ(RegisterDragDrop(plain, target), S_OK);
    target->Release();

    emuQueueDragStep(plain, 10, 10, MK_LBUTTON, false);
    emuQueueDragStep(Native(*other), 10, RowY(2), MK_LBUTTON, false);
    emuQueueDragStep(Native(*other), 10, RowY(2), 0, false);
    Click(*list, 10, RowY(3));
    testing::internal::CaptureStdout();
    Click(*list, 30, RowY(3), EmuMouse::Move);
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(listener.dropped.empty());
    EXPECT_TRUE(listener.offered.empty());
    EXPECT_FALSE(Imp(*other).GetAutoScrollTimer().IsRunning()) << "a refused drag starts no scrolling";

    constexpr unsigned long kOwner = 0x4F574E4C;
    constexpr unsigned long kRow = 0x4C524F57;
    ASSERT_EQ(client.seen.GetDataSize(kOwner), sizeof(std::uintptr_t));
    std::uintptr_t owner = 0;
    std::uint32_t row = 0;
    client.seen.CopyData(kOwner, &owner);
    client.seen.CopyData(kRow, &row);
    EXPECT_EQ(owner, reinterpret_cast<std::uintptr_t>(list.get()));
    EXPECT_EQ(row, list->GetRowAtIndex(4));
    RevokeDragDrop(plain);
    DestroyWindow(plain);
}

class WinTrees : public WinLists
{
protected:
    // a (node: a1, a2 (node: a2x)), b
    std::unique_ptr<BR1DHierarchicList> MakeTree()
    {
        BRRect const bounds{10, 10, 164, 310};
        auto tree = std::make_unique<BR1DHierarchicList>(bounds, kBRTextListColumn, *window, 0);
        a = tree->AppendRowUnder(0);
        a1 = tree->AppendRowUnder(a);
        a2 = tree->AppendRowUnder(a);
        a2x = tree->AppendRowUnder(a2);
        b = tree->AppendRowUnder(0);
        for (auto [row, text] : {std::pair{a, "a"}, {a1, "a1"}, {a2, "a2"}, {a2x, "a2x"}, {b, "b"}})
            tree->SetRowText(row, text);
        tree->SetRowNodeCollapsedState(a, 0, 0);
        tree->SetRowNodeCollapsedState(a2, 0, 0);
        listener.ListenTo(tree.get());
        return tree;
    }
    static BRWinHierarchicListImp& TreeImp(BRList& tree)
    {
        return *dynamic_cast<BRWinHierarchicListImp*>(tree.GetImplementation());
    }
    // The middle of a row's expander box, in client coordinates, as the painter places it.
    static POINT Expander(BRHierarchicList& tree, long index)
    {
        unsigned long const row = tree.GetPotentiallyVisibleRows()[std::size_t(index)];
        return POINT{LONG(2 + 19 * long(tree.GetRowIndentLevel(row)) + 4 + 4), RowY(index)};
    }

public:
    unsigned long a = 0, a1 = 0, a2 = 0, a2x = 0, b = 0;
};

struct CollapseCase
{
    char const* name;
    unsigned long WinTrees::*selected;
    unsigned long WinTrees::*collapsed;
    unsigned long WinTrees::*after;
};

TEST_F(WinTrees, CollapsingANodeMovesADescendantSelectionToIt)
{
    CollapseCase const cases[] = {
        {"grandchild", &WinTrees::a2x, &WinTrees::a, &WinTrees::a},
        {"child", &WinTrees::a1, &WinTrees::a, &WinTrees::a},
        {"the node itself", &WinTrees::a, &WinTrees::a, &WinTrees::a},
        {"elsewhere", &WinTrees::b, &WinTrees::a, &WinTrees::b},
        {"inner node", &WinTrees::a2x, &WinTrees::a2, &WinTrees::a2},
    };
    for (CollapseCase const& c : cases)
    {
        auto tree = MakeTree();
        tree->SetSelectedRow(this->*c.selected);
        unsigned long const node = this->*c.collapsed;
        long const index = long(tree->GetIndexOfRow(node)) - 1;
        ASSERT_GE(index, 0);
        std::vector<unsigned long> const& rows = tree->GetPotentiallyVisibleRows();
        long const shown = long(std::find(rows.begin(), rows.end(), node) - rows.begin());
        POINT const box = Expander(*tree, shown);
        Click(*tree, box.x, box.y);
        Click(*tree, box.x, box.y, EmuMouse::LeftUp);
        EXPECT_EQ(tree->GetRowNodeCollapsedState(node), 1) << c.name;
        EXPECT_EQ(tree->GetSelectedRow(), this->*c.after) << c.name;
    }
}

TEST_F(WinTrees, RowsBeginAfterTheirIndentAndTheExpanderSitsWherePainted)
{
    auto tree = MakeTree();
    BRWinHierarchicListImp& imp = TreeImp(*tree);
    std::vector<unsigned long> const rows = tree->GetPotentiallyVisibleRows();
    ASSERT_EQ(rows, (std::vector<unsigned long>{a, a1, a2, a2x, b}));
    // a2x is at level 2: its row starts 57 pixels right of the cell's left edge (the frame's 2).
    BRListCellID const cell(tree->GetColumnID(), a2x);
    EXPECT_FALSE(imp.IsPointInRow(cell, BRPoint(2 + 56, RowY(3)), rows));
    EXPECT_TRUE(imp.IsPointInRow(cell, BRPoint(2 + 57, RowY(3)), rows));
    // A click on a2's expander (level 1) collapses it; one a pixel short of the box does nothing.
    Click(*tree, 2 + 19 + 4 - 1, RowY(2));
    EXPECT_EQ(tree->GetRowNodeCollapsedState(a2), 0);
    Click(*tree, 2 + 19 + 4, RowY(2));
    EXPECT_EQ(tree->GetRowNodeCollapsedState(a2), 1);
    EXPECT_EQ(tree->GetPotentiallyVisibleRows(), (std::vector<unsigned long>{a, a1, a2, b}));
    EXPECT_EQ(tree->GetSelectedRow(), 0u) << "a click on an expander selects nothing";
}

TEST_F(WinTrees, ADoubleClickOnARowSelectsItAndTogglesIt)
{
    auto tree = MakeTree();
    SendMessageA(Native(*tree), WM_LBUTTONDBLCLK, 0, MAKELPARAM(2 + 19 + 10, RowY(0)));
    EXPECT_EQ(tree->GetSelectedRow(), a);
    EXPECT_EQ(tree->GetRowNodeCollapsedState(a), 1);
    EXPECT_EQ(tree->GetPotentiallyVisibleRows(), (std::vector<unsigned long>{a, b}));
}

TEST_F(WinTrees, ArrowKeysWalkTheTree)
{
    auto tree = MakeTree();
    tree->SetSelectedRow(a2x);
    Key(*tree, VK_LEFT);
    EXPECT_EQ(tree->GetSelectedRow(), a2) << "a leaf goes to its parent";
    Key(*tree, VK_LEFT);
    EXPECT_EQ(tree->GetRowNodeCollapsedState(a2), 1) << "an open node closes";
    Key(*tree, VK_RIGHT);
    EXPECT_EQ(tree->GetRowNodeCollapsedState(a2), 0) << "a closed node opens";
    Key(*tree, VK_RIGHT);
    EXPECT_EQ(tree->GetSelectedRow(), a2x) << "an open node goes to its first child";
    tree->SetSelectedRow(a);
    tree->SetRowNodeCollapsedState(a, 1, 0);
    tree->SetRowNodeCollapsedState(a2, 1, 0);
    Key(*tree, VK_MULTIPLY);
    EXPECT_EQ(tree->GetPotentiallyVisibleRows(), (std::vector<unsigned long>{a, a1, a2, a2x, b}));
}

TEST_F(WinTrees, TheVisibleRowsOfATreeSetTheScrollRange)
{
    auto tree = MakeTree();
    for (int i = 0; i < 6; ++i)
        tree->SetRowText(tree->AppendRowUnder(a2), "more");
    BRScrollBar* bar = TreeImp(*tree).GetVerticalBar();
    EXPECT_FALSE(bar->AreYouHidden());
    EXPECT_EQ(bar->GetMaxValue(), (11 * 20 - 150) / 20 + 1);
    TreeImp(*tree).ToggleRowExpansion(a);
    EXPECT_TRUE(bar->AreYouHidden());
}

std::uint32_t Pixel(int colour)
{
    COLORREF const c = GetSysColor(colour);
    return 0xFF000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

// With the default metrics a row at level 2 draws its expander 42 pixels right of the cell's left
// edge, its group's line at 46 and its content from 57; a selection shows in the button face colour
// while the tree has no focus, in the highlight colour while it has.
TEST_F(WinTrees, TreeRowsIndentTheirGlyphsLinesAndContentByLevel)
{
    auto tree = MakeTree();
    unsigned long const deep = tree->AppendRowUnder(a2x);
    tree->SetRowText(deep, "deep");
    tree->SetRowNodeCollapsedState(a2x, 0, 0);
    tree->SetSelectedRow(a2x);
    HWND const native = Native(*tree);
    auto grab = [&]()
    {
        tree->RedrawImmediately();
        return emuGrabWindow(native);
    };
    EmuImage image = grab();
    ASSERT_GT(image.width, 0);
    for (int colour : {COLOR_BTNFACE, COLOR_BTNSHADOW, COLOR_HIGHLIGHT})
        ASSERT_NE(Pixel(colour), Pixel(COLOR_WINDOW));
    int const left = 2;
    int const top = 2 + 3 * kRowHeight;
    auto at = [&](int dx, int y) { return image.At(left + dx, y) | 0xFF000000u; };
    EXPECT_EQ(at(57, top + 10), Pixel(COLOR_BTNFACE));
    EXPECT_EQ(at(56, top + 10), Pixel(COLOR_WINDOW)) << "left of the content";
    EXPECT_EQ(at(42, top + 10), Pixel(COLOR_BTNSHADOW)) << "the expander's edge";
    EXPECT_EQ(at(41, top + 10), Pixel(COLOR_WINDOW));
    bool line = false;
    for (int y = top; y < top + 4; ++y)
        line = line || at(46, y) == Pixel(COLOR_BTNSHADOW);
    EXPECT_TRUE(line) << "the dotted line of a2's children";
    EXPECT_NE(at(46, top - kRowHeight + 10), Pixel(COLOR_BTNSHADOW)) << "a2 is no child of a2";

    SetFocus(native);
    image = grab();
    EXPECT_EQ(at(58, top + 10), Pixel(COLOR_HIGHLIGHT));

    // Collapsed, a2's children go with their lines.
    tree->SetRowNodeCollapsedState(a2, 1, 0);
    image = grab();
    for (int y = top; y < top + kRowHeight; ++y)
        EXPECT_NE(at(46, y), Pixel(COLOR_BTNSHADOW)) << y;
}

} // namespace
