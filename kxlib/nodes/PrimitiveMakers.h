#pragma once

#include "kxlib/nodes/nuSceneMaker.h"
#include "kxlib/nodes/nuSceneShaders.h"
#include "kxlib/preview/nuPreviewHandler.h"

#include "vxlib/core/vxFile.h"
#include "vxlib/core/vxHints.h"
#include "vxlib/scene/vxMaterial.h"
#include "vxlib/scene/vxSceneMaker.h"

// What the plane, the disc and the sphere share: one material whose surface shader the user links,
// with a displacement tolerance, and a default shader made for them when the user creates them.
struct nuPrimitiveSurface
{
    // Declares "surface_shader" and "displacement_tolerance" on node.
    void DeclareShaderLink(vxBase& node);
    void DeclareTolerance(vxBase& node);
    // Makes a "default_shader" child and links it.
    void LinkDefaultShader(vxBase& node);
    vxMaterial Material(vxBase const& node, vxShader* geometry) const;

    vxDoubleHint displacementHint;
    vxShaderLink surfaceShader;
    double displacementTolerance = 1.0;
};

// A parallelogram of two triangles centred on "center".
class PlaneMaker : public vxSceneMaker
{
public:
    PlaneMaker();
    ~PlaneMaker() override;
    long OnFirstCreate() override;
    // 0, adding nothing, for lengths that are not above 0.
    long Make(vxScene& scene, Context context) override;

    vxVector center;
    double lengthA;
    double lengthB;
    vxVector edgeVectorA;
    vxVector edgeVectorB;
    nuPrimitiveSurface surface;
};

// A ring of "divisions" quads about "axis", a full disc when the inner radius is 0.
class DiscMaker : public vxSceneMaker
{
public:
    DiscMaker();
    ~DiscMaker() override;
    long OnFirstCreate() override;
    // 0, adding nothing, for a radius that is not above 0, a negative inner radius, or divisions that
    // are not 1 or more.
    long Make(vxScene& scene, Context context) override;

    vxVector center;
    double radius;
    double innerRadius;
    vxVector axis;
    long divisions;
    nuPrimitiveSurface surface;
};

// A coarse polygon sphere that the "sphere_geometry_shader" displaces into the exact sphere.
class SphereMaker : public nuSceneMaker, public nuPreviewHandler
{
public:
    SphereMaker();
    ~SphereMaker() override;
    long OnCreate() override;
    long OnFirstCreate() override;
    vxPreviewHandler* PreviewHandler() override;
    using vxBase::SetParamFromString;
    // Older projects name the centre "center".
    long SetParamFromString(char const* name, vxString const& value, vxBase* who) override;
    // 0, adding nothing, for a radius that is not above 0.
    long Make(vxScene& scene, Context context) override;

    vxBoundingBox BoundingBoxL() override;
    vxVector HandlePositionL() override;
    void MoveHandlePositionT(vxVector const& move, vxBase* who) override;
    bool IsPreviewEnabled() override;

    nuSceneShaders& GeometryShaders() { return m_geometryShaders; }

    unsigned char showBoxInPreview;
    vxVector centre;
    double radius;
    vxVector rotate;
    nuPrimitiveSurface surface;

private:
    nuSceneShaders m_geometryShaders;
};
