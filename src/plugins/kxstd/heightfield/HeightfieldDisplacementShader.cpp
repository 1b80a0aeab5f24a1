/*
 * Places the point being rendered on the grid of a linked heightfield, then either raises the
 * surface by the height read there or colours it. Displace and Shade share one path: the input
 * shader runs first, then LocateOnHeightfield resolves the links, has the fields operate and gives
 * back a grid position and a blend weight. Resolved nodes are cached in members under
 * m_resolveLock and looked up again when their link reports a change. The preview box uses the
 * same cached nodes and the same placement switches, so it matches where points are located.
 */
#include "src/plugins/kxstd/heightfield/HeightfieldDisplacementShader.h"

#include "src/plugins/kxstd/heightfield/HeightfieldShaderParts.h"
#include "src/plugins/kxstd/surface/SurfaceSupport.h"
#include "src/plugins/kxstd/terrain/TerrainShaderSupport.h"

#include "vxlib/core/vxGuiHint.h"
#include "vxlib/core/vxMessages.h"
#include "vxlib/core/vxNoise.h"
#include "vxlib/render/vxRenderState.h"
#include "vxlib/scene/vxHeightfield.h"

HeightfieldDisplacement_ViewButton::HeightfieldDisplacement_ViewButton()
{
    label = "View heightfield";
}

void HeightfieldDisplacement_ViewButton::OnClick()
{
    // The view is opened on the shader itself, linked heightfield or not.
    if (vxBase* root = owner ? owner->Root() : nullptr)
        root->RequestMember("open_hf_view");
}

HeightfieldDisplacementShader::HeightfieldDisplacementShader()
{
    vxWarning(
        "Heightfield displacement shader is a deprecated class which may not work in future versions of "
        "Vellmark.");
    vxWarning("Heightfield displacement shader is not safe for multi-threaded rendering. Use a Heightfield "
              "shader instead.");
    vxNoiseInit();
    m_hintA.SetParam("max_value", 2.0, this);
    m_hintB.SetParam("max_value", 4.0, this);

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
    Param(positionCenter, "position_center", 0);
    kxSurface::GuiRepeat(*this, vxGuiIndent, 4);
    Gui(vxGuiSameRow);
    Param(positionLowerLeft, "position_lower_left", 1);
    kxSurface::GuiRepeat(*this, vxGuiOutdent, 4);
    Param(position, "position", vx2Vector(0.0, 0.0));
    Gui(vxGuiNotInTab);
    GuiTab("Color", "color_tab");
    Param(diffuseColor, "diffuse_color", vxFCol(1.0f, 1.0f, 1.0f));
    Gui(vxGuiHideFollowing);
    Param(ambientLightColor, "ambient_light_color", vxFCol(0.0f, 0.0f, 0.0f));
    Gui(vxGuiShowFollowing);
    Param(shadeByLight, "shade_by_light", 1);
    kxSurface::GuiRepeat(*this, vxGuiIndent, 4);
    Gui(vxGuiSameRow);
    Param(shadeByHeight, "shade_by_height", 0);
    kxSurface::GuiRepeat(*this, vxGuiOutdent, 4);
    Gui(vxGuiNotInTab);
    GuiTab("Displacement", "displacement_tab");
    Param(heightMultiplier, "height_multiplier", 1.0);
    Param(flattenSurfaceFirst, "flatten_surface_first", 1);
    Gui(vxGuiNotInTab);
    HfDeclareFractalAndBlend(*this, m_hintA, m_hintB, 2.0, 1.0);

    DeclareTrue("is_heightfield_related");
    // The shader owns the handler and deletes it in its destructor. RequestMember hands out the
    // bare pointer, so a caller may use it only while the shader lives.
    m_previewHandler = new HeightfieldDisplacement_PreviewHandler(this);
}

HeightfieldDisplacementShader::~HeightfieldDisplacementShader()
{
    delete m_previewHandler;
}

long HeightfieldDisplacementShader::OnCreate()
{
    return 1;
}

long HeightfieldDisplacementShader::OnFirstCreate()
{
    HfCreateLoadSibling(*this);
    return 1;
}

// The two placement switches exclude each other: turning one on turns the other off. A switch that
// goes off fails both tests below, so the two cannot keep setting each other. Both may be off, and
// then position is ignored.
void HeightfieldDisplacementShader::OnParamChanged(long index, vxBase* who)
{
    vxShader::OnParamChanged(index, who);
    vxString const name = ParamName(index);
    unsigned char const off = 0;
    if (name == "position_center" && positionCenter)
        SetParam("position_lower_left", off, this);
    if (name == "position_lower_left" && positionLowerLeft)
        SetParam("position_center", off, this);
}

void* HeightfieldDisplacementShader::RequestMember(char const* name)
{
    // A null name is read as an empty one, since the comparisons below need a string.
    vxString const what(name ? name : "");
    if (what == vxString("preview_handler"))
        return m_previewHandler;
    if (what == vxString("heightfield"))
    {
        // This gives the node found by the last resolve and does not resolve by itself, so it is
        // null until a render or the preview has done so. The lock is needed because Resolved may
        // be replacing the member on another thread.
        std::lock_guard<std::mutex> hold(m_resolveLock);
        return dynamic_cast<vxHeightfield*>(m_heightfield);
    }
    return nullptr;
}

bool HeightfieldDisplacementShader::HasDisplacement()
{
    return true;
}

bool HeightfieldDisplacementShader::HasShade()
{
    return shadeByLight || shadeByHeight;
}

vxBase* HeightfieldDisplacementShader::Resolved(vxFile& link, vxBase*& member, char const* truth)
{
    // The change flag and the cached member must be handled as one step. Otherwise one thread
    // could accept the change while another, seeing no change any more, still returned the old
    // node.
    std::lock_guard<std::mutex> hold(m_resolveLock);
    if (link.HasChanged())
    {
        // The change is accepted before the result is known. A link that names no suitable node
        // therefore leaves null in the member until it changes again, rather than being searched
        // for at every sample.
        link.AcceptChange();
        vxBase* const node = NodeByPath(link.LinkString());
        member = node && node->IsTrue(truth) ? node : nullptr;
    }
    // A node that has gone is let go of: its link no longer holds it.
    if (member && link.LinkedNode(true) != member)
        member = nullptr;
    return member;
}

vxHeightfield* HeightfieldDisplacementShader::ResolvedHeightfield(vxFile& link, vxBase*& member)
{
    return dynamic_cast<vxHeightfield*>(Resolved(link, member, "is_heightfield"));
}

// Returns 0 when a link that is needed does not resolve or a field fails to operate, which callers
// pass on as a failure. Returns 1 with a blend of 0 when the point is simply not affected, so
// callers must test the blend before using x and y.
long HeightfieldDisplacementShader::LocateOnHeightfield(vxRenderState& state, Location& at)
{
    // Clearing the result first gives every early return below a blend of 0.
    at = Location();
    // Points whose geometric normal points downwards are left alone, before any link is looked at.
    if (state.normalInGeometry.y < 0.0)
        return 1;
    vxHeightfield* const hf = ResolvedHeightfield(heightfield, m_heightfield);
    if (!hf)
        return 0;
    vxHeightfield* blendHf = nullptr;
    if (blendByHeightfield && !(blendHf = ResolvedHeightfield(blendingHeightfield, m_blendingHeightfield)))
        return 0;
    // The fields must have operated before their sizes and scales are read below.
    if (!hf->HfOperateTS() || (blendHf && !blendHf->HfOperateTS()))
        return 0;
    at.heightfield = hf;
    vxShader* blendShader = nullptr;
    if (blendByShader &&
        !(blendShader = dynamic_cast<vxShader*>(Resolved(blendingShader, m_blendingShader, "is_shader"))))
        return 0;
    double const xs = hf->HfXScale(), ys = hf->HfYScale();
    double const nx = double(hf->HfXSize()), ny = double(hf->HfYSize());
    if (nx <= 0.0 || ny <= 0.0)
        return 1;
    // World x and z become grid units. With 100 intervals of 10 units, centred at position.x =
    // 200, a point at x = 200 gives a = 200 + 500 - 200 = 500 and then x = 50, the middle of the
    // field. If both switches were on, centring would win.
    double a = state.position.x, b = state.position.z;
    if (positionCenter || positionLowerLeft)
    {
        if (positionCenter)
        {
            a += nx * xs * 0.5;
            b += ny * ys * 0.5;
        }
        a -= position.x;
        // position is a flat pair: its y is the offset along the world's z.
        b -= position.y;
    }
    // Guards the divisions below; a field without spacing covers nothing.
    if (xs == 0.0 || ys == 0.0)
        return 1;
    double const x = a / xs, y = b / ys;
    // Written as a negated range test so that a coordinate that is not a number is turned away
    // too. The far edges are excluded: with nx = 100, x = 100 is already outside. A height
    // multiplier of 0 also ends here, which stops Shade as well as Displace.
    if (!(x >= 0.0 && y >= 0.0 && x < nx && y < ny) || heightMultiplier == 0.0)
        return 1;
    at.x = x;
    at.y = y;
    HfBlendSources const from{borderBlending, blendHf, blendShader, fitBlendshaderToThis != 0,
                              invertBlendshader != 0};
    at.blend = HfBlendAt(state, x, y, nx, ny, from);
    return 1;
}

long HeightfieldDisplacementShader::Displace(vxRenderState& state)
{
    kxDisplaceInput(*this, state);
    if (!IsEnabled())
        return 1;
    Location at;
    if (!LocateOnHeightfield(state, at))
        return 0;
    if (at.blend == 0.0)
        return 1;
    vxHeightfield& hf = *at.heightfield;
    double x = at.x, y = at.y;
    HfReadPoint(*this, hf, fractalFlowFactor != 0.0, x, y);
    double const h = heightMultiplier * hf.HfZLookupSmooth(x, y, nullptr);
    HfRaise(state, hf.HfZScale(), h, at.blend, flattenSurfaceFirst);
    return 1;
}

uint32_t HeightfieldDisplacementShader::DisplacementReads() const
{
    return vxReadsTexture | vxReadsGeometryPosition | InputDisplacementReads() |
           kxBlendReads(blendByShader, blendingShader);
}

uint32_t HeightfieldDisplacementShader::ShadingReads() const
{
    // The point and its geometric normal, which every shading is given, place it on the field.
    return InputShadingReads() | kxBlendReads(blendByShader, blendingShader);
}

long HeightfieldDisplacementShader::Shade(vxRenderState& state)
{
    kxShadeInput(*this, state);
    if (!IsEnabled())
        return 1;
    Location at;
    if (!LocateOnHeightfield(state, at))
        return 0;
    if (at.blend == 0.0)
        return 1;
    HfCoverColour colour;
    colour.diffuse = diffuseColor;
    colour.ambient = ambientLightColor;
    colour.byLight = shadeByLight;
    colour.byHeight = shadeByHeight;
    colour.alwaysLight = true;
    HfShadeCovered(state, *at.heightfield, at.x, at.y, float(at.blend), colour);
    return 1;
}

// Spans the field in world units, placed as in LocateOnHeightfield: a width of 1000 centred at
// position.x = 200 runs from -300 to 700, and a point at -300 maps to grid x = 0. An empty box at
// the origin is returned when the field, or a blending field that is switched on, is not linked or
// cannot operate.
vxBoundingBox HeightfieldDisplacementShader::PreviewBoundingBox()
{
    vxBoundingBox const none(vxVector(0.0, 0.0, 0.0), vxVector(0.0, 0.0, 0.0));
    vxHeightfield* const hf = ResolvedHeightfield(heightfield, m_heightfield);
    if (!hf || !hf->HfOperateTS())
        return none;
    if (blendByHeightfield)
    {
        vxHeightfield* const blendHf = ResolvedHeightfield(blendingHeightfield, m_blendingHeightfield);
        if (!blendHf || !blendHf->HfOperateTS())
            return none;
    }
    double const w = hf->HfScaledXSize(), h = hf->HfScaledYSize();
    double ox = 0.0, oz = 0.0;
    if (positionCenter)
        ox = position.x - w / 2, oz = position.y - h / 2;
    else if (positionLowerLeft)
        ox = position.x, oz = position.y;
    return vxBoundingBox(vxVector(ox, hf->HfMinHeight(), oz), vxVector(ox + w, hf->HfMaxHeight(), oz + h));
}

// The middle of the preview box, which is the origin when there is no field to show.
vxVector HeightfieldDisplacementShader::PreviewHandlePosition()
{
    vxBoundingBox const box = PreviewBoundingBox();
    return (box.min + box.max) * 0.5;
}
