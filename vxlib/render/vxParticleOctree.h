#pragma once

#include "vxlib/render/vxSceneItemProvider.h"

struct vxParticle;

// A scene's particles as accelerator items, bounded by what their inflators can turn them into: item i
// is the particle of handle i + 1.
class vxParticleOctree : public vxSceneItemProvider
{
public:
    explicit vxParticleOctree(vxScene* scene);

    int NumItems() const override;
    // The inflator's box; a particle without an inflator is a point.
    vxBoundingBox ItemBoundingBox(int item) const override;
    double ItemCentre(int item, int axis) const override;
    double ItemMin(int item, int axis) const override;
    double ItemMax(int item, int axis) const override;
    // The render state's particle test, with the ray kind taken from hit; the inflator needs the
    // state: none, no hit.
    bool IntersectItem(int item, vxRay& ray, vxIntersection& hit, vxRenderState* state) const override;

protected:
    uint32_t* LastRayId(int32_t item) const override;

private:
    vxParticle* Particle(int item) const;
};
