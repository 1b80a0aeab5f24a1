/*
 * Sets up the hints that describe long and double parameters. The constructors register the public
 * fields under parameter names through Param. A menu is built by SetMenuItemText, item 0 first,
 * which also moves minValue and maxValue; NumMenuItems then derives its count from maxValue alone.
 * The two default hints are function statics, so every caller gets the same object and a change to
 * it reaches them all.
 */
#include "vxlib/core/vxHints.h"

#include "vxlib/core/vxMessages.h"

#include <algorithm>

vxIntHint::vxIntHint()
{
    Param(doRange, "do_range", 0);
    Param(doMenu, "do_menu", 0);
    Param(minValue, "min_value", 0L);
    Param(maxValue, "max_value", 10L);
}

vxIntHint::~vxIntHint() = default;

long vxIntHint::SetMenuItemText(long index, vxString const& text)
{
    doRange = 0;
    doMenu = 1;
    if (index < 0 || (!m_menu && index != 0))
    {
        vxError("vxIntHint: First menu item must be at 0, and the rest must be ordered consecutively.");
        return 0;
    }
    if (index >= kMaxMenuItems)
    {
        vxError("vxIntHint: A menu holds at most 256 items.");
        return 0;
    }
    if (!m_menu)
    {
        m_menu = std::make_unique<std::array<vxString, kMaxMenuItems>>();
        // Drops the default range of 0 to 10; a leftover maximum of 10 would make NumMenuItems
        // report 11 after the first item.
        minValue = 0;
        maxValue = 0;
    }
    else
    {
        minValue = std::min(minValue, index);
        maxValue = std::max(maxValue, index);
    }
    (*m_menu)[static_cast<std::size_t>(index)] = text;
    return 1;
}

vxString vxIntHint::MenuItemText(long index) const
{
    if (!m_menu || index < 0 || index >= kMaxMenuItems)
        return vxString();
    return (*m_menu)[static_cast<std::size_t>(index)];
}

long vxIntHint::NumMenuItems() const
{
    // Items 0, 1 and 2 leave maxValue at 2, which gives 3.
    return maxValue + 1;
}

vxDoubleHint::vxDoubleHint()
{
    Param(minValue, "min_value", 0.0);
    Param(maxValue, "max_value", 1.0);
    Param(focusValue, "focus_value", 0.0);
    Param(focusPower, "focus_power", 1.0);
    Param(doExtendedLower, "do_extended_lower", 0);
    Param(doExtendedUpper, "do_extended_upper", 0);
}

vxDoubleHint::~vxDoubleHint() = default;

// Built on first use, which is before any parameter can ask for them, whatever the order in which
// the library's globals are constructed.
vxIntHint* vxDefaultIntHint()
{
    static vxIntHint hint;
    return &hint;
}

vxDoubleHint* vxDefaultDoubleHint()
{
    static vxDoubleHint hint;
    return &hint;
}

namespace
{
// Both exist from the moment the library is loaded.
[[maybe_unused]] vxIntHint* const loadedIntHint = vxDefaultIntHint();
[[maybe_unused]] vxDoubleHint* const loadedDoubleHint = vxDefaultDoubleHint();
} // namespace
