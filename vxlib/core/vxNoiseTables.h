#pragma once

#include <cmath>
#include <cstdint>

// The lattice tables behind every noise function. Entries 256 to 513 repeat 0 to 257, so that
// the sum of a table byte and a coordinate byte needs no second mask.
struct vxNoiseTables
{
    int p[514];
    double g1[514];
    double g2[514][2];
    double g3[514][3];
    double g4[256][4];
    uint32_t c[514][3];
    double o1[256];
    double o2[256][2];
    double o3[256][3];
    double o4[256][4]; // read by nothing, but its draws shape the rest of the sequence
};

// Written only by vxNoiseInit, under the noise lock, and read-only afterwards: readers need no
// lock once vxNoiseReady() has returned true.
extern vxNoiseTables vxNoiseTab;

bool vxNoiseReady();

// A coordinate's place in the lattice: the bytes of its cell and the next one, and its offsets
// from both. Coordinates are shifted by 4096 so that the common range stays positive.
struct vxNoiseAxis
{
    double origin;
    int i0;
    int i1;
    double r0;
    double r1;
};

// The cell's low byte, taken modulo 256 into 0..255 even where the cell does not fit an int.
// Every double of magnitude 2^61 or more is a multiple of 256, so its byte is 0; so is that of
// a non-finite cell.
inline int vxNoiseCellByte(double cell)
{
    if (std::fabs(cell) < 4.0e18)
        return static_cast<int>(static_cast<int64_t>(cell) & 255);
    return 0;
}

inline vxNoiseAxis vxNoiseSetup(double v)
{
    double const t = v + 4096.0;
    vxNoiseAxis a;
    a.origin = std::floor(t);
    a.i0 = vxNoiseCellByte(a.origin);
    a.i1 = (a.i0 + 1) & 255;
    a.r0 = t - a.origin;
    a.r1 = a.r0 - 1.0;
    return a;
}

inline double vxNoiseEase(double r)
{
    return r * r * (3.0 - 2.0 * r);
}

inline double vxNoiseLerp(double w, double a, double b)
{
    return a * (1.0 - w) + b * w;
}

// The table byte of a 3D lattice corner; every result indexes entries 0 to 255.
inline int vxNoiseHash3(int x, int y, int z)
{
    return vxNoiseTab.p[vxNoiseTab.p[vxNoiseTab.p[x] + y] + z];
}

// 3D gradient noise from the G3 entries of a cell's corners, corner k at x = bit 0, y = bit 1,
// z = bit 2. Shared by vxNoise3 and vxNoiseInst so that both give the same bits.
double vxNoise3Corners(double const* const corner[8], double rx0, double ry0, double rz0);
