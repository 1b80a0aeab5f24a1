#pragma once

#include "Brummock/framework/BRControl.h"

#include <cstdint>

namespace Brumm
{

// 0 horizontal: the bar lies across, contents above and below; 1 vertical: contents left and right.
enum BRSplitterOrientation : std::uint32_t
{
    kBRSplitterHorizontal = 0,
    kBRSplitterVertical = 1
};

// 1 top-left, 0 bottom-right.
enum BRSplitterContentLocation : std::uint32_t
{
    kBRSplitterBottomRight = 0,
    kBRSplitterTopLeft = 1
};

// Data of message 7: the move the bar asks for; the pane writes back the move it allows.
struct BRSplitterMoveRequest
{
    long dx;
    long dy;
    unsigned char final;
};

// Data of messages 10 and 11: the range the pane allows the bar's position.
struct BRSplitterRange
{
    long min;
    long max;
};

// The draggable bar between the two contents of a split pane. Its platform implementation tracks the
// mouse and asks for each step with RequestMove.
class BRSplitterBar : public BRPane
{
public:
    static constexpr unsigned long kMoveRequestMessage = 7;
    static constexpr unsigned long kTrackingStartedMessage = 8;
    static constexpr unsigned long kTrackingEndedMessage = 9;
    static constexpr unsigned long kHorizontalRangeMessage = 10;
    static constexpr unsigned long kVerticalRangeMessage = 11;

    // Horizontal when less high than wide.
    BRSplitterBar(BRRect const& bounds, BRWindow& window, unsigned char small);

    void CreateImplementation() override;
    // Hands back the move the pane allowed.
    virtual void RequestMove(long& dx, long& dy, unsigned char final);
    virtual void SendTrackingMessage(unsigned char starting);
    // {0, 0} when nobody answers.
    virtual void QuerySplitterRange(long& min, long& max);

    bool IsHorizontal() const { return horizontal != 0; }
    bool IsLive() const { return live != 0; }
    void SetLive(unsigned char l) { live = l; }

private:
    unsigned char horizontal = 0;
    unsigned char live = 1;
};

// A pane showing two contents on either side of a splitter bar, keeping the bar within what the
// contents' minimum and maximum sizes allow and its relative place when the pane is resized. It can
// be unsplit so that one content fills it.
class BRSplitPane : public BRPane
{
public:
    static constexpr unsigned long kSplitChangedMessage = 12;

    BRSplitPane(BRRect const& bounds, BRSplitterOrientation orientation, BRWindow& window,
                unsigned char small);

    void ReceiveAMessage(BRMessenger* sender, BRMessage& message) override;
    // Along the split the sum of the contents' and the bar's, across it the largest; at least its own.
    void GetMinimumSize(BRPoint& size) const override;
    void GetMaximumSize(BRPoint& size) const override;

    virtual void SetTopLeftContent(BRControl* content);
    virtual void SetBottomRightContent(BRControl* content);
    virtual void EmbedControlInTopLeft(BRControl& control);
    virtual void EmbedControlInBottomRight(BRControl& control);
    // The relative place is held within [0, 1].
    virtual void SetSplitterPositionRelative(float relative, unsigned char constrain);
    virtual float GetSplitterPositionRelative() const { return relativePosition; }
    virtual void SetLiveResize(unsigned char live);
    virtual void UpdateForContent();
    // Clamps the move to the range; the allowed move stays in the arguments.
    virtual void HandleSplitterMove(long& dx, long& dy, unsigned char final);
    virtual void HandleBoundsAboutToChange();
    virtual void HandleBoundsChanged();
    // Nothing while there is no room for the bar to move in.
    virtual void CalculateNewSplitterPos();
    virtual void HandleTLBoundsChanged();
    virtual void HandleBRBoundsChanged() {}
    virtual void HandleVerticalSplitterMovement(long delta);
    virtual void HandleHorizontalSplitterMovement(long delta);
    virtual void ReflowHorizontal();
    virtual void ReflowHorizontalSplit();
    virtual void ReflowHorizontalUnsplit();
    virtual void ReflowVertical();
    virtual void ReflowVerticalSplit();
    virtual void ReflowVerticalUnsplit();
    // Answers whether the contents' sizes conflict; then min and max are the priority content's place.
    virtual bool GetSplitterRangeHorizontal(long& min, long& max, unsigned char& tlConstrained,
                                            unsigned char& brConstrained);
    virtual bool GetSplitterRangeVertical(long& min, long& max, unsigned char& tlConstrained,
                                          unsigned char& brConstrained);
    virtual bool CheckForSizeConflict(long extent, long tlMin, long tlMax, long brMin, long brMax);

    void Unsplit(BRSplitterContentLocation keep);
    void Resplit();
    void GetTopLeftContentBounds(BRRect& r) const;
    void GetBottomRightContentBounds(BRRect& r) const;

    BRSplitterBar* GetSplitterBar() const { return bar; }
    BRControl* GetTopLeftContent() const { return topLeft; }
    BRControl* GetBottomRightContent() const { return bottomRight; }
    bool IsUnsplit() const { return unsplit != 0; }
    bool IsAdjusting() const { return adjusting != 0; }

    // The content that keeps its minimum when the two conflict.
    BRSplitterContentLocation priorityContent = kBRSplitterTopLeft;
    // While 0, Unsplit does nothing.
    unsigned char unsplitAllowed = 1;

private:
    bool Horizontal() const { return orientation == kBRSplitterHorizontal; }
    // Sizes along the split.
    long Extent() const;
    long Thickness() const;
    long BarPosition() const;
    void SetAlong(BRControl& c, long size);
    // The contents' limits along the split, as the range counts them.
    struct Limits
    {
        long extent, thickness, tlMin, tlMax, brMin, brMax;
        bool tlCounted, brCounted;
    };
    // The bar's range in either form; the vertical form counts only latently visible contents.
    bool Range(bool horizontal, long& min, long& max, unsigned char& tlConstrained,
               unsigned char& brConstrained, Limits* limits = nullptr);
    void ReflowSplit();
    void ReflowUnsplit();
    // The top-left content grows by delta along heights (or widths); the bottom-right's near edge follows.
    void MoveContentsBy(long delta, bool heights);
    void MoveBarBy(long delta);
    // The bottom-right content's near edge (and far edge) along the split.
    void PlaceBottomRight(long nearEdge, long farEdge);
    // Where the bar goes when the contents conflict: the priority content keeps its minimum.
    long PriorityPosition(Limits const& limits) const;
    void BindContent(BRControl& content, bool topLeftSide);
    void SetContent(BRControl* content, bool topLeftSide);
    void ContentMessage(bool fromTopLeft, unsigned long id);

    BRSplitterOrientation orientation;
    unsigned char unsplit = 0;
    unsigned char topLeftShown = 0;
    BRControl* topLeft = nullptr;
    unsigned char bottomRightShown = 0;
    BRControl* bottomRight = nullptr;
    BRSplitterBar* bar = nullptr;
    unsigned char liveResize = 1;
    float relativePosition = 0.5f;
    unsigned char adjusting = 0;
    // Set while the pane hides and shows its own contents, whose messages it then ignores.
    unsigned char rearranging = 0;
};

} // namespace Brumm
