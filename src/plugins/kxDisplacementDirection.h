#pragma once

// The displacement-direction menu that displacement shaders share, and the direction each item
// gives. Projects store the item number.

#include "vxlib/core/vxHints.h"
#include "vxlib/core/vxVector.h"
#include "vxlib/render/vxRenderState.h"

enum kxDisplacementDirection : long
{
    kxAlongVertical = 0,
    kxAlongNormal = 1,
    kxVerticalOnly = 2,
    kxLateralOnly = 3,
    kxLateralNormalized = 4,
};

inline void kxFillDisplacementDirectionMenu(vxIntHint& hint)
{
    hint.SetMenuItemText(kxAlongVertical, "Along vertical");
    hint.SetMenuItemText(kxAlongNormal, "Along normal");
    hint.SetMenuItemText(kxVerticalOnly, "Vertical only (requires computed normal)");
    hint.SetMenuItemText(kxLateralOnly, "Lateral only (requires computed normal)");
    hint.SetMenuItemText(kxLateralNormalized, "Lateral normalized (requires computed normal)");
}

// The vector a displacement is scaled along, from the geometric and the shading normal; any value
// off the menu displaces along the shading normal.
inline vxVector kxDisplacementVector(long direction, vxRenderState const& state)
{
    vxVector const& n = state.normal;
    vxVector const& vertical = state.normalInGeometry;
    double const k = vertical.x * n.x + vertical.y * n.y + vertical.z * n.z;
    switch (direction)
    {
    case kxAlongVertical:
        return vertical;
    case kxVerticalOnly:
        return vertical * k;
    case kxLateralOnly:
        return n - vertical * k;
    case kxLateralNormalized:
        return (n - vertical * k).Normalized();
    default:
        return n;
    }
}
