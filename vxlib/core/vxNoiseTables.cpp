#include "vxlib/core/vxNoiseTables.h"

#include <atomic>
#include <mutex>
#include <utility>

#include "vxlib/core/vxNoise.h"
#include "vxlib/core/vxRand.h"

namespace
{
// Guards the filling of vxNoiseTab.
std::mutex g_noiseLock;

double GradientComponent(vxRand& r)
{
    return (static_cast<int>(r.Int() & 511u) - 256) / 256.0;
}

double OffsetComponent(vxRand& r)
{
    return r.Int() / 256.0;
}

template <int N> void FillGradient(vxRand& r, double (&g)[N], double (&o)[N])
{
    for (int k = 0; k < N; ++k)
    {
        g[k] = GradientComponent(r);
        o[k] = OffsetComponent(r);
    }
    double lengthSq = 0.0;
    for (int k = 0; k < N; ++k)
        lengthSq += g[k] * g[k];
    // The fixed seeds give no zero gradient, so the reciprocal needs no guard.
    double const scale = 1.0 / std::sqrt(lengthSq);
    for (int k = 0; k < N; ++k)
        g[k] *= scale;
}

void FillTables(vxNoiseTables& t, vxRand& r)
{
    r.Seed(11);
    for (int i = 0; i < 256; ++i)
        for (int k = 0; k < 3; ++k)
            t.c[i][k] = r.Int();

    r.Seed(0);
    for (int i = 0; i < 256; ++i)
    {
        t.p[i] = i;
        t.g1[i] = GradientComponent(r);
        t.o1[i] = OffsetComponent(r);
        FillGradient(r, t.g2[i], t.o2[i]);
        FillGradient(r, t.g3[i], t.o3[i]);
        FillGradient(r, t.g4[i], t.o4[i]);
    }
    for (int k = 255; k > 0; --k)
        std::swap(t.p[k], t.p[r.Int() & 255u]);

    for (int i = 0; i < 258; ++i)
    {
        t.p[256 + i] = t.p[i];
        t.g1[256 + i] = t.g1[i];
        for (int k = 0; k < 2; ++k)
            t.g2[256 + i][k] = t.g2[i][k];
        for (int k = 0; k < 3; ++k)
        {
            t.g3[256 + i][k] = t.g3[i][k];
            t.c[256 + i][k] = t.c[i][k];
        }
    }
    for (int i = 0; i < 514; ++i)
    {
        static_assert(255 * sizeof t.g3n[0] <= UINT16_MAX);
        t.p32[i] = uint16_t(t.p[i] * int(sizeof t.g3n[0]));
        for (int k = 0; k < 3; ++k)
            t.g3n[i][k] = t.g3[t.p[i]][k];
        t.g3n[i][3] = i + 1 < 514 ? t.g3[t.p[i + 1]][0] : 0.0;
    }
    for (int i = 0; i < 257; ++i)
        t.yStep[i] = t.p32 + t.p[i];
}
} // namespace

vxNoiseTables vxNoiseTab;
std::atomic<bool> vxNoiseTabReady{false};

void vxNoiseInit()
{
    // Voronoi calls this on every evaluation; after the first fill it must not take the lock.
    if (vxNoiseReady())
        return;
    std::lock_guard<std::mutex> lock(g_noiseLock);
    if (vxNoiseTabReady.load(std::memory_order_relaxed))
        return;
    // A generator of its own: the first noise evaluation may come in the middle of a render, whose
    // global generator must not be re-seeded behind its back.
    vxRand generator;
    FillTables(vxNoiseTab, generator);
    vxNoiseTabReady.store(true, std::memory_order_release);
}
