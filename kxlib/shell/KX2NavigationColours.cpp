/*
 * Turns a pixel colour from the navigation panel's mask into a command number by a linear search
 * through a fixed table.
 */
#include "kxlib/shell/KX2NavigationColours.h"

// The panel's own entry, with -1, must stay last, because leaving it out is done by searching only
// the first 26.
KX2NavigationColour const kNavigationColours[27] = {
    {{0, 0, 0, 255}, 0},        {{16, 255, 0, 255}, 10050}, {{32, 255, 0, 255}, 10051},
    {{48, 255, 0, 255}, 10052}, {{64, 0, 0, 255}, 10053},   {{80, 0, 0, 255}, 10054},
    {{96, 0, 0, 255}, 10055},   {{112, 0, 0, 255}, 10064},  {{128, 0, 0, 255}, 10065},
    {{144, 0, 0, 255}, 10058},  {{160, 0, 0, 255}, 10059},  {{176, 0, 0, 255}, 10060},
    {{192, 0, 0, 255}, 10061},  {{208, 0, 0, 255}, 10057},  {{224, 0, 0, 255}, 10056},
    {{0, 16, 255, 255}, 10067}, {{0, 32, 255, 255}, 10068}, {{0, 48, 255, 255}, 10069},
    {{0, 64, 0, 255}, 10070},   {{0, 80, 0, 255}, 10071},   {{0, 96, 0, 255}, 10066},
    {{0, 112, 0, 255}, 10072},  {{0, 128, 0, 255}, 10073},  {{0, 144, 0, 255}, 10074},
    {{0, 160, 0, 255}, 10075},  {{0, 176, 0, 255}, 10076},  {{0, 192, 0, 255}, -1},
};

// The colour {64, 0, 0, 255} gives 10053. {0, 192, 0, 255} gives -1 with the panel entry and 0
// without it.
long KX2IdentifyNavigationColour(Brumm::BRColour const& pixel, bool withPanelEntry)
{
    int const count = withPanelEntry ? 27 : kNavigationColourCountWithoutPanel;
    for (int i = 0; i < count; ++i)
        if (kNavigationColours[i].colour == pixel)
            return kNavigationColours[i].command;
    return 0;
}
