/*
 * Answers box, ray id and hit queries about a scene's particles by looking the particle up afresh
 * on each call, so no copy here can go stale when a particle changes.
 */
#include "vxlib/render/vxParticleOctree.h"

#include "vxlib/render/vxRenderState.h"
#include "vxlib/scene/vxParticleInflator.h"
#include "vxlib/scene/vxScene.h"

vxParticleOctree::vxParticleOctree(vxScene* sceneOf) : vxSceneItemProvider(sceneOf) {}

vxParticle* vxParticleOctree::Particle(int item) const
{
    // The sign is tested before the cast: -1 would become 4294967295, and adding 1 would wrap it
    // to handle 0.
    return scene && item >= 0 ? scene->GetPParticle(static_cast<uint32_t>(item) + 1) : nullptr;
}

uint32_t* vxParticleOctree::LastRayId(int32_t item) const
{
    vxParticle* particle = Particle(item);
    // Points into the particle itself, so it is usable only while that particle stays in place.
    return particle ? &particle->ignoreRayId : nullptr;
}

int vxParticleOctree::NumItems() const
{
    return scene ? scene->NumParticles() : 0;
}

vxBoundingBox vxParticleOctree::ItemBoundingBox(int item) const
{
    vxParticle* particle = Particle(item);
    if (!particle)
        return vxBoundingBox();
    if (!particle->inflator)
        return vxBoundingBox(vxVector(particle->position));
    return particle->inflator->ParticleBoundingBox(*particle);
}

double vxParticleOctree::ItemCentre(int item, int axis) const
{
    // One box serves both ends; asking for three axes works the box out three times.
    vxBoundingBox const box = ItemBoundingBox(item);
    return (box.min(axis) + box.max(axis)) * 0.5;
}

double vxParticleOctree::ItemMin(int item, int axis) const
{
    return ItemBoundingBox(item).min(axis);
}

double vxParticleOctree::ItemMax(int item, int axis) const
{
    return ItemBoundingBox(item).max(axis);
}

bool vxParticleOctree::IntersectItem(int item, vxRay& ray, vxIntersection& hit, vxRenderState* state) const
{
    vxParticle* particle = Particle(item);
    // The caller must set hit.kind beforehand.
    return particle && state && state->IntersectRayParticle(particle, hit.kind, ray, hit);
}
