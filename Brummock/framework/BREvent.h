#pragma once

#include "Brummock/BRMessengerLib/BRObject.h"
#include "Brummock/framework/BRFrameworkTypes.h"
#include "Brummock/framework/BRValueTypes.h"

#include <cstdint>
#include <string>

namespace Brumm
{

// Root of the portable event records that the platform layers fill.
class BREvent : public BRObject
{
public:
    BREvent() = default;
    BREvent(BREvent const&) : BRObject() {}
    ~BREvent() override;
    using BRObject::operator=;
    BREvent& operator=(BREvent const&) { return *this; }
};

enum : std::uint32_t
{
    kBRKeyEventNone = 0,
    kBRKeyDown = 1,
    kBRKeyUp = 2
};

class BRKeyEvent : public BREvent
{
public:
    BRKeyEvent() = default;
    BRKeyEvent(BRKeyEvent const& other) = default;
    ~BRKeyEvent() override;
    using BREvent::operator=;
    BRKeyEvent& operator=(BRKeyEvent const& other) = default;

    // The same key combination: kind and the flag do not count.
    bool IsSameKeyCombination(BRKeyEvent const& other) const
    {
        return modifiers == other.modifiers && keyCode == other.keyCode;
    }
    std::string ToString() const;

    std::uint32_t modifiers = 0;
    // 1 key down (repeats included), 2 key up, 0 unset.
    std::uint32_t kind = kBRKeyEventNone;
    BRKeyCode keyCode = 0;
    // Cleared and copied with the record; a listener that consumed the event may set it.
    std::uint8_t handled = 0;
};

enum : std::uint32_t
{
    kBRMouseEventNone = 0,
    kBRMouseDown = 1,
    kBRMouseUp = 2,
    kBRMouseMoved = 3,
    kBRMouseWheel = 4,
    kBRMouseDoubleClick = 5
};

enum : std::uint32_t
{
    kBRWheelNone = 0,
    kBRWheelDown = 1,
    kBRWheelUp = 2,
    kBRWheelRight = 3,
    kBRWheelLeft = 4
};

enum : std::uint32_t
{
    kBRWheelAxisHorizontal = 1,
    kBRWheelAxisVertical = 2
};

class BRMouseEvent : public BREvent
{
public:
    BRMouseEvent() = default;
    BRMouseEvent(BRMouseEvent const& other) = default;
    ~BRMouseEvent() override;
    using BREvent::operator=;
    BRMouseEvent& operator=(BRMouseEvent const& other) = default;

    // Prints the button fields and modifiers as 16 binary digits each.
    virtual void Dump();

    std::uint32_t kind = kBRMouseEventNone;
    BRPoint localPoint;
    BRPoint globalPoint;
    // The button the event is about; 0 when the platform names none.
    std::uint32_t button = 0;
    // Every button held, the event's own included.
    std::uint32_t allButtons = 0;
    std::uint32_t modifiers = 0;
    std::uint32_t wheelDirection = kBRWheelNone;
    std::uint32_t wheelAxis = 0;
    // Notches, never negative.
    std::uint32_t wheelAmount = 0;
    std::uint8_t handled = 0;
};

} // namespace Brumm
