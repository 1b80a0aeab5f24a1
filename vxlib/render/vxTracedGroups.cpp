/*
 * Reads once per render pass what rays need to know of a scene's groups, so that a ray can choose
 * its groups and test their boxes without asking the scene again. Reset fixes the scene and the
 * number of slots. The first ray to ask then runs ReadGroups, which fills a vxTracedGroup per
 * group and derives from those the lists of group numbers by ray kind and pass, while
 * MakeHullPlanes fills a group's slot on demand. Both makers try one shared mutex without waiting
 * and publish through atomic pointers, so a caller must be ready for null.
 */
#include "vxlib/render/vxTracedGroups.h"

#include "vxlib/render/vxBIH.h"
#include "vxlib/render/vxRenderState.h"
#include "vxlib/scene/vxGeomGroup.h"
#include "vxlib/scene/vxScene.h"

#ifdef __AVX__
#include <immintrin.h>
#endif

bool vxOnlyMoves(vxTransform<double> const& toWorld, vxVector& shift)
{
    double const(&inv)[4][4] = toWorld.mInv.m;
    bool moved;
#ifdef __AVX__
    // Each row against the identity's, lane 0 first; the translation column is not compared.
    auto const same = [&](int r, double x, double y, double z, double w)
    {
        __m256d const expected = _mm256_set_pd(w, z, y, x);
        return _mm256_movemask_pd(_mm256_cmp_pd(_mm256_loadu_pd(inv[r]), expected, _CMP_EQ_OQ));
    };
    // The mask 7 keeps lanes 0 to 2 and drops the translation in lane 3. That also drops the last
    // row's lane 3, so inv[3][3] is compared by itself. A negative zero passes as zero and a NaN
    // fails.
    moved = (same(0, 1.0, 0.0, 0.0, 0.0) & same(1, 0.0, 1.0, 0.0, 0.0) & same(2, 0.0, 0.0, 1.0, 0.0) &
             same(3, 0.0, 0.0, 0.0, 1.0) & 7) == 7 &&
            inv[3][3] == 1.0;
#else
    moved = inv[0][0] == 1.0 && inv[0][1] == 0.0 && inv[0][2] == 0.0 && inv[1][0] == 0.0 &&
            inv[1][1] == 1.0 && inv[1][2] == 0.0 && inv[2][0] == 0.0 && inv[2][1] == 0.0 &&
            inv[2][2] == 1.0 && inv[3][0] == 0.0 && inv[3][1] == 0.0 && inv[3][2] == 0.0 && inv[3][3] == 1.0;
#endif
    // The shift is the inverse's translation, to be added to a world point: a group moved by +5
    // along x gives (-5, 0, 0). When the answer is false, shift keeps what the caller had in it.
    if (moved)
        shift = vxVector(inv[0][3], inv[1][3], inv[2][3]);
    return moved;
}

vxTracedGroup vxTracedGroup::Of(vxScene const& scene, int i)
{
    vxTracedGroup g;
    vxGeomGroup const* entry = scene.GetPGroup(i);
    g.scene = entry ? entry->Scene() : nullptr;
    // The defaults left here make Sees false for every kind, so such a group enters no query list.
    if (!g.scene)
        return g;
    vxScene const& s = *g.scene;
    g.subdivides = s.AllowsTriSubdivision();
    g.inReflections = s.IsVisibleInReflections();
    g.castsShadows = s.CastsShadows();
    g.toCamera = s.IsVisibleToCamera();
    g.tris = s.GetPTriAccelerator();
    g.triClient = s.GetPTriAcceleratorClient() != nullptr;
    // False also when there is no hierarchy at all, so noTris has to be read together with tris.
    g.noTris = g.tris && g.tris->ItemIndex().empty();
    g.particles = s.GetPParticleAccelerator();
    g.noParticles = g.particles && g.particles->ItemIndex().empty();
    g.particleClient = s.GetPParticleAcceleratorClient() != nullptr;
    if (g.tris)
        g.triBounds = vxBoxHalves::Of(g.tris->Bounds().min, g.tris->Bounds().max);
    if (g.particles)
        g.particleBounds = vxBoxHalves::Of(g.particles->Bounds().min, g.particles->Bounds().max);
    g.moved = vxOnlyMoves(s.GetTransform(), g.shift);
    g.toLocal = s.GetTransform().Inverse();
    return g;
}

bool vxTracedGroup::SegmentClearOfTurned(vxBoundingBox const& localBox, vxVector const& from,
                                         vxVector const& to) const
{
    return vxSegmentClearOfGroupBox(scene->GetTransform(), localBox, from, to);
}

void vxTracedGroups::Reset(vxScene const* scene_)
{
    scene = scene_;
    count = scene ? scene->NumGroups() : 0;
    slots = count > 0 ? std::make_unique<Slot[]>(std::size_t(count)) : nullptr;
    groups.reset();
    queries.reset();
    groupsReady.store(nullptr, std::memory_order_relaxed);
}

vxTracedGroup const* vxTracedGroups::ReadGroups(vxScene const& asked) const
{
    if (&asked != scene)
        return nullptr;
    // A ray that finds another thread at work here goes on as it would without: what is made here only
    // saves work, and waiting would cost more than it saves.
    std::unique_lock<std::mutex> const lock(makeMutex, std::try_to_lock);
    // The slots were sized for the count given to Reset, so a scene whose number of groups has
    // changed since gets no answer.
    if (!lock.owns_lock() || count <= 0 || scene->NumGroups() != count)
        return nullptr;
    // Relaxed is enough here: the mutex already orders this thread after the one that stored the
    // pointer.
    if (!groupsReady.load(std::memory_order_relaxed))
    {
        auto read = std::make_unique<vxTracedGroup[]>(std::size_t(count));
        for (int i = 1; i <= count; ++i)
            read[std::size_t(i - 1)] = vxTracedGroup::Of(*scene, i);
        auto asks = std::make_unique<vxGroupQueries[]>(6);
        for (int kind = 0; kind < 3; ++kind)
            for (int pass = 0; pass < 2; ++pass)
            {
                bool const particles = pass == 1;
                // Two lists per kind, triangles first: the particles of kind 1 are at 1 * 2 + 1 =
                // 3, where Queries looks for them.
                vxGroupQueries& q = asks[std::size_t(kind * 2 + pass)];
                for (int i = 1; i <= count; ++i)
                {
                    vxTracedGroup const& g = read[std::size_t(i - 1)];
                    if (!g.scene || !g.Sees(kind))
                        continue;
                    if (!particles)
                    {
                        // Noted before subdividing groups are skipped, since their particles can
                        // still be met.
                        q.particlesToMeet = q.particlesToMeet || g.ParticlesToMeet();
                        if (g.subdivides)
                            continue;
                    }
                    if (!(particles ? g.particleClient && g.particles : g.triClient && g.tris))
                        continue;
                    q.labels = true;
                    // An empty hierarchy has already set labels but gives a ray nothing to hit, so
                    // its number stays out of the list.
                    if (!(particles ? g.noParticles : g.noTris))
                        q.groups.push_back(i);
                }
            }
        groups = std::move(read);
        queries = std::move(asks);
        // Stored last, with release: a thread that loads this pointer with acquire also sees the
        // finished groups and queries.
        groupsReady.store(groups.get(), std::memory_order_release);
    }
    return groupsReady.load(std::memory_order_relaxed);
}

vxHullPlanes const* vxTracedGroups::MakeHullPlanes(vxScene const& asked, int group) const
{
    if (&asked != scene || group < 1 || group > count)
        return nullptr;
    Slot& slot = slots[std::size_t(group - 1)];
    if (vxHullPlanes const* ready = slot.ready.load(std::memory_order_acquire))
        return ready;
    std::unique_lock<std::mutex> const lock(makeMutex, std::try_to_lock);
    if (!lock.owns_lock())
        return nullptr;
    // Looked at again under the lock, because another thread may have made the planes after the
    // load above.
    if (!slot.planes)
    {
        // A group without a scene gets default planes, so later rays find the slot ready instead
        // of taking the lock again.
        vxGeomGroup const* entry = scene->GetPGroup(group);
        slot.planes = entry && entry->Scene() ? std::make_unique<vxHullPlanes>(*entry->Scene())
                                              : std::make_unique<vxHullPlanes>();
        slot.ready.store(slot.planes.get(), std::memory_order_release);
    }
    return slot.planes.get();
}
