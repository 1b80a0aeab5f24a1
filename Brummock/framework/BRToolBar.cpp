/*
 * Wraps a pane as a tool bar and gives docks that take such bars in and arrange them. Docking
 * embeds the bar's pane in the dock, records the bar, then runs Reflow to place the bars and
 * Expand to fit the dock's height to them. The top dock does real work in both steps. A dock also
 * listens to itself, so a change of its own bounds runs the same two steps again. The row numbers
 * stored with the docked bars are what links Reflow to Expand.
 */
#include "Brummock/framework/BRToolBar.h"

#include "Brummock/framework/BRWindow.h"

#include <algorithm>

namespace Brumm
{

BRToolBar::BRToolBar(BRRect& bounds, BRMainWindow& window)
{
    // Clears the pointers first; the other order would lose the pane just made.
    InitData();
    CreatePane(bounds, window);
}

BRToolBar::~BRToolBar() = default;

void BRToolBar::InitData()
{
    pane = nullptr;
    floatingWindow = nullptr;
    floating = 0;
}

void BRToolBar::CreatePane(BRRect& bounds, BRMainWindow& window)
{
    pane = new BRPane(bounds, window, 0);
}

void BRToolBar::Show()
{
    if (floating && floatingWindow)
        floatingWindow->Show();
    else if (pane)
        pane->Show();
}

void BRToolBar::Hide()
{
    if (floating && floatingWindow)
        floatingWindow->Hide();
    else if (pane)
        pane->Hide();
}

void BRToolBar::MoveTo(long x, long y)
{
    if (floating && floatingWindow)
        floatingWindow->MoveTo(static_cast<short>(x), static_cast<short>(y), 0);
    else if (pane)
        pane->MoveTo(x, y);
}

void BRToolBar::GetBounds(BRRect& bounds) const
{
    // Without a pane the caller's rectangle keeps the values it came with.
    if (pane)
        pane->GetBounds(bounds);
}

long BRToolBar::GetWidth() const
{
    return pane ? pane->GetWidth() : 0;
}

long BRToolBar::GetHeight() const
{
    return pane ? pane->GetHeight() : 0;
}

void BRToolBar::SetContainer(BRControl* container)
{
    if (pane)
        pane->SetContainer(container);
}

void BRToolBar::AddToBar(BRControl* control)
{
    if (pane && control)
        control->SetContainer(pane);
}

BRToolBarDock::BRToolBarDock()
{
    // The dock is its own listener: this is what brings its bounds message to ReceiveAMessage.
    ListenTo(this);
}

BRToolBarDock::BRToolBarDock(BRRect const& bounds, BRWindow& window) : BRPane(bounds, window, 0)
{
    typeName = "toolbardock";
    ListenTo(this);
}

void BRToolBarDock::Dock(BRToolBar* bar)
{
    if (!bar)
        return;
    bar->SetContainer(this);
    // The raw pointer is read again on later layouts, so a docked bar must stay alive as long as
    // the dock may lay out. Row 1 is a starting value that the top dock's Reflow overwrites.
    docked.push_back(details::BRDockedToolBar{bar, 1});
    // Reflow has to come first, because Expand adds up heights by the row numbers that Reflow
    // writes.
    Reflow();
    Expand();
}

void BRToolBarDock::ReceiveAMessage(BRMessenger* sender, BRMessage& message)
{
    if (sender == this && message.GetID() == kBoundsChangedMessage)
    {
        Reflow();
        Expand();
    }
}

BRTopToolBarDock::BRTopToolBarDock(BRRect const& bounds, BRWindow& window) : BRToolBarDock(bounds, window)
{
    typeName = "topToolBarDock";
}

BRLeftToolBarDock::BRLeftToolBarDock(BRRect const& bounds, BRWindow& window) : BRToolBarDock(bounds, window)
{
    typeName = "leftToolBarDock";
}

BRRightToolBarDock::BRRightToolBarDock(BRRect const& bounds, BRWindow& window) : BRToolBarDock(bounds, window)
{
    typeName = "rightToolBarDock";
}

BRBottomToolBarDock::BRBottomToolBarDock(BRRect const& bounds, BRWindow& window)
    : BRToolBarDock(bounds, window)
{
    typeName = "bottomToolBarDock";
}

// Places bars left to right in docking order and starts a new row when the next one does not fit.
// With a dock 100 wide and bars of 40x20, 50x30 and 30x20, the first two go to x 0 and 40 in row
// 1. The third would end at 120, so it goes to x 0 in row 2, at y 30, below the tallest bar of row
// 1.
void BRTopToolBarDock::Reflow()
{
    if (docked.empty())
    {
        rowCount = 1;
        return;
    }
    long const width = GetWidth();
    long row = 1, x = 0, rowTop = 0, nextRowTop = 0;
    for (details::BRDockedToolBar& entry : docked)
    {
        long const w = entry.bar->GetWidth(), h = entry.bar->GetHeight();
        if (w > width)
        {
            // Too wide for any row: it stays where the row has got to and ends that row.
            entry.bar->MoveTo(x, rowTop);
            entry.row = row;
            nextRowTop = std::max(nextRowTop, rowTop + h);
            ++row;
            x = 0;
            rowTop = nextRowTop;
        }
        else if (x + w <= width)
        {
            entry.bar->MoveTo(x, rowTop);
            x += w;
            entry.row = row;
            nextRowTop = std::max(nextRowTop, rowTop + h);
        }
        else
        {
            ++row;
            rowTop = nextRowTop;
            entry.bar->MoveTo(0, rowTop);
            entry.row = row;
            x = w;
            nextRowTop = rowTop + h;
        }
    }
    rowCount = row;
}

// Sums the tallest bar of each row, relying on bars of one row being neighbours in the list. For
// bars 20 and 30 high in row 1 and one 20 high in row 2, the total is 30 + 20 = 50.
void BRTopToolBarDock::Expand()
{
    if (docked.empty())
    {
        rowCount = 1;
        if (GetHeight() != 0)
            SetHeight(0);
        return;
    }
    long total = 0, groupHeight = 0, groupRow = docked.front().row;
    for (details::BRDockedToolBar const& entry : docked)
    {
        if (entry.row != groupRow)
        {
            total += groupHeight;
            groupHeight = 0;
            groupRow = entry.row;
        }
        groupHeight = std::max(groupHeight, entry.bar->GetHeight());
    }
    // The loop adds a row when the next one begins, so the last row is still to be added here.
    total += groupHeight;
    // A change of height can bring the dock's own bounds message and so another layout; skipping
    // an equal height lets that cycle end.
    if (total != GetHeight())
        SetHeight(total);
}

} // namespace Brumm
