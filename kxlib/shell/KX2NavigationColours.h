#pragma once

// The flat colours by which the navigation panel's hidden mask tells its controls apart.

#include "Brummock/framework/BRValueTypes.h"

struct KX2NavigationColour
{
    Brumm::BRColour colour;
    // 0 on no control, -1 on the panel but on no command.
    long command;
};

// The OpenGL panel's table, in the order the colours are defined; the other panel's is the same
// without its last entry.
extern KX2NavigationColour const kNavigationColours[27];
constexpr int kNavigationColourCountWithoutPanel = 26;

// The command of the entry equal in all four components; 0 when none is.
long KX2IdentifyNavigationColour(Brumm::BRColour const& pixel, bool withPanelEntry = true);
