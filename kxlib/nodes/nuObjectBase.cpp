/*
 * Holds what scene objects share: placement, visibility, surface settings and the preview box.
 * IsPlacementChange sorts out the changes that need no new surface, and PlaceScene brings
 * transform and visibility up to date on an existing scene. The transform and box kept here answer
 * the preview's queries, and they are refreshed by PlaceScene or TakePlacement and emptied by
 * ClearPlacement.
 */
#include "kxlib/nodes/nuObjectBase.h"

#include "kxlib/nodes/nuSceneUse.h"

#include "vxlib/core/vxGuiHint.h"
#include "vxlib/scene/vxScene.h"
#include "vxlib/scene/vxShader.h"

namespace
{
constexpr double kPi = 3.14159265358979;
}

nuObjectBase::nuObjectBase() : nuSceneMaker("translate", "rotate")
{
    m_populationHint.SetMenuItemText(0, "Individual Object");
    m_populationHint.SetMenuItemText(1, "Member of a Population");
    Param(populationMode, "population_mode", 0L, &m_populationHint);
    Param(showBoxInPreview, "show_b-box_in_preview", 1);
    DeclareVisibilityParams(1, 1, 1);
    Param(doubleSided, "double-sided_surface", 1);
    Gui(vxGuiSameRowShared);
    Param(useSmoothNormals, "use_smooth_normals", 1);
    Gui(vxGuiSameRowShared);
    Param(flipNormals, "flip_normals", 0);
}

nuObjectBase::~nuObjectBase() = default;

// The constructor already names translate and rotate to the base, but those parameters exist only
// once this has run.
void nuObjectBase::DeclareTransformAndShaderTabs(vxString const& shaderDefault)
{
    GuiTab("Transform", "transform_tab");
    Param(translate, "translate", RecommendedStartPosition(10.0));
    Param(rotate, "rotate", vxVector(0.0, 0.0, 0.0));
    Param(scale, "scale", vxVector(1.0, 1.0, 1.0));
    DeclareMotionImportAndAngularTab();
    GuiTab("Surface Shaders", "shaders_tab");
    surfaceShader.SetIsInternal();
    Param(surfaceShader, "surface_shader", shaderDefault);
    Gui(vxGuiNotInTab);
}

vxPreviewHandler* nuObjectBase::PreviewHandler()
{
    return static_cast<nuPreviewHandler*>(this);
}

vxTransform<double> nuObjectBase::Transform()
{
    return m_transform;
}

vxBoundingBox nuObjectBase::BoundingBoxL()
{
    return m_box;
}

// The origin, because the translation is already part of Transform().
vxVector nuObjectBase::HandlePositionL()
{
    return vxVector(0.0, 0.0, 0.0);
}

void nuObjectBase::MoveHandlePositionT(vxVector const& move, vxBase* who)
{
    SetParam("translate", translate + move, who);
}

bool nuObjectBase::IsPreviewEnabled()
{
    return showBoxInPreview && IsEnabled();
}

// Angles go from degrees to radians, and those about x and z change sign: (10, 90, 0) turns by
// -0.1745 about x and 1.5708 about y. The factors do not commute, so another order would place
// objects differently.
vxTransform<double> nuObjectBase::TransformFor(vxVector const& t, vxVector const& r, vxVector const& s)
{
    return vxTranslate(t) * vxRotateY(r.y * kPi / 180.0) * vxRotateX(-r.x * kPi / 180.0) *
           vxRotateZ(-r.z * kPi / 180.0) * vxScale(s.x, s.y, s.z);
}

vxMaterial nuObjectBase::TemplateMaterial() const
{
    // A linked node that is not a shader gives null here.
    vxShader* const shader = dynamic_cast<vxShader*>(NodeByPath(surfaceShader.LinkString()));
    vxMaterial m(nullptr, shader, shader, nullptr, 1.0f, doubleSided, 1, vxString());
    m.SetUseVertexNormals(useSmoothNormals);
    return m;
}

bool nuObjectBase::IsPlacementChange(long index)
{
    void* const storage = ParamPtr(index);
    if (storage == &surfaceShader)
    {
        // The same node means the link itself did not change. The node is also stored, so a new
        // link answers false once and true on the next call.
        vxBase* const linked = surfaceShader.LinkedNode(true);
        bool const same = linked == m_cachedShader;
        m_cachedShader = linked;
        return same;
    }
    static char const* const kPlacement[] = {"name",
                                             "population_mode",
                                             "show_b-box_in_preview",
                                             "visible_to_camera",
                                             "visible_to_other_rays",
                                             "cast_shadows",
                                             "translate",
                                             "rotate",
                                             "scale"};
    vxString const name = ParamName(index);
    for (char const* p : kPlacement)
        if (name == p)
            return true;
    return IsAngularPositionParam(storage);
}

bool nuObjectBase::PlaceScene(vxScene& scene)
{
    // Updated even when the scene is in use: after a false return Transform() is new, while the
    // scene and the box are still the old ones.
    m_transform = TransformFor(translate, rotate, scale);
    if (nuIsSceneInUse(&scene))
        return false;
    scene.SetTransform(m_transform);
    ApplyVisibilityParams(&scene);
    m_box = scene.BoundingBoxR();
    return true;
}

void nuObjectBase::ClearPlacement()
{
    m_box = vxBoundingBox();
    m_transform = vxTransform<double>();
}

// Copies from the scene and not from the parameters, which may have changed since it was placed.
void nuObjectBase::TakePlacement(vxScene const& scene)
{
    m_box = scene.BoundingBoxR();
    m_transform = scene.GetTransform();
}

bool nuObjectBase::AddsInContext(Context context) const
{
    // Individual objects go into every context but InteractivePreview, members of a population
    // only into context 3.
    return context != InteractivePreview && (populationMode == 0 || context == 3);
}

void nuObjectBase::ReportDone()
{
    ReportProgressNoAbort(vxString(""), 1.0f, -1.0f);
}

void nuDropScene(std::unique_ptr<vxScene>& scene)
{
    nuRetireScene(std::move(scene));
    // Leaves the caller's pointer null even if nuRetireScene did not take the scene over.
    scene.reset();
}
