#include "Brummock/framework/BRSplitPane.h"

#include "Brummock/framework/BRCursor.h"
#include "Brummock/framework/BRMetrics.h"
#include "Brummock/framework/BRUtilities.h"
#include "Brummock/framework/details/BRPlatformFactory.h"

#include <algorithm>
#include <string>

namespace Brumm
{

namespace
{

constexpr long kNoLimit = 32000;

BRBindingEdge FarEdge(bool horizontal)
{
    return horizontal ? kBRBindBottom : kBRBindRight;
}

} // namespace

BRSplitterBar::BRSplitterBar(BRRect const& bounds, BRWindow& window, unsigned char s) : BRPane(window)
{
    typeName = "splitterbar";
    horizontal = (long(bounds.bottom) - bounds.top) < (long(bounds.right) - bounds.left) ? 1 : 0;
    live = 1;
    CreateImplementation();
    SetupNativeControl(bounds, s);
    if (horizontal)
        SetMinimumSize(BRPoint(0, bounds.bottom - bounds.top));
    else
        SetMinimumSize(BRPoint(bounds.right - bounds.left, 0));
    BRCursor resize(horizontal ? kBRResizeUpDownCursor : kBRResizeLeftRightCursor);
    SetAutoCursor(resize);
}

void BRSplitterBar::CreateImplementation()
{
    if (imp)
        return;
    if (auto* factory = details::BRPlatformFactory::Instance())
        imp = factory->CreateSplitterBarControlImp(this);
}

void BRSplitterBar::RequestMove(long& dx, long& dy, unsigned char final)
{
    BRSplitterMoveRequest request{dx, dy, final};
    SendAMessage(kMoveRequestMessage, &request);
    dx = request.dx;
    dy = request.dy;
}

void BRSplitterBar::SendTrackingMessage(unsigned char starting)
{
    SendAMessage(starting == 1 ? kTrackingStartedMessage : kTrackingEndedMessage, nullptr);
}

void BRSplitterBar::QuerySplitterRange(long& min, long& max)
{
    BRSplitterRange range{0, 0};
    SendAMessage(horizontal ? kHorizontalRangeMessage : kVerticalRangeMessage, &range);
    min = range.min;
    max = range.max;
}

BRSplitPane::BRSplitPane(BRRect const& bounds, BRSplitterOrientation o, BRWindow& window, unsigned char)
    : BRPane(bounds, window, 0), orientation(o)
{
    typeName = "splitpane";
    long const t = BRSingleton<BRMetrics>::GetInstance()->GetMetric(-9972, 8);
    long const width = long(bounds.right) - bounds.left, height = long(bounds.bottom) - bounds.top;
    BRRect r;
    if (Horizontal())
        BRRectSetWidthHeight(r, (height - t) / 2, 0, width, t);
    else
        BRRectSetWidthHeight(r, 0, (width - t) / 2, t, height);
    bar = new BRSplitterBar(r, window, 0);
    bar->SetContainer(this);
    if (Horizontal())
    {
        bar->MakeHeightFixed(t);
        bar->Bind(kBRBindLeft, *this, kBRBindLeft);
        bar->Bind(kBRBindRight, *this, kBRBindRight);
    }
    else
    {
        bar->MakeWidthFixed(t);
        bar->Bind(kBRBindTop, *this, kBRBindTop);
        bar->Bind(kBRBindBottom, *this, kBRBindBottom);
    }
    ListenTo(bar);
    ListenTo(this);
}

long BRSplitPane::Extent() const
{
    return Horizontal() ? GetHeight() : GetWidth();
}

long BRSplitPane::Thickness() const
{
    return Horizontal() ? bar->GetHeight() : bar->GetWidth();
}

long BRSplitPane::BarPosition() const
{
    BRRect const r = bar->GetBounds();
    return Horizontal() ? r.top : r.left;
}

void BRSplitPane::SetAlong(BRControl& c, long size)
{
    if (Horizontal())
        c.SetHeight(size);
    else
        c.SetWidth(size);
}

void BRSplitPane::ReceiveAMessage(BRMessenger* sender, BRMessage& message)
{
    unsigned long const id = message.GetID();
    if (sender == bar)
    {
        unsigned char tlConstrained = 0, brConstrained = 0;
        switch (id)
        {
        case BRSplitterBar::kMoveRequestMessage:
            if (auto* request = static_cast<BRSplitterMoveRequest*>(message.GetData()))
                HandleSplitterMove(request->dx, request->dy, request->final);
            return;
        case BRSplitterBar::kTrackingStartedMessage:
            adjusting = 1;
            return;
        case BRSplitterBar::kTrackingEndedMessage:
            adjusting = 0;
            return;
        case BRSplitterBar::kHorizontalRangeMessage:
            if (auto* range = static_cast<BRSplitterRange*>(message.GetData()))
                GetSplitterRangeHorizontal(range->min, range->max, tlConstrained, brConstrained);
            return;
        case BRSplitterBar::kVerticalRangeMessage:
            if (auto* range = static_cast<BRSplitterRange*>(message.GetData()))
                GetSplitterRangeVertical(range->min, range->max, tlConstrained, brConstrained);
            return;
        default:
            break;
        }
    }
    if (sender == this && id == kBoundsWillChangeMessage)
    {
        HandleBoundsAboutToChange();
        return;
    }
    if (sender == this && id == kBoundsChangedMessage)
    {
        HandleBoundsChanged();
        return;
    }
    bool const contentNews = id == kDestroyedMessage || id == kHiddenMessage || id == kShownMessage;
    if (contentNews && sender && (sender == topLeft || sender == bottomRight))
    {
        ContentMessage(sender == topLeft, id);
        return;
    }
    BRPane::ReceiveAMessage(sender, message);
}

void BRSplitPane::ContentMessage(bool fromTopLeft, unsigned long id)
{
    BRSplitterContentLocation const keepOther = fromTopLeft ? kBRSplitterBottomRight : kBRSplitterTopLeft;
    if (id == kDestroyedMessage)
    {
        if (fromTopLeft)
        {
            topLeft = nullptr;
            topLeftShown = 0;
        }
        else
        {
            bottomRight = nullptr;
            bottomRightShown = 0;
        }
        Unsplit(keepOther);
        return;
    }
    if (rearranging)
        return;
    if (id == kHiddenMessage)
    {
        Unsplit(keepOther);
        return;
    }
    BRControl* other = fromTopLeft ? bottomRight : topLeft;
    if (other && other->AreYouLatentlyVisible())
        Resplit();
    else
        Unsplit(fromTopLeft ? kBRSplitterTopLeft : kBRSplitterBottomRight);
}

void BRSplitPane::GetMinimumSize(BRPoint& size) const
{
    BRPoint parts[3] = {BRPoint(0, 0), BRPoint(0, 0), BRPoint(0, 0)};
    if (topLeft)
        topLeft->GetMinimumSize(parts[0]);
    bar->GetMinimumSize(parts[1]);
    if (bottomRight)
        bottomRight->GetMinimumSize(parts[2]);
    long sum = 0, most = 0;
    for (BRPoint const& p : parts)
    {
        sum += Horizontal() ? p.y : p.x;
        most = std::max<long>(most, Horizontal() ? p.x : p.y);
    }
    long const along = std::max<long>(sum, Horizontal() ? minimumSize.y : minimumSize.x);
    long const across = std::max<long>(most, Horizontal() ? minimumSize.x : minimumSize.y);
    size = Horizontal() ? BRPoint(std::int32_t(across), std::int32_t(along))
                        : BRPoint(std::int32_t(along), std::int32_t(across));
}

void BRSplitPane::GetMaximumSize(BRPoint& size) const
{
    BRPoint parts[3] = {BRPoint(kNoLimit, kNoLimit), BRPoint(kNoLimit, kNoLimit),
                        BRPoint(kNoLimit, kNoLimit)};
    if (topLeft)
        topLeft->GetMaximumSize(parts[0]);
    bar->GetMaximumSize(parts[1]);
    if (bottomRight)
        bottomRight->GetMaximumSize(parts[2]);
    long sum = 0, least = kNoLimit;
    for (BRPoint const& p : parts)
    {
        sum += Horizontal() ? p.y : p.x;
        least = std::min<long>(least, Horizontal() ? p.x : p.y);
    }
    long const along = std::min<long>(sum, Horizontal() ? maximumSize.y : maximumSize.x);
    long const across = std::min<long>(least, Horizontal() ? maximumSize.x : maximumSize.y);
    size = Horizontal() ? BRPoint(std::int32_t(across), std::int32_t(along))
                        : BRPoint(std::int32_t(along), std::int32_t(across));
}

void BRSplitPane::BindContent(BRControl& content, bool topLeftSide)
{
    bool const h = Horizontal();
    BRBindingEdge const edges[2][3] = {
        {kBRBindTop, kBRBindLeft, h ? kBRBindRight : kBRBindBottom},
        {h ? kBRBindLeft : kBRBindTop, h ? kBRBindRight : kBRBindBottom, h ? kBRBindBottom : kBRBindRight}};
    for (BRBindingEdge edge : edges[topLeftSide ? 0 : 1])
        content.Bind(edge, *this, edge);
}

void BRSplitPane::SetContent(BRControl* content, bool topLeftSide)
{
    BRControl*& slot = topLeftSide ? topLeft : bottomRight;
    if (!content || content == slot)
        return;
    if (slot)
        StopListeningTo(slot);
    slot = content;
    content->SetContainer(this);
    BindContent(*content, topLeftSide);
    UpdateForContent();
    BRControl* other = topLeftSide ? bottomRight : topLeft;
    if (other && other->AreYouLatentlyVisible())
        Resplit();
    else
        Unsplit(topLeftSide ? kBRSplitterTopLeft : kBRSplitterBottomRight);
    ListenTo(content);
}

void BRSplitPane::SetTopLeftContent(BRControl* content)
{
    SetContent(content, true);
}

void BRSplitPane::SetBottomRightContent(BRControl* content)
{
    SetContent(content, false);
}

void BRSplitPane::EmbedControlInTopLeft(BRControl& control)
{
    if (topLeft)
        control.SetContainer(topLeft);
}

void BRSplitPane::EmbedControlInBottomRight(BRControl& control)
{
    if (bottomRight)
        control.SetContainer(bottomRight);
}

void BRSplitPane::SetLiveResize(unsigned char live)
{
    liveResize = live;
    bar->SetLive(live);
}

void BRSplitPane::UpdateForContent()
{
    if (Horizontal())
        ReflowHorizontal();
    else
        ReflowVertical();
}

void BRSplitPane::ReflowHorizontal()
{
    if (unsplit)
        ReflowHorizontalUnsplit();
    else
        ReflowHorizontalSplit();
}

void BRSplitPane::ReflowVertical()
{
    if (unsplit)
        ReflowVerticalUnsplit();
    else
        ReflowVerticalSplit();
}

void BRSplitPane::ReflowHorizontalSplit()
{
    ReflowSplit();
}

void BRSplitPane::ReflowVerticalSplit()
{
    ReflowSplit();
}

void BRSplitPane::ReflowHorizontalUnsplit()
{
    ReflowUnsplit();
}

void BRSplitPane::ReflowVerticalUnsplit()
{
    ReflowUnsplit();
}

void BRSplitPane::ReflowUnsplit()
{
    BRControl* shown = topLeft && topLeft->AreYouLatentlyVisible()           ? topLeft
                       : bottomRight && bottomRight->AreYouLatentlyVisible() ? bottomRight
                                                                             : nullptr;
    if (shown)
        shown->SetBounds(BRRect{0, 0, std::int32_t(GetHeight()), std::int32_t(GetWidth())});
}

void BRSplitPane::PlaceBottomRight(long nearEdge, long farEdge)
{
    if (!bottomRight)
        return;
    BRRect r = bottomRight->GetBounds();
    if (Horizontal())
    {
        r.top = std::int32_t(nearEdge);
        r.bottom = std::int32_t(farEdge);
    }
    else
    {
        r.left = std::int32_t(nearEdge);
        r.right = std::int32_t(farEdge);
    }
    bottomRight->SetBounds(r);
}

long BRSplitPane::PriorityPosition(Limits const& l) const
{
    if (priorityContent == kBRSplitterTopLeft)
        return l.tlCounted ? std::min(l.tlMin, l.extent - l.thickness) : 0;
    return l.brCounted ? l.extent - (std::max(l.brMin, 0L) + l.thickness) : 0;
}

void BRSplitPane::ReflowSplit()
{
    bool const h = Horizontal();
    long const p = BarPosition();
    long min = 0, max = 0;
    unsigned char tlConstrained = 0, brConstrained = 0;
    Limits l{};
    bool const conflict = Range(h, min, max, tlConstrained, brConstrained, &l);
    long const e = l.extent, t = l.thickness;
    BRRect const farSide = bottomRight ? bottomRight->GetBounds() : BRRect{0, 0, 0, 0};
    long const brFar = h ? farSide.bottom : farSide.right;
    long position = p;
    if (!tlConstrained && !brConstrained)
    {
        if (topLeft && (h || topLeft->AreYouLatentlyVisible()))
            SetAlong(*topLeft, p);
        PlaceBottomRight(p + t, brFar);
        return;
    }
    if (conflict)
    {
        position = PriorityPosition(l);
        if (topLeft)
            SetAlong(*topLeft, position);
        PlaceBottomRight(position + t, e);
    }
    else if (!tlConstrained)
    {
        if (p < min)
        {
            position = e - l.brMax - t;
            PlaceBottomRight(e - l.brMax, e);
        }
        else if (p > max)
        {
            position = e - l.brMin - t;
            PlaceBottomRight(e - l.brMin, e);
        }
        else
            position = e - (h ? bottomRight->GetHeight() : bottomRight->GetWidth()) - t;
        if (topLeft)
            SetAlong(*topLeft, position);
    }
    else if (!brConstrained)
    {
        if (p < min || p > max)
        {
            position = p < min ? l.tlMin : l.tlMax;
            SetAlong(*topLeft, position);
        }
        else
            position = h ? topLeft->GetHeight() : topLeft->GetWidth();
        PlaceBottomRight(position + t, brFar);
    }
    else
    {
        position = std::clamp(p, min, std::max(min, max));
        SetAlong(*topLeft, position);
        PlaceBottomRight(position + t, e);
    }
    if (position != p)
    {
        MoveBarBy(position - p);
        CalculateNewSplitterPos();
    }
}

bool BRSplitPane::Range(bool h, long& min, long& max, unsigned char& tlConstrained,
                        unsigned char& brConstrained, Limits* out)
{
    Limits l{h ? GetHeight() : GetWidth(),
             h ? bar->GetHeight() : bar->GetWidth(),
             0,
             kNoLimit,
             0,
             kNoLimit,
             false,
             false};
    auto counts = [h](BRControl const* c) { return c && (h || c->AreYouLatentlyVisible()); };
    if ((l.tlCounted = counts(topLeft)))
    {
        l.tlMin = h ? topLeft->GetMinimumHeight() : topLeft->GetMinimumWidth();
        l.tlMax = h ? topLeft->GetMaximumHeight() : topLeft->GetMaximumWidth();
    }
    if ((l.brCounted = counts(bottomRight)))
    {
        l.brMin = h ? bottomRight->GetMinimumHeight() : bottomRight->GetMinimumWidth();
        l.brMax = h ? bottomRight->GetMaximumHeight() : bottomRight->GetMaximumWidth();
    }
    if (out)
        *out = l;
    long const room = l.extent - l.thickness;
    tlConstrained = (l.tlMin != 0 || l.tlMax != kNoLimit) ? 1 : 0;
    brConstrained = (l.brMin != 0 || l.brMax != kNoLimit) ? 1 : 0;
    bool conflict = false;
    if (!tlConstrained && !brConstrained)
    {
        min = 0;
        max = room;
    }
    else if (tlConstrained && brConstrained &&
             CheckForSizeConflict(l.extent, l.tlMin, l.tlMax, l.brMin, l.brMax))
    {
        min = max = PriorityPosition(l);
        conflict = true;
    }
    else
    {
        // An unconstrained side sets no bound of its own.
        min = tlConstrained ? l.tlMin : room - l.brMax;
        max = tlConstrained ? l.tlMax : room - l.brMin;
        if (tlConstrained && brConstrained)
        {
            min = std::max(min, room - l.brMax);
            max = std::min(max, room - l.brMin);
        }
    }
    min = std::max(0L, std::min(min, room));
    max = std::max(0L, std::min(max, room));
    if (max < min)
    {
        BRBeep();
        char const axis = h ? 'Y' : 'X';
        BRPrintMessage(std::string("min") + axis + " ( " + std::to_string(min) + " ) greater than max" +
                       axis + " ( " + std::to_string(max) + " ) ");
    }
    return conflict;
}

bool BRSplitPane::GetSplitterRangeHorizontal(long& min, long& max, unsigned char& tlConstrained,
                                             unsigned char& brConstrained)
{
    return Range(true, min, max, tlConstrained, brConstrained);
}

bool BRSplitPane::GetSplitterRangeVertical(long& min, long& max, unsigned char& tlConstrained,
                                           unsigned char& brConstrained)
{
    return Range(false, min, max, tlConstrained, brConstrained);
}

bool BRSplitPane::CheckForSizeConflict(long extent, long tlMin, long tlMax, long brMin, long brMax)
{
    long const t = Thickness();
    return extent < tlMin + brMin + t || extent > tlMax + brMax + t;
}

void BRSplitPane::MoveBarBy(long delta)
{
    if (Horizontal())
        bar->Move(0, delta);
    else
        bar->Move(delta, 0);
}

void BRSplitPane::HandleSplitterMove(long& dx, long& dy, unsigned char final)
{
    if (dx == 0 && dy == 0)
        return;
    long min = 0, max = 0;
    unsigned char tlConstrained = 0, brConstrained = 0;
    bool const h = Horizontal();
    if (h)
        GetSplitterRangeHorizontal(min, max, tlConstrained, brConstrained);
    else
        GetSplitterRangeVertical(min, max, tlConstrained, brConstrained);
    long& d = h ? dy : dx;
    long const p = BarPosition();
    if (d < 0 && p + d < min)
        d = min - p;
    if (d >= 0 && p + d > max)
        d = max - p;
    if (liveResize || final == 1)
    {
        MoveBarBy(d);
        if (h)
            HandleVerticalSplitterMovement(d);
        else
            HandleHorizontalSplitterMovement(d);
        CalculateNewSplitterPos();
    }
}

void BRSplitPane::MoveContentsBy(long delta, bool heights)
{
    if (unsplit || delta == 0)
        return;
    if (topLeft)
    {
        if (heights)
            topLeft->SetHeight(topLeft->GetHeight() + delta);
        else
            topLeft->SetWidth(topLeft->GetWidth() + delta);
    }
    if (bottomRight)
    {
        BRRect r = bottomRight->GetBounds();
        (heights ? r.top : r.left) += std::int32_t(delta);
        bottomRight->SetBounds(r);
    }
}

void BRSplitPane::HandleVerticalSplitterMovement(long delta)
{
    MoveContentsBy(delta, true);
}

void BRSplitPane::HandleHorizontalSplitterMovement(long delta)
{
    MoveContentsBy(delta, false);
}

void BRSplitPane::CalculateNewSplitterPos()
{
    long const room = Extent() - Thickness();
    // A pane no larger than its bar has no room to measure the place in; the last place stays.
    if (room <= 0)
        return;
    relativePosition = std::clamp(float(BarPosition()) / float(room), 0.0f, 1.0f);
}

void BRSplitPane::SetSplitterPositionRelative(float relative, unsigned char constrain)
{
    adjusting = 1;
    long min = 0, max = 0;
    unsigned char tlConstrained = 0, brConstrained = 0;
    if (Horizontal())
        GetSplitterRangeHorizontal(min, max, tlConstrained, brConstrained);
    else
        GetSplitterRangeVertical(min, max, tlConstrained, brConstrained);
    // Written this way round so that NaN lands on 0 too.
    if (!(relative >= 0.0f))
        relative = 0.0f;
    relative = std::min(relative, 1.0f);
    relativePosition = relative;
    float position = float(std::max(0L, Extent() - Thickness())) * relative;
    bool clamped = false;
    if (constrain == 1)
    {
        if (position < float(min))
        {
            position = float(min);
            clamped = true;
        }
        else if (position > float(max))
        {
            position = float(max);
            clamped = true;
        }
    }
    long const before = BarPosition();
    if (Horizontal())
        bar->MoveTo(0, long(position));
    else
        bar->MoveTo(long(position), 0);
    if (clamped)
        CalculateNewSplitterPos();
    long const moved = BarPosition() - before;
    if (Horizontal())
        HandleVerticalSplitterMovement(moved);
    else
        HandleHorizontalSplitterMovement(moved);
    adjusting = 0;
}

void BRSplitPane::HandleBoundsAboutToChange()
{
    relativePosition = GetSplitterPositionRelative();
}

void BRSplitPane::HandleBoundsChanged()
{
    SetSplitterPositionRelative(relativePosition, 1);
}

void BRSplitPane::HandleTLBoundsChanged()
{
    if (adjusting || !topLeft)
        return;
    adjusting = 1;
    bar->SuspendBindingFor(topLeft);
    BRRect const content = topLeft->GetBounds(), r = bar->GetBounds();
    long dx = Horizontal() ? 0 : long(content.right) - r.left;
    long dy = Horizontal() ? long(content.bottom) - r.top : 0;
    HandleSplitterMove(dx, dy, 1);
    bar->ResumeBindingFor(topLeft);
    adjusting = 0;
}

void BRSplitPane::Unsplit(BRSplitterContentLocation keep)
{
    if (!unsplitAllowed)
        return;
    rearranging = 1;
    bar->Hide();
    BRBindingEdge const far = FarEdge(Horizontal());
    BRControl* kept = keep == kBRSplitterTopLeft ? topLeft : bottomRight;
    BRControl* other = keep == kBRSplitterTopLeft ? bottomRight : topLeft;
    if (other)
        other->Hide();
    (keep == kBRSplitterTopLeft ? bottomRightShown : topLeftShown) = 0;
    if (kept)
    {
        if (keep == kBRSplitterBottomRight)
            kept->MoveTo(0, 0);
        SetAlong(*kept, Extent());
        if (keep == kBRSplitterTopLeft)
        {
            kept->Unbind(far, *this, far);
            kept->Bind(far, *this, far);
        }
        (keep == kBRSplitterTopLeft ? topLeftShown : bottomRightShown) = 1;
    }
    rearranging = 0;
    SendAMessage(kSplitChangedMessage, nullptr);
    unsplit = 1;
}

void BRSplitPane::Resplit()
{
    if (!unsplit || !topLeft || !bottomRight)
        return;
    rearranging = 1;
    bool const h = Horizontal();
    BRRect const r = bar->GetBounds();
    long const width = GetWidth(), height = GetHeight();
    long const barNear = h ? r.top : r.left, barFar = h ? r.bottom : r.right;
    auto placeAfterBar = [&]
    {
        if (h)
            bottomRight->MoveTo(0, barFar);
        else
            bottomRight->MoveTo(barFar, 0);
        SetAlong(*bottomRight, (h ? height : width) - barFar);
    };
    if (topLeftShown)
    {
        SetAlong(*topLeft, barNear);
        placeAfterBar();
        bottomRight->Show();
        topLeft->Unbind(FarEdge(h), *this, FarEdge(h));
    }
    else
    {
        placeAfterBar();
        if (h)
            bottomRight->SetWidth(width);
        else
            bottomRight->SetHeight(height);
        topLeft->MoveTo(0, 0);
        SetAlong(*topLeft, barNear);
        topLeft->Show();
    }
    topLeftShown = bottomRightShown = 1;
    bar->Show();
    rearranging = 0;
    SendAMessage(kSplitChangedMessage, nullptr);
    unsplit = 0;
}

void BRSplitPane::GetTopLeftContentBounds(BRRect& out) const
{
    std::int32_t const w = std::int32_t(GetWidth()), h = std::int32_t(GetHeight());
    BRRect const b = bar->GetBounds();
    if (!unsplit)
        out = Horizontal() ? BRRect{0, 0, b.top, w} : BRRect{0, 0, h, b.left};
    else if (bottomRight && bottomRight->AreYouLatentlyVisible())
        out = Horizontal() ? BRRect{h, 0, h, w} : BRRect{0, 0, h, 0};
    else
        out = BRRect{0, 0, h, w};
}

void BRSplitPane::GetBottomRightContentBounds(BRRect& out) const
{
    std::int32_t const w = std::int32_t(GetWidth()), h = std::int32_t(GetHeight());
    BRRect const b = bar->GetBounds();
    if (!unsplit)
        out = Horizontal() ? BRRect{b.bottom, 0, h, w} : BRRect{0, b.right, h, w};
    else if (topLeft && topLeft->AreYouLatentlyVisible())
        out = Horizontal() ? BRRect{0, 0, 0, w} : BRRect{0, 0, h, 0};
    else
        out = BRRect{0, 0, h, w};
}

} // namespace Brumm
