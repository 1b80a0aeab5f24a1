/*
 * Turns a heading and an elevation into an infinite light and, on request, a bright sphere that
 * shows as the sun's disc. Make takes the unit vector from SunDirection, places the light's view
 * and the disc along it from the main camera's position, and keeps the view alive in m_views. The
 * preview side works in the other direction: Transform puts the handle out at the disc's distance,
 * and a moved handle is converted back into the two angles.
 */
#include "kxlib/nodes/SunlightMaker.h"

#include "kxlib/nodes/nuAngles.h"

#include "vxlib/core/vxGuiHint.h"
#include "vxlib/render/vxRender.h"
#include "vxlib/scene/vxScene.h"
#include "vxlib/scene/vxSceneRecords.h"
#include "vxlib/scene/vxView.h"

#include <cmath>

namespace
{
// Far enough out that the light's view and the disc sit beyond any terrain.
constexpr double kViewDistance = 1e9;
constexpr double kDiscDistance = 1e8;
constexpr double kLargestDiscDiameter = 179.9999;

} // namespace

SunlightMaker::SunlightMaker() : m_discShaders({"sphere_geometry_shader", "constant_shader"})
{
    nuSetHint(headingHint, 0.0, 360.0, 1.0, this);
    nuSetHint(elevationHint, -90.0, 90.0, 1.0, this);
    nuSetHint(strengthHint, 0.0, 100.0, 3.321, this);
    nuSetHint(diameterHint, 0.0, 180.0, 3.321, this);

    Param(heading, "heading", -60.0, &headingHint);
    Param(elevation, "elevation", 25.0, &elevationHint);
    switches.DeclareUpToSoftShadows(*this, strengthHint);
    Param(softShadowDiameter, "soft_shadow_diameter", 0.5, &diameterHint);
    switches.DeclareFromSamples(*this);
    Param(visibleDisc, "visible_disc", 0);
    Param(angularDiameter, "angular_diameter", 0.5, &diameterHint);
    DeclareTrue("is_lighting_related");
}

SunlightMaker::~SunlightMaker() = default;

long SunlightMaker::OnCreate()
{
    m_discShaders.Create();
    return 1;
}

vxPreviewHandler* SunlightMaker::PreviewHandler()
{
    return static_cast<nuPreviewHandler*>(this);
}

long SunlightMaker::SetParamFromString(char const* name, vxString const& value, vxBase* who)
{
    if (name && vxString(name) == "color")
        return SetParamFromString("colour", value, who);
    return vxBase::SetParamFromString(name, value, who);
}

// Heading 0 points along +z and heading 90 along +x, while elevation lifts towards +y. The
// defaults of -60 and 25 degrees give about (-0.785, 0.423, 0.453).
vxVector SunlightMaker::SunDirection() const
{
    double const h = nuRadians(heading);
    double const e = nuRadians(elevation);
    vxVector const d(std::sin(h) * std::cos(e), std::sin(e), std::cos(h) * std::cos(e));
    return d * vxGuardedReciprocal(d.Length());
}

vxView* SunlightMaker::LatestView() const
{
    return m_views.empty() ? nullptr : m_views.back().get();
}

long SunlightMaker::Make(vxScene& scene, Context)
{
    vxVector c(0.0, 0.0, 0.0);
    if (vxRender* render = scene.PRender(); render && render->PMainView())
        c = render->PMainView()->Pos();
    vxVector const d = SunDirection();

    vxLight light;
    switches.Apply(light);
    light.SetAngularRadiusInRadians(std::fabs(angularDiameter * 0.5) * kNuPi / 180.0);
    light.SetDir(d);
    light.SetIsInfinite(1);
    if (switches.softShadows)
    {
        light.SetSoftShadowAngularRadiusInRadians(std::fabs(0.5 * softShadowDiameter) * kNuPi / 180.0);
        light.SetNumSoftShadowSamples(int(switches.softShadowSamples));
    }
    else
    {
        light.SetSoftShadowAngularRadiusInRadians(0.0);
        light.SetNumSoftShadowSamples(1);
    }

    double const h = nuRadians(heading);
    double const e = nuRadians(elevation);
    auto view = std::make_unique<vxView>();
    // The view looks back along the sun's direction: turning the heading by half a circle and
    // negating the elevation yields -d.
    view->Init(c + d * kViewDistance, h - kNuPi, -e, 0.0, 0, 0, 1.0, 1.0, vxProjectionPerspective);
    light.AttachView(view.get());
    // The light was given a raw pointer. Moving the unique_ptr hands over ownership without moving
    // the view, so that pointer stays valid.
    m_views.push_back(std::move(view));
    scene.AddLight(light);

    // The light is already in the scene, so leaving out the disc is still a success. Refusing a
    // diameter of 0 also keeps s, a divisor below, above zero.
    if (!visibleDisc || !(angularDiameter > 0.0))
        return 1;
    // Below 180 degrees the sine of the half angle stays under 1, so the sphere's radius remains
    // smaller than its distance and the camera stays outside it.
    double const diameter = angularDiameter <= kLargestDiscDiameter ? angularDiameter : kLargestDiscDiameter;
    double const s = std::sin(std::fabs(diameter * kNuPi / 180.0) * 0.5);
    // Brightness grows as the disc shrinks, by 0.5 / (s * s). For 0.5 degrees s is about 0.00436,
    // so the sphere's radius is about 436,000 and k about 26,263 times the strength.
    double const k = (kNuPi / 2.0) / (kNuPi * s * s) * switches.strength;
    return nuAddShinySphere(scene, m_discShaders, c + d * kDiscDistance, kDiscDistance * s,
                            switches.colour * k, this);
}

vxTransform<double> SunlightMaker::Transform()
{
    return vxRotate(nuRadians(heading), vxVector(0.0, 1.0, 0.0)) *
           vxRotate(-elevation * kNuPi / 180.0, vxVector(1.0, 0.0, 0.0)) *
           vxTranslate(vxVector(0.0, 0.0, kDiscDistance));
}

vxBoundingBox SunlightMaker::BoundingBoxL()
{
    return vxBoundingBox(vxVector(0.0, 0.0, 0.0), vxVector(0.0, 0.0, 0.0));
}

vxVector SunlightMaker::HandlePositionL()
{
    return vxVector(0.0, 0.0, 0.0);
}

void SunlightMaker::MoveHandlePositionT(vxVector const& move, vxBase* who)
{
    // Computed once, before either angle is set, because Transform reads both. Only the direction
    // of v matters afterwards, and the angles come back wrapped: a heading of -60 is stored as
    // 300.
    vxVector const v = Transform().Point(HandlePositionL()) + move;
    SetParam("heading", nuHeadingOf(v) * kNuDegreesPerRadian, who);
    SetParam("elevation", nuWrappedElevationOf(v) * kNuDegreesPerRadian, who);
}

bool SunlightMaker::IsPreviewEnabled()
{
    return IsEnabled() != 0;
}
