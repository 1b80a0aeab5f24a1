#pragma once

#include "Brummock/framework/BREvent.h"

namespace Brumm::details
{

// The key and mouse dispatch that panes and OpenGL canvases share: the control's own handling (or
// message 35) first, then the hook of the event's kind.
template <class Target, class Base> bool DispatchKeyToHooks(Target& target, BRKeyEvent& event)
{
    if (target.Base::HandleKeyEvent(event))
        return true;
    if (event.kind == kBRKeyDown)
        return target.KeyDown(event);
    if (event.kind == kBRKeyUp)
        return target.KeyUp(event);
    return false;
}

template <class Target> bool DispatchMouseToHooks(Target& target, unsigned long message, BRMouseEvent& event)
{
    target.SendAMessage(message, &event);
    if (event.handled)
        return true;
    switch (event.kind)
    {
    case kBRMouseDown:
        target.MouseDown(event);
        break;
    case kBRMouseUp:
        target.MouseUp(event);
        break;
    case kBRMouseMoved:
        target.MouseMoved(event);
        break;
    case kBRMouseWheel:
        target.MouseWheelMoved(event);
        break;
    case kBRMouseDoubleClick:
        target.MouseDoubleClicked(event);
        break;
    default:
        break;
    }
    return event.handled != 0;
}

} // namespace Brumm::details
