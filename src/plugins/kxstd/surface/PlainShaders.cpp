#include "src/plugins/kxstd/surface/PlainShaders.h"

#include "src/plugins/kxstd/surface/SurfaceSupport.h"

#include "vxlib/core/vxGuiHint.h"
#include "vxlib/core/vxMersenneTwister.h"
#include "vxlib/render/vxRender.h"
#include "vxlib/render/vxRenderState.h"
#include "vxlib/scene/vxLightState.h"
#include "vxlib/scene/vxView.h"

#include <algorithm>
#include <cmath>

using namespace kxSurface;

namespace
{
vxFCol const kBlack(0.0f, 0.0f, 0.0f);
vxFCol const kWhite(1.0f, 1.0f, 1.0f);

// Older projects spell colour the American way; the new name is read in its place.
long ReadRenamed(vxShader& node, char const* name, vxString const& value, vxBase* who,
                 std::initializer_list<std::pair<char const*, char const*>> renames)
{
    for (auto const& r : renames)
        if (vxString(name) == r.first)
            return node.SetParamFromString(r.second, value, who);
    return node.vxBase::SetParamFromString(name, value, who);
}

// The table's draws come from a generator of its own, so that the same settings give the same table
// whichever thread builds it.
constexpr unsigned long kTableSeed = 5489UL;
} // namespace

LambertShader::LambertShader()
{
    Gui(vxGuiSeparator);
    Param(diffuseColour, "diffuse_colour", kWhite);
    Param(useExistingColour, "use_existing_colour", 0);
    Gui(vxGuiSeparator);
    Param(translucent, "translucent", 0);
    Gui(vxGuiSameRow);
    Gui(vxGuiNoLabel);
    Param(translucencyAmount, "translucency_amount", 1.0);
    Param(translucencyTint, "translucency_tint", kWhite);
}

long LambertShader::SetParamFromString(char const* name, vxString const& value, vxBase* who)
{
    return ReadRenamed(*this, name, value, who,
                       {{"diffuse_color", "diffuse_colour"}, {"use_existing_color", "use_existing_colour"}});
}

long LambertShader::Displace(vxRenderState& state)
{
    kxDisplaceInput(*this, state);
    return 1;
}

long LambertShader::Shade(vxRenderState& state)
{
    kxShadeInput(*this, state);
    if (!IsEnabled())
        return 1;
    if (!useExistingColour)
        state.diffuseColour = diffuseColour;
    if (!state.doLighting)
        return 1;
    vxFCol const t = translucent ? translucencyTint * float(translucencyAmount) : kBlack;
    state.finalColour = state.diffuseColour * state.DiffuseIllumination(t);
    return 1;
}

bool LambertShader::HasDisplacement()
{
    return false;
}

bool LambertShader::HasShade()
{
    return true;
}

ConstantShader::ConstantShader()
{
    Param(colour, "colour", kWhite);
    Param(alpha, "alpha", kWhite);
}

long ConstantShader::SetParamFromString(char const* name, vxString const& value, vxBase* who)
{
    return ReadRenamed(*this, name, value, who, {{"color", "colour"}});
}

long ConstantShader::Displace(vxRenderState& state)
{
    kxDisplaceInput(*this, state);
    return 1;
}

long ConstantShader::Shade(vxRenderState& state)
{
    kxShadeInput(*this, state);
    if (!IsEnabled())
        return 1;
    if (state.doEmission)
        state.emittedColour = colour;
    if (state.doLighting)
        state.finalColour = state.emittedColour;
    if (state.doAlpha)
        state.finalAlpha = alpha;
    return 1;
}

bool ConstantShader::HasDisplacement()
{
    return false;
}

bool ConstantShader::HasShade()
{
    return true;
}

DistanceShader::DistanceShader()
{
    double const zero = 0.0;
    SetRange(*this, m_distanceHint, &zero, 100000.0, 4.0);
    SetMenu(m_modeMenu, {"Distance (spherical)", "Z depth (planar)"});
    Gui(vxGuiSeparator);
    Param(applyFarColour, "apply_far_colour", 1);
    Gui(vxGuiSameRow);
    Gui(vxGuiNoLabel);
    Param(farColour, "far_colour", kWhite);
    Param(applyNearColour, "apply_near_colour", 1);
    Gui(vxGuiSameRow);
    Gui(vxGuiNoLabel);
    Param(nearColour, "near_colour", kBlack);
    Gui(vxGuiSeparator);
    Param(farDistance, "far_distance", 10000.0, &m_distanceHint);
    Param(nearDistance, "near_distance", 0.0, &m_distanceHint);
    Param(distanceMode, "distance_mode", 0L, &m_modeMenu);
    Param(camera, "camera", vxString(""));
    Gui(vxGuiSeparator);
    Param(clampFarColour, "clamp_far_colour", 1);
    Param(clampNearColour, "clamp_near_colour", 1);
}

long DistanceShader::OnCreate()
{
    return 1;
}

long DistanceShader::OnFirstCreate()
{
    return 1;
}

void DistanceShader::OnParamChanged(long index, vxBase* who)
{
    vxShader::OnParamChanged(index, who);
}

long DistanceShader::Displace(vxRenderState& state)
{
    kxDisplaceInput(*this, state);
    return 1;
}

long DistanceShader::Shade(vxRenderState& state)
{
    kxShadeInput(*this, state);
    if (!IsEnabled())
        return 1;
    vxView const* view = nullptr;
    vxVector eye;
    // A linked camera answers with its view; without one the render's camera counts.
    if (vxBase* node = camera.LinkedNode(true))
        view = static_cast<vxView const*>(node->RequestMember("view"));
    if (view)
        eye = view->position;
    else
    {
        if (!state.render || !state.render->PMainView())
            return 1;
        view = state.render->PMainView();
        eye = state.cameraPosition;
    }
    vxVector const d = state.position - eye;
    // A mode only a project file can hold measures like the first.
    double const m = distanceMode == 1 ? d.Dot(view->direction) : d.Length();
    double t = GuardedDivide(m - nearDistance, farDistance - nearDistance);
    if (clampFarColour && t > 1.0)
        t = 1.0;
    if (clampNearColour && t < 0.0)
        t = 0.0;
    float weight = 0.0f;
    vxFCol c = kBlack;
    if (applyFarColour)
    {
        weight += float(t);
        c += farColour * float(t);
    }
    if (applyNearColour)
    {
        weight += float(1.0 - t);
        c += nearColour * float(1.0 - t);
    }
    float const k = 1.0f - weight;
    state.diffuseColour = state.diffuseColour * k + c;
    state.emittedColour = state.emittedColour * k + c;
    state.finalColour = state.finalColour * k + c;
    return 1;
}

bool DistanceShader::HasDisplacement()
{
    return false;
}

bool DistanceShader::HasShade()
{
    return true;
}

TranslucentShader::TranslucentShader()
{
    m_samplesHint.SetParam("do_range", static_cast<unsigned char>(1), this);
    m_samplesHint.SetParam("min_value", 0L, this);
    m_samplesHint.SetParam("max_value", kMaxSamples, this);
    GuiTab("Main", "main_tab");
    Param(diffuseColour, "diffuse_colour", kWhite);
    Param(useExistingColour, "use_existing_colour", 0);
    Gui(vxGuiSeparator);
    Param(translucencyDistance, "translucency_distance", 1.0);
    Param(translucencyColour, "translucency_colour", vxFCol(0.7f, 0.9f, 1.0f));
    Param(useExistingColourAsTranslucency, "use_existing_colour_as_translucency", 0);
    Gui(vxGuiNotInTab);
    GuiTab("Quality", "quality_tab");
    Param(numberOfSamples, "number_of_samples", 64L, &m_samplesHint);
    Gui(vxGuiNotInTab);
}

void TranslucentShader::ClearTable()
{
    std::lock_guard<std::mutex> hold(m_tableLock);
    m_table.reset();
}

void TranslucentShader::OnParamChanged(long index, vxBase* who)
{
    vxShader::OnParamChanged(index, who);
    ClearTable();
}

long TranslucentShader::StartRender(vxRenderState&)
{
    ClearTable();
    return 1;
}

long TranslucentShader::Displace(vxRenderState& state)
{
    kxDisplaceInput(*this, state);
    return 1;
}

std::shared_ptr<TranslucentShader::Table const> TranslucentShader::SampleTable(vxFCol const& translucency,
                                                                               long count)
{
    std::lock_guard<std::mutex> hold(m_tableLock);
    if (m_table && long(m_table->size()) == count)
        return m_table;
    float const m = MaxChannel(translucency);
    double const depthScale = translucencyDistance * double(m);
    vxMersenneTwister random;
    random.sgenrand(kTableSeed);
    auto uniform = [&] { return double(random.genrand()) / 4294967295.0; };
    auto table = std::make_shared<Table>(std::size_t(count));
    for (Sample& s : *table)
    {
        s.depth = (std::exp(3.0 * uniform()) - 1.0) * 0.33 * depthScale;
        double const z = (uniform() - 0.5) * 2.0;
        double const y = (uniform() - 0.5) * 2.0;
        double const x = (uniform() - 0.5) * 2.0;
        vxVector const direction(x, y, z);
        double const length = direction.Length();
        s.offset = direction * ((std::fabs(length) > 1e-12 ? 1.0 / length : 1e12) * s.depth);
        // A black translucency lets nothing through; a zero depth scale keeps every sample at the
        // surface, unattenuated.
        float const power = depthScale != 0.0 ? float(s.depth / depthScale) : 0.0f;
        for (int ch = 0; ch < 3; ++ch)
            s.attenuation(ch) = m > 0.0f ? std::pow(translucency(ch) / m, power) : 0.0f;
    }
    m_table = table;
    ++m_builds;
    return m_table;
}

long TranslucentShader::Shade(vxRenderState& state)
{
    kxShadeInput(*this, state);
    if (!IsEnabled() || !state.doLighting)
        return 1;
    // A project may hold any count; more than the range offers only costs time.
    long const n = std::min(numberOfSamples, kMaxSamples);
    if (n <= 0)
        return 1;
    vxVector const p = state.position;
    vxVector const normal = state.normal;
    vxFCol const translucency = useExistingColourAsTranslucency ? state.diffuseColour : translucencyColour;
    double const depthScale = translucencyDistance * double(MaxChannel(translucency));
    if (!useExistingColour)
        state.diffuseColour = diffuseColour;
    std::shared_ptr<Table const> const table = SampleTable(translucency, n);

    vxVector const extent = LightFootprint(state);
    float const share = 1.0f / float(n);
    vxFCol sum = kBlack;
    for (Sample const& s : *table)
    {
        vxVector const at = p + s.offset - normal * depthScale;
        vxFCol light = kBlack;
        for (int j = 0; j < state.lightCount && state.lightStates; ++j)
        {
            vxLightState& ls = state.lightStates[j];
            light += ls.Intensity(at + ls.Dir() * s.depth, extent, nullptr);
        }
        sum += state.diffuseColour * (light * s.attenuation) * share;
    }
    state.finalColour = sum;
    return 1;
}

bool TranslucentShader::HasDisplacement()
{
    return false;
}

bool TranslucentShader::HasShade()
{
    return true;
}
