#pragma once

#include <cstdint>

#include "vxlib/core/vxVector.h"

// Fills the noise tables on the first call; later calls return at once. Any thread may call it.
// Until it has run every noise function returns 0.
void vxNoiseInit();

// Gradient noise of a point of 1 to 4 coordinates; 0 at integer coordinates.
double vxNoise1(double x);
double vxNoise2(double const* p);
double vxNoise3(double const* p);
double vxNoise4(double const* p);

// Value noise in 3D: vxOldSharpNoise3 at full amplitude, vxSharpNoise3 at half.
double vxSharpNoise3(double const* p);
double vxOldSharpNoise3(double const* p);

// One random value per integer cell; only the low 8 bits of each coordinate count.
double vxCellNoise2(int const* c);
double vxCellNoise3(int const* c);
uint32_t vxCellInt3(int const* c);

// Random offsets in [0, 16777216) by index modulo 256, for callers that want unrelated regions
// of the same tables.
double vxNoff1(int i);
vx2Vector vxNoff2(int i);
vxVector vxNoff3(int i);

// Vectors from the two nearest feature points to p, and the value of the nearest point's cell.
// Both initialise the tables themselves.
double vxVoronoi2(vx2Vector& nearest, vx2Vector& second, double const* p);
double vxVoronoi3(vxVector& nearest, vxVector& second, double const* p);
