#pragma once

#include "vxlib/render/vxSceneItemProvider.h"

struct vxTri;

// A scene's triangles as accelerator items, in the scene's own coordinates: item i is the triangle of
// handle i + 1.
class vxTriOctree : public vxSceneItemProvider
{
public:
    explicit vxTriOctree(vxScene* scene);

    int NumItems() const override;
    // The box of the corners; a triangle that may be displaced (a subdividing scene and a material
    // with a positive displacement tolerance) grows by its longest edge on every side.
    vxBoundingBox ItemBoundingBox(int item) const override;
    double ItemCentre(int item, int axis) const override;
    // The corners' own extent, never grown.
    double ItemMin(int item, int axis) const override;
    double ItemMax(int item, int axis) const override;
    // All nine from one look at the corners.
    void ItemExtents(int item, double centre[3], double min[3], double max[3]) const override;
    // The render state's triangle test, with the ray kind and GI flag taken from hit. Without a state,
    // the plain triangle: a hit records the handle and the scene, has no micro-triangle, and ends the
    // ray unless an any-hit opacity ray may stop there. Non-finite hits are refused either way.
    bool IntersectItem(int item, vxRay& ray, vxIntersection& hit, vxRenderState* state) const override;
    // Asks memory for the triangle's record.
    void PrefetchItem(int item) const override;

protected:
    uint32_t* LastRayId(int32_t item) const override;

private:
    vxTri* Tri(int item) const;
    // False for an item that names no triangle or a triangle with a corner that names no point.
    bool Corners(int item, vxVector p[3]) const;
};
