#pragma once

#include <atomic>
#include <memory>
#include <mutex>

#include "src/plugins/kxbase/vxFunctionBases.h"
#include "vxlib/core/vxFile.h"
#include "vxlib/core/vxNoiseInst.h"

// The point a noise node samples, before the seed's offset moves it, and that seed.
struct kxNoisePoint
{
    vxVector p;
    int seed;
};

// The nearest integer in float, halves rounding up. Not-a-number gives 0 and values past the int
// range its nearest end, so that any linked scalar selects some seed.
int kxNoiseSeed(float v);

// The two inputs of every noise node, declared after the inherited parameters.
class kxNoiseInputs
{
public:
    void Declare(vxBase& node);
    // Asks the main input, then "scale", then "seed", once each.
    kxNoisePoint Read(vxShader& main, vxRenderState& state) const;

    vxShaderLink scale;
    vxShaderLink seed;
};

class Perlin3Scalar : public vxFloatFunction
{
public:
    Perlin3Scalar();
    ~Perlin3Scalar() override;
    float FloatValue(vxRenderState& state) override;

    kxNoiseInputs noise;

private:
    // An instance's cell cache changes on every call, so each render-thread slot has its own, made
    // on the first evaluation. It keeps its seed while the seed does not change, so that runs of
    // nearby points on one thread reuse the cached cell.
    struct alignas(64) Slot
    {
        vxNoiseInst inst;
        int seed = 0;
        bool seeded = false;
    };
    double Noise(Slot& slot, kxNoisePoint const& at);
    // The slot of a render thread, the slots made on the first call.
    Slot& SlotOf(int thread);

    std::once_flag m_slotsMade;
    // Written once under m_slotsMade; afterwards each slot is touched only by the thread that
    // holds that render-state slot.
    std::unique_ptr<Slot[]> m_slots;
    std::atomic<Slot*> m_slotsReady{nullptr};
};

// vxVoronoi3 at the point moved by its seed's offset; returns the nearest feature point's cell value.
double kxVoronoiAt(kxNoisePoint const& at, vxVector& nearest, vxVector& second);

template <class Base> class kxVoronoiNode : public Base
{
public:
    kxVoronoiNode() { noise.Declare(*this); }

    kxNoiseInputs noise;
};

class Voronoi3CellScalar : public kxVoronoiNode<vxFloatFunction>
{
public:
    float FloatValue(vxRenderState& state) override;
};

class Voronoi3DiffScalar : public kxVoronoiNode<vxFloatFunction>
{
public:
    float FloatValue(vxRenderState& state) override;
};

class Voronoi3AVector : public kxVoronoiNode<vxVectorFunction>
{
public:
    vxVector VectorValue(vxRenderState& state) override;
};

class Voronoi3BVector : public kxVoronoiNode<vxVectorFunction>
{
public:
    vxVector VectorValue(vxRenderState& state) override;
};
