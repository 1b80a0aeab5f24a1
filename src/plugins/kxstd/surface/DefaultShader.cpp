/*
 * Registers a surface's parameters, keeps a private image node for each image parameter that holds
 * a file name, and answers the renderer's shading and displacement calls. OnParamChanged creates,
 * updates or destroys those nodes, so the render methods need just a null test to know whether a
 * channel has an image. Shade settles opacity first, then diffuse colour, light, luminosity and
 * reflection, and leaves early once nothing can show. Displace moves the point along a chosen
 * direction. DisplacementReads, ShadingReads and LeavesOpaque repeat tests made in those two
 * methods and must change with them.
 */
#include "src/plugins/kxstd/surface/DefaultShader.h"

#include "src/plugins/kxstd/surface/ImageMapShader.h"
#include "src/plugins/kxstd/surface/SurfaceSupport.h"

#include "vxlib/core/vxClassPool.h"
#include "vxlib/core/vxGuiHint.h"
#include "vxlib/render/vxRenderState.h"

#include <algorithm>
#include <cmath>

using namespace kxSurface;

namespace
{
vxFCol const kBlack(0.0f, 0.0f, 0.0f);
vxFCol const kWhite(1.0f, 1.0f, 1.0f);

// The colour value of what a link names; white when it names no shader.
vxFCol LinkedColour(vxShaderLink const& link, vxRenderState& state)
{
    vxShader* const shader = kxLinkedShader(link);
    return shader ? shader->FColValue(state) : kWhite;
}

vxFCol ChildColour(ImageMapShader* child, vxRenderState& state)
{
    return child ? child->FColValue(state) : kWhite;
}
} // namespace

DefaultShader::DefaultShader()
{
    double const one = 1.0;
    double const zero = 0.0;
    SetRange(*this, m_refractionRange, &one, 10.0, 2.0);
    SetRange(*this, m_roughnessRange, &zero, 0.8);
    m_multiplierRange.SetParam("focus_power", 2.0, this);
    // The position of an entry is the stored value: Displace switches on 0 to 4 in this order, so
    // entries can't be reordered without changing it.
    SetMenu(m_directionMenu,
            {"Along vertical", "Along normal", "Vertical only (requires computed normal)",
             "Lateral only (requires computed normal)", "Lateral normalized (requires computed normal)"});
    SetMenu(m_projectionMenu, {"Plan Y (edges = XZ)", "Side X (edges = YZ)", "Side Z (edges = XY)",
                               "Through camera", "Object UV (if available)", "Cylindrical", "Spherical"});

    GuiTab("Colour", "colour_tab");
    Param(diffuseColour, "diffuse_colour", vxFCol(0.5f, 0.5f, 0.5f));
    Param(colourImage, "colour_image", vxString(""));
    Param(colourFunction, "colour_function", vxString(""));
    Gui(vxGuiSeparator);
    Param(translucency, "translucency", kBlack);
    Param(translucencyImage, "translucency_image", vxString(""));
    Param(translucencyFunction, "translucency_function", vxString(""));
    Gui(vxGuiSeparator);
    Param(luminosity, "luminosity", kBlack);
    Param(luminosityImage, "luminosity_image", vxString(""));
    Param(luminosityFunction, "luminosity_function", vxString(""));
    Gui(vxGuiNotInTab);

    GuiTab("Specular", "specular_tab");
    Param(reflectivity, "reflectivity", kBlack);
    Param(reflectionTint, "reflection_tint", kWhite);
    Param(indexOfRefraction, "index_of_refraction", 1.5, &m_refractionRange);
    Param(specularRoughness, "specular_roughness", 0.2, &m_roughnessRange);
    Gui(vxGuiNotInTab);

    GuiTab("Displacement", "displacement_tab");
    Param(displacementDirection, "displacement_direction", 1L, &m_directionMenu);
    Param(displacementMultiplier, "displacement_multiplier", 0.01, &m_multiplierRange);
    Param(displacementImage, "displacement_image", vxString(""));
    Param(displacementFunction, "displacement_function", vxString(""));
    Param(displacementOffset, "displacement_offset", 0.0);
    Gui(vxGuiNotInTab);

    GuiTab("Opacity", "opacity_tab");
    Param(opacity, "opacity", kWhite);
    Param(opacityImage, "opacity_image", vxString(""));
    Gui(vxGuiIndent);
    Param(useAlphaChannel, "use_alpha_channel", 0);
    Gui(vxGuiSameRow);
    GuiRepeat(*this, vxGuiIndent, 4);
    Param(invertOpacityImage, "invert_opacity_image", 0);
    GuiRepeat(*this, vxGuiOutdent, 5);
    Param(opacityFunction, "opacity_function", vxString(""));
    Gui(vxGuiSeparator);
    Param(alphaFromColour, "alpha_from_colour", 0);
    Param(alphaKey, "alpha_key", kBlack);
    Param(keyTolerance, "key_tolerance", 0.1, &m_keyToleranceRange);
    Gui(vxGuiNotInTab);

    GuiTab("Images", "images_tab");
    Param(imageProjection, "image_projection", 4L, &m_projectionMenu);
    Param(projectionCamera, "projection_camera", vxString(""));
    Param(unpremultiplyColour, "unpremultiply_colour", 1);
    Param(unpremultiplyTranslucency, "unpremultiply_translucency", 0);
    Param(unpremultiplyLuminosity, "unpremultiply_luminosity", 0);
    Gui(vxGuiNotInTab);

    m_reflectiveChild = dynamic_cast<vxShader*>(vxClasses.CreateObject("reflective_shader", this, 0));
    if (m_reflectiveChild)
        m_reflectiveChild->SetParam("ray_traced_reflections", static_cast<unsigned char>(0), this);
    // Comes last because it copies reflectivity and the other specular values, which get their
    // defaults from the declarations above.
    UpdateReflectionParams();
}

DefaultShader::~DefaultShader()
{
    if (m_reflectiveChild)
        vxClasses.DestroyObject(m_reflectiveChild);
    m_reflectiveChild = nullptr;
    DestroyImageMapShader(m_colourChild);
    DestroyImageMapShader(m_translucencyChild);
    DestroyImageMapShader(m_luminosityChild);
    DestroyImageMapShader(m_opacityChild);
    DestroyImageMapShader(m_displacementChild);
}

// Sends the whole specular set at once. OnParamChanged calls it for whatever it does not
// recognise, so a change to the diffuse colour also resends the same six values.
void DefaultShader::UpdateReflectionParams()
{
    if (!m_reflectiveChild)
        return;
    m_reflectiveChild->SetParam("reflectivity", reflectivity, this);
    m_reflectiveChild->SetParam("reflection_tint", reflectionTint, this);
    m_reflectiveChild->SetParam("index_of_refraction", indexOfRefraction, this);
    m_reflectiveChild->SetParam("specular_roughness", specularRoughness, this);
    m_reflectiveChild->SetParam("highlight_intensity", m_highlightIntensity, this);
    m_reflectiveChild->SetParam("specular_tweak", m_specularTweak, this);
}

// Returns a node with projection and tiling set but no file name, which KeepImageChild adds.
// Returns null when the class pool gives nothing or an object of another type.
ImageMapShader* DefaultShader::CreateImageMapShader(unsigned char unpremultiply)
{
    vxBase* const node = vxClasses.CreateObject("image_map_shader", this, 0);
    auto* const child = dynamic_cast<ImageMapShader*>(node);
    if (!child)
    {
        if (node)
            vxClasses.DestroyObject(node);
        return nullptr;
    }
    child->SetParam("repeat_x", static_cast<unsigned char>(1), this);
    child->SetParam("repeat_y", static_cast<unsigned char>(1), this);
    child->SetParam("projection_type", imageProjection, this);
    child->SetParam("projection_camera", projectionCamera, this);
    child->SetParam("unpremultiply", unpremultiply, this);
    return child;
}

// Takes the pointer by reference to clear it, so a second call does nothing and the render methods
// see the channel as having no image.
void DefaultShader::DestroyImageMapShader(ImageMapShader*& child)
{
    if (child)
        vxClasses.DestroyObject(child);
    child = nullptr;
}

template <class Fn> void DefaultShader::ForEachImageChild(Fn fn)
{
    for (ImageMapShader* child :
         {m_colourChild, m_translucencyChild, m_luminosityChild, m_opacityChild, m_displacementChild})
        if (child)
            fn(*child);
}

// Brings a node into line with its image parameter: an empty name destroys it, a first name
// creates it, and a different name reuses it with its other settings intact. The unpremultiply
// value counts only at creation; later changes arrive through OnParamChanged.
void DefaultShader::KeepImageChild(vxFile const& image, ImageMapShader*& child, unsigned char unpremultiply)
{
    if (image.FileStringR().Length() == 0)
    {
        DestroyImageMapShader(child);
        return;
    }
    if (!child)
        child = CreateImageMapShader(unpremultiply);
    if (child)
        child->SetParam("image_filename", image.FullPath(), this);
}

// Finds the changed parameter by comparing addresses, so the code does not depend on the order of
// declaration. Settings and images may arrive in either order: a setting that comes before its
// image is picked up when the node is created, one that comes after is pushed to the existing
// node.
void DefaultShader::OnParamChanged(long index, vxBase* who)
{
    vxShader::OnParamChanged(index, who);
    void* const changed = ParamPtr(index);
    unsigned char const no = 0;
    if (changed == &colourImage)
        KeepImageChild(colourImage, m_colourChild, unpremultiplyColour);
    else if (changed == &translucencyImage)
        KeepImageChild(translucencyImage, m_translucencyChild, unpremultiplyTranslucency);
    else if (changed == &luminosityImage)
        KeepImageChild(luminosityImage, m_luminosityChild, unpremultiplyLuminosity);
    else if (changed == &opacityImage)
    {
        // CreateImageMapShader knows nothing of the alpha switch, so it is sent right after the
        // node is made or renamed.
        KeepImageChild(opacityImage, m_opacityChild, no);
        if (m_opacityChild)
            m_opacityChild->SetParam("alpha_as_colour", useAlphaChannel, this);
    }
    else if (changed == &displacementImage)
        KeepImageChild(displacementImage, m_displacementChild, no);
    else if (changed == &unpremultiplyColour || changed == &unpremultiplyTranslucency ||
             changed == &unpremultiplyLuminosity)
    {
        ImageMapShader* const child = changed == &unpremultiplyColour         ? m_colourChild
                                      : changed == &unpremultiplyTranslucency ? m_translucencyChild
                                                                              : m_luminosityChild;
        if (child)
            child->SetParam("unpremultiply", *static_cast<unsigned char*>(changed), this);
    }
    else if (changed == &useAlphaChannel)
    {
        if (m_opacityChild)
            m_opacityChild->SetParam("alpha_as_colour", useAlphaChannel, this);
    }
    else if (changed == &imageProjection)
        ForEachImageChild([&](ImageMapShader& c) { c.SetParam("projection_type", imageProjection, this); });
    else if (changed == &projectionCamera)
        ForEachImageChild([&](ImageMapShader& c)
                          { c.SetParam("projection_camera", projectionCamera, this); });
    else
        UpdateReflectionParams();
}

// Builds on the input's result: opacity is multiplied into what the input left, while diffuse,
// final and emitted colour are replaced. Where an early return is taken, the values not yet
// reached stay as the input left them.
long DefaultShader::Shade(vxRenderState& state)
{
    kxShadeInput(*this, state);
    if (!IsEnabled())
        return 1;
    bool const keying = alphaFromColour && (state.doOpacity || state.doAlpha);
    state.finalOpacity = state.finalOpacity * opacity;
    if (IsBlack(state.finalOpacity))
        return 1;
    if (m_opacityChild)
    {
        vxFCol const c = m_opacityChild->FColValue(state);
        // Inversion is per channel: an image value of 0.25 lets 0.75 through.
        state.finalOpacity = state.finalOpacity * (invertOpacityImage ? kWhite - c : c);
        if (IsBlack(state.finalOpacity))
            return 1;
    }
    if (vxShader* const f = kxLinkedShader(opacityFunction))
    {
        state.finalOpacity = state.finalOpacity * f->FColValue(state);
        if (IsBlack(state.finalOpacity))
            return 1;
    }
    if (!state.doLighting)
        return 1;
    state.diffuseColour = diffuseColour;
    // A black diffuse colour makes the product black whatever the image holds, so the lookups are
    // skipped, unless the colour key needs the looked-up value.
    if (!IsBlack(diffuseColour) || keying)
    {
        vxFCol t = LinkedColour(colourFunction, state);
        t = t * ChildColour(m_colourChild, state);
        state.diffuseColour = state.diffuseColour * t;
        // The key is compared with image times function, before the diffuse colour tints it, and
        // the worst channel decides. With a black key and a tolerance of 0.1, (0.05, 0, 0.08)
        // differs by 0.08 and is cut out, while (0.05, 0, 0.12) stays.
        double const d = std::max({std::fabs(double(t.r) - double(alphaKey.r)),
                                   std::fabs(double(t.g) - double(alphaKey.g)),
                                   std::fabs(double(t.b) - double(alphaKey.b))});
        if (keying && d <= keyTolerance)
            state.finalOpacity = kBlack;
    }
    if (IsBlack(state.finalOpacity))
        return 1;
    vxFCol u = translucency;
    if (!IsBlack(u))
        u = u * LinkedColour(translucencyFunction, state) * ChildColour(m_translucencyChild, state);
    state.finalColour = state.diffuseColour * state.DiffuseIllumination(u);
    // Assigned even when black, so light emitted by the input does not linger in emittedColour.
    state.emittedColour = luminosity;
    if (!IsBlack(luminosity))
    {
        state.emittedColour = state.emittedColour * LinkedColour(luminosityFunction, state) *
                              ChildColour(m_luminosityChild, state);
        state.finalColour += state.emittedColour;
    }
    if (m_reflectiveChild && !IsBlack(reflectivity))
        m_reflectiveChild->Shade(state);
    return 1;
}

long DefaultShader::Displace(vxRenderState& state)
{
    kxDisplaceInput(*this, state);
    if (!IsEnabled())
        return 1;
    vxVector const G = state.normalInGeometry;
    vxVector const N = state.normal;
    vxVector d = N;
    // With geometry normal G (0, 1, 0) and current normal N (0.6, 0.8, 0), 0 gives (0, 1, 0), 1
    // and unknown values give N, 2 gives (0, 0.8, 0), 3 gives (0.6, 0, 0) and 4 gives (1, 0, 0).
    switch (displacementDirection)
    {
    case 0:
        d = G;
        break;
    case 2:
        d = G * G.Dot(N);
        break;
    case 3:
    case 4:
    {
        d = N - G * G.Dot(N);
        if (displacementDirection == 4)
        {
            // When N is parallel to G the lateral part is zero; the capped reciprocal keeps it
            // zero, where 1 / 0 would turn it into NaN.
            double const l = d.Length();
            d = d * (std::fabs(l) > 1e-12 ? 1.0 / l : (l < 0.0 ? -1e12 : 1e12));
        }
        break;
    }
    default:
        break;
    }
    // The offset acts alone; the multiplier needs an image or function to scale, and those two
    // multiply each other. Offset 0.5, multiplier 2, image 0.25 and function 0.5 give 0.5 + 2 *
    // 0.25 * 0.5 = 0.75.
    double a = displacementOffset;
    vxShader* const function = kxLinkedShader(displacementFunction);
    if (displacementMultiplier != 0.0 && (m_displacementChild || function))
    {
        double m = displacementMultiplier;
        if (m_displacementChild)
            m *= double(m_displacementChild->FloatValue(state));
        if (function)
            m *= double(function->FloatValue(state));
        a += m;
    }
    state.position = state.position + d * a;
    return 1;
}

// A zero multiplier makes Displace skip both lookups, so neither counts as a read then.
uint32_t DefaultShader::DisplacementReads() const
{
    // Both the displacement image and the function are asked for a value.
    uint32_t const image = displacementMultiplier != 0.0 ? vxValueReadsOf(m_displacementChild) : 0u;
    uint32_t const function =
        displacementMultiplier != 0.0 ? vxValueReadsOf(kxLinkedShader(displacementFunction)) : 0u;
    return InputDisplacementReads() | image | function;
}

// The displacement image is left out because Shade does not touch it, and the reflective child
// counts under the same reflectivity test as in Shade.
uint32_t DefaultShader::ShadingReads() const
{
    // Each image child and linked function is asked for a value; the reflection shades its child.
    uint32_t reads = InputShadingReads();
    for (ImageMapShader const* child :
         {m_opacityChild, m_colourChild, m_translucencyChild, m_luminosityChild})
        reads |= vxValueReadsOf(child);
    for (vxShaderLink const* link :
         {&opacityFunction, &colourFunction, &translucencyFunction, &luminosityFunction})
        reads |= vxValueReadsOf(kxLinkedShader(*link));
    if (m_reflectiveChild && !IsBlack(reflectivity))
        reads |= vxShadingReadsOf(m_reflectiveChild);
    return reads;
}

// Says whether shading is sure to leave the opacity alone, so a factor that might lower it means
// no, without being evaluated.
bool DefaultShader::LeavesOpaque() const
{
    // When disabled, Shade stops after the input, so the input's answer is the whole answer.
    if (!IsEnabled())
        return InputLeavesOpaque();
    // The opacity takes the parameter, the image and the function as factors, and a colour key clears it.
    if (!(opacity == kWhite) || m_opacityChild || kxLinkedShader(opacityFunction) || alphaFromColour)
        return false;
    return InputLeavesOpaque() &&
           (!m_reflectiveChild || IsBlack(reflectivity) || vxLeavesOpaqueOf(m_reflectiveChild));
}

bool DefaultShader::HasDisplacement()
{
    return true;
}

bool DefaultShader::HasShade()
{
    return true;
}
