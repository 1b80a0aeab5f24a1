#include "vxlib/scene/vxScene.h"

#include "vxlib/core/vxClassPool.h"
#include "vxlib/core/vxMessages.h"
#include "vxlib/core/vxString.h"
#include "vxlib/render/vxBIH.h"
#include "vxlib/render/vxParticleOctree.h"
#include "vxlib/render/vxTriOctree.h"
#include "vxlib/scene/vxObjectWriter.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <new>
#include <vector>

namespace
{
bool HasNaN(vxBoundingBox const& b)
{
    for (int k = 0; k < 3; ++k)
        if (std::isnan(b.min(k)) || std::isnan(b.max(k)))
            return true;
    return false;
}

// The first box initialises the bounds. A box with a NaN corner would make the bounds NaN, and no ray
// would meet the scene again, so it is left out.
void Merge(vxBoundingBox& bounds, bool& found, vxBoundingBox const& box)
{
    if (HasNaN(box))
        return;
    if (found)
        bounds.Union(box);
    else
        bounds = box;
    found = true;
}

// The client as the build sees it, merging each item's box into the scene's bounds the first time the
// build asks for it, in item order: the build asks for every box anyway, and a box takes a triangle's
// corners, its material and its growth to make. Items the build did not ask for in order are merged
// after it, so the bounds are those of a merge over every item in turn whatever the build asks.
class MergingClient final : public vxAcceleratorClient
{
public:
    MergingClient(vxAcceleratorClient const& client, vxBoundingBox& bounds, bool& found)
        : client(client), bounds(bounds), found(found)
    {
    }
    ~MergingClient() = default;
    MergingClient(MergingClient const&) = delete;
    MergingClient& operator=(MergingClient const&) = delete;

    // The boxes of the items the build left out, merged in turn.
    void MergeRest() const
    {
        for (int n = client.NumItems(); next < n; ++next)
            Merge(bounds, found, client.ItemBoundingBox(next));
    }

    int NumItems() const override { return client.NumItems(); }
    vxBoundingBox ItemBoundingBox(int item) const override
    {
        vxBoundingBox const box = client.ItemBoundingBox(item);
        if (item == next)
        {
            Merge(bounds, found, box);
            ++next;
        }
        return box;
    }
    double ItemCentre(int item, int axis) const override { return client.ItemCentre(item, axis); }
    double ItemMin(int item, int axis) const override { return client.ItemMin(item, axis); }
    double ItemMax(int item, int axis) const override { return client.ItemMax(item, axis); }
    void ItemExtents(int item, double centre[3], double min[3], double max[3]) const override
    {
        client.ItemExtents(item, centre, min, max);
    }
    bool IntersectItem(int item, vxRay& ray, vxIntersection& hit, vxRenderState* state) const override
    {
        return client.IntersectItem(item, ray, hit, state);
    }
    void PrefetchItem(int item) const override { client.PrefetchItem(item); }

private:
    vxAcceleratorClient const& client;
    vxBoundingBox& bounds;
    bool& found;
    // Only the build, on one thread, asks through this client.
    mutable int next = 0;
};

double LongestEdgeSq(vxVector const p[3])
{
    return std::max({(p[1] - p[0]).LengthSq(), (p[2] - p[1]).LengthSq(), (p[0] - p[2]).LengthSq()});
}
} // namespace

long vxScene::PrepForRender()
{
    if (prepared)
        return 1;
    prepared = true;
    boundingBox = vxBoundingBox();
    totalTrisAtPrep = 0;
    totalParticlesAtPrep = 0;
    bool found = false;

    bool groupShadows = false;
    bool groupReflections = false;
    bool groupCamera = false;
    for (vxGeomGroup& g : groups)
    {
        vxScene* s = g.Scene();
        if (!s)
            continue;
        if (!s->IsPreppedForRender())
            s->PrepForRender();
        Merge(boundingBox, found, s->BoundingBoxT());
        totalTrisAtPrep += s->TotalNumTrisAtPrep();
        totalParticlesAtPrep += s->TotalNumParticlesAtPrep();
        groupShadows = groupShadows || s->CastsShadows();
        groupReflections = groupReflections || s->IsVisibleInReflections();
        groupCamera = groupCamera || s->IsVisibleToCamera();
    }

    // A scene that only holds groups is seen exactly where one of its groups is.
    if (tris.empty() && particleCount == 0)
    {
        castsShadows = castsShadows && groupShadows;
        visibleInReflections = visibleInReflections && groupReflections;
        visibleToCamera = visibleToCamera && groupCamera;
    }

    triClient = std::make_unique<vxTriOctree>(this);
    triAccelerator = std::make_unique<vxBIH>();
    {
        MergingClient const merging(*triClient, boundingBox, found);
        triAccelerator->Build(&merging);
        merging.MergeRest();
    }

    particleClient = std::make_unique<vxParticleOctree>(this);
    for (int i = 0; i < particleClient->NumItems(); ++i)
        Merge(boundingBox, found, particleClient->ItemBoundingBox(i));
    particleAccelerator = std::make_unique<vxBIH>();
    particleAccelerator->Build(particleClient.get());

    totalTrisAtPrep += NumTris();
    totalParticlesAtPrep += NumParticles();
    return 1;
}

int vxScene::CollectSortedElements(vxVector const& d, bool bySize)
{
    if (!visibleToCamera)
        return 0;
    int64_t total = int64_t(NumTris()) + NumParticles();
    for (vxGeomGroup const& g : groups)
        if (g.Scene() && g.Scene()->IsVisibleToCamera())
            total += int64_t(g.Scene()->NumTris()) + g.Scene()->NumParticles();
    if (total == 0)
        return 0;
    if (total > INT_MAX - 1)
    {
        vxOutError("SortElements: too many elements to sort");
        return 0;
    }
    try
    {
        sortedElements.assign(size_t(total) + 1, vxTriSortElmt{nullptr, nullptr, nullptr, 0.0});
    }
    catch (std::bad_alloc const&)
    {
        sortedElements.clear();
        vxOutError("SortElements: Out of memory");
        return 0;
    }

    int n = 0;
    // Each point placed once, as GetPointVecs places it: a point is a corner of about six triangles.
    std::vector<vxVector> placed;
    auto placePoints = [&placed](vxScene const& s)
    {
        try
        {
            placed.assign(s.points.size() + 1, vxVector(0.0, 0.0, 0.0));
        }
        catch (std::bad_alloc const&)
        {
            placed.clear();
            return false;
        }
        for (std::size_t h = 1; h < placed.size(); ++h)
            placed[h] = s.transform.Point(s.points[h - 1].Vector());
        return true;
    };
    // The corners up to the first handle that names no point, zero after it.
    auto placedCorners = [&placed](vxTri const& t, vxVector p[3])
    {
        std::fill(p, p + 3, vxVector(0.0, 0.0, 0.0));
        for (int i = 0; i < 3; ++i)
        {
            uint32_t const h = t.pts[i];
            if (h == 0 || h >= placed.size())
                return;
            p[i] = placed[h];
        }
    };
    auto addTris = [&](vxScene& s, bool own)
    {
        // Where points outnumber corners, or without the room for them, corners are placed one by one.
        bool const once = s.points.size() < 3 * s.tris.size() && placePoints(s);
        for (vxTri& t : s.tris)
        {
            vxVector p[3];
            if (once)
                placedCorners(t, p);
            else
                s.GetPointVecs(t, p, true);
            double key;
            if (!bySize)
                key = ((p[0] + p[1] + p[2]) * (1.0 / 3.0)).Dot(d);
            else if (own)
                key = -LongestEdgeSq(p);
            else
                key = -(p[1] - p[0]).Cross(p[2] - p[0]).Length();
            sortedElements[++n] = {&s, &t, nullptr, key};
        }
    };
    auto addParticles = [&](vxScene& s)
    {
        for (uint32_t h = 1; h <= s.particleCount; ++h)
        {
            vxParticle* p = s.GetPParticle(h);
            sortedElements[++n] = {&s, nullptr, p, vxVector(p->position).Dot(d)};
        }
    };
    auto visibleGroup = [](vxGeomGroup const& g) { return g.Scene() && g.Scene()->IsVisibleToCamera(); };

    addTris(*this, true);
    addParticles(*this);
    for (vxGeomGroup& g : groups)
        if (visibleGroup(g))
            addTris(*g.Scene(), false);
    for (vxGeomGroup& g : groups)
        if (visibleGroup(g))
            addParticles(*g.Scene());
    return n;
}

long vxScene::SortElements(vxVector const& direction, bool bySize)
{
    sortedElements.clear();
    sortedCount = CollectSortedElements(direction, bySize);
    if (sortedCount > 0)
        vxFastQSort<vxTriSortElmt>().Sort(sortedElements.data() + 1, sortedCount);
    sorted = true;
    return 1;
}

vxTriSortElmt const* vxScene::GetSortedElementInfo(int i) const
{
    return i >= 1 && i <= sortedCount ? &sortedElements[i] : nullptr;
}

vxTriSortElmt const* vxScene::GetSortedElementInfoReversed(int i) const
{
    return i >= 1 && i <= sortedCount ? &sortedElements[sortedCount - i + 1] : nullptr;
}

long vxScene::WriteObjectFile(vxSceneMaker* maker, char const* pathPattern, long* frame)
{
    vxString const pattern(pathPattern);
    vxString const path = frame ? pattern.WithFrameNumber(*frame) : pattern;
    vxBase* node = vxClasses.CreateObject("object_writer_kxo", nullptr, 0);
    if (!node)
        return 0;
    long result = 0;
    // A class registered under the writer's name that is no writer is not called.
    if (auto* writer = dynamic_cast<vxObjectWriter*>(node))
        result = writer->WriteFile(*this, maker, path);
    vxClasses.DestroyObject(node);
    return result;
}
