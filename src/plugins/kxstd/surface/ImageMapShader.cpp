/*
 * Lays an image over a surface by turning the shading point into pixel coordinates and a blend
 * weight, then mixes the pixel into the colours and opacity or moves the point along its normal.
 * Shade and Displace both run the input shader first and then call ComputeImageCoordinates: its 0
 * becomes their own return value, while a black weight ends them with the input's result
 * untouched. The image they read is loaded by OnParamChanged when the filename parameter changes,
 * so rendering does no file reading here. CoordinateReads has to name the state that the
 * coordinate step uses, since both read masks are built on it.
 */
#include "src/plugins/kxstd/surface/ImageMapShader.h"

#include "src/plugins/kxstd/surface/SurfaceSupport.h"

#include "vxlib/core/vxGuiHint.h"
#include "vxlib/render/vxRender.h"
#include "vxlib/render/vxRenderState.h"
#include "vxlib/scene/vxView.h"

#include <algorithm>
#include <cmath>

using namespace kxSurface;

namespace
{
vxFCol const kBlack(0.0f, 0.0f, 0.0f);
vxFCol const kWhite(1.0f, 1.0f, 1.0f);
constexpr double kPi = 3.14159265358979323846;

// Eases from 0 to 1 with a flat slope at both ends; t outside that span is held at the nearer end.
// For t = 0.25 the result is 0.0625 * 2.5 = 0.15625.
float SmoothStep(double t)
{
    if (t < 0.0)
        return 0.0f;
    if (t > 1.0)
        return 1.0f;
    return float(t * t * (3.0 - 2.0 * t));
}

bool ByUser(vxBase* who)
{
    return who == vxWhoUser || who == vxWhoUserIndirect;
}

// Each channel is raised to the power gamma: with 2.2, 0.5 becomes about 0.218, while 0 and 1 stay
// where they are.
void ToLinear(float& r, float& g, float& b, double gamma)
{
    float const e = float(gamma);
    r = std::pow(r, e);
    g = std::pow(g, e);
    b = std::pow(b, e);
}

int Clamped(double v, int count)
{
    double const f = std::floor(v);
    if (!(f >= 0.0))
        return 0;
    if (f >= double(count - 1))
        return count - 1;
    return int(f);
}
} // namespace

ImageMapShader::ImageMapShader()
{
    double const one = 1.0;
    SetRange(*this, m_gammaRange, &one, 3.4);
    // The order of the entries fixes the numbers 0 to 6 that ComputeImageCoordinates switches on
    // and that OnParamChanged and CoordinateReads compare with, so an entry cannot be moved
    // without changing them as well.
    SetMenu(m_projectionMenu, {"Plan Y (edges = XZ)", "Side X (edges = YZ)", "Side Z (edges = XY)",
                               "Through camera", "Object UV (if available)", "Cylindrical", "Spherical"});
    double const zero = 0.0;
    SetRange(*this, m_keyToleranceRange, &zero, 1.0, 2.0);

    Gui(vxGuiSeparator);
    Param(imageFilename, "image_filename", vxString(""));
    imageFilename.SetIsHidden();
    Gui(vxGuiSeparator);

    GuiTab("Projection, Location", "projection_tab");
    Param(projectionType, "projection_type", 0L, &m_projectionMenu);
    Param(projectionCamera, "projection_camera", vxString(""));
    Gui(vxGuiBoolGroupBegin);
    // This switch and the next exclude each other, as do the two pairs of linearity switches
    // below; OnParamChanged clears the partner of the one turned on.
    Param(positionCenter, "position_center", 0);
    Gui(vxGuiSameRow);
    Param(positionLowerLeft, "position_lower_left", 1);
    Gui(vxGuiBoolGroupEnd);
    Param(position, "position", vxVector(0.0, 0.0, 0.0));
    Param(size, "size", vx2Vector(1.0, 1.0));

    GuiTab("Flip, Repeat", "tiling_tab");
    Param(flipX, "flip_x", 0);
    Gui(vxGuiSameRow);
    Param(flipY, "flip_y", 0);
    Param(repeatX, "repeat_x", 0);
    Gui(vxGuiSameRow);
    Param(repeatY, "repeat_y", 0);

    GuiTab("Colour", "colour_tab");
    Param(applyColour, "apply_colour", 1);
    Gui(vxGuiIndent);
    Param(smoothInterpolation, "smooth_interpolation", 1);
    Param(unpremultiply, "unpremultiply", 1);
    Gui(vxGuiBoolGroupBegin);
    Param(convertToLinear, "convert_to_linear", 1);
    Gui(vxGuiSameRow);
    Param(dataIsLinear, "data_is_linear", 0);
    Gui(vxGuiBoolGroupEnd);
    Param(conversionGamma, "conversion_gamma", 2.2, &m_gammaRange);
    Gui(vxGuiOutdent);

    GuiTab("Displacement", "displacement_tab");
    Param(applyDisplacement, "apply_displacement", 0);
    Gui(vxGuiIndent);
    Param(displacementAmplitude, "displacement_amplitude", 1.0);
    Param(displacementOffset, "displacement_offset", 0.0);
    Param(smoothDispInterpolation, "smooth_disp_interpolation", 1);
    Gui(vxGuiBoolGroupBegin);
    Param(convertDispToLinear, "convert_disp_to_linear", 0);
    Gui(vxGuiSameRow);
    Param(dispDataIsLinear, "disp_data_is_linear", 1);
    Gui(vxGuiBoolGroupEnd);
    Param(dispConversionGamma, "disp_conversion_gamma", 2.2, &m_gammaRange);
    Gui(vxGuiOutdent);

    GuiTab("Effects", "effects_tab");
    Param(alphaAsOpacity, "alpha_as_opacity", 0);
    Gui(vxGuiSameRow);
    Param(alphaAsColour, "alpha_as_colour", 0);
    Param(createTransparency, "create_transparency", 0);
    Param(transparencyKey, "transparency_key", kBlack);
    Param(keyTolerance, "key_tolerance", 0.1, &m_keyToleranceRange);
    Param(translucent, "translucent", 0);
    Gui(vxGuiSameRow);
    Gui(vxGuiNoLabel);
    Param(translucencyAmount, "translucency_amount", 1.0);
    Param(translucencyTint, "translucency_tint", kWhite);
    Gui(vxGuiEndTabs);

    Param(borderBlending, "border_blending", 0.0);
    Param(blendByShader, "blend_by_shader", 0);
    Gui(vxGuiSameRow);
    Gui(vxGuiNoLabel);
    Param(blendingShader, "blending_shader", vxString(""));
    Gui(vxGuiIndent);
    Param(fitBlendshaderToThis, "fit_blendshader_to_this", 1);
    Gui(vxGuiSameRow);
    Param(invertBlendshader, "invert_blendshader", 0);
    Gui(vxGuiOutdent);
}

ImageMapShader::~ImageMapShader()
{
    m_image.reset();
}

long ImageMapShader::OnCreate()
{
    return 1;
}

long ImageMapShader::OnFirstCreate()
{
    vxBase::OnFirstCreate();
    // The constructor declares projection 0, and a first creation moves it to 3. Because the
    // change is made in the shader's own name, ByUser is false for it and the position and size
    // presets are not applied.
    SetParam("projection_type", 3L, this);
    return 1;
}

long ImageMapShader::OnUserCreate()
{
    // The file is picked in the parameter view; a render-only build has no file dialog to offer here.
    vxBase::OnUserCreate();
    return 1;
}

void ImageMapShader::OnParamChanged(long index, vxBase* who)
{
    vxShader::OnParamChanged(index, who);
    // The parameter is recognised by the address of its member, so neither its index nor its name
    // matters here.
    void* const changed = ParamPtr(index);
    if (changed == &imageFilename)
    {
        vxBase* const root = Root();
        long frame = root ? long(root->GetCurrentFrame()) : 0;
        // The old image goes before the new one is read. An empty name or a failed read therefore
        // leaves no image, and ComputeImageCoordinates then returns 0 rather than showing the
        // previous picture.
        m_image.reset();
        if (imageFilename.FileStringR().Length() > 0)
        {
            vxString const path = imageFilename.FullPath();
            auto image = std::make_unique<vxImage>();
            if (image->ReadFile(path.chars, &frame))
                m_image = std::move(image);
        }
    }
    else if (changed == &convertToLinear && convertToLinear)
        SetParam("data_is_linear", static_cast<unsigned char>(0), this);
    else if (changed == &dataIsLinear && dataIsLinear)
        SetParam("convert_to_linear", static_cast<unsigned char>(0), this);
    else if (changed == &convertDispToLinear && convertDispToLinear)
        SetParam("disp_data_is_linear", static_cast<unsigned char>(0), this);
    else if (changed == &dispDataIsLinear && dispDataIsLinear)
        SetParam("convert_disp_to_linear", static_cast<unsigned char>(0), this);
    else if (changed == &positionCenter && positionCenter)
        SetParam("position_lower_left", static_cast<unsigned char>(0), this);
    else if (changed == &positionLowerLeft && positionLowerLeft)
        SetParam("position_center", static_cast<unsigned char>(0), this);
    else if (changed == &projectionCamera)
    {
        // Only the step from no camera to a linked one, made by the user, switches to the camera
        // projection. Exchanging one camera for another, or a change from elsewhere, keeps the
        // projection that was chosen.
        bool const before = m_cameraRemembered;
        m_cameraRemembered = projectionCamera.LinkedNode(true) != nullptr;
        if (ByUser(who) && !before && m_cameraRemembered && projectionType != 3)
            SetParam("projection_type", 3L, this);
    }
    else if (changed == &projectionType && ByUser(who))
    {
        // Presets for a projection picked by the user. In 3 and 4 the coordinates are taken to run
        // from 0 to 1, so the lower left corner and a size of 1 by 1 lay the image over them once.
        if (projectionType == 3 || projectionType == 4)
        {
            SetParam("position_lower_left", static_cast<unsigned char>(1), this);
            SetParam("size", vx2Vector(1.0, 1.0), this);
        }
        else if (projectionType == 5)
            SetParam("position_center", static_cast<unsigned char>(1), this);
        else if (projectionType == 6)
        {
            // The angles around and up are scaled to spans of 1, so a centred image of size 1 by 1
            // wraps the whole sphere once.
            SetParam("position_center", static_cast<unsigned char>(1), this);
            SetParam("size", vx2Vector(1.0, 1.0), this);
        }
    }
}

// Works in fractions u, v of the image and scales them to pixels only at the end. A result of 1
// with a black weight means that the image does not touch this point, and x and y are then still
// 0; callers must test the weight before they look up a pixel.
long ImageMapShader::ComputeImageCoordinates(vxRenderState& state, double& x, double& y, vxFCol& weight) const
{
    x = y = 0.0;
    weight = kBlack;
    vxImage const* const image = m_image.get();
    if (!image)
        return 0;
    vxShader* const blend = blendByShader ? kxLinkedShader(blendingShader) : nullptr;
    // A blend that is switched on but links no shader fails the whole call; it does not count as
    // full weight.
    if (blendByShader && !blend)
        return 0;
    // An image without pixels leaves the weight black, which keeps the callers away from PixelAt,
    // whose index limits need at least one column and one row.
    if (image->Width() <= 0 || image->Height() <= 0 || !image->HasPixels())
        return 1;

    vxVector p = state.positionInTexture;
    if (projectionType == 3)
    {
        // The link is resolved at each use: a camera deleted since it was linked simply stops counting.
        vxBase* const camera = m_cameraRemembered ? projectionCamera.LinkedNode(true) : nullptr;
        vxView const* const view =
            camera ? static_cast<vxView const*>(camera->RequestMember("view")) : nullptr;
        if (view)
        {
            vxVector inCamera;
            view->WPos2SPos(&state.position, &inCamera, &p, 1);
            // A camera's frame runs over one by one; a view sized in pixels is brought to that.
            if (view->ImageWidth() > 1)
                p.x /= view->ImageWidth();
            if (view->ImageHeight() > 1)
                p.y /= view->ImageHeight();
        }
        else
        {
            vxView const* const renderView = state.render ? state.render->PMainView() : nullptr;
            if (!renderView)
                return 0;
            // The mean of the three screen corners stands for the point, divided by the size of
            // the render. Corners at x = 100, 110 and 120 in a view 1100 wide give 110 / 1100 =
            // 0.1. The lower bound of 1 keeps the divisors from being zero.
            p = (state.cornerScreenPosition[0] + state.cornerScreenPosition[1] +
                 state.cornerScreenPosition[2]) *
                (1.0 / 3.0);
            p.x /= std::max(1, renderView->ImageWidth());
            p.y /= std::max(1, renderView->ImageHeight());
        }
    }
    // With neither anchor switched on the position is ignored. It is taken off after the
    // projection, so for a camera it counts in fractions of the frame and not in world units.
    if (positionCenter || positionLowerLeft)
        p = p - position;

    double const sx = size.x;
    double const sy = size.y;
    double const c = positionCenter ? 0.5 : 0.0;
    double u = 0.0;
    double v = 0.0;
    // The turn about the Y axis as a fraction of a full circle, 0 at +Z: (0, 1) in x, z gives 0,
    // (-1, 0) gives 0.25, (0, -1) gives 0.5 and (1, 0) gives 0.75. The arcsine covers only half
    // the circle, so points with negative z are mirrored into the other half. On the axis itself
    // there is no direction, and 0 is returned before the division.
    auto angle = [&](double r)
    {
        if (r <= 0.0)
            return 0.0;
        double a = -std::asin(p.x / r);
        if (p.z < 0.0)
            a = kPi - a;
        if (a < 0.0)
            a += 2.0 * kPi;
        return a * 0.1591549430918955;
    };
    switch (projectionType)
    {
    case 0:
        u = p.x / sx + c;
        v = p.z / sy + c;
        break;
    case 1:
        u = p.y / sx + c;
        v = p.z / sy + c;
        break;
    case 2:
    case 3:
    case 4:
        u = p.x / sx + c;
        v = p.y / sy + c;
        break;
    case 5:
    case 6:
    {
        double const r = std::sqrt(p.x * p.x + p.z * p.z);
        double const theta = angle(r);
        double phi = 0.0;
        // The elevation divided by pi, from -0.5 at the bottom to 0.5 at the top. A point on the
        // axis keeps 0.
        if (projectionType == 6 && r > 0.0)
            phi = std::asin(p.y / std::sqrt(p.y * p.y + r * r)) * 0.318309886183791;
        double const h = projectionType == 6 ? phi : p.y;
        if (positionCenter)
        {
            // Scaling happens about the middle of the turn, so a narrower image stays centred on
            // theta = 0.5. With sx = 0.5 it covers theta from 0.25 to 0.75.
            u = (theta - 0.5) / sx + 0.5;
            v = h / sy + 0.5;
        }
        else
        {
            u = theta / sx;
            v = projectionType == 6 ? (phi + 0.5) / sy : p.y / sy;
        }
        break;
    }
    default:
        u = p.x / sx;
        v = p.z / sy;
        break;
    }

    // A NaN from a zero size counts as outside.
    if (!repeatX && !(u >= 0.0 && u < 1.0))
        return 1;
    if (!repeatY && !(v >= 0.0 && v < 1.0))
        return 1;
    weight = kWhite;
    if (borderBlending > 0.0)
    {
        // Each edge that does not repeat fades over a strip as wide as this fraction of the image.
        // With b = 0.1 and u = 0.05 the near edge gives SmoothStep(0.5) = 0.5 and the far one 1. A
        // repeated direction has no edge to fade.
        double const b = borderBlending;
        if (!repeatX)
            weight = weight * (SmoothStep(u / b) * SmoothStep((1.0 - u) / b));
        if (!repeatY)
            weight = weight * (SmoothStep(v / b) * SmoothStep((1.0 - v) / b));
    }
    // Leaving here spares the blend shader a call whose result would be multiplied by zero.
    if (IsBlack(weight))
        return 1;
    if (blend)
    {
        // Taken before the flips and the wrap, so the blend is not mirrored with the image and,
        // when fitted, still sees u and v running past 1 over repeated tiles.
        vxVector const at(u, 0.0, v);
        float l = Luminance(state.CallShaderCd(blend, fitBlendshaderToThis ? &at : nullptr, nullptr));
        if (invertBlendshader)
            l = 1.0f - l;
        weight = weight * l;
    }
    // Flipping comes before wrapping, because 1 - u can leave the range again. With repeat on, u =
    // 2.25 becomes -1.25 and then 0.75. Without repeat, u = 0 becomes exactly 1, one past the last
    // pixel, which PixelAt pulls back inside.
    if (flipX)
        u = 1.0 - u;
    if (flipY)
        v = 1.0 - v;
    if (repeatX)
        u -= std::floor(u);
    if (repeatY)
        v -= std::floor(v);
    x = u * image->Width();
    y = v * image->Height();
    return 1;
}

// Needs a loaded image with pixels; both callers get here only after ComputeImageCoordinates has
// returned 1 with a weight that is not black.
void const* ImageMapShader::PixelAt(double x, double y) const
{
    return m_image->PixelRaw(Clamped(x, m_image->Width()), Clamped(y, m_image->Height()));
}

long ImageMapShader::Shade(vxRenderState& state)
{
    kxShadeInput(*this, state);
    if (!IsEnabled() || !applyColour)
        return 1;
    // Opacity and alpha may be asked for without any colour. Such a call still needs the pixel,
    // for the alpha or the key.
    bool const wantsCoverage = state.doOpacity || state.doAlpha;
    // Rays that want neither the colour nor the coverage need nothing from the image.
    if (!state.doDiffuseColour && !wantsCoverage)
        return 1;
    double x = 0.0;
    double y = 0.0;
    vxFCol w;
    if (!ComputeImageCoordinates(state, x, y, w))
        return 0;
    if (IsBlack(w))
        return 1;
    bool const keying = createTransparency && wantsCoverage;
    bool const alphaOpacity = alphaAsOpacity && wantsCoverage;

    vxF4Col const px = smoothInterpolation ? m_image->F4ColLookupSmooth(x, y, repeatX, repeatY)
                                           : m_image->F4ColFromPixel(PixelAt(x, y));
    float r = px.r;
    float g = px.g;
    float b = px.b;
    float const a = px.a;
    // Alpha used as a colour goes in as stored, with neither the division by alpha nor the gamma.
    if (alphaAsColour)
        r = g = b = a;
    else
    {
        // The division must precede the gamma, since a power of the premultiplied value would not
        // give the power of the colour. An alpha of 0 cannot be divided by, and 1 would change
        // nothing.
        if (unpremultiply && a != 1.0f && a != 0.0f)
        {
            r /= a;
            g /= a;
            b /= a;
        }
        if (convertToLinear && conversionGamma != 1.0)
            ToLinear(r, g, b, conversionGamma);
    }
    // The weight fades the hole as well as the colour: alpha 0.25 at weight 0.5 multiplies the
    // opacity by 1 - 0.75 * 0.5 = 0.625.
    if (alphaOpacity)
        state.finalOpacity = state.finalOpacity * (kWhite - (kWhite - vxFCol(a, a, a)) * w);
    if (keying)
    {
        // The channel that is furthest off decides. The pixel is compared as it stands after the
        // steps above, so with the conversion on the key has to be given as a linear colour.
        // Against a black key, (0.05, 0, 0.08) is 0.08 away and falls within a tolerance of 0.1.
        float const d = std::max({std::fabs(r - transparencyKey.r), std::fabs(g - transparencyKey.g),
                                  std::fabs(b - transparencyKey.b)});
        if (double(d) <= keyTolerance)
            state.finalOpacity = state.finalOpacity * (kWhite - w);
    }
    // Shadow rays and the like take only the coverage.
    if (!state.doDiffuseColour)
        return 1;
    state.diffuseColour = state.diffuseColour + (vxFCol(r, g, b) - state.diffuseColour) * w;
    if (state.doSpecular)
        state.specularColour = state.specularColour * (kWhite - w);
    // The illumination is not worked out where the opacity has come down to black.
    if (!state.doLighting || IsBlack(state.finalOpacity))
        return 1;
    vxFCol const t = translucent ? translucencyTint * float(translucencyAmount) : kBlack;
    vxFCol const illum = state.DiffuseIllumination(t);
    // The lit colour uses the diffuse colour already blended above, so that assignment has to come
    // first.
    state.finalColour = state.finalColour + (illum * state.diffuseColour - state.finalColour) * w;
    return 1;
}

long ImageMapShader::Displace(vxRenderState& state)
{
    kxDisplaceInput(*this, state);
    if (!IsEnabled() || !applyDisplacement)
        return 1;
    // With both numbers zero the point would not move, so the coordinates and the blend shader are
    // skipped.
    if (displacementAmplitude == 0.0 && displacementOffset == 0.0)
        return 1;
    double x = 0.0;
    double y = 0.0;
    vxFCol w;
    if (!ComputeImageCoordinates(state, x, y, w))
        return 0;
    float const W = Luminance(w);
    // This also guards the lookup below, which must not run for an image without pixels.
    if (W == 0.0f)
        return 1;
    double h = 0.0;
    // An offset alone moves the surface evenly and needs no pixel.
    if (displacementAmplitude != 0.0)
    {
        vxFCol c = smoothDispInterpolation ? m_image->FColLookupSmooth(x, y, repeatX, repeatY)
                                           : m_image->FColFromPixel(PixelAt(x, y));
        if (convertDispToLinear && dispConversionGamma != 1.0)
            ToLinear(c.r, c.g, c.b, dispConversionGamma);
        h = double(Luminance(c)) * displacementAmplitude;
    }
    // The weight scales the offset along with the height, so faded borders meet the undisplaced
    // surface without a step. Luminance 0.5 with amplitude 2 and offset -0.25 moves a fully
    // weighted point by 0.75 times the normal.
    state.position = state.position + state.normal * ((h + displacementOffset) * double(W));
    return 1;
}

uint32_t ImageMapShader::CoordinateReads() const
{
    // A camera projection without its camera falls back on the centre of the piece on the screen; a
    // blend shades its shader.
    uint32_t const screen = projectionType == 3 ? vxReadsCorners : 0u;
    return vxReadsTexture | screen | kxBlendReads(blendByShader, blendingShader);
}

uint32_t ImageMapShader::DisplacementReads() const
{
    return CoordinateReads() | InputDisplacementReads();
}

uint32_t ImageMapShader::ShadingReads() const
{
    return CoordinateReads() | InputShadingReads();
}

bool ImageMapShader::LeavesOpaque() const
{
    // The image's alpha and its key colour are the two ways it lets the surface through.
    return InputLeavesOpaque() && (!IsEnabled() || !applyColour || (!alphaAsOpacity && !createTransparency));
}

bool ImageMapShader::HasDisplacement()
{
    return applyDisplacement != 0;
}

bool ImageMapShader::HasShade()
{
    return applyColour != 0;
}
