/*
 * Evaluates Perlin and Voronoi noise at a point taken from the main input, divided by an optional
 * scale and shifted by an optional seed. kxNoiseInputs::Read gathers these before any noise is
 * computed. Perlin3Scalar keeps one noise instance per render thread, made at the first
 * evaluation, because an instance changes whenever it is used. The Voronoi nodes keep no such
 * state: they call kxVoronoiAt with local vectors and pick their result from what it fills in.
 */
#include "src/plugins/kxbase/NoiseNodes.h"

#include "src/plugins/kxbase/FunctionNodeFrames.h"

#include <climits>
#include <cmath>

#include "vxlib/core/vxNoise.h"
#include "vxlib/render/vxRender.h"
#include "vxlib/render/vxRenderState.h"

int kxNoiseSeed(float v)
{
    float const r = std::floor(v + 0.5f);
    // NaN fails both comparisons below and would reach the cast, which is undefined for it, so it
    // is caught first.
    if (std::isnan(r))
        return 0;
    // This is 2^31, one past INT_MAX. A float cannot hold INT_MAX itself; the largest float below
    // the limit is 2147483520, which converts exactly.
    if (r >= 2147483648.0f)
        return INT_MAX;
    // The comparison is strict because -2^31 is INT_MIN itself and converts without overflow.
    if (r < -2147483648.0f)
        return INT_MIN;
    return static_cast<int>(r);
}

void kxNoiseInputs::Declare(vxBase& node)
{
    node.Param(scale, "scale", vxString(""));
    node.Param(seed, "seed", vxString(""));
}

kxNoisePoint kxNoiseInputs::Read(vxShader& main, vxRenderState& state) const
{
    // The seed stays 0 when "seed" is unlinked.
    kxNoisePoint at{main.VectorValue(state), 0};
    if (vxShader* s = vxAsShader(scale.LinkedNode(true)))
    {
        // Multiplying by the inverse divides axis by axis: x = 6 with a scale of 2 samples at 3,
        // so a larger scale stretches the pattern.
        vxVector const r = s->VectorValue(state).Inverse();
        at.p = vxVector(at.p.x * r.x, at.p.y * r.y, at.p.z * r.z);
    }
    if (vxShader* s = vxAsShader(seed.LinkedNode(true)))
        at.seed = kxNoiseSeed(s->FloatValue(state));
    return at;
}

Perlin3Scalar::Perlin3Scalar()
{
    vxNoiseInit();
    noise.Declare(*this);
}

Perlin3Scalar::~Perlin3Scalar() = default;

double Perlin3Scalar::Noise(Slot& slot, kxNoisePoint const& at)
{
    // Init empties the cell cache, so it is only called when the seed changes. The instance moves
    // the point by the seed's offset itself: the one shift every noise node makes.
    if (!slot.seeded || slot.seed != at.seed)
    {
        // The seeded flag covers the first use: a fresh slot's seed is 0, and comparing seeds
        // alone would skip Init for a real seed of 0.
        slot.inst.Init(true, at.seed);
        slot.seed = at.seed;
        slot.seeded = true;
    }
    return slot.inst.Noise3(at.p);
}

Perlin3Scalar::Slot& Perlin3Scalar::SlotOf(int thread)
{
    // Once made, the slots are found without the once-flag's own bookkeeping at every point.
    Slot* slots = m_slotsReady.load(std::memory_order_acquire);
    // The acquire load pairs with the release store below, so a thread that sees the pointer also
    // sees fully built slots.
    if (!slots)
    {
        // Threads that arrive together wait here until one has made the array. If the allocation
        // throws, the flag stays unset and the next call tries again.
        std::call_once(m_slotsMade,
                       [this]
                       {
                           m_slots = std::make_unique<Slot[]>(vxMaxThreads());
                           m_slotsReady.store(m_slots.get(), std::memory_order_release);
                       });
        // A plain read is enough, since call_once has returned and so m_slots is already set.
        slots = m_slots.get();
    }
    // The index is not checked here; FloatValue has compared it with vxMaxThreads(), which also
    // sizes the array.
    return slots[thread];
}

float Perlin3Scalar::FloatValue(vxRenderState& state)
{
    return kxTransform<float>(*this, state,
                              [&](vxShader& main)
                              {
                                  // The inputs are read before the slot is touched: they may hold other
                                  // noise nodes.
                                  kxNoisePoint const at = noise.Read(main, state);
                                  int const thread = state.thread;
                                  if (thread < 0 || static_cast<unsigned>(thread) >= vxMaxThreads())
                                  {
                                      // A thread number outside the array gets a temporary slot.
                                      // It is seeded anew at each point, which loses the cached
                                      // cell but shares nothing with other threads.
                                      Slot own;
                                      return static_cast<float>(Noise(own, at));
                                  }
                                  return static_cast<float>(Noise(SlotOf(thread), at));
                              });
}

double kxVoronoiAt(kxNoisePoint const& at, vxVector& nearest, vxVector& second)
{
    // The seed's offset is applied to a copy, so the caller's point stays unshifted.
    vxVector const q = at.p + vxNoff3(at.seed);
    double const c[3] = {q.x, q.y, q.z};
    return vxVoronoi3(nearest, second, c);
}

float Voronoi3CellScalar::FloatValue(vxRenderState& state)
{
    return kxTransform<float>(*this, state,
                              [&](vxShader& main)
                              {
                                  vxVector a, b;
                                  return static_cast<float>(kxVoronoiAt(noise.Read(main, state), a, b));
                              });
}

float Voronoi3DiffScalar::FloatValue(vxRenderState& state)
{
    return kxTransform<float>(*this, state,
                              [&](vxShader& main)
                              {
                                  vxVector a, b;
                                  kxVoronoiAt(noise.Read(main, state), a, b);
                                  // The cell value is discarded and only the vectors count:
                                  // lengths of 0.3 and 0.5 give 0.2. The result falls to 0 where
                                  // both are equally long.
                                  return static_cast<float>(b.Length() - a.Length());
                              });
}

vxVector Voronoi3AVector::VectorValue(vxRenderState& state)
{
    return kxTransform<vxVector>(*this, state,
                                 [&](vxShader& main)
                                 {
                                     vxVector a, b;
                                     kxVoronoiAt(noise.Read(main, state), a, b);
                                     // The vector is returned as vxVoronoi3 gave it; neither the
                                     // scale nor the seed's offset is undone.
                                     return a;
                                 });
}

vxVector Voronoi3BVector::VectorValue(vxRenderState& state)
{
    return kxTransform<vxVector>(*this, state,
                                 [&](vxShader& main)
                                 {
                                     vxVector a, b;
                                     kxVoronoiAt(noise.Read(main, state), a, b);
                                     return b;
                                 });
}
