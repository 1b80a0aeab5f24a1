/*
 * Checks how a pixel of the navigation mask is turned into a command number, with and without the
 * panel, and how many different commands the colour table holds.
 */
#include "kxlib/shell/KX2NavigationColours.h"

#include <gtest/gtest.h>

#include <set>

namespace
{

TEST(KX2NavigationColoursTest, MaskPixelsIdentifyTheirCommands)
{
    struct Case
    {
        Brumm::BRColour pixel;
        long command;
        long withoutPanel;
    };
    // All four channels count: {16, 255, 0} gives 10050 at alpha 255 but 0 at alpha 128. Only {0,
    // 192, 0} depends on the panel, with -1 or 0.
    Case const cases[] = {
        {{0, 0, 0, 255}, 0, 0},           {{16, 255, 0, 255}, 10050, 10050},
        {{112, 0, 0, 255}, 10064, 10064}, {{224, 0, 0, 255}, 10056, 10056},
        {{0, 96, 0, 255}, 10066, 10066},  {{0, 176, 0, 255}, 10076, 10076},
        {{0, 192, 0, 255}, -1, 0},        {{1, 2, 3, 255}, 0, 0},
        {{16, 255, 0, 128}, 0, 0},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.pixel.ToString());
        EXPECT_EQ(KX2IdentifyNavigationColour(c.pixel), c.command);
        EXPECT_EQ(KX2IdentifyNavigationColour(c.pixel, false), c.withoutPanel);
    }
}

TEST(KX2NavigationColoursTest, EveryCommandHasOneColour)
{
    std::set<long> commands;
    for (auto const& entry : kNavigationColours)
        commands.insert(entry.command);
    EXPECT_EQ(commands.size(), 27u);
    EXPECT_EQ(*commands.rbegin(), 10076);
}

} // namespace
