#pragma once

#include <windows.h>

#include <commctrl.h>

#include <memory>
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

// Where a panel button's image and title go, shared by the classic and the themed painters.
struct BRWinPanelLayout
{
    // Image type 1 while pressed or on.
    static bool IsOn(BRControl& control, DRAWITEMSTRUCT const& item);
    // Alignment 1 centre, 3 left, 6 top left (with the offsets); anything else at (0, 0).
    static POINT PlaceImage(BRControl& control, long controlWidth, long controlHeight, long imageWidth,
                            long imageHeight);
    // The title's rectangle and DrawText format for the button's text placement.
    static void CaptionRect(BRControl& control, DRAWITEMSTRUCT const& item, long controlWidth,
                            long controlHeight, RECT& rect, UINT& format);
    // The image for the state, made writable; false when the button has none.
    static bool CopyImage(BRControl& control, DRAWITEMSTRUCT const& item, BRBitmap& image);
};

// A panel button: a toggle shows the checkerboard, a sunken edge and its "on" image while on.
class BRWinPanelButtonPainter : public BRWinButtonPainter
{
public:
    void DrawImage(BRControl& control, DRAWITEMSTRUCT const& item) override;
    void DrawCaption(BRControl& control, DRAWITEMSTRUCT const& item) override;
    void DrawFrame(BRControl& control, DRAWITEMSTRUCT const& item) override;
    void DrawFocus(BRControl& control, DRAWITEMSTRUCT const& item) override;
    virtual void DrawRaisedEdge(BRWinEdgePens const& pens);
    virtual void DrawSunkenEdge(BRWinEdgePens const& pens);
};

// The arrows that show where a menu panel button's menu opens, loaded once for the process; null
// when the resource is missing.
struct BRWinMenuArrows
{
    BRBitmap* right = nullptr;
    BRBitmap* below = nullptr;
    static BRWinMenuArrows const& Classic();
    static BRWinMenuArrows const& Themed();
    // Right of the button's bottom corner, or below it.
    void Draw(HDC memory, BRControl& control, long width, long height) const;
};

class BRWinMenuPanelButtonPainter : public BRWinPanelButtonPainter
{
public:
    BRWinMenuPanelButtonPainter();
    void DrawImage(BRControl& control, DRAWITEMSTRUCT const& item) override;
};

// What a button's implementation tells a themed painter: whether the mouse is over the button.
class BRWinHoverSource
{
public:
    virtual ~BRWinHoverSource();
    virtual bool IsMouseOver() const = 0;
};

// The themed paint through the "Button" theme. With no theme open (visual styles off) the buffer
// shows the face colour and titles are drawn in GDI, so the button still reads.
class BRWinXPButtonPainter : public BRWinButtonPainterBase
{
public:
    ~BRWinXPButtonPainter() override;
    int Paint(BRControl& control, DRAWITEMSTRUCT const& item) override;
    virtual void OpenTheme();
    virtual void DrawBackground(BRControl& control, DRAWITEMSTRUCT const& item);
    virtual void DrawImage(BRControl&, DRAWITEMSTRUCT const&) {}
    virtual void DrawCaption(BRControl&, DRAWITEMSTRUCT const&) {}
    virtual void DrawExtra(BRControl&, DRAWITEMSTRUCT const&) {}
    virtual void DrawFocus(BRControl&, DRAWITEMSTRUCT const&) {}
    // A push-button state (PBS_...) for the control and the request.
    virtual int GetThemeState(BRControl& control, DRAWITEMSTRUCT const& item);
    virtual bool IsDefault(BRControl&) { return false; }
    virtual bool IsHot(BRControl& control) = 0;

protected:
    void DrawText(BRControl& control, DRAWITEMSTRUCT const& item, std::string const& text, RECT rect,
                  UINT format);
    void ReleasePaint();

    HWND native = nullptr;
    HANDLE theme = nullptr;
    HDC memory = nullptr;
    BRBitmap* background = nullptr;
    HGDIOBJ previous = nullptr;
    long width = 0;
    long height = 0;
};

class BRWinXPPushButtonPainter : public BRWinXPButtonPainter
{
public:
    void DrawImage(BRControl& control, DRAWITEMSTRUCT const& item) override;
    void DrawCaption(BRControl& control, DRAWITEMSTRUCT const& item) override;
    void DrawFocus(BRControl& control, DRAWITEMSTRUCT const& item) override;
    bool IsDefault(BRControl& control) override;
    bool IsHot(BRControl& control) override;
};

class BRWinXPPanelButtonPainter : public BRWinXPButtonPainter
{
public:
    void DrawImage(BRControl& control, DRAWITEMSTRUCT const& item) override;
    void DrawCaption(BRControl& control, DRAWITEMSTRUCT const& item) override;
    // Also while the button shows its drag highlight.
    void DrawFocus(BRControl& control, DRAWITEMSTRUCT const& item) override;
    bool IsHot(BRControl& control) override;
};

class BRWinXPMenuPanelButtonPainter : public BRWinXPPanelButtonPainter
{
public:
    BRWinXPMenuPanelButtonPainter();
    void DrawImage(BRControl& control, DRAWITEMSTRUCT const& item) override;
};

// The face, the right or down arrow at (2, 2) and the focus frame on the item itself.
class BRWinDisclosureTrianglePainter : public BRWinButtonPainter
{
public:
    BRWinDisclosureTrianglePainter();
    ~BRWinDisclosureTrianglePainter() override;
    BRWinDisclosureTrianglePainter(BRWinDisclosureTrianglePainter const&) = delete;
    BRWinDisclosureTrianglePainter& operator=(BRWinDisclosureTrianglePainter const&) = delete;

    void DrawBackground(BRControl& control, DRAWITEMSTRUCT const& item) override;
    void DrawImage(BRControl& control, DRAWITEMSTRUCT const& item) override;
    void DrawFocus(BRControl& control, DRAWITEMSTRUCT const& item) override;

private:
    BRBitmap* down = nullptr;
    BRBitmap* right = nullptr;
};

enum class BRWinPainterKind
{
    PushButton,
    PanelButton,
    MenuPanelButton,
    DisclosureTriangle
};

// The themed painter of the kind while visual styles are in use, else the classic one (disclosure
// triangles have only the classic one).
std::unique_ptr<BRWinButtonPainterBase> BRWinCreateButtonPainter(BRWinPainterKind kind, bool themed);
std::unique_ptr<BRWinButtonPainterBase> BRWinCreateButtonPainter(BRWinPainterKind kind);

// What a control implementation keeps of its painter: made again when the theme changes, handed
// every WM_DRAWITEM that concerns the control.
class BRWinButtonPainterSlot
{
public:
    explicit BRWinButtonPainterSlot(BRWinPainterKind kind) : kind(kind) {}

    // Replaces the painter for the current visual style.
    BRWinButtonPainterBase* CreatePainter();
    BRWinButtonPainterBase* GetPainter() const { return painter.get(); }
    // Paints when there is a painter and a request; the message's result is 1 either way.
    void DrawItem(BRControl* control, DRAWITEMSTRUCT const* item);
    // WM_DRAWITEM paints, WM_THEMECHANGED makes the painter again; false for other messages.
    bool HandleMessage(BRControl* control, UINT message, LPARAM lParam, LRESULT* result);

private:
    BRWinPainterKind kind;
    std::unique_ptr<BRWinButtonPainterBase> painter;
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
