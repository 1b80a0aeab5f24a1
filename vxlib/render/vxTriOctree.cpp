/*
 * Presents a scene's triangles to the accelerator as numbered items, giving their boxes, centres
 * and extents and testing rays against them. Nearly everything goes through Tri, which turns an
 * item into the scene's triangle, and Corners, which fetches its three points afresh at each call;
 * no geometry is kept here. IntersectItem hands the test to the render state if there is one and
 * otherwise tests the flat triangle itself.
 */
#include "vxlib/render/vxTriOctree.h"

#include "vxlib/core/vxGeometry.h"
#include "vxlib/render/vxRenderState.h"
#include "vxlib/scene/vxScene.h"

#include <algorithm>
#include <cmath>

vxTriOctree::vxTriOctree(vxScene* sceneOf) : vxSceneItemProvider(sceneOf) {}

vxTri* vxTriOctree::Tri(int item) const
{
    // Negative items are refused before the cast, which would wrap: -1 would come out as handle 0.
    return scene && item >= 0 ? scene->GetPTri(static_cast<uint32_t>(item) + 1) : nullptr;
}

uint32_t* vxTriOctree::LastRayId(int32_t item) const
{
    vxTri* tri = Tri(item);
    return tri ? &tri->lastRayId : nullptr;
}

bool vxTriOctree::Corners(int item, vxVector p[3]) const
{
    vxTri const* tri = Tri(item);
    if (!tri)
    {
        // The box and extent methods ignore the result, so an item without a triangle counts as a
        // point at the origin rather than as uninitialised numbers.
        std::fill(p, p + 3, vxVector(0.0, 0.0, 0.0));
        return false;
    }
    return scene->GetPointVecs(*tri, p, false) == 3;
}

int vxTriOctree::NumItems() const
{
    return scene ? scene->NumTris() : 0;
}

vxBoundingBox vxTriOctree::ItemBoundingBox(int item) const
{
    vxVector p[3];
    Corners(item, p);
    vxBoundingBox box(p[0]);
    box.Union(p[1]).Union(p[2]);
    vxTri const* tri = Tri(item);
    vxMaterial const* material = tri ? scene->GetPTriMaterial(*tri) : nullptr;
    if (material && scene->AllowsTriSubdivision() && material->DisplacementTolerance() > 0.0f)
    {
        // For corners (0,0,0), (3,0,0) and (0,4,0) the longest edge is 5, so the box (0,0,0) to
        // (3,4,0) becomes (-5,-5,-5) to (8,9,5). ItemMin and ItemMax still give 0 and 3 along x.
        double const edge = std::sqrt(
            std::max({(p[1] - p[0]).LengthSq(), (p[2] - p[1]).LengthSq(), (p[0] - p[2]).LengthSq()}));
        vxVector const grow(edge, edge, edge);
        box = vxBoundingBox(box.min - grow, box.max + grow);
    }
    return box;
}

double vxTriOctree::ItemCentre(int item, int axis) const
{
    vxVector p[3];
    Corners(item, p);
    return (p[0](axis) + p[1](axis) + p[2](axis)) / 3.0;
}

double vxTriOctree::ItemMin(int item, int axis) const
{
    vxVector p[3];
    Corners(item, p);
    return std::min({p[0](axis), p[1](axis), p[2](axis)});
}

double vxTriOctree::ItemMax(int item, int axis) const
{
    vxVector p[3];
    Corners(item, p);
    return std::max({p[0](axis), p[1](axis), p[2](axis)});
}

void vxTriOctree::ItemExtents(int item, double centre[3], double min[3], double max[3]) const
{
    vxVector p[3];
    Corners(item, p);
    for (int axis = 0; axis < 3; ++axis)
    {
        centre[axis] = (p[0](axis) + p[1](axis) + p[2](axis)) / 3.0;
        min[axis] = std::min({p[0](axis), p[1](axis), p[2](axis)});
        max[axis] = std::max({p[0](axis), p[1](axis), p[2](axis)});
    }
}

void vxTriOctree::PrefetchItem(int item) const
{
    // A hint to fetch for reading (0) and to keep in all cache levels (3); it changes no result.
    if (vxTri const* tri = Tri(item))
        __builtin_prefetch(tri, 0, 3);
}

bool vxTriOctree::IntersectItem(int item, vxRay& ray, vxIntersection& hit, vxRenderState* state) const
{
    if (state)
        return item >= 0 && state->IntersectRayTri(static_cast<unsigned long>(item) + 1, hit.kind, ray, scene,
                                                   hit, hit.giRay != 0);
    // Without a render state there is nothing to displace or shade: the plain triangle.
    vxVector p[3];
    if (!Corners(item, p))
        return false;
    // The test writes to a copy, so a miss leaves the caller's hit as it was.
    vxIntersection work = hit;
    if (!vxIntersectRayTri(ray, p, work))
        return false;
    work.renderTri = nullptr;
    work.triIndex = static_cast<unsigned long>(item) + 1;
    work.scene = scene;
    return vxAcceptItemHit(work, ray, hit);
}
