#pragma once

#include "vxlib/scene/vxHeightfield.h"

// The droplet erosion shared by the channel erosion operators: droplets run downhill over a copy of
// the input, picking up material where the terrain falls and laying it down further on. Every run
// draws from its own generator seeded with 0, so the same input and settings give the same map.
struct HfErosionSettings
{
    enum Variant
    {
        // Droplets spread over the four cells around them.
        kBilinear,
        // Droplets work on the one cell nearest to them.
        kNearestCell,
        // Nearest cell, with wandering that grows along the run and uncapped erosion.
        kExperiment,
    };

    Variant variant = kBilinear;
    double flowDistance = 100.0;
    double duration = 1.0;
    double erosionPower = 0.25;
    double deposition = 0.5;
    double depositionRate = 0.0;
    double diffusion = 3.0;
    bool diffusionAdaptsToSlope = true;
    bool slipAtAngle = false;
    double slipAngle = 45.0;
    // The result is the eroded map minus the input.
    bool difference = false;
};

// Droplets per cell and steps per droplet beyond these are not run: a stored duration or flow
// distance cannot make a run that never ends.
inline constexpr double kHfMaxDropletsPerCell = 100.0;
inline constexpr double kHfMaxDropletSteps = 1000000.0;

// Erodes node's input into node's own map, reporting progress; without an input the map is the 2 x 2
// zero field. 1 when finished, 0 when stopped (the map keeps the droplets run so far) or when the map
// cannot be allocated (no map).
long HfChannelErode(vxHeightfield& node, HfErosionSettings const& settings);
