#pragma once

#include <windows.h>

#include <commctrl.h>

#include <string>

namespace Brumm
{
class BRBitmap;
class BRControl;
class BRTabs;
} // namespace Brumm

namespace Brumm::details
{

class BRWinButtonPainterBase
{
public:
    virtual ~BRWinButtonPainterBase();
    // Draws the whole control into the item's context.
    virtual int Paint(BRControl& control, DRAWITEMSTRUCT const& item) = 0;
};

// The classic paint: everything into a memory picture of the control's size in the face colour,
// copied to the target in one BitBlt.
class BRWinButtonPainter : public BRWinButtonPainterBase
{
public:
    ~BRWinButtonPainter() override;
    int Paint(BRControl& control, DRAWITEMSTRUCT const& item) override;
    // The face colour, with the highlight checkerboard while the control's value is 1.
    virtual void DrawBackground(BRControl& control, DRAWITEMSTRUCT const& item);
    virtual void DrawImage(BRControl&, DRAWITEMSTRUCT const&) {}
    virtual void DrawCaption(BRControl&, DRAWITEMSTRUCT const&) {}
    virtual void DrawFrame(BRControl&, DRAWITEMSTRUCT const&) {}
    virtual void DrawFocus(BRControl&, DRAWITEMSTRUCT const&) {}

protected:
    void ReleasePaint();

    HDC memory = nullptr;
    BRBitmap* background = nullptr;
    HGDIOBJ previous = nullptr;
    long width = 0;
    long height = 0;
};

// The four classic pens: highlight, light, dark shadow, shadow; made for each frame.
struct BRWinEdgePens
{
    BRWinEdgePens();
    ~BRWinEdgePens();
    BRWinEdgePens(BRWinEdgePens const&) = delete;
    BRWinEdgePens& operator=(BRWinEdgePens const&) = delete;

    HPEN highlight;
    HPEN light;
    HPEN darkShadow;
    HPEN shadow;
};

class BRWinPushButtonPainter : public BRWinButtonPainter
{
public:
    void DrawImage(BRControl& control, DRAWITEMSTRUCT const& item) override;
    void DrawCaption(BRControl& control, DRAWITEMSTRUCT const& item) override;
    void DrawFrame(BRControl& control, DRAWITEMSTRUCT const& item) override;
    void DrawFocus(BRControl& control, DRAWITEMSTRUCT const& item) override;
    virtual void DrawRaisedEdge(BRWinEdgePens const& pens);
    virtual void DrawPressedEdge();
    virtual void DrawDefaultEdge(BRWinEdgePens const& pens);
    virtual POINT PlaceImage(long imageHeight) const;
};

// The classic tab strip: tabs along the top, the body's raised frame from y = 21 down.
class BRWinTabsPainter
{
public:
    virtual ~BRWinTabsPainter();
    // With its own BeginPaint and EndPaint on the tab control's window.
    virtual int Paint(BRTabs& tabs);
    // Into `target` without a paint of its own; `labels` one a tab.
    virtual void PaintInto(HDC target, long width, long height, std::string const* labels, long count,
                           long activeTab, bool focussed);

    // A label's extent + 12, at least 42.
    static long TabWidth(long labelWidth);

protected:
    virtual void DrawPanelFrame(long width, long height);
    virtual void DrawTab(long x, long tabWidth, std::string const& label, bool afterActive);
    virtual void DrawActiveTab(long x, long tabWidth, std::string const& label, bool focussed);

    HDC memory = nullptr;
    BRWinEdgePens* pens = nullptr;
};

} // namespace Brumm::details
