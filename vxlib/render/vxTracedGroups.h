#pragma once

#include "vxlib/core/vxBoundingBox.h"
#include "vxlib/core/vxRay.h"
#include "vxlib/core/vxTransform.h"
#include "vxlib/core/vxVector.h"
#include "vxlib/render/vxHullPlanes.h"

#include <atomic>
#include <memory>
#include <mutex>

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
    // See vxOnlyMoves.
    bool moved = false;
    vxVector shift{0.0, 0.0, 0.0};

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
    // Of group i (1-based), made by the first thread that asks; null for another scene or no such
    // group, and while another thread is making them.
    vxHullPlanes const* HullPlanes(vxScene const& scene, int group) const;

private:
    vxTracedGroup const* ReadGroups(vxScene const& asked) const;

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
    mutable std::atomic<vxTracedGroup const*> groupsReady{nullptr};
    // Taken by the thread that reads the groups or makes planes; the others go on without.
    mutable std::mutex makeMutex;
};
