/*
 * Combines the results of several shaders at one shading point: stacked in turn, picked by the
 * material's number, or two merged by a mode and a mix; a further shader adjusts the levels and
 * gamma of the diffuse colour. The shaders called work directly on the shared render state, so the
 * code takes snapshots of its colours and geometry and puts them back where a second shader has to
 * start from the same point. The methods that report reads and opacity follow the same links and
 * switches as the shading code, and must change together with it.
 */
#include "src/plugins/kxstd/surface/MixShaders.h"

#include "src/plugins/kxstd/surface/SurfaceSupport.h"

#include "vxlib/core/vxGuiHint.h"
#include "vxlib/render/vxRenderState.h"
#include "vxlib/scene/vxMaterial.h"

#include <algorithm>
#include <cmath>
#include <string>

using namespace kxSurface;

namespace
{
vxFCol const kBlack(0.0f, 0.0f, 0.0f);
vxFCol const kWhite(1.0f, 1.0f, 1.0f);

// Looks the link's text up as a path starting from the given node. An empty link, a path that
// leads nowhere and a node that is no shader all give null.
vxShader* ShaderByPath(vxBase const& from, vxFile const& link)
{
    vxString const text = link.LinkString();
    if (text.Length() == 0)
        return nullptr;
    vxBase* const node = from.NodeByPath(text);
    return node && node->IsTrue("is_shader") ? dynamic_cast<vxShader*>(node) : nullptr;
}

// The length is held at 1e-12 or more, so a zero vector comes back as zero and not as NaN.
vxVector Normalised(vxVector const& v)
{
    double const length = v.Length();
    return v * (1.0 / (length > 1e-12 ? length : 1e-12));
}

// True as soon as one channel is off. Close to 1 neighbouring floats lie about 6e-8 apart, so
// against 1 this is in effect an exact test; the tolerance matters only near 0.
bool Differs(vxFCol const& c, float v)
{
    return std::fabs(c.r - v) > 1e-12f || std::fabs(c.g - v) > 1e-12f || std::fabs(c.b - v) > 1e-12f;
}

// The six output colours as one value, to keep, restore and combine.
struct Colours
{
    // The positions are used as plain indices further down: 0 emitted, 1 diffuse, 2 specular, 3
    // final colour, 4 opacity, 5 alpha. Of and Into must keep the same order.
    vxFCol c[6];

    static Colours Of(vxRenderState const& s)
    {
        return {{s.emittedColour, s.diffuseColour, s.specularColour, s.finalColour, s.finalOpacity,
                 s.finalAlpha}};
    }
    void Into(vxRenderState& s) const
    {
        s.emittedColour = c[0];
        s.diffuseColour = c[1];
        s.specularColour = c[2];
        s.finalColour = c[3];
        s.finalOpacity = c[4];
        s.finalAlpha = c[5];
    }
};

// The geometry that displacement may move, kept so that two shaders can start from the same point
// and their shifts can be measured from it.
struct Place
{
    vxVector texture, position, normal;

    static Place Of(vxRenderState const& s) { return {s.positionInTexture, s.position, s.normal}; }
    void Into(vxRenderState& s) const
    {
        s.positionInTexture = texture;
        s.position = position;
        s.normal = normal;
    }
};

// The middle one of the three channels. For (0.2, 0.8, 0.5) the inner terms are 0.2 and min(0.8,
// 0.5) = 0.5, and the larger of them is 0.5.
float Median(vxFCol const& c)
{
    return std::max(std::min(c.r, c.g), std::min(std::max(c.r, c.g), c.b));
}
} // namespace

LayeredShader::LayeredShader()
{
    Gui(vxGuiSeparator);
    for (int i = 0; i < kLayers; ++i)
    {
        // The letter follows the index, so layer 0 gets shader_A for its switch and shader_name_A
        // for its link.
        std::string const letter(1, char('A' + i));
        Param(useLayer[std::size_t(i)], ("shader_" + letter).c_str(), 1);
        Gui(vxGuiSameRow);
        Gui(vxGuiNoLabel);
        Param(layerShader[std::size_t(i)], ("shader_name_" + letter).c_str(), vxString(""));
    }
    Gui(vxGuiSeparator);
    Param(blendByShader, "blend_by_shader", 0);
    Gui(vxGuiSameRow);
    Gui(vxGuiNoLabel);
    Param(blendingShader, "blending_shader", vxString(""));
    GuiRepeat(*this, vxGuiIndent, 5);
    Param(invertBlendshader, "invert_blendshader", 0);
    GuiRepeat(*this, vxGuiOutdent, 5);
}

void LayeredShader::OnParamChanged(long index, vxBase* who)
{
    // Any parameter may be a link or a switch, so each change marks the list as out of date; the
    // next Shade or Displace resolves it again.
    m_listValid.store(false, std::memory_order_release);
    vxShader::OnParamChanged(index, who);
}

void LayeredShader::UpdateShaderList()
{
    std::lock_guard<std::mutex> hold(m_listLock);
    for (int i = 0; i < kLayers; ++i)
        m_layers[std::size_t(i)] = ShaderByPath(*this, layerShader[std::size_t(i)]);
    // While blending is off or its link reports no change, m_blend keeps the shader found earlier.
    // LayerReads therefore counts that one besides the shader the link names now.
    if (blendByShader && blendingShader.HasChanged())
    {
        blendingShader.AcceptChange();
        m_blend = ShaderByPath(*this, blendingShader);
    }
    // Set last and with release order: a thread that reads true with acquire order in
    // EnsureShaderList then also sees the pointers written above.
    m_listValid.store(true, std::memory_order_release);
}

// The first test takes no lock, so once the list is valid the render threads do not wait for each
// other here.
void LayeredShader::EnsureShaderList()
{
    if (m_listValid.load(std::memory_order_acquire))
        return;
    {
        // Another thread may have resolved it while this one waited.
        std::lock_guard<std::mutex> hold(m_listLock);
        if (m_listValid.load(std::memory_order_acquire))
            return;
    }
    // Called after the inner block has given up the lock, because UpdateShaderList takes the same
    // mutex and a std::mutex must not be locked twice by one thread.
    UpdateShaderList();
}

// False means that the blend came out as zero and the caller can leave the input's result alone.
// With the switch off or no shader resolved the weight is full. Inversion works by channel: (0.2,
// 0.5, 1) becomes (0.8, 0.5, 0).
bool LayeredShader::BlendWeight(vxRenderState& state, vxFCol& w)
{
    w = kWhite;
    if (!blendByShader || !m_blend)
        return true;
    vxFCol const c = state.CallShaderCd(m_blend, nullptr, nullptr);
    w = invertBlendshader ? kWhite - c : c;
    return w != 0.0f;
}

long LayeredShader::Displace(vxRenderState& state)
{
    kxDisplaceInput(*this, state);
    if (!IsEnabled())
        return 1;
    EnsureShaderList();
    vxFCol w;
    if (!BlendWeight(state, w))
        return 1;
    // A shift has no colour channels, so the coloured weight is reduced to its luminance.
    double const a = blendByShader && m_blend ? double(Luminance(w)) : 1.0;
    if (a == 0.0)
        return 1;
    // Taken after the input has run, so a partial weight fades back to the input's surface and not
    // to the undisplaced one.
    vxVector const p0 = state.position;
    vxVector const n0 = state.normal;
    // The layers share one state: each starts from the point and normal the previous one left, so
    // their order matters.
    for (int i = 0; i < kLayers; ++i)
        if (useLayer[std::size_t(i)] && m_layers[std::size_t(i)])
            m_layers[std::size_t(i)]->Displace(state);
    state.position = Mix(p0, state.position, a);
    vxVector const v = Mix(n0, state.normal, a);
    // Direction and length are blended separately, since a plain mix of two normals comes out too
    // short. Halfway between (0, 1, 0) and (1, 0, 0) the mix has length 0.707, and scaling it to m
    // = 1 gives (0.707, 0.707, 0). The guarded divisor covers normals that cancel out.
    double const m = n0.Length() * (1.0 - a) + state.normal.Length() * a;
    state.normal = v * (m / vxGuardedDivisor(v.Length()));
    return 1;
}

// The caller passes the function that fits its pass, displacement or shading. The blend is counted
// as shading in both, because BlendWeight shades it even for a displacement.
uint32_t LayeredShader::LayerReads(uint32_t (*reads)(vxShader const*)) const
{
    // The list as it would be resolved now; the blend also as it was last resolved.
    uint32_t found = 0u;
    for (int i = 0; i < kLayers; ++i)
        if (useLayer[std::size_t(i)])
            found |= reads(ShaderByPath(*this, layerShader[std::size_t(i)]));
    if (blendByShader)
        found |= vxShadingReadsOf(ShaderByPath(*this, blendingShader)) | vxShadingReadsOf(m_blend);
    return found;
}

uint32_t LayeredShader::DisplacementReads() const
{
    return InputDisplacementReads() | LayerReads(vxDisplacementReadsOf);
}

uint32_t LayeredShader::ShadingReads() const
{
    return InputShadingReads() | LayerReads(vxShadingReadsOf);
}

long LayeredShader::Shade(vxRenderState& state)
{
    kxShadeInput(*this, state);
    if (!IsEnabled())
        return 1;
    EnsureShaderList();
    vxFCol w;
    if (!BlendWeight(state, w))
        return 1;
    // The input's colours are the base that the layers are faded against, so they are copied
    // before the first layer overwrites them.
    Colours const kept = Colours::Of(state);
    for (int i = 0; i < kLayers; ++i)
        if (useLayer[std::size_t(i)] && m_layers[std::size_t(i)])
            m_layers[std::size_t(i)]->Shade(state);
    // The layers' opacity stays in full.
    state.emittedColour = Mix(kept.c[0], state.emittedColour, w);
    state.diffuseColour = Mix(kept.c[1], state.diffuseColour, w);
    state.specularColour = Mix(kept.c[2], state.specularColour, w);
    state.finalColour = Mix(kept.c[3], state.finalColour, w);
    state.finalAlpha = Mix(kept.c[5], state.finalAlpha, w);
    return 1;
}

bool LayeredShader::HasDisplacement()
{
    return true;
}

bool LayeredShader::HasShade()
{
    return true;
}

bool LayeredShader::LeavesOpaque() const
{
    // The blend fades the layers' colours alone: their opacity stays in full.
    if (!InputLeavesOpaque())
        return false;
    if (!IsEnabled())
        return true;
    // The links are resolved afresh, because a const method cannot call EnsureShaderList and
    // m_layers may be out of date. Layers switched off do not count, just as Shade passes over
    // them.
    for (int i = 0; i < kLayers; ++i)
        if (useLayer[std::size_t(i)] && !vxLeavesOpaqueOf(ShaderByPath(*this, layerShader[std::size_t(i)])))
            return false;
    return true;
}

MultiShader::MultiShader()
{
    Gui(vxGuiSeparator);
    // The names count from 1 to match the material numbers: shader_3 serves the material whose Id
    // is 3.
    for (int i = 0; i < kShaders; ++i)
        Param(shaders[std::size_t(i)], ("shader_" + std::to_string(i + 1)).c_str(), vxString(""));
    Gui(vxGuiSeparator);
}

// Null leaves the input's result as it is. That happens without a material, for a number outside 1
// .. kShaders and for an empty link.
vxShader* MultiShader::ShaderFor(vxRenderState const& state) const
{
    if (!state.material)
        return nullptr;
    long const k = state.material->Id();
    if (k < 1 || k > kShaders)
        return nullptr;
    return kxLinkedShader(shaders[std::size_t(k - 1)]);
}

long MultiShader::Displace(vxRenderState& state)
{
    kxDisplaceInput(*this, state);
    if (!IsEnabled())
        return 1;
    vxShader* const s = ShaderFor(state);
    return s ? s->Displace(state) : 1;
}

uint32_t MultiShader::DisplacementReads() const
{
    // The material picks the shader; any of them may be asked.
    uint32_t reads = InputDisplacementReads();
    for (vxShaderLink const& s : shaders)
        reads |= vxDisplacementReadsOf(kxLinkedShader(s));
    return reads;
}

long MultiShader::Shade(vxRenderState& state)
{
    kxShadeInput(*this, state);
    if (!IsEnabled())
        return 1;
    vxShader* const s = ShaderFor(state);
    return s ? s->Shade(state) : 1;
}

uint32_t MultiShader::ShadingReads() const
{
    uint32_t reads = InputShadingReads();
    for (vxShaderLink const& s : shaders)
        reads |= vxShadingReadsOf(kxLinkedShader(s));
    return reads;
}

bool MultiShader::HasDisplacement()
{
    return true;
}

bool MultiShader::HasShade()
{
    return true;
}

bool MultiShader::LeavesOpaque() const
{
    // The material picks the shader; any of them may shade.
    if (!InputLeavesOpaque())
        return false;
    if (!IsEnabled())
        return true;
    for (vxShaderLink const& s : shaders)
        if (!vxLeavesOpaqueOf(kxLinkedShader(s)))
            return false;
    return true;
}

MergeShader::MergeShader()
{
    // The order fixes the mode numbers 0 to 8 used by the switches in Displace and Shade. Both
    // merge modes share this menu, and 0 is the only one for which Prepare lets Setup leave a
    // shader out.
    SetMenu(m_modeMenu, {"Mix (Normal)", "Add", "Subtract (Input - A)", "Subtract (A - Input)", "Difference",
                         "Multiply (Input * A's diffuse colour)", "Multiply (A * Input's diffuse colour)",
                         "Screen by A's diffuse colour", "Screen by Input's diffuse colour"});
    SetMenu(m_altitudeMenu, {"All", "Highest (raise)", "Lowest (cut away)"});
    Gui(vxGuiSeparator);
    Param(shaderA, "shader_A", vxString(""));
    Gui(vxGuiSeparator);
    GuiTab("Mix control", "mix_control_tab");
    Param(mixToA, "mix_to_A", 0.5);
    Param(mixController, "mix_controller", vxString(""));
    Param(chooseByAltitude, "choose_by_altitude", 0L, &m_altitudeMenu);
    Gui(vxGuiNotInTab);
    GuiTab("Merge mode", "merge_mode_tab");
    Param(mergeColour, "merge_colour", 1);
    Param(colourMergeMode, "colour_merge_mode", 0L, &m_modeMenu);
    Param(mergeDisplacement, "merge_displacement", 1);
    Param(displaceMergeMode, "displace_merge_mode", 0L, &m_modeMenu);
    Gui(vxGuiNotInTab);
}

// Fetches both shaders and works out the mix, 0 for the input and 1 for A. False means that one of
// them is missing. The need flags must come in as true: they are decided only for the plain mix,
// as the other modes combine both results whatever the weight.
bool MergeShader::Setup(vxRenderState& state, vxShader*& input, vxShader*& a, bool& needInput, bool& needA,
                        vxFCol& mix, bool decideNeeds)
{
    input = InputShader();
    a = kxLinkedShader(shaderA);
    if (!input || !a)
        return false;
    float const m = float(mixToA);
    mix = vxFCol(m, m, m);
    auto decide = [&]
    {
        needInput = Differs(mix, 1.0f);
        needA = Differs(mix, 0.0f);
    };
    // In the plain mix a number of exactly 0 or 1 settles the matter here, before the controller
    // is called. A choice by altitude replaces the number, so it cannot be decided this early.
    if (decideNeeds && chooseByAltitude == 0)
        decide();
    if (!needInput || !needA)
        return true;
    if (chooseByAltitude > 0)
    {
        // Both heights are measured along the same texture normal. With 0.2 for the input and 0.5
        // for A, choice 1 takes A and choice 2 keeps the input; equal heights keep the input in
        // both.
        vxVector const nt = state.normalInTexture;
        double const hI = state.CallDisplacementOnPlane(input, nullptr, &nt).Dot(nt);
        double const hA = state.CallDisplacementOnPlane(a, nullptr, &nt).Dot(nt);
        bool const takeA = chooseByAltitude == 1 ? hA > hI : chooseByAltitude == 2 ? hI > hA : false;
        mix = takeA ? kWhite : kBlack;
    }
    else
    {
        vxShader* const controller = kxLinkedShader(mixController);
        if (!controller)
            return true;
        mix = state.CallShaderCd(controller, nullptr, nullptr);
    }
    if (decideNeeds)
        decide();
    return true;
}

// True asks the caller to run and combine both shaders. On false the work is already done here by
// the single shader needed, if there is one. Taking the operation as a member pointer lets
// Displace and Shade share these decisions.
bool MergeShader::Prepare(vxRenderState& state, long (vxShader::*operation)(vxRenderState&), bool merging,
                          long mode, vxShader*& input, vxShader*& a, vxFCol& mix)
{
    // Fetched before the test below, which may skip Setup while its fallback still has to run the
    // input.
    input = InputShader();
    bool needInput = true;
    bool needA = true;
    // Without merging, or without A, the input's own result stays.
    if (!IsEnabled() || !merging || !Setup(state, input, a, needInput, needA, mix, mode == 0))
    {
        if (input)
            (input->*operation)(state);
        return false;
    }
    if (needInput && needA)
        return true;
    ((needInput ? input : a)->*operation)(state);
    return false;
}

uint32_t MergeShader::MixReads() const
{
    // Chosen by altitude, both shaders displace along the texture normal; otherwise a controller shades.
    if (chooseByAltitude > 0)
        return vxReadsTexture | InputDisplacementReads() | vxDisplacementReadsOf(kxLinkedShader(shaderA));
    return vxShadingReadsOf(kxLinkedShader(mixController));
}

long MergeShader::Displace(vxRenderState& state)
{
    vxShader* input = nullptr;
    vxShader* a = nullptr;
    vxFCol mix;
    // The snapshots have to precede Prepare, which may already run a shader on the state.
    Place const p0 = Place::Of(state);
    Colours const colours = Colours::Of(state);
    if (!Prepare(state, &vxShader::Displace, mergeDisplacement, displaceMergeMode, input, a, mix))
        return 1;
    double const m = double(Luminance(mix));
    long const mode = displaceMergeMode;
    input->Displace(state);
    double lI = 0.0;
    // The input is shaded here while the state still holds its displaced point; the next lines
    // take that away.
    if (mode == 6 || mode == 8)
        lI = double(Luminance(state.CallShaderCd(input, nullptr, nullptr)));
    Place const p1 = Place::Of(state);
    // A starts from the same point as the input did, so xa - x0 below is A's own shift and not the
    // sum of both.
    p0.Into(state);
    colours.Into(state);
    double lA = 0.0;
    // Where A is only shaded for its luminance, pa stays at the starting point; combine does not
    // read it in modes 5 and 7.
    Place pa = p0;
    if (mode == 5 || mode == 7)
        lA = double(Luminance(state.CallShaderCd(a, nullptr, nullptr)));
    else
    {
        a->Displace(state);
        pa = Place::Of(state);
    }
    // Merges one vector from the start x0, the input's result x1 and A's result xa. With x0 = 0,
    // x1 = 1, xa = 2 and m = 0.5, mode 0 gives 1.5, mode 1 gives 2, and modes 2 and 4 give 0.
    auto combine = [&](vxVector const& x0, vxVector const& x1, vxVector const& xa, vxVector& out)
    {
        switch (mode)
        {
        case 0:
            out = x1 * (1.0 - m) + xa * m;
            break;
        case 1:
            out = x1 + (xa - x0) * m;
            break;
        case 2:
        case 4:
            out = x1 - (xa - x0) * m;
            break;
        case 3:
            // This is x0 plus A's weighted shift minus the input's shift, with the two x0 terms
            // gathered.
            out = x0 * 2.0 + (xa - x0) * m - x1;
            break;
        case 5:
            // The input's shift is scaled by A's luminance. With x0 = 0, x1 = 1, lA = 0.5 and m =
            // 0.5 the result is 0.5 + 0.25 = 0.75. Mode 6 does the same with A's shift and the
            // input's luminance.
            out = x1 * (1.0 - m) + (x0 * (1.0 - lA) + x1 * lA) * m;
            break;
        case 6:
            out = x1 * (1.0 - m) + (x0 * (1.0 - lI) + xa * lI) * m;
            break;
        case 7:
        case 8:
            out = x1;
            break;
        default:
            break;
        }
    };
    combine(p0.texture, p1.texture, pa.texture, state.positionInTexture);
    combine(p0.position, p1.position, pa.position, state.position);
    // Only modes 0 and 1 work out a new normal, and it is brought back to unit length because sums
    // of normals are not.
    switch (mode)
    {
    case 0:
        state.normal = Normalised(p1.normal * (1.0 - m) + pa.normal * m);
        break;
    case 1:
        state.normal = Normalised(p1.normal + (pa.normal - p0.normal) * m);
        break;
    case 2:
    case 4:
    case 5:
    case 7:
    case 8:
        state.normal = p1.normal;
        break;
    default:
        break;
    }
    return 1;
}

uint32_t MergeShader::DisplacementReads() const
{
    vxShader* const a = kxLinkedShader(shaderA);
    // The same conditions under which Prepare runs the input alone, so nothing of A or of the mix
    // is declared then.
    if (!IsEnabled() || !mergeDisplacement || !InputShader() || !a)
        return InputDisplacementReads();
    // The texture position is merged too; two of the modes shade one side for its luminance.
    long const mode = displaceMergeMode;
    uint32_t const input = mode == 6 || mode == 8 ? vxShadingReadsOf(InputShader()) : 0u;
    uint32_t const ofA = mode == 5 || mode == 7 ? vxShadingReadsOf(a) : 0u;
    return vxReadsTexture | InputDisplacementReads() | vxDisplacementReadsOf(a) | MixReads() | input | ofA;
}

long MergeShader::Shade(vxRenderState& state)
{
    vxShader* input = nullptr;
    vxShader* a = nullptr;
    vxFCol w;
    Place const p0 = Place::Of(state);
    Colours const s = Colours::Of(state);
    if (!Prepare(state, &vxShader::Shade, mergeColour, colourMergeMode, input, a, w))
        return 1;
    input->Shade(state);
    Colours const in = Colours::Of(state);
    // Colours and geometry are both put back, so that A shades the untouched state rather than the
    // input's result.
    s.Into(state);
    p0.Into(state);
    a->Shade(state);
    Colours const ac = Colours::Of(state);
    // Shading must not hand on geometry that A may have changed.
    p0.Into(state);

    long const mode = colourMergeMode;
    if (mode < 0 || mode > 8)
        return 1;
    // Opacity and alpha are mixed by the weight in all nine modes; the mode concerns only the
    // colours.
    state.finalOpacity = Mix(in.c[4], ac.c[4], w);
    state.finalAlpha = Mix(in.c[5], ac.c[5], w);
    vxFCol const id = in.c[1];
    vxFCol const ad = ac.c[1];
    if (mode == 7 || mode == 8)
    {
        vxFCol d;
        for (int ch = 0; ch < 3; ++ch)
        {
            // An input channel at or above 1 counts as having nothing left to brighten. Otherwise
            // two channels above 1 would multiply two negative remainders: 2 and 3 would give 1 -
            // 2 * 1 = -1.
            float const u = id(ch) < 1.0f ? 1.0f - id(ch) : 0.0f;
            // The screened value is 1 - (1 - A) * (1 - input), faded in by the weight and capped
            // at 1. Input 0.4 with A 0.5 gives 0.7 at full weight and 0.55 at half.
            d(ch) = std::min(id(ch) + ((1.0f - (1.0f - ad(ch)) * u) - id(ch)) * w(ch), 1.0f);
        }
        vxFCol const light = state.DiffuseIllumination(kBlack);
        state.diffuseColour = d;
        if (mode == 7)
        {
            // The state still holds A's colours at this point, so mode 7 puts the input's emission
            // and specular back.
            state.emittedColour = in.c[0];
            state.specularColour = in.c[2];
            // Only the change in the diffuse colour is lit and added, which keeps whatever else
            // the final colour contains. From 0.4 to 0.7 under a light of 2 it gains 0.6.
            state.finalColour = in.c[3] + (d - id) * light;
        }
        else
            state.finalColour = Mix(in.c[3], ac.c[3], w) + (d - Mix(id, ad, w)) * light;
        return 1;
    }
    // Listed in the order of the first four entries of Colours, since k indexes both.
    vxFCol* const out[4] = {&state.emittedColour, &state.diffuseColour, &state.specularColour,
                            &state.finalColour};
    for (int k = 0; k < 4; ++k)
    {
        vxFCol const i = in.c[k];
        vxFCol const x = ac.c[k];
        vxFCol r;
        // The sources are the snapshots, not the state, so writing the diffuse colour at k = 1
        // does not disturb modes 5 and 6, which use it for the later outputs too. Nothing is
        // clamped: in mode 3, 0.3 for the input and 0.5 for A at weight 0.5 give -0.05. In mode 4
        // the same numbers give 0.3 + (0.2 - 0.3) * 0.5 = 0.25.
        for (int ch = 0; ch < 3; ++ch)
        {
            float const iv = i(ch);
            float const av = x(ch);
            float const wv = w(ch);
            switch (mode)
            {
            case 0:
                r(ch) = iv + (av - iv) * wv;
                break;
            case 1:
                r(ch) = iv + av * wv;
                break;
            case 2:
                r(ch) = iv - av * wv;
                break;
            case 3:
                r(ch) = av * wv - iv;
                break;
            case 4:
                r(ch) = iv + (std::fabs(iv - av) - iv) * wv;
                break;
            case 5:
                r(ch) = iv + (iv * ad(ch) - iv) * wv;
                break;
            default:
                r(ch) = iv + (id(ch) * av - iv) * wv;
                break;
            }
        }
        *out[k] = r;
    }
    return 1;
}

uint32_t MergeShader::ShadingReads() const
{
    vxShader* const a = kxLinkedShader(shaderA);
    if (!IsEnabled() || !mergeColour || !InputShader() || !a)
        return InputShadingReads();
    // The texture position is only kept and put back between the two shadings.
    return InputShadingReads() | vxShadingReadsOf(a) | MixReads();
}

bool MergeShader::HasDisplacement()
{
    return mergeDisplacement;
}

bool MergeShader::HasShade()
{
    return mergeColour;
}

bool MergeShader::LeavesOpaque() const
{
    vxShader* const input = InputShader();
    vxShader* const a = kxLinkedShader(shaderA);
    // Without a merge Prepare runs the input alone, so its answer is the whole answer.
    if (!IsEnabled() || !mergeColour || !input || !a)
        return vxLeavesOpaqueOf(input);
    // The opacities are mixed by the mix: a controller's colour, or a number too large for a float,
    // can make white mixed with white no number.
    bool const boundedMix =
        chooseByAltitude > 0 || (!kxLinkedShader(mixController) && std::isfinite(float(mixToA)));
    return boundedMix && vxLeavesOpaqueOf(input) && vxLeavesOpaqueOf(a);
}

ColourAdjustShader::ColourAdjustShader()
{
    double const levelsLow = -0.5;
    double const zero = 0.0;
    SetRange(*this, m_levelsHint, &levelsLow, 1.5);
    SetRange(*this, m_gammaHint, &zero, 4.0, 2.0);
    GuiTab("Input levels", "input_levels_tab");
    Param(blackPoint, "black_point", kBlack);
    Gui(vxGuiNoLabel);
    Param(blackPointAdjust, "black_point_adjust", 0.0, &m_levelsHint);
    Param(whitePoint, "white_point", kWhite);
    Gui(vxGuiNoLabel);
    Param(whitePointAdjust, "white_point_adjust", 1.0, &m_levelsHint);
    Gui(vxGuiNotInTab);
    GuiTab("Gamma", "gamma_tab");
    Param(gamma, "gamma", kWhite);
    Gui(vxGuiNoLabel);
    Param(gammaAdjust, "gamma_adjust", 1.0, &m_gammaHint);
    Gui(vxGuiNotInTab);
    Param(clampBelowBlack, "clamp_below_black", 1);
    GuiRepeat(*this, vxGuiIndent, 4);
    Gui(vxGuiSameRow);
    Param(clampAboveWhite, "clamp_above_white", 1);
    GuiRepeat(*this, vxGuiOutdent, 4);
    // Has to follow the declaration of gamma, whose value it reads.
    UpdateInverseGamma();
}

// Shade uses these reciprocals as exponents: gamma 2 gives 0.5. The guarded form covers a gamma of
// zero.
void ColourAdjustShader::UpdateInverseGamma()
{
    for (int ch = 0; ch < 3; ++ch)
        m_inverseGamma(ch) = vxGuardedReciprocal(gamma(ch));
}

// Keeps each colour and the number beside it in step, the number being the median of the colour's
// channels. Values are written only where the two differ, so an exchange between them comes to
// rest once they agree.
void ColourAdjustShader::OnParamChanged(long index, vxBase* who)
{
    vxShader::OnParamChanged(index, who);
    vxString const name = ParamName(index);
    // Holds references, so the lambdas see the parameters as they are at the moment of the call.
    struct Pair
    {
        vxFCol const& colour;
        char const* colourName;
        double const& scalar;
        char const* scalarName;
    };
    Pair const levels[] = {{blackPoint, "black_point", blackPointAdjust, "black_point_adjust"},
                           {whitePoint, "white_point", whitePointAdjust, "white_point_adjust"}};
    auto scalarFollows = [&](Pair const& p)
    {
        float const m = Median(p.colour);
        if (m != float(p.scalar))
            SetParam(p.scalarName, double(m), this);
    };
    auto colourFollows = [&](Pair const& p)
    {
        float const m = Median(p.colour);
        float const s = float(p.scalar);
        // All channels move by the same amount, which keeps their spacing and brings the median to
        // the number. The colour (0.1, 0.2, 0.4) with 0.5 becomes (0.4, 0.5, 0.7).
        if (m != s)
            SetParam(p.colourName, p.colour + (s - m), this);
    };
    if (name == "black_point" || name == "white_point")
        for (Pair const& p : levels)
            scalarFollows(p);
    else if (name == "black_point_adjust" || name == "white_point_adjust")
        for (Pair const& p : levels)
            colourFollows(p);
    else if (name == "gamma")
    {
        UpdateInverseGamma();
        scalarFollows({gamma, "gamma", gammaAdjust, "gamma_adjust"});
    }
    else if (name == "gamma_adjust")
        colourFollows({gamma, "gamma", gammaAdjust, "gamma_adjust"});
}

long ColourAdjustShader::Displace(vxRenderState& state)
{
    kxDisplaceInput(*this, state);
    return 1;
}

long ColourAdjustShader::Shade(vxRenderState& state)
{
    kxShadeInput(*this, state);
    if (!IsEnabled())
        return 1;
    // The unadjusted colour is needed again at the end, to light only the difference.
    vxFCol const d0 = state.diffuseColour;
    vxFCol x = d0;
    bool changed = false;
    if (blackPoint != 0.0f)
    {
        x -= blackPoint;
        changed = true;
    }
    // Together with the subtraction above this maps black to 0 and white to 1: with points 0.2 and
    // 0.7, 0.45 becomes 0.25 / 0.5 = 0.5. Equal points make the range zero, which the guarded
    // reciprocal takes care of.
    vxFCol const range = whitePoint - blackPoint;
    if (range != 1.0f)
    {
        for (int ch = 0; ch < 3; ++ch)
            x(ch) *= vxGuardedReciprocal(range(ch));
        changed = true;
    }
    if (gamma != 1.0f)
    {
        for (int ch = 0; ch < 3; ++ch)
        {
            float const p = m_inverseGamma(ch);
            float const v = x(ch);
            // Above 1 the curve goes on as its tangent at 1, so bright values are compressed
            // without a jump: with p = 0.5, 1.4 becomes 1.2. Negative values become 0 even when
            // the lower clamp is off, since a fractional power of them is not defined.
            x(ch) = v <= 0.0f   ? 0.0f
                    : v >= 1.0f ? p * (v - 1.0f) + 1.0f
                                : float(std::pow(double(v), double(p)));
        }
        changed = true;
    }
    if (clampBelowBlack)
    {
        for (int ch = 0; ch < 3; ++ch)
            x(ch) = std::max(x(ch), 0.0f);
        changed = true;
    }
    if (clampAboveWhite)
    {
        for (int ch = 0; ch < 3; ++ch)
            x(ch) = std::min(x(ch), 1.0f);
    }
    else if (!changed)
        return 1;
    state.diffuseColour = x;
    // The final colour may hold more than diffuse light, so it is corrected by the lit difference
    // and not replaced. A diffuse step from 0.4 to 0.6 under a light of 1.5 adds 0.3.
    if (state.doLighting)
        state.finalColour += (x - d0) * state.DiffuseIllumination(kBlack);
    return 1;
}

// Displace merely hands on to the input, so no displacement is claimed for this shader itself.
bool ColourAdjustShader::HasDisplacement()
{
    return false;
}

bool ColourAdjustShader::HasShade()
{
    return true;
}
