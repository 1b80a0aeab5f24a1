#pragma once

#include "Brummock/BRMessengerLib/BRMessenger.h"
#include "Brummock/framework/BRValueTypes.h"

#include <cstdint>
#include <vector>

namespace Brumm
{

class BRControl;
class BRWindow;

// 1 top, 2 left, 3 bottom, 4 right, 5 horizontal position, 6 vertical position. Only 1 to 4 fire.
enum BRBindingEdge : std::uint32_t
{
    kBRBindTop = 1,
    kBRBindLeft = 2,
    kBRBindBottom = 3,
    kBRBindRight = 4,
    kBRBindHorizontalPosition = 5,
    kBRBindVerticalPosition = 6
};

namespace details
{

// One binding: when the master's trigger edge moves, the bound control's action edge follows.
class BRBinder : public BRObject
{
public:
    BRBinder(BRControl& bound, BRBindingEdge trigger, BRBindingEdge action);
    BRBinder(BRBinder const& other);
    ~BRBinder() override;
    using BRObject::operator=;
    BRBinder& operator=(BRBinder const& other);

    bool IsThisYou(BRControl const* control) const { return bound == control; }
    bool IsThisYouDetailed(BRBinder const* other) const;
    // A size that bindings squeeze below 0 stops at 0 and remembers the rest as a deficit, which
    // growth pays back first. The deficit counts only while the size is 0: a control with a size
    // never loses it to an old deficit.
    void ApplyBinding(long delta);

    BRControl* bound;
    BRBindingEdge trigger;
    BRBindingEdge action;
};

// What a control is bound to: its owning window or a master control, exactly one set.
class BRBounder
{
public:
    BRBounder() = default;
    BRBounder(BRWindow* w, BRControl* c) : window(w), control(c) {}
    BRBounder(BRBounder const&) = default;
    BRBounder& operator=(BRBounder const&) = default;
    ~BRBounder();
    bool operator==(BRBounder const& other) const
    {
        return window == other.window && control == other.control;
    }

    BRWindow* window = nullptr;
    BRControl* control = nullptr;
};

// The bindings others hold on one control's (or window's) edges, and what the owner is bound to.
// Main thread only.
class BRBindingManager : public BRMessenger
{
public:
    static constexpr unsigned long kControlDestroyedMessage = 23;

    explicit BRBindingManager(BRControl* owner = nullptr);
    BRBindingManager(BRBindingManager const&) = delete;
    BRBindingManager& operator=(BRBindingManager const&) = delete;
    // Asks every master to drop this owner's bindings.
    ~BRBindingManager() override;

    void AddBinding(BRBinder const& binder);
    void RemoveBinding(BRBinder const& binder);
    void AddBounder(BRBounder const& bounder);
    void RemoveBindingsForControl(BRControl const* control);
    bool AreYouBinding(BRControl const* control) const;
    // Suspensions do not nest: one resume lifts them all.
    void SuspendBindingFor(BRControl* control);
    void ResumeBindingFor(BRControl const* control);
    bool IsSuspended(BRControl const* control) const;
    void ApplyTopBindings(long offset);
    void ApplyLeftBindings(long offset);
    void ApplyBottomBindings(long offset);
    void ApplyRightBindings(long offset);
    void ApplyBindings(long top, long left, long bottom, long right);
    // Height change first, then width; a rectangle that only moved applies nothing.
    void DoBindingsFromRects(BRRect const& before, BRRect const& after);
    void BreakAllBindings();
    // A window that dies tells the controls bound to it, so that they never call it afterwards.
    void ForgetWindow(BRWindow const* window);
    // Every control bound to this manager's owner.
    std::vector<BRControl*> BoundControls() const;
    void ClearDestroyedControl(BRMessenger* sender, BRMessage& message);

    void SetSuspendAll(bool flag) { suspendAll = flag ? 1 : 0; }
    bool IsSuspendAll() const { return suspendAll != 0; }
    std::vector<BRBinder> const& Bindings(BRBindingEdge trigger) const;
    std::vector<BRBounder> const& Bounders() const { return bounders; }

private:
    std::vector<BRBinder>* ListFor(BRBindingEdge trigger);
    void Apply(std::vector<BRBinder>& list, long offset);
    void WatchForDestruction(BRControl* control);

    BRControl* owner;
    std::vector<BRBinder> top;
    std::vector<BRBinder> left;
    std::vector<BRBinder> bottom;
    std::vector<BRBinder> right;
    std::vector<BRControl*> suspended;
    std::vector<BRBounder> bounders;
    unsigned char suspendAll = 0;
};

} // namespace details
} // namespace Brumm
