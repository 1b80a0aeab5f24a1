/*
 * Builds a plane, a disc and a sphere as polygon geometry in a scene. Each maker declares its
 * parameters in the constructor, links a default shader when first created, and in Make checks its
 * sizes before opening a group, so a refused size leaves the scene unchanged. The three share
 * nuPrimitiveSurface for the material and AddInGroup for the order of group, visibility and
 * geometry. The sphere also keeps a set of geometry shaders, created in OnCreate and used in Make,
 * and offers a preview box and a handle that moves its centre.
 */
#include "kxlib/nodes/PrimitiveMakers.h"

#include "vxlib/core/vxGuiHint.h"
#include "vxlib/core/vxMessages.h"
#include "vxlib/scene/vxScene.h"
#include "vxlib/scene/vxShader.h"

#include <climits>

namespace
{
// Opens the maker's group, gives it the maker's visibility, adds the geometry and closes the group.
template <class Visibility, class Add> long AddInGroup(vxScene& scene, Visibility visibility, Add add)
{
    int const group = scene.BeginGroup();
    if (group == 0)
        return 0;
    visibility(scene.GetPGroup(group)->Scene());
    // The result is held back instead of returned at once, because EndGroup has to match
    // BeginGroup whether or not the add succeeds.
    long const added = add() ? 1 : 0;
    scene.EndGroup();
    return added;
}

// Keeps the direction of v and gives it the wanted length: (3, 4, 0) with length 10 measures 5, is
// multiplied by 2 and becomes (6, 8, 0). The floor of 1e-12 avoids a division by zero; a zero
// vector stays zero.
vxVector Scaled(vxVector const& v, double length)
{
    double const l = v.Length();
    return v * (length / (l <= 1e-12 ? 1e-12 : l));
}
} // namespace

void nuPrimitiveSurface::DeclareShaderLink(vxBase& node)
{
    surfaceShader.SetIsInternal();
    node.Param(surfaceShader, "surface_shader", vxString("Surface1"));
}

void nuPrimitiveSurface::DeclareTolerance(vxBase& node)
{
    displacementHint.SetParam("max_value", 2.0, &node);
    node.Param(displacementTolerance, "displacement_tolerance", 1.0, &displacementHint);
}

void nuPrimitiveSurface::LinkDefaultShader(vxBase& node)
{
    // The link is set to the name read back from the new child. If no child is made, the link
    // keeps the value it has.
    if (vxBase* const shader = node.CreateChild("default_shader"))
        node.SetParam("surface_shader", shader->Name(), &node);
}

vxMaterial nuPrimitiveSurface::Material(vxBase const& node, vxShader* geometry) const
{
    // Resolved anew at each call, so a changed link takes effect at the next build. A node that is
    // not a shader gives null.
    vxShader* const shader = dynamic_cast<vxShader*>(node.NodeByPath(surfaceShader.LinkString()));
    return vxMaterial(geometry, shader, shader, nullptr, float(displacementTolerance), 0, 1, vxString());
}

PlaneMaker::PlaneMaker()
{
    DeclareVisibilityParams(1, 1, 1);
    Param(center, "center", vxVector(0.0, 0.0, 0.0));
    Param(lengthA, "length_a", 1.0);
    Param(lengthB, "length_b", 1.0);
    Param(edgeVectorA, "edge_vector_a", vxVector(1.0, 0.0, 0.0));
    Param(edgeVectorB, "edge_vector_b", vxVector(0.0, 0.0, 1.0));
    surface.DeclareShaderLink(*this);
    surface.DeclareTolerance(*this);
}

PlaneMaker::~PlaneMaker() = default;

long PlaneMaker::OnFirstCreate()
{
    surface.LinkDefaultShader(*this);
    return 1;
}

long PlaneMaker::Make(vxScene& scene, Context)
{
    // The negated comparison also refuses NaN, which a test for lengthA <= 0.0 would let through.
    if (!(lengthA > 0.0) || !(lengthB > 0.0))
    {
        vxError(Name() + ": A plane's lengths must be greater than 0.");
        return 0;
    }
    return AddInGroup(
        scene, [&](vxScene* group) { ApplyVisibilityParams(group); },
        [&]
        {
            uint32_t const material = scene.AddMaterial(surface.Material(*this, nullptr));
            vxVector const a = Scaled(edgeVectorA, lengthA);
            vxVector const b = Scaled(edgeVectorB, lengthB);
            // The plane is placed by a corner, so half of each edge is taken off the centre. With
            // the defaults a is (1, 0, 0) and b is (0, 0, 1), which puts the corner at (-0.5, 0,
            // -0.5). A material number of 0 stops the add and makes the build return 0.
            return material && scene.AddPolyPlane(center - a * 0.5 - b * 0.5, a, b, material);
        });
}

DiscMaker::DiscMaker()
{
    DeclareVisibilityParams(1, 1, 1);
    Param(center, "center", vxVector(0.0, 0.0, 0.0));
    Param(radius, "radius", 1.0);
    Param(innerRadius, "inner_radius", 0.0);
    Param(axis, "axis", vxVector(0.0, 1.0, 0.0));
    Param(divisions, "divisions", 64L);
    surface.DeclareShaderLink(*this);
    surface.DeclareTolerance(*this);
}

DiscMaker::~DiscMaker() = default;

long DiscMaker::OnFirstCreate()
{
    surface.LinkDefaultShader(*this);
    return 1;
}

long DiscMaker::Make(vxScene& scene, Context)
{
    if (!(radius > 0.0) || !(innerRadius >= 0.0))
    {
        vxError(Name() + ": A disc's radius must be greater than 0 and its inner radius not below 0.");
        return 0;
    }
    // The upper bound protects the cast to int below, on platforms where long is wider than int.
    if (divisions < 1 || divisions > INT_MAX)
    {
        vxError(Name() + ": A disc needs 1 or more divisions.");
        return 0;
    }
    return AddInGroup(
        scene, [&](vxScene* group) { ApplyVisibilityParams(group); },
        [&]
        {
            uint32_t const material = scene.AddMaterial(surface.Material(*this, nullptr));
            // Only the direction of the axis counts, as its length is divided out: (0, 2, 0)
            // becomes (0, 1, 0).
            vxVector const unit = axis * vxGuardedReciprocal(axis.Length());
            return material &&
                   scene.AddPolyDisc(center, radius, innerRadius, unit, 0.0, int(divisions), material);
        });
}

SphereMaker::SphereMaker() : nuSceneMaker("centre", "rotate"), m_geometryShaders({"sphere_geometry_shader"})
{
    Param(showBoxInPreview, "show_b-box_in_preview", 1);
    DeclareVisibilityParams(1, 1, 1);
    GuiTab("Transform", "transform_tab");
    Param(centre, "centre", vxVector(0.0, 0.0, 0.0));
    Param(radius, "radius", 1.0);
    Gui(vxGuiHideFollowing);
    Param(rotate, "rotate", vxVector(0.0, 0.0, 0.0));
    Gui(vxGuiShowFollowing);
    DeclareMotionImportAndAngularTab();
    GuiTab("Surface Shaders", "shaders_tab");
    surface.DeclareShaderLink(*this);
    Gui(vxGuiSeparator);
    surface.DeclareTolerance(*this);
    Gui(vxGuiNotInTab);
}

SphereMaker::~SphereMaker() = default;

long SphereMaker::OnCreate()
{
    m_geometryShaders.Create();
    return 1;
}

long SphereMaker::OnFirstCreate()
{
    SetParam("centre", RecommendedStartPosition(radius), this);
    surface.LinkDefaultShader(*this);
    return 1;
}

vxPreviewHandler* SphereMaker::PreviewHandler()
{
    return static_cast<nuPreviewHandler*>(this);
}

long SphereMaker::SetParamFromString(char const* name, vxString const& value, vxBase* who)
{
    // The inner call carries "centre", which fails this test, so the name is forwarded once and
    // then reaches the base class.
    if (name && vxString(name) == "center")
        return SetParamFromString("centre", value, who);
    return nuSceneMaker::SetParamFromString(name, value, who);
}

long SphereMaker::Make(vxScene& scene, Context)
{
    if (!(radius > 0.0))
    {
        vxError(Name() + ": A sphere's radius must be greater than 0.");
        return 0;
    }
    return AddInGroup(
        scene, [&](vxScene* group) { ApplyVisibilityParams(group); },
        [&]
        {
            // The set is requested by centre and radius, and the callback writes the same values
            // into fresh shaders, so the geometry shader and the polygons below describe one
            // sphere. Another value written in the callback would have to join this list as well.
            std::vector<vxBase*> const& set =
                m_geometryShaders.ForValues({centre.x, centre.y, centre.z, radius},
                                            [&](std::vector<vxBase*> const& fresh)
                                            {
                                                if (fresh[0])
                                                {
                                                    fresh[0]->SetParam("centre", centre, this);
                                                    fresh[0]->SetParam("radius", radius, this);
                                                }
                                            });
            uint32_t const material = scene.AddMaterial(surface.Material(*this, nuAsShader(set[0])));
            return material && scene.AddPolySphere(centre, radius, 8, 4, material);
        });
}

vxBoundingBox SphereMaker::BoundingBoxL()
{
    // Centre (1, 0, 0) with radius 2 gives the corners (-1, -2, -2) and (3, 2, 2). The rotate
    // parameter plays no part.
    vxVector const r(radius, radius, radius);
    return vxBoundingBox(centre - r, centre + r);
}

vxVector SphereMaker::HandlePositionL()
{
    return centre;
}

void SphereMaker::MoveHandlePositionT(vxVector const& move, vxBase* who)
{
    // Set by name instead of by assignment, so that the change carries who made it.
    SetParam("centre", centre + move, who);
}

bool SphereMaker::IsPreviewEnabled()
{
    return showBoxInPreview && IsEnabled();
}
