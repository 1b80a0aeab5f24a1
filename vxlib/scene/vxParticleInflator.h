#pragma once

#include "vxlib/core/vxBoundingBox.h"

class vxRay;
class vxRenderState;
struct vxIntersection;
struct vxParticle;

// Turns one particle into geometry while the renderer works. Several render threads call one
// inflator at once, each with its own render state; any state the inflator shares needs its own lock.
class vxParticleInflator
{
public:
    vxParticleInflator();
    virtual ~vxParticleInflator();

    // The world box of everything the particle can turn into.
    virtual vxBoundingBox ParticleBoundingBox(vxParticle& particle) = 0;
    // Pushes the particle's triangles into the state; non-zero while more remain. progress is the
    // inflator's own counter for this particle: 0 at the first call, and reset once the particle is done.
    virtual long InflateMore(vxRenderState& state, vxParticle& particle, long& progress) = 0;
    // True when the ray hits the particle's geometry, with hit filled.
    virtual bool IntersectRay(int kind, vxRay const& ray, vxRenderState& state, vxParticle& particle,
                              vxIntersection& hit) = 0;
};
