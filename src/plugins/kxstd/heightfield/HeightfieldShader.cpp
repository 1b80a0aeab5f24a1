#include "src/plugins/kxstd/heightfield/HeightfieldShader.h"

#include "src/plugins/kxstd/heightfield/HeightfieldShaderParts.h"

#include "src/plugins/kxstd/surface/SurfaceSupport.h"
#include "src/plugins/kxstd/terrain/TerrainShaderSupport.h"

#include "vxlib/core/vxGuiAction.h"
#include "vxlib/core/vxGuiHint.h"
#include "vxlib/core/vxMessages.h"
#include "vxlib/core/vxNoise.h"
#include "vxlib/render/vxRender.h"
#include "vxlib/render/vxRenderState.h"
#include "vxlib/scene/vxHeightfield.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

namespace
{
constexpr double kDegrees = 180.0 / 3.14159265358979323846;

double GuardedInverse(double l)
{
    if (std::fabs(l) > 1e-12)
        return 1.0 / l;
    return l < 0.0 ? -1e12 : 1e12;
}

double GuardedQuotient(double n, double d)
{
    if (std::fabs(d) > 1e-12)
        return n / d;
    return n / (d < 0.0 ? -1e-12 : 1e-12);
}

// The nearest grid point, its indices clamped so that a point the fractal moved off the grid reads
// the border instead of memory outside it.
double SteppedLookup(vxHeightfield& hf, double x, double y)
{
    double const nx = double(hf.HfXSize()), ny = double(hf.HfYSize());
    double const cx = std::clamp(std::floor(x + 0.5), 0.0, nx);
    double const cy = std::clamp(std::floor(y + 0.5), 0.0, ny);
    // NaN fails both clamps' comparisons and would come through unchanged.
    float const* row = hf.HfScanlineRaw(std::isnan(cy) ? 0 : int(cy));
    return row ? row[std::isnan(cx) ? 0 : long(cx)] : 0.0;
}

// The linear lookup of a point inside the grid, 0 <= x < width - 1 and 0 <= y < height - 1, where the
// chain's own lookup would bound the coordinates and clamp the indices for nothing: the same sum of the
// same four heights, inline at every displaced point.
[[gnu::always_inline]] inline double LinearInside(vxFloatMap const& grid, double x, double y)
{
    double const floorX = std::floor(x), floorY = std::floor(y);
    double const fx = x - floorX, fy = y - floorY;
    unsigned char const* const low = grid.PixelRaw(int(floorX), int(floorY));
    unsigned char const* const high = low + std::ptrdiff_t(grid.Width()) * grid.BytesPerPixel();
    std::ptrdiff_t const step = grid.BytesPerPixel();
    double const z00 = *reinterpret_cast<float const*>(low);
    double const z10 = *reinterpret_cast<float const*>(low + step);
    double const z01 = *reinterpret_cast<float const*>(high);
    double const z11 = *reinterpret_cast<float const*>(high + step);
    return ((1.0 - fy) * z00 + fy * z01) * (1.0 - fx) + ((1.0 - fy) * z10 + fy * z11) * fx;
}

// Every operator succeeds at once, doing nothing, once it is valid; only an invalid heightfield needs
// its lock, which every render thread would otherwise take at every displaced point.
bool Operated(vxHeightfield& hf)
{
    return hf.HfIsValid() || hf.HfOperateTS();
}

struct Planet
{
    vxVector centre{0.0, -6378000.0, 0.0};
    double radius = 6378000.0;
    vx2Vector apex{0.0, 0.0};
};

// The planet the project shades: the project answers "active_shadable_object"; the node counts when it
// has the truth "is_planet".
bool FindPlanet(vxBase& shader, Planet& planet)
{
    vxBase* root = shader.Root();
    auto* active = root ? static_cast<vxBase*>(root->RequestMember("active_shadable_object")) : nullptr;
    if (!active || !active->IsTrue("is_planet"))
        return false;
    active->GetParam("centre", planet.centre, &shader);
    active->GetParam("radius", planet.radius, &shader);
    active->GetParam("lat_long_at_apex", planet.apex, &shader);
    return true;
}
} // namespace

// Apart on its own cache line, as each slot's is written by its own thread when a pass begins.
struct alignas(64) HeightfieldShader::PassLinks
{
    // Render pass ids start at 1: a slot that has found nothing yet matches no pass.
    int inputPass = 0;
    int linksPass = 0;
    vxShader* input = nullptr;
    bool enabled = false;
    vxHeightfield* heightfield = nullptr;
    vxHeightfield* blendHeightfield = nullptr;
    vxShader* blendShader = nullptr;
    vxHeightfieldChain chain;
};

vxHeightfield* kxLinkedHeightfield(vxFile const& link)
{
    vxBase* node = link.LinkedNode(true);
    if (!node)
        return nullptr;
    // Asked at every displaced point. Every heightfield declares the truth when it is made and truths
    // are never taken back, so the cast alone decides; a plain heightfield, the usual kind, needs
    // no search of the class tree.
    if (typeid(*node) == typeid(vxHeightfield))
        return static_cast<vxHeightfield*>(node);
    return dynamic_cast<vxHeightfield*>(node);
}

HeightfieldShader_ViewButton::HeightfieldShader_ViewButton()
{
    label = "View heightfield";
}

void HeightfieldShader_ViewButton::OnClick()
{
    auto* shader = dynamic_cast<HeightfieldShader*>(owner);
    vxHeightfield* hf = shader ? shader->LinkedHeightfield() : nullptr;
    if (!hf)
    {
        vxWarning("No heightfield data!");
        return;
    }
    if (vxBase* root = shader->Root())
        root->RequestMember("open_hf_view");
}

HeightfieldShader::HeightfieldShader() : m_passLinks(new PassLinks[vxMaxThreads()])
{
    // The noise tables are built here, on the main thread, not by the first render thread to warp.
    vxNoiseInit();
    m_hintA.SetParam("max_value", 2.0, this);
    m_hintB.SetParam("max_value", 4.0, this);
    m_methodHint.SetMenuItemText(0, "Stepped");
    m_methodHint.SetMenuItemText(1, "Linear");
    m_methodHint.SetMenuItemText(2, "Cubic");
    m_methodHint.SetMenuItemText(3, "Catmull-Rom *");
    m_methodHint.SetMenuItemText(4, "Over Smooth");

    Gui(vxGuiSeparator);
    Param(heightfield, "heightfield", vxString());
    Gui(vxGuiSize6);
    Gui(vxGuiSize7);
    PushButton(m_viewButton, "view_button");
    Gui(vxGuiSize5);
    Gui(vxGuiSeparator);
    GuiTab("Location", "location_tab");
    Param(flipX, "flip_x", 0);
    kxSurface::GuiRepeat(*this, vxGuiIndent, 4);
    Gui(vxGuiSameRow);
    Param(flipY, "flip_y", 0);
    kxSurface::GuiRepeat(*this, vxGuiOutdent, 4);
    Gui(vxGuiBoolGroupBegin);
    Param(positionCentre, "position_centre", 0);
    kxSurface::GuiRepeat(*this, vxGuiIndent, 4);
    Gui(vxGuiSameRow);
    Param(positionLowerLeft, "position_lower_left", 1);
    kxSurface::GuiRepeat(*this, vxGuiIndent, 4);
    Gui(vxGuiSameRow);
    Param(positionUpperLeft, "position_upper_left", 0);
    Gui(vxGuiBoolGroupEnd);
    kxSurface::GuiRepeat(*this, vxGuiOutdent, 8);
    Param(position, "position", vx2Vector(0.0, 0.0));
    Gui(vxGuiNotInTab);
    GuiTab("Colour", "colour_tab");
    Param(applyColourAndShade, "apply_colour_and_shade", 0);
    Gui(vxGuiIndent);
    Param(diffuseColour, "diffuse_colour", vxFCol(1.0f, 1.0f, 1.0f));
    Gui(vxGuiHideFollowing);
    Param(ambientLightColour, "ambient_light_colour", vxFCol(0.0f, 0.0f, 0.0f));
    Gui(vxGuiShowFollowing);
    Param(shadeByLight, "shade_by_light", 1);
    kxSurface::GuiRepeat(*this, vxGuiIndent, 4);
    Gui(vxGuiSameRow);
    Param(shadeByHeight, "shade_by_height", 0);
    kxSurface::GuiRepeat(*this, vxGuiOutdent, 5);
    Gui(vxGuiNotInTab);
    GuiTab("Displacement", "displacement_tab");
    Param(heightMultiplier, "height_multiplier", 1.0);
    Param(flattenSurfaceFirst, "flatten_surface_first", 1);
    Gui(vxGuiSeparator);
    Param(interpolationMethod, "interpolation_method", 3, &m_methodHint);
    Gui(vxGuiNotInTab);
    HfDeclareFractalAndBlend(*this, m_hintA, m_hintB, 4.0, 1.5);

    DeclareTrue("is_heightfield_related");
    m_previewHandler = new HeightfieldShader_PreviewHandler(this);
    std::vector<vxString> triggers = {"position_centre", "position_lower_left", "position_upper_left"};
    std::vector<vxString> targets = triggers;
    AddGuiAction(triggers, targets, vxGuiActionPresetRadioGroup);
}

HeightfieldShader::~HeightfieldShader()
{
    delete m_previewHandler;
}

long HeightfieldShader::OnCreate()
{
    return 1;
}

long HeightfieldShader::OnFirstCreate()
{
    HfCreateLoadSibling(*this);
    return 1;
}

vxPreviewHandler* HeightfieldShader::PreviewHandler()
{
    return m_previewHandler;
}

void* HeightfieldShader::RequestMember(char const* name)
{
    vxString const what(name ? name : "");
    if (what == vxString("preview_handler"))
        return m_previewHandler;
    if (what == vxString("heightfield"))
        return LinkedHeightfield();
    return nullptr;
}

vxHeightfield* HeightfieldShader::LinkedHeightfield() const
{
    vxHeightfield* hf = kxLinkedHeightfield(heightfield);
    if (!hf || (blendByHeightfield && !kxLinkedHeightfield(blendingHeightfield)))
        return nullptr;
    return hf;
}

bool HeightfieldShader::PlanetCoordinates(vxVector const& p, double const* corners, double nx, double ny,
                                          double& x, double& y)
{
    Planet planet;
    if (!FindPlanet(*this, planet))
        return false;
    vxVector const d = vxVector(p.x - position.x, p.y, p.z - position.y) - planet.centre;
    double const alpha = (90.0 - planet.apex.x) / kDegrees;
    double const beta = -planet.apex.y / kDegrees;
    double const z1 = d.z * std::cos(alpha) - d.y * std::sin(alpha);
    double const y1 = d.z * std::sin(alpha) + d.y * std::cos(alpha);
    double const z2 = z1 * std::cos(beta) - d.x * std::sin(beta);
    double const x2 = z1 * std::sin(beta) + d.x * std::cos(beta);
    double const inv = GuardedInverse(std::sqrt(x2 * x2 + y1 * y1 + z2 * z2));
    double const ux = x2 * inv, uy = std::clamp(y1 * inv, -1.0, 1.0), uz = z2 * inv;
    double const r = std::sqrt(ux * ux + uz * uz);
    double const ir = GuardedInverse(r);
    double const sign = uy < 0.0 ? -1.0 : 1.0;
    double const lat =
        ((1.0 - std::fabs(uy)) * std::asin(uy) + std::fabs(uy) * sign * std::acos(std::min(1.0, r))) *
        kDegrees;
    double lon = std::asin(std::clamp(ux * ir, -1.0, 1.0)) * kDegrees;
    if (uz * ir > 0.0)
        lon = ux * ir > 0.0 ? 180.0 - lon : -180.0 - lon;
    // Corners: NW, NE, SE, SW, each latitude then longitude.
    x = nx * GuardedQuotient(lon - corners[7], corners[5] - corners[7]);
    y = ny * GuardedQuotient(lat - corners[6], corners[0] - corners[6]);
    return true;
}

long HeightfieldShader::LocateOnHeightfield(vxRenderState& state, Location& at)
{
    return Locate(state, InputFor(state), at);
}

[[gnu::always_inline]] inline HeightfieldShader::PassLinks&
HeightfieldShader::InputFor(vxRenderState const& state)
{
    PassLinks& links = m_passLinks[std::clamp(state.thread, 0, int(vxMaxThreads()) - 1)];
    if (links.inputPass != state.renderPassId)
    {
        links.input = InputShader();
        links.enabled = IsEnabled();
        links.inputPass = state.renderPassId;
    }
    return links;
}

bool HeightfieldShader::FindLinks(vxRenderState& state, PassLinks& links)
{
    links.linksPass = 0;
    vxHeightfield* hf = kxLinkedHeightfield(heightfield);
    if (!hf)
        return false;
    vxHeightfield* blendHf = nullptr;
    if (blendByHeightfield && !(blendHf = kxLinkedHeightfield(blendingHeightfield)))
        return false;
    if (!Operated(*hf) || (blendHf && !Operated(*blendHf)))
        return false;
    vxShader* blendShader = nullptr;
    if (blendByShader && !(blendShader = kxLinkedShader(blendingShader)))
        return false;
    links.heightfield = hf;
    links.blendHeightfield = blendHf;
    links.blendShader = blendShader;
    hf->HfChain(links.chain);
    links.linksPass = state.renderPassId;
    return true;
}

[[gnu::always_inline]] inline long HeightfieldShader::Locate(vxRenderState& state, PassLinks& links,
                                                             Location& at)
{
    at.heightfield = nullptr;
    at.x = at.y = at.blend = 0.0;
    vxVector const& p = state.position;
    if (state.normalInGeometry.y < 0.0)
        return 1;
    if (links.linksPass != state.renderPassId && !FindLinks(state, links))
        return 0;
    vxHeightfield* const hf = links.heightfield;
    vxHeightfield* const blendHf = links.blendHeightfield;
    vxShader* const blendShader = links.blendShader;
    vxHeightfieldChain const& chain = links.chain;
    at.heightfield = hf;
    at.chain = &chain;
    double const xs = chain.scale[0], ys = chain.scale[1];
    double const nx = double(chain.xSize), ny = double(chain.ySize);
    if (nx <= 0.0 || ny <= 0.0)
        return 1;
    double x, y;
    if (chain.latLong)
    {
        // Without a planet being shaded the heightfield has no place: nothing is affected.
        if (!PlanetCoordinates(p, chain.corners->values, nx, ny, x, y))
            return 1;
    }
    else
    {
        double a = p.x, b = p.z;
        if (positionCentre || positionLowerLeft || positionUpperLeft)
        {
            if (positionCentre)
            {
                a += nx * xs * 0.5;
                b += ny * ys * 0.5;
            }
            else if (positionUpperLeft)
                b += ny * ys;
            a -= position.x;
            b -= position.y;
        }
        // A scale of 0 places the point at an infinity or nowhere, which the grid's bounds refuse below.
        x = a / xs;
        y = b / ys;
    }
    if (!(x >= 0.0 && y >= 0.0 && x < nx && y < ny))
        return 1;
    if (heightMultiplier == 0.0)
        return 1;
    at.x = x;
    at.y = y;
    // Mostly nothing blends: the sources are gathered only where something does.
    if (!(borderBlending > 0.0) && !blendHf && !blendShader)
    {
        at.blend = 1.0;
        return 1;
    }
    HfBlendSources const from{borderBlending, blendHf, blendShader, fitBlendshaderToThis != 0,
                              invertBlendshader != 0};
    at.blend = HfBlendSome(state, x, y, nx, ny, from);
    return 1;
}

long HeightfieldShader::Displace(vxRenderState& state)
{
    PassLinks& pass = InputFor(state);
    if (pass.input)
        pass.input->Displace(state);
    if (!pass.enabled)
        return 1;
    Location at;
    if (!Locate(state, pass, at))
        return 0;
    if (at.blend == 0.0)
        return 1;
    vxHeightfield& hf = *at.heightfield;
    double x = at.x, y = at.y;
    bool const moved = HfReadPoint(*this, hf, fractalFlowFactor != 0.0 && interpolationMethod > 1, x, y);
    // The lookups of the heightfield's data source are its own, without walking the chain again.
    vxHeightfield const& source = *at.chain->lookup;
    double lookup;
    switch (interpolationMethod)
    {
    case 1:
        // Located, the point lies inside the grid's squares; a flip or the fractal detail can move it onto
        // the far edges or off the grid.
        if (!moved && at.chain->grid)
            lookup = LinearInside(*at.chain->grid, x, y);
        else
            lookup = at.chain->ZLookupLinear(x, y);
        break;
    case 2:
        lookup = source.HfZLookupCubic(x, y, nullptr);
        break;
    case 3:
        lookup = source.HfZLookupCatmullRom(x, y, nullptr);
        break;
    case 4:
        lookup = source.HfZLookupSmooth(x, y, nullptr);
        break;
    default:
        lookup = SteppedLookup(hf, x, y);
        break;
    }
    double const h = heightMultiplier * lookup;
    HfRaise(state, at.chain->scale[2], h, at.blend, flattenSurfaceFirst);
    return 1;
}

uint32_t HeightfieldShader::DisplacementReads() const
{
    // The point and its geometric normal place it on the field; a blend shades its shader.
    uint32_t const blend = kxBlendReads(blendByShader, blendingShader);
    return vxReadsTexture | vxReadsGeometryPosition | InputDisplacementReads() | blend;
}

long HeightfieldShader::Shade(vxRenderState& state)
{
    PassLinks& pass = InputFor(state);
    if (pass.input)
        pass.input->Shade(state);
    if (!pass.enabled || !applyColourAndShade)
        return 1;
    Location at;
    if (!Locate(state, pass, at))
        return 0;
    if (at.blend == 0.0)
        return 1;
    HfCoverColour colour;
    colour.diffuse = diffuseColour;
    colour.ambient = ambientLightColour;
    colour.byLight = shadeByLight;
    colour.byHeight = shadeByHeight;
    HfShadeCovered(state, *at.heightfield, at.x, at.y, float(at.blend), colour);
    return 1;
}

uint32_t HeightfieldShader::ShadingReads() const
{
    // The point and its geometric normal, which every shading is given, place it on the field.
    if (!applyColourAndShade)
        return InputShadingReads();
    return InputShadingReads() | kxBlendReads(blendByShader, blendingShader);
}

bool HeightfieldShader::HasDisplacement()
{
    return true;
}

bool HeightfieldShader::HasShade()
{
    return applyColourAndShade && (shadeByLight || shadeByHeight);
}

vxBoundingBox HeightfieldShader::PreviewBoundingBox()
{
    vxBoundingBox none(vxVector(0.0, 0.0, 0.0), vxVector(0.0, 0.0, 0.0));
    vxHeightfield* hf = LinkedHeightfield();
    if (!hf || !hf->HfOperateTS())
        return none;
    if (blendByHeightfield && !kxLinkedHeightfield(blendingHeightfield)->HfOperateTS())
        return none;
    double const w = hf->HfScaledXSize(), h = hf->HfScaledYSize(), m = heightMultiplier;
    double const low = hf->HfMinHeight() * m, high = hf->HfMaxHeight() * m;
    vxLatLongCorners corners;
    if (!hf->HfLatLongCorners(&corners))
    {
        double ox = 0.0, oz = 0.0;
        if (positionCentre)
            ox = position.x - w / 2, oz = position.y - h / 2;
        else if (positionUpperLeft)
            ox = position.x, oz = position.y - h;
        else if (positionLowerLeft)
            ox = position.x, oz = position.y;
        return vxBoundingBox(vxVector(ox, low, oz), vxVector(ox + w, high, oz + h));
    }
    Planet planet;
    bool const found = FindPlanet(*this, planet);
    vxVector pts[4];
    for (int i = 0; i < 4; ++i)
    {
        if (!found)
        {
            pts[i] = vxVector(position.x, 0.0, position.y);
            continue;
        }
        double const a = corners.values[2 * i] / kDegrees, o = corners.values[2 * i + 1] / kDegrees;
        double const r = planet.radius;
        double x = r * std::sin(o) * std::cos(a), y = r * std::sin(a), z = -r * std::cos(o) * std::cos(a);
        double const al = planet.apex.y / kDegrees;
        double const x1 = x * std::cos(al) + z * std::sin(al), z1 = z * std::cos(al) - x * std::sin(al);
        double const b = (planet.apex.x - 90.0) / kDegrees;
        double const y2 = z1 * std::sin(b) + y * std::cos(b), z2 = z1 * std::cos(b) - y * std::sin(b);
        pts[i] = vxVector(x1, y2, z2) + planet.centre + vxVector(position.x, 0.0, position.y);
    }
    vxBoundingBox box(pts[0]);
    for (int i = 1; i < 4; ++i)
        box.Union(pts[i]);
    box.min.y += low;
    box.max.y += high;
    return box;
}

vxVector HeightfieldShader::PreviewHandlePosition()
{
    vxBoundingBox const box = PreviewBoundingBox();
    return (box.min + box.max) * 0.5;
}
