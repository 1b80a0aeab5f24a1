/*
 * Adds a light at the source centre to each scene and, if asked, a glowing sphere of the same
 * radius. Make builds a new view for the light every time and keeps it in m_views, because the
 * light is given only a pointer. The preview methods work on the same centre, so moving the handle
 * changes the parameter that the next Make reads.
 */
#include "kxlib/nodes/LightSourceMaker.h"

#include "kxlib/nodes/nuAngles.h"

#include "vxlib/core/vxGuiHint.h"
#include "vxlib/scene/vxScene.h"
#include "vxlib/scene/vxSceneRecords.h"
#include "vxlib/scene/vxView.h"

#include <cmath>

LightSourceMaker::LightSourceMaker()
    : nuSceneMaker("source_centre", "rotate"), m_objectShaders({"sphere_geometry_shader", "constant_shader"})
{
    // The hints are filled before the parameters that are given their addresses.
    nuSetHint(radiusHint, 0.0, 1000.0, 2.0, this);
    nuSetHint(strengthHint, 0.0, 1000000.0, 3.321, this);

    Param(sourceCentre, "source_centre", vxVector(0.0, 0.0, 0.0));
    Param(sourceRadius, "source_radius", 0.0, &radiusHint);
    Gui(vxGuiHideFollowing);
    Param(rotate, "rotate", vxVector(0.0, 0.0, 0.0));
    Gui(vxGuiShowFollowing);
    switches.DeclareUpToSoftShadows(*this, strengthHint);
    switches.DeclareFromSamples(*this);
    Param(visibleObject, "visible_object", 0);
    Gui(vxGuiSeparator);
    DeclareImportMotionFileParams();
    DeclareTrue("is_lighting_related");
}

LightSourceMaker::~LightSourceMaker() = default;

long LightSourceMaker::OnCreate()
{
    m_objectShaders.Create();
    return 1;
}

vxPreviewHandler* LightSourceMaker::PreviewHandler()
{
    // The cast selects the preview base of this object, which is a different base from the scene
    // maker.
    return static_cast<nuPreviewHandler*>(this);
}

vxView* LightSourceMaker::LatestView() const
{
    return m_views.empty() ? nullptr : m_views.back().get();
}

long LightSourceMaker::Make(vxScene& scene, Context)
{
    // A negative radius counts as its absolute value for the light and the sphere.
    double const r = std::fabs(sourceRadius);
    vxLight light;
    switches.Apply(light);
    light.SetPos(sourceCentre);
    light.SetRadius(r);
    light.SetSoftShadowRadius(r);
    light.SetIsInfinite(0);
    light.SetNumSoftShadowSamples(int(switches.softShadowSamples));

    // Held on the heap, so the address given to the light stays valid when m_views grows.
    auto view = std::make_unique<vxView>();
    view->Init(sourceCentre, 0.0, 0.0, 0.0, 0, 0, 1.0, 1.0, vxProjectionPerspective);
    light.AttachView(view.get());
    m_views.push_back(std::move(view));
    scene.AddLight(light);

    // Testing the square also catches a radius so small that r * r underflows to zero, which would
    // break the division below.
    if (!visibleObject || !(r * r > 0.0))
        return 1;
    // Comes to strength / (2 * r * r): strength 8 at radius 2 gives 1. A larger sphere is
    // therefore dimmer per area.
    double const k = (kNuPi / 2.0) / (r * (r * kNuPi)) * switches.strength;
    return nuAddShinySphere(scene, m_objectShaders, sourceCentre, r, switches.colour * k, this);
}

vxBoundingBox LightSourceMaker::BoundingBoxL()
{
    vxVector const r(sourceRadius, sourceRadius, sourceRadius);
    return vxBoundingBox(sourceCentre - r, sourceCentre + r);
}

vxVector LightSourceMaker::HandlePositionL()
{
    return sourceCentre;
}

void LightSourceMaker::MoveHandlePositionT(vxVector const& move, vxBase* who)
{
    // Goes through SetParam, with the caller's who passed on, rather than writing the field
    // directly.
    SetParam("source_centre", sourceCentre + move, who);
}

bool LightSourceMaker::IsPreviewEnabled()
{
    return IsEnabled() != 0;
}
