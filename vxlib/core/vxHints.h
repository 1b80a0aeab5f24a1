#pragma once

#include "vxlib/core/vxBase.h"

#include <array>
#include <memory>

// Range or menu of a long parameter. The node core only stores the values; parameter views read them.
class vxIntHint : public vxBase
{
public:
    static constexpr long kMaxMenuItems = 256;

    vxIntHint();
    ~vxIntHint() override;

    // Items go in from 0 upwards; the first call turns the hint into a menu.
    long SetMenuItemText(long index, vxString const& text);
    // Empty for an item that was never set.
    vxString MenuItemText(long index) const;
    long NumMenuItems() const;

    unsigned char doRange = 0;
    unsigned char doMenu = 0;
    long minValue = 0;
    long maxValue = 10;

private:
    std::unique_ptr<std::array<vxString, kMaxMenuItems>> m_menu;
};

// Range and slider focus of a double parameter.
class vxDoubleHint : public vxBase
{
public:
    vxDoubleHint();
    ~vxDoubleHint() override;

    double minValue = 0.0;
    double maxValue = 1.0;
    double focusValue = 0.0;
    double focusPower = 1.0;
    unsigned char doExtendedLower = 0;
    unsigned char doExtendedUpper = 0;
};

// Shared by every long and double parameter declared without a hint of its own.
vxIntHint* vxDefaultIntHint();
vxDoubleHint* vxDefaultDoubleHint();
