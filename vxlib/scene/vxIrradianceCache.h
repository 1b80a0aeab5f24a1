#pragma once

#include "vxlib/core/vxColor.h"
#include "vxlib/core/vxVector.h"

#include <cstdint>
#include <memory>
#include <mutex>

class vxRenderState;
struct vxIrradianceNewSample;
struct vxIrradianceSample;
struct vxIrradianceSampleList;
template <class T> class vxOctree;

// Sparse samples of expensive light (sky, bounced light) in an octree over a fixed world box. Each
// sample is a sphere of influence with a colour, a direction and a weight; a lookup blends the samples
// whose spheres cover the point.
//
// Threads: every render thread of a render shares one cache. Insertions are serialised by m_lock.
// Lookups take no cache lock: children arrive through the octree's release/acquire publication, a
// node's sample list through a release store into its value slot, and a list's head through an atomic
// store under the list's own lock. A merge rewrites a published sample under a sequence count, so a
// reader sees it wholly before or wholly after. Init and destruction must not overlap any other call.
class vxIrradianceCache
{
public:
    vxIrradianceCache();
    ~vxIrradianceCache();
    vxIrradianceCache(vxIrradianceCache const&) = delete;
    vxIrradianceCache& operator=(vxIrradianceCache const&) = delete;

    // Starts again empty: any samples already stored are freed.
    void Init(vxRenderState* owner, vxVector const& origin, vxVector const& size, bool merge,
              float mergeFactor);

    // Q is the point the light was sampled towards; the sample faces from P to Q. The radius grows with
    // the owner's pixel footprint at P, detail and minRadius. A sample whose radius is not a positive
    // finite value, or whose position is not finite, could never be found and is dropped.
    void AddSample(vxVector const& P, vxVector const& Q, float const normal[3], float const colour[3],
                   double minRadius, double detail);

    // The blend of the samples covering P, without the single brightest one (which would otherwise
    // make sparse estimates speckle). weight receives their summed influence. Q is not used. With a
    // normal, samples facing away from it are ignored; useNormal also weighs the rest by how their
    // normals agree with it.
    vxFCol Lookup(vxVector const& P, vxVector const& Q, vxVector const* normal, bool useNormal,
                  float& weight);

    // During the owner's render's pre pass, new samples wait and go in here, in an order set by their
    // contents alone: merging makes what the cache holds depend on the order samples arrive, and the
    // threads of a pass add theirs in no fixed order. Nothing reads the cache before the final pass.
    void CommitPending();

    // Copies stored; a merge adds none. Waiting samples do not count.
    int32_t SampleCount() const;
    // Depth (the root is 1) of the deepest node on P's lookup path that holds samples; 0 when none does.
    int SampleDepthAt(vxVector const& P) const;

private:
    void Clear();
    void Store(vxOctree<void*>& node, int depth, int storageDepth, vxIrradianceNewSample const& sample);
    void StoreInNode(vxOctree<void*>& node, vxIrradianceNewSample const& sample);
    void Insert(vxIrradianceNewSample const& sample, double radius);
    bool Defers() const;

    mutable std::mutex m_lock;
    vxRenderState* m_owner = nullptr; // guarded by m_lock
    // Structure and node values change under m_lock only; readers walk it as described above.
    std::unique_ptr<vxOctree<void*>> m_octree;
    int32_t m_sampleCount = 0;  // guarded by m_lock
    bool m_merge = false;       // guarded by m_lock
    float m_mergeFactor = 0.0f; // guarded by m_lock
    struct Pending;
    std::unique_ptr<Pending> m_pending; // guarded by m_lock
};

// One irradiance cache per scene light, used by the light states. Merges samples closer than a third
// of the new sample's radius.
class vxLightIrradianceCache
{
public:
    vxLightIrradianceCache();
    ~vxLightIrradianceCache();
    vxLightIrradianceCache(vxLightIrradianceCache const&) = delete;
    vxLightIrradianceCache& operator=(vxLightIrradianceCache const&) = delete;

    // Replaces the cache with a new, empty one.
    void Init(vxRenderState* owner, vxVector const& origin, vxVector const& size);
    // Black with weight 0 before Init.
    vxFCol Lookup(vxVector const& P, vxVector const& Q, vxVector const* normal, float& weight);
    // Ignored before Init.
    void AddSample(vxVector const& P, vxVector const& Q, float const normal[3], float const colour[3],
                   double minRadius, double detail);

    // Null before Init.
    vxIrradianceCache* Cache() const;

private:
    vxRenderState* m_owner = nullptr;
    std::unique_ptr<vxIrradianceCache> m_cache;
};
