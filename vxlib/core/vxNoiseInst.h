#pragma once

#include "vxlib/core/vxNoiseTables.h"
#include "vxlib/core/vxVector.h"

// 3D gradient noise that remembers the lattice cell of its last point, so that runs of points in
// one cell skip the permutation lookups. The cache changes on every call: one evaluator serves
// one thread at a time.
class vxNoiseInst
{
public:
    vxNoiseInst();

    // With useOffset, points are moved by vxNoff3(seed) before evaluation.
    void Init(bool useOffset, int seed);
    // Exactly vxNoise3 of the (offset) point. Inline, and forced, since the compiler alone keeps a body
    // this size out of line, as fractals call it for every octave; it need not ask whether the tables are
    // ready, since the constructor filled them.
    [[gnu::always_inline]] double Noise3(vxVector const& p)
    {
        // Without an offset this adds zero, which changes no coordinate but the sign of a zero, which the
        // lattice shift removes anyway.
        double const c[3] = {p.x + m_offset[0], p.y + m_offset[1], p.z + m_offset[2]};
        return m_cell.Ready(c);
    }

#if defined(__AVX2__)
    // Noise3 of the point in lanes 0 to 2 of p, whose lane 3 is zero, without taking it apart.
    [[gnu::always_inline]] double Noise3(__m256d p)
    {
        return m_cell.ReadyLanes(_mm256_add_pd(p, _mm256_load_pd(m_offset)));
    }

    // Noise3 of p in lanes where p's cell, once offset, is known to fit an int.
    [[gnu::always_inline]] double Noise3Near(__m256d p)
    {
        return m_cell.ReadyLanes<true>(_mm256_add_pd(p, _mm256_load_pd(m_offset)));
    }

    // Noise3 of four points, one a lane, with the bits Noise3 gives each; the cell cache is neither read
    // nor changed.
    [[gnu::always_inline]] __m256d Noise3Lanes(__m256d x, __m256d y, __m256d z) const
    {
        return vxNoise3Lanes(x, y, z, m_offset);
    }
#endif

private:
    int m_seed = 0;
    // x, y, z and a zero, so that a point in lanes takes it in one addition.
    alignas(32) double m_offset[4] = {0.0, 0.0, 0.0, 0.0};
    vxNoise3Cell m_cell;
};
