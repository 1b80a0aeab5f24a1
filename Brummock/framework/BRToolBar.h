#pragma once

#include "Brummock/BRMessengerLib/BRObject.h"
#include "Brummock/framework/BRControl.h"

#include <vector>

namespace Brumm
{

class BRMainWindow;

// A row of controls held by one pane. The pane is a control of the window; the bar does not own it.
class BRToolBar : public BRObject
{
public:
    BRToolBar() = default;
    BRToolBar(BRRect& bounds, BRMainWindow& window);
    BRToolBar(BRToolBar const&) = delete;
    BRToolBar& operator=(BRToolBar const&) = delete;
    ~BRToolBar() override;

    virtual void Show();
    virtual void Hide();
    virtual void MoveTo(long x, long y);
    // Nothing without a pane.
    virtual void GetBounds(BRRect& bounds) const;
    virtual long GetWidth() const;
    virtual long GetHeight() const;
    virtual void SetContainer(BRControl* container);
    // Embeds the control in the bar.
    virtual void AddToBar(BRControl* control);

    void InitData();
    BRPane* GetPane() const { return pane; }

protected:
    void CreatePane(BRRect& bounds, BRMainWindow& window);

    BRPane* pane = nullptr;
    // A floating form that nothing enters.
    BRWindow* floatingWindow = nullptr;
    unsigned char floating = 0;
};

namespace details
{
struct BRDockedToolBar
{
    BRToolBar* bar;
    // 1-based row of the dock.
    long row;
};
} // namespace details

// A pane along one edge of the main window that holds tool bars; it grows to fit them and the main
// window's bindings shrink the main pane accordingly.
class BRToolBarDock : public BRPane
{
public:
    BRToolBarDock();
    BRToolBarDock(BRRect const& bounds, BRWindow& window);

    // The bar's pane moves into the dock.
    void Dock(BRToolBar* bar);
    // Its own size change lays the bars out again.
    void ReceiveAMessage(BRMessenger* sender, BRMessage& message) override;
    virtual void Reflow() = 0;
    virtual void Expand() = 0;

    std::vector<details::BRDockedToolBar> const& DockedBars() const { return docked; }
    long GetRowCount() const { return rowCount; }

protected:
    std::vector<details::BRDockedToolBar> docked;
    long rowCount = 1;
};

// Lays its bars out in rows and takes the height of the rows.
class BRTopToolBarDock : public BRToolBarDock
{
public:
    BRTopToolBarDock() = default;
    BRTopToolBarDock(BRRect const& bounds, BRWindow& window);
    void Reflow() override;
    void Expand() override;
};

// The other docks take bars but leave them where they are.
class BRLeftToolBarDock : public BRToolBarDock
{
public:
    BRLeftToolBarDock() = default;
    BRLeftToolBarDock(BRRect const& bounds, BRWindow& window);
    void Reflow() override {}
    void Expand() override {}
};

class BRRightToolBarDock : public BRToolBarDock
{
public:
    BRRightToolBarDock() = default;
    BRRightToolBarDock(BRRect const& bounds, BRWindow& window);
    void Reflow() override {}
    void Expand() override {}
};

class BRBottomToolBarDock : public BRToolBarDock
{
public:
    BRBottomToolBarDock() = default;
    BRBottomToolBarDock(BRRect const& bounds, BRWindow& window);
    void Reflow() override {}
    void Expand() override {}
};

} // namespace Brumm
