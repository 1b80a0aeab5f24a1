/*
 * Makes controls follow the edges of a master. Binders are filed by the master edge that triggers
 * them; a change of rectangle becomes an offset per edge, which Apply hands to each binder that is
 * not suspended, and the binder then resizes or moves its control. The bounders record the
 * opposite direction, what the owner itself is bound to, so that it can have its bindings dropped
 * when it goes. Destruction messages from controls clear both directions.
 */
#include "Brummock/framework/details/BRBindingManager.h"

#include "Brummock/BRMessengerLib/BRMessageRouter.h"
#include "Brummock/framework/BRControl.h"
#include "Brummock/framework/BRUtilities.h"
#include "Brummock/framework/BRWindow.h"

#include <algorithm>

namespace Brumm::details
{

namespace
{

// The new size and deficit of a size that follows an edge by delta.
void Follow(long size, long deficit, long delta, long& newSize, long& newDeficit)
{
    // Size 10 with delta -15 gives wanted -5, so size 0 and deficit -5. A later delta of 8 gives 0
    // - 5 + 8 = 3, so size 3 and deficit 0.
    long const debt = size > 0 ? 0 : deficit;
    long const wanted = size + debt + delta;
    newSize = wanted >= 0 ? wanted : 0;
    newDeficit = wanted >= 0 ? 0 : wanted;
}

} // namespace

BRBinder::BRBinder(BRControl& b, BRBindingEdge t, BRBindingEdge a) : bound(&b), trigger(t), action(a) {}

BRBinder::BRBinder(BRBinder const& other)
    : BRObject(other), bound(other.bound), trigger(other.trigger), action(other.action)
{
}

BRBinder::~BRBinder() = default;

BRBinder& BRBinder::operator=(BRBinder const& other)
{
    if (this != &other)
    {
        bound = other.bound;
        trigger = other.trigger;
        action = other.action;
    }
    return *this;
}

// Compares the control and both edges, so that removing one binding leaves the control's other
// bindings in place.
bool BRBinder::IsThisYouDetailed(BRBinder const* other) const
{
    return other && bound == other->bound && trigger == other->trigger && action == other->action;
}

void BRBinder::ApplyBinding(long delta)
{
    if (!bound)
        return;
    long size = 0, deficit = 0;
    switch (action)
    {
    case kBRBindTop:
    case kBRBindLeft:
    {
        // Just one edge of the rectangle moves, so the size changes too: top 10 and bottom 50 with
        // delta 5 become top 15 and height 35 instead of 40.
        BRRect r;
        bound->GetBounds(r);
        if (action == kBRBindTop)
            r.top += static_cast<std::int32_t>(delta);
        else
            r.left += static_cast<std::int32_t>(delta);
        bound->SetBounds(r);
        break;
    }
    case kBRBindBottom:
        if (delta > 4000)
            BRBeep();
        // The flag is up only while the binding writes the deficit and the size. The deficit goes
        // in first, so code run by SetHeight already finds the new one.
        bound->SetBindingFlag(true);
        Follow(bound->GetHeight(), bound->GetHeightDeficit(), delta, size, deficit);
        bound->SetHeightDeficit(deficit);
        bound->SetHeight(size);
        bound->SetBindingFlag(false);
        break;
    case kBRBindRight:
        bound->SetBindingFlag(true);
        Follow(bound->GetWidth(), bound->GetWidthDeficit(), delta, size, deficit);
        bound->SetWidthDeficit(deficit);
        bound->SetWidth(size);
        bound->SetBindingFlag(false);
        break;
    // The position actions shift the control through Move and leave deficits alone.
    case kBRBindHorizontalPosition:
        bound->Move(delta, 0);
        break;
    case kBRBindVerticalPosition:
        bound->Move(0, delta);
        break;
    default:
        break;
    }
}

BRBounder::~BRBounder()
{
    window = nullptr;
    control = nullptr;
}

BRBindingManager::BRBindingManager(BRControl* o) : owner(o) {}

BRBindingManager::~BRBindingManager()
{
    BreakAllBindings();
}

// Null for the two position values, which can be actions but not triggers; callers must test for
// it.
std::vector<BRBinder>* BRBindingManager::ListFor(BRBindingEdge trigger)
{
    switch (trigger)
    {
    case kBRBindTop:
        return &top;
    case kBRBindLeft:
        return &left;
    case kBRBindBottom:
        return &bottom;
    case kBRBindRight:
        return &right;
    default:
        return nullptr;
    }
}

std::vector<BRBinder> const& BRBindingManager::Bindings(BRBindingEdge trigger) const
{
    static std::vector<BRBinder> const none;
    // The cast is sound because ListFor only picks a member's address and changes nothing.
    // Triggers without a list share one empty vector.
    auto* list = const_cast<BRBindingManager*>(this)->ListFor(trigger);
    return list ? *list : none;
}

void BRBindingManager::WatchForDestruction(BRControl* control)
{
    BRMessageRouter<BRBindingManager> router(this, &BRBindingManager::ClearDestroyedControl);
    ListenTo(control, kControlDestroyedMessage, router);
}

// Duplicates are kept: a binder added twice applies an offset of 10 twice, and RemoveBinding takes
// both away.
void BRBindingManager::AddBinding(BRBinder const& binder)
{
    std::vector<BRBinder>* list = ListFor(binder.trigger);
    if (!list || !binder.bound)
        return;
    WatchForDestruction(binder.bound);
    list->push_back(binder);
}

void BRBindingManager::RemoveBinding(BRBinder const& binder)
{
    if (std::vector<BRBinder>* list = ListFor(binder.trigger))
        std::erase_if(*list, [&](BRBinder const& b) { return b.IsThisYouDetailed(&binder); });
}

void BRBindingManager::AddBounder(BRBounder const& bounder)
{
    bounders.push_back(bounder);
    // Only controls are watched by message; a window has to be taken out through ForgetWindow.
    if (bounder.control)
        WatchForDestruction(bounder.control);
}

void BRBindingManager::RemoveBindingsForControl(BRControl const* control)
{
    // The suspension goes as well, or a dead pointer would stay in the list and could match a new
    // control at the same address.
    ResumeBindingFor(control);
    for (auto* list : {&top, &left, &bottom, &right})
        std::erase_if(*list, [&](BRBinder const& b) { return b.IsThisYou(control); });
}

bool BRBindingManager::AreYouBinding(BRControl const* control) const
{
    for (auto const* list : {&top, &left, &bottom, &right})
        if (std::any_of(list->begin(), list->end(), [&](BRBinder const& b) { return b.IsThisYou(control); }))
            return true;
    return false;
}

void BRBindingManager::SuspendBindingFor(BRControl* control)
{
    suspended.push_back(control);
}

void BRBindingManager::ResumeBindingFor(BRControl const* control)
{
    std::erase(suspended, control);
}

bool BRBindingManager::IsSuspended(BRControl const* control) const
{
    return std::find(suspended.begin(), suspended.end(), control) != suspended.end();
}

void BRBindingManager::Apply(std::vector<BRBinder>& list, long offset)
{
    if (suspendAll)
        return;
    // A binding may change this list (a bound control that dies, say): walk a copy.
    std::vector<BRBinder> const binders = list;
    for (BRBinder binder : binders)
        if (!IsSuspended(binder.bound) && AreYouBinding(binder.bound))
            binder.ApplyBinding(offset);
}

void BRBindingManager::ApplyTopBindings(long offset)
{
    Apply(top, offset);
}
void BRBindingManager::ApplyLeftBindings(long offset)
{
    Apply(left, offset);
}
void BRBindingManager::ApplyBottomBindings(long offset)
{
    Apply(bottom, offset);
}
void BRBindingManager::ApplyRightBindings(long offset)
{
    Apply(right, offset);
}

void BRBindingManager::ApplyBindings(long t, long l, long b, long r)
{
    if (suspendAll)
        return;
    // A zero offset is skipped, so edges that did not move touch no control. The order is fixed:
    // top, left, bottom, right.
    if (t)
        ApplyTopBindings(t);
    if (l)
        ApplyLeftBindings(l);
    if (b)
        ApplyBottomBindings(b);
    if (r)
        ApplyRightBindings(r);
}

void BRBindingManager::DoBindingsFromRects(BRRect const& before, BRRect const& after)
{
    // Sizes are compared, not edges: from top 0, bottom 100 to top 20, bottom 150 the height goes
    // from 100 to 130, and the bottom bindings get 30.
    long const heightChange = (long(after.bottom) - after.top) - (long(before.bottom) - before.top);
    long const widthChange = (long(after.right) - after.left) - (long(before.right) - before.left);
    if (heightChange != 0)
        ApplyBottomBindings(heightChange);
    if (widthChange != 0)
        ApplyRightBindings(widthChange);
}

void BRBindingManager::BreakAllBindings()
{
    // The list is copied and emptied first, so calls that come back here from a master cannot
    // disturb the loop. Bindings that others hold on this owner stay in the edge lists.
    std::vector<BRBounder> const masters = bounders;
    bounders.clear();
    for (BRBounder const& b : masters)
    {
        if (b.control)
            b.control->RemoveBindingFor(owner);
        else if (b.window)
            b.window->RemoveBindingFor(owner);
    }
}

void BRBindingManager::ForgetWindow(BRWindow const* window)
{
    std::erase_if(bounders, [window](BRBounder const& b) { return b.window == window; });
}

std::vector<BRControl*> BRBindingManager::BoundControls() const
{
    std::vector<BRControl*> controls;
    // A control bound to several edges is returned once, at the place where it is first met.
    for (auto const* list : {&top, &left, &bottom, &right})
        for (BRBinder const& b : *list)
            if (std::find(controls.begin(), controls.end(), b.bound) == controls.end())
                controls.push_back(b.bound);
    return controls;
}

void BRBindingManager::ClearDestroyedControl(BRMessenger* sender, BRMessage&)
{
    // The message must arrive while the sender is still a BRControl. Once destruction has passed
    // that class the cast gives null, and the stale pointers would stay.
    auto* control = dynamic_cast<BRControl*>(sender);
    if (!control)
        return;
    RemoveBindingsForControl(control);
    std::erase(bounders, BRBounder(nullptr, control));
}

} // namespace Brumm::details
