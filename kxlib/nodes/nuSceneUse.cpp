/*
 * Counts which root scenes are being read and delays the deletion of scenes they refer to.
 * nuRetireScene parks a scene that is in use, and nuEndSceneUse frees the parked ones that no
 * remaining root holds. One mutex guards both lists.
 */
#include "kxlib/nodes/nuSceneUse.h"

#include "vxlib/scene/vxScene.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace
{
struct Uses
{
    std::mutex lock;
    // A root may be used by a render and a preview at once: one entry per use.
    std::vector<vxScene const*> roots;
    std::vector<std::unique_ptr<vxScene>> retired;
};

Uses& TheUses()
{
    static Uses uses;
    return uses;
}

// The caller must hold the lock, which std::mutex does not let one thread take twice.
bool InUseLocked(Uses const& uses, vxScene const* scene)
{
    return std::any_of(uses.roots.begin(), uses.roots.end(),
                       [&](vxScene const* root) { return root->HoldsScene(scene); });
}
} // namespace

void nuBeginSceneUse(vxScene const* root)
{
    if (!root)
        return;
    Uses& uses = TheUses();
    std::lock_guard<std::mutex> hold(uses.lock);
    uses.roots.push_back(root);
}

void nuEndSceneUse(vxScene const* root)
{
    // Declared outside the locked block, so the scenes are destroyed after the lock is released.
    std::vector<std::unique_ptr<vxScene>> freed;
    {
        Uses& uses = TheUses();
        std::lock_guard<std::mutex> hold(uses.lock);
        auto const at = std::find(uses.roots.begin(), uses.roots.end(), root);
        if (at == uses.roots.end())
            return;
        // Removes one entry only: a root begun twice stays in use until its second end.
        uses.roots.erase(at);
        auto const keep = std::stable_partition(uses.retired.begin(), uses.retired.end(),
                                                [&](std::unique_ptr<vxScene> const& s)
                                                { return InUseLocked(uses, s.get()); });
        std::move(keep, uses.retired.end(), std::back_inserter(freed));
        uses.retired.erase(keep, uses.retired.end());
    }
}

bool nuIsSceneInUse(vxScene const* scene)
{
    Uses& uses = TheUses();
    std::lock_guard<std::mutex> hold(uses.lock);
    return scene && InUseLocked(uses, scene);
}

void nuRetireScene(std::unique_ptr<vxScene> scene)
{
    if (!scene)
        return;
    Uses& uses = TheUses();
    std::lock_guard<std::mutex> hold(uses.lock);
    // A scene not in use stays with the parameter, which deletes it after the lock is released.
    if (InUseLocked(uses, scene.get()))
        uses.retired.push_back(std::move(scene));
}
