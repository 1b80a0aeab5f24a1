#pragma once

#include "vxlib/core/vxIntersection.h"
#include "vxlib/core/vxRay.h"
#include "vxlib/render/vxAccelerator.h"
#include "vxlib/render/vxLRUOctree.h"

#include <cstdint>
#include <memory>

class vxScene;

// An opacity ray (positive odd kind) that may stop at any hit.
inline bool vxStopsAtFirstHit(vxIntersection const& hit)
{
    return hit.kind > 0 && hit.kind % 2 == 1 && hit.anyHit;
}

// Takes a provider's trial hit when it is finite (broken geometry can yield NaN points) and ends the
// ray there unless an any-hit opacity ray may stop at it; false when refused.
bool vxAcceptItemHit(vxIntersection const& work, vxRay& ray, vxIntersection& hit);

// What the scene's triangle and particle providers share. Item i is the scene element of handle i + 1.
// As an accelerator of its own a provider walks an octree whose nodes hold lists of item numbers;
// nothing fills it, so the providers serve as the item lists of a vxBIH. The scene is not owned and
// must outlive the provider.
class vxSceneItemProvider : public vxAccelerator, public vxAcceleratorClient
{
public:
    // Each node's value is null or a std::vector<int32_t> of item numbers, owned by the provider.
    using Octree = vxLRUOctree<void*>;

    explicit vxSceneItemProvider(vxScene* scene);
    // Frees the item list of every node, then the octree.
    ~vxSceneItemProvider() override;
    vxSceneItemProvider(vxSceneItemProvider const&) = delete;
    vxSceneItemProvider& operator=(vxSceneItemProvider const&) = delete;

    // Nothing to build: the octree stays as it is.
    void Build(vxAcceleratorClient const* client) override;
    // Visits the nodes the ray meets, children in the order 0, 2, 4, 6, 1, 3, 5, 7, and tries their
    // items, each once per ray id; an any-hit opacity ray stops at its first hit.
    bool IntersectRay(vxAcceleratorClient const* client, vxRay& ray, vxIntersection& hit,
                      vxRenderState* state) const override;

protected:
    // The element's record of the last ray id tested against it; null for an item that names none.
    // Render threads share these, so they are read and written through atomic references only.
    virtual uint32_t* LastRayId(int32_t item) const = 0;

    vxScene* scene;

private:
    bool Walk(Octree const& node, vxRay& ray, vxIntersection& hit, vxRenderState* state) const;

    std::unique_ptr<Octree> octree;
};
