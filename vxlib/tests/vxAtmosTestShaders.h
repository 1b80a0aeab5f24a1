#pragma once

// A scripted atmosphere shader and the log it writes, shared by the atmosphere tests.

#include "vxlib/render/vxRenderState.h"
#include "vxlib/scene/vxAtmosList.h"
#include "vxlib/scene/vxAtmosShader.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// One sample a scripted shader drops: where along the segment (0 at rayOrigin, 1 at position) and
// what it sends.
struct vxScriptedSample
{
    double t;
    vxFCol colour;
    vxFCol opacity;
    vxFCol alpha = vxFCol(0.0f, 0.0f, 0.0f);
};

// Shader name with the data it was handed (GenerateSamples) or asked to free.
using vxAtmosCalls = std::vector<std::pair<std::string, intptr_t>>;

struct vxAtmosLog
{
    struct Shaded
    {
        std::string shader;
        int sample;
        vxFCol transmittance;
    };
    vxAtmosCalls generated;
    vxAtmosCalls freed;
    std::vector<Shaded> shaded;

    void Clear()
    {
        generated.clear();
        freed.clear();
        shaded.clear();
    }
};

// Data handed to the integrator is a token, never dereferenced: the shader's number times 1000 plus
// a count, new whenever the integrator hands back none. Without a log it may run on several threads.
class vxScriptedAtmosphere : public vxAtmosShader
{
public:
    vxScriptedAtmosphere(std::string name_, int number_, vxAtmosLog* log_ = nullptr)
        : name(std::move(name_)), number(number_), log(log_)
    {
    }

    // What the registry's destruction runs first.
    void RunPreDestroy() { PreDestroy(); }

    void* GenerateSamples(vxRenderState& state, vxAtomicIntegrator& integrator, void* data) override
    {
        if (log)
            log->generated.emplace_back(name, reinterpret_cast<intptr_t>(data));
        if (onGenerate)
            onGenerate(state);
        vxVector const segment = state.position - state.rayOrigin;
        for (std::size_t i = 0; i < samples.size() + extraSamples; ++i)
        {
            double const t = i < samples.size() ? samples[i].t : 0.5;
            vxAtmosSample* sample = integrator.AddSample(this, state.rayOrigin + segment * t);
            if (!sample)
                continue;
            ++accepted;
            sample->privateData[0] = static_cast<uint32_t>(i);
        }
        if (data)
            return data;
        return reinterpret_cast<void*>(static_cast<intptr_t>(number * 1000 + ++made));
    }

    long ShadeSample(vxRenderState&, vxAtmosSample& sample) override
    {
        if (throwOnShade)
            throw std::runtime_error("scripted failure");
        uint32_t const i = sample.privateData[0];
        if (log)
            log->shaded.push_back({name, static_cast<int>(i), sample.transmittance});
        if (i < samples.size())
        {
            sample.colour = samples[i].colour;
            sample.opacity = samples[i].opacity;
            sample.alpha = samples[i].alpha;
        }
        return 1;
    }

    long FreeIntegrationData(vxAtomicIntegrator&, void* data) override
    {
        if (log)
            log->freed.emplace_back(name, reinterpret_cast<intptr_t>(data));
        return 1;
    }

    void Disable() { ASSERT_EQ(SetParam("enable", static_cast<unsigned char>(0), vxWhoSystem), 1); }

    std::string name;
    int number;
    vxAtmosLog* log;
    std::vector<vxScriptedSample> samples;
    // Samples past the script, transparent, at the middle of the segment.
    std::size_t extraSamples = 0;
    bool throwOnShade = false;
    std::function<void(vxRenderState&)> onGenerate;
    std::atomic<int> accepted{0};
    std::atomic<int> made{0};
};

// A segment from the origin along z, shaded for colour so that the samples are sorted.
inline void vxAimAlongZ(vxRenderState& state, double length)
{
    state.rayOrigin = vxVector(0.0, 0.0, 0.0);
    state.position = vxVector(0.0, 0.0, length);
    state.doLighting = 1;
}

// The state's three outputs, compared bit for bit.
inline void vxExpectSameColours(vxRenderState const& state, vxFCol const& colour, vxFCol const& opacity,
                                vxFCol const& alpha)
{
    EXPECT_EQ(state.finalColour, colour);
    EXPECT_EQ(state.finalOpacity, opacity);
    EXPECT_EQ(state.finalAlpha, alpha);
}
