/*
 * Tests a ray against items listed in the nodes of an octree. The walk goes depth first and hands
 * the same ray and hit down by reference, so a ray ended at one accepted hit makes later box and
 * item tests work on the shorter ray. A stamp per item, holding the last ray id, keeps an item
 * listed in several nodes from being tested again.
 */
#include "vxlib/render/vxSceneItemProvider.h"

#include "vxlib/core/vxBoundingBox.h"

#include <atomic>
#include <cmath>
#include <vector>

namespace
{
bool IsFinite(vxVector const& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

using ItemList = std::vector<int32_t>;

void FreeItemLists(vxSceneItemProvider::Octree& node)
{
    // The node stores a bare void pointer, so the cast back to ItemList is what lets the vector's
    // destructor run; deleting null is harmless.
    delete static_cast<ItemList*>(node.Value());
    node.Value() = nullptr;
    for (int k = 0; k < 8; ++k)
        if (vxSceneItemProvider::Octree* child = node.Branch(k))
            FreeItemLists(*child);
}
} // namespace

bool vxAcceptItemHit(vxIntersection const& work, vxRay& ray, vxIntersection& hit)
{
    if (!std::isfinite(work.t) || !IsFinite(work.point))
        return false;
    // Copied before the check below, which reads kind and anyHit from the new hit rather than from
    // the caller's earlier one.
    hit = work;
    if (!vxStopsAtFirstHit(hit))
        ray.EndAt(hit.point);
    return true;
}

vxSceneItemProvider::vxSceneItemProvider(vxScene* sceneOf)
    : scene(sceneOf), octree(std::make_unique<Octree>())
{
}

vxSceneItemProvider::~vxSceneItemProvider()
{
    // Must run while the nodes still exist: the octree member is destroyed only after this body.
    FreeItemLists(*octree);
}

void vxSceneItemProvider::Build(vxAcceleratorClient const*) {}

bool vxSceneItemProvider::IntersectRay(vxAcceleratorClient const*, vxRay& ray, vxIntersection& hit,
                                       vxRenderState* state) const
{
    return Walk(*octree, ray, hit, state);
}

bool vxSceneItemProvider::Walk(Octree const& node, vxRay& ray, vxIntersection& hit,
                               vxRenderState* state) const
{
    if (!node.BoundingBox().IntersectRay(ray, nullptr, nullptr))
        return false;
    bool found = false;
    if (auto const* items = static_cast<ItemList const*>(node.Value()))
        for (int32_t item : *items)
        {
            uint32_t* last = LastRayId(item);
            if (!last)
                continue;
            // A lost update between threads only repeats a test.
            std::atomic_ref<uint32_t> const seen(*last);
            if (seen.load(std::memory_order_relaxed) == ray.id)
                continue;
            bool const hitIt = IntersectItem(item, ray, hit, state);
            // Stamped on a miss as well, so a later node listing the item skips it for this ray.
            seen.store(ray.id, std::memory_order_relaxed);
            if (hitIt)
            {
                found = true;
                // Looked at only after a hit, since until then the caller's hit may hold older
                // contents.
                if (vxStopsAtFirstHit(hit))
                    return true;
            }
        }
    static constexpr int kOrder[8] = {0, 2, 4, 6, 1, 3, 5, 7};
    for (int k : kOrder)
        if (Octree const* child = node.Branch(k))
            if (Walk(*child, ray, hit, state))
            {
                found = true;
                if (vxStopsAtFirstHit(hit))
                    return true;
            }
    return found;
}
