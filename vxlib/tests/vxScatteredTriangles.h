#pragma once

#include "vxlib/core/vxRay.h"
#include "vxlib/core/vxVector.h"
#include "vxlib/tests/vxTriSoupClient.h"

#include <cstdint>
#include <random>
#include <vector>

// The hierarchy benchmark's scene, which a test also walks so that its answers keep every bit.
namespace vxScatteredTriangles
{
constexpr double kCube = 100.0;

// 10^6 triangles of edges up to about 1.7 scattered through a cube of side 100: about one per unit
// cell, so a segment across the cube meets several.
inline void Fill(vxTriSoupClient& soup)
{
    std::mt19937_64 rng(2024);
    std::uniform_real_distribution<double> pos(0.0, kCube);
    std::uniform_real_distribution<double> corner(-0.5, 0.5);
    soup.tris.resize(1000000);
    for (vxTriSoupClient::Tri& t : soup.tris)
    {
        vxVector const c(pos(rng), pos(rng), pos(rng));
        for (vxVector& p : t)
            p = c + vxVector(corner(rng), corner(rng), corner(rng));
    }
}

// Segments of a tenth of the cube, from random points in random directions: long enough to cross many
// leaves, short enough that some miss.
inline std::vector<vxRay> Segments(int count)
{
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> pos(0.0, kCube);
    std::normal_distribution<double> dir(0.0, 1.0);
    std::vector<vxRay> rays;
    for (int i = 0; i < count; ++i)
    {
        vxVector const from(pos(rng), pos(rng), pos(rng));
        vxVector const d = vxVector(dir(rng), dir(rng), dir(rng)).Normalized() * (0.1 * kCube);
        rays.emplace_back(from, from + d, static_cast<uint32_t>(i + 1));
    }
    return rays;
}
} // namespace vxScatteredTriangles
