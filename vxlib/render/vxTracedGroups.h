#pragma once

#include "vxlib/core/vxBoundingBox.h"
#include "vxlib/core/vxRay.h"
#include "vxlib/core/vxTransform.h"
#include "vxlib/core/vxVector.h"
#include "vxlib/render/vxHullPlanes.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

class vxBIH;
class vxScene;

// Whether the transform carries a point p of its space to p - shift and nothing else: its inverse
// matrix is the identity but for its translation, which it then gives. Such a transform (most groups
// only move) carries a finite point by the sum alone without changing a bit of it, but a zero's sign,
// which no box test sees.
bool vxOnlyMoves(vxTransform<double> const& toWorld, vxVector& shift);

// What a ray needs of one group of a scene to meet the group's plain triangles or particles.
struct vxTracedGroup
{
    // Null where the scene has no such group.
    vxScene* scene = nullptr;
    bool subdivides = false;
    bool inReflections = false;
    bool castsShadows = false;
    bool toCamera = false;
    vxBIH const* tris = nullptr;
    bool triClient = false;
    // The triangles' hierarchy holds none.
    bool noTris = false;
    vxBIH const* particles = nullptr;
    bool particleClient = false;
    bool noParticles = false;
    // The bounds of the two hierarchies as they were read, for the box test of every ray that asks;
    // unusable for a hierarchy the group lacks.
    vxBoxHalves triBounds;
    vxBoxHalves particleBounds;
    // See vxOnlyMoves.
    bool moved = false;
    vxVector shift{0.0, 0.0, 0.0};
    // The inverse of the group's transform, which carries a ray into the group's space.
    vxTransform<double> toLocal;

    // Group i (1-based) of the scene as it is now.
    static vxTracedGroup Of(vxScene const& scene, int i);
    // Whether rays of the kind see the group (see vxRenderState::TraceRay for the kinds).
    bool Sees(int kind) const
    {
        return kind < 0 ? false : kind == 0 ? inReflections : kind == 1 ? castsShadows : toCamera;
    }
    // Whether it holds particles that a ray can meet.
    bool ParticlesToMeet() const { return particles && !noParticles && particleClient; }
    // vxSegmentClearOfGroupBox for the group's transform.
    bool SegmentClearOf(vxBoundingBox const& localBox, vxVector const& from, vxVector const& to) const
    {
        if (moved)
            return vxSegmentClearOfBox(from + shift, to + shift, localBox.min, localBox.max);
        return SegmentClearOfTurned(localBox, from, to);
    }

private:
    bool SegmentClearOfTurned(vxBoundingBox const& localBox, vxVector const& from, vxVector const& to) const;
};

// The groups that rays of one kind ask in one of the two passes over plain objects (triangles, then
// particles), in the scene's order: those they see that hold something of the pass's sort. The groups
// left out could only label the ray's record with its kind, which a pass does once if labels is set.
struct vxGroupQueries
{
    // 1-based group numbers.
    std::vector<int> groups;
    // Some group the kind sees has a hierarchy and a client of the pass's sort.
    bool labels = false;
    // Triangles' pass only: some group the kind sees holds particles to meet.
    bool particlesToMeet = false;
};

// The traced scene's groups for one pass of a render, read once for all its rays, and their hull
// planes, each group's made the first time a ray asks for them. Made again for every pass, they always
// describe the scene as it is rendered.
class vxTracedGroups
{
public:
    vxTracedGroups() = default;
    vxTracedGroups(vxTracedGroups const&) = delete;
    vxTracedGroups& operator=(vxTracedGroups const&) = delete;

    // Forgets everything read and made; the groups of scene (none for null) are read when asked for.
    // Call while no ray is traced.
    void Reset(vxScene const* scene);
    // The scene's NumGroups() groups in order, read by the first thread that asks; null for a scene
    // other than the one given to Reset, and while another thread reads them. Safe from any number of
    // threads, as is the next.
    vxTracedGroup const* Groups(vxScene const& asked) const
    {
        vxTracedGroup const* ready = groupsReady.load(std::memory_order_acquire);
        return ready && &asked == scene ? ready : ReadGroups(asked);
    }
    // How many groups Groups gives.
    int Count() const { return count; }
    // What rays of the kind ask in the triangles' or the particles' pass. Only once Groups has given the
    // groups: they are read together.
    vxGroupQueries const& Queries(int kind, bool particles) const
    {
        return kind < 0 ? noQueries : queries[std::min(kind, 2) * 2 + (particles ? 1 : 0)];
    }
    // Of group i (1-based), made by the first thread that asks; null for another scene or no such
    // group, and while another thread is making them.
    vxHullPlanes const* HullPlanes(vxScene const& asked, int group) const
    {
        if (&asked == scene && group >= 1 && group <= count)
            if (vxHullPlanes const* ready =
                    slots[std::size_t(group - 1)].ready.load(std::memory_order_acquire))
                return ready;
        return MakeHullPlanes(asked, group);
    }

private:
    vxTracedGroup const* ReadGroups(vxScene const& asked) const;
    vxHullPlanes const* MakeHullPlanes(vxScene const& asked, int group) const;

    struct Slot
    {
        std::atomic<vxHullPlanes const*> ready{nullptr};
        std::unique_ptr<vxHullPlanes> planes;
    };

    vxScene const* scene = nullptr;
    int count = 0;
    std::unique_ptr<Slot[]> slots;
    // Written once per pass, by the thread holding the lock.
    mutable std::unique_ptr<vxTracedGroup[]> groups;
    // By kind (0, 1, 2 and above) and pass (triangles, particles).
    mutable std::unique_ptr<vxGroupQueries[]> queries;
    vxGroupQueries const noQueries;
    mutable std::atomic<vxTracedGroup const*> groupsReady{nullptr};
    // Taken by the thread that reads the groups or makes planes; the others go on without.
    mutable std::mutex makeMutex;
};
