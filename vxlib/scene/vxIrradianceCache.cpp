#include "vxlib/scene/vxIrradianceCache.h"

#include "vxlib/core/vxBoundingBox.h"
#include "vxlib/render/vxOctree.h"
#include "vxlib/render/vxRender.h"
#include "vxlib/render/vxRenderState.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

namespace
{
// Past this a node is finer than any footprint worth caching and, far from the origin, than the
// spacing of the coordinates themselves; a finer sample is stored at this depth, where lookups still
// find it.
constexpr int kMaxStorageDepth = 64;
} // namespace

// The part of a sample that a merge rewrites. Readers outside the list lock copy it out whole under
// the sample's sequence count, so they never mix fields from before and after a merge.
struct vxIrradianceSampleShape
{
    double position[3];
    float direction[3];
    float radiusSq;
    float invRadius;
    float colour[3];
    float weight;
    float unused;
};
constexpr std::size_t kShapeWords = sizeof(vxIrradianceSampleShape) / sizeof(uint64_t);
static_assert(sizeof(vxIrradianceSampleShape) % sizeof(uint64_t) == 0, "the shape is copied in whole words");

struct vxIrradianceNewSample
{
    vxVector target;
    vxIrradianceSampleShape shape;
    float normal[3];
    vxBoundingBox box;
};

struct vxIrradianceSample
{
    // Odd while a merge rewrites the shape.
    std::atomic<uint32_t> sequence{0};
    std::array<std::atomic<uint64_t>, kShapeWords> shape{};
    // Fixed before the sample is reachable.
    float normal[3] = {0.0f, 0.0f, 0.0f};
    vxIrradianceSample* next = nullptr;
    bool packed = false;
    // In a packed array, the elements from this one to the end; -1 in a list node.
    int32_t remaining = -1;
    // Read and written under the list lock only; lookups have no use for it.
    vxVector target{0.0, 0.0, 0.0};
};

using vxSampleBlock = std::unique_ptr<vxIrradianceSample[]>;

// A list grows at its head through single samples; a lookup re-packs it into one array.
struct vxIrradianceSampleList
{
    // Serialises changes of head, merges into the list's samples and re-packing.
    std::mutex lock;
    // Lookups read it without the lock; always set once the list is reachable.
    std::atomic<vxIrradianceSample*> head{nullptr};
    // Lookups that may hold a sample of this list without the lock. Superseded blocks are freed only
    // when none does: a reader counts itself before it reads head, a re-packing stores head before it
    // reads the count, both sequentially consistent, so one of the two always sees the other.
    std::atomic<int32_t> readers{0};
    std::vector<vxSampleBlock> live;    // guarded by lock: the blocks reachable from head
    std::vector<vxSampleBlock> retired; // guarded by lock: superseded, perhaps still being read
};

namespace
{
vxIrradianceSampleShape LoadShapeLocked(vxIrradianceSample const& s)
{
    uint64_t words[kShapeWords];
    for (std::size_t i = 0; i < kShapeWords; ++i)
        words[i] = s.shape[i].load(std::memory_order_relaxed);
    vxIrradianceSampleShape out;
    std::memcpy(&out, words, sizeof out);
    return out;
}

// A sequence count without fences: the shape words are read with acquire and written with release, so
// a reader that sees any word of a rewrite also sees the odd count that announced it.
vxIrradianceSampleShape ReadShape(vxIrradianceSample const& s)
{
    for (;;)
    {
        uint32_t const before = s.sequence.load(std::memory_order_acquire);
        uint64_t words[kShapeWords];
        for (std::size_t i = 0; i < kShapeWords; ++i)
            words[i] = s.shape[i].load(std::memory_order_acquire);
        if ((before & 1u) == 0 && s.sequence.load(std::memory_order_relaxed) == before)
        {
            vxIrradianceSampleShape out;
            std::memcpy(&out, words, sizeof out);
            return out;
        }
        std::this_thread::yield();
    }
}

void StoreShapeWords(vxIrradianceSample& s, vxIrradianceSampleShape const& shape, std::memory_order order)
{
    uint64_t words[kShapeWords];
    std::memcpy(words, &shape, sizeof shape);
    for (std::size_t i = 0; i < kShapeWords; ++i)
        s.shape[i].store(words[i], order);
}

// Only one writer at a time: the caller holds the list lock.
void RewriteShape(vxIrradianceSample& s, vxIrradianceSampleShape const& shape)
{
    uint32_t const sequence = s.sequence.load(std::memory_order_relaxed);
    s.sequence.store(sequence + 1, std::memory_order_relaxed);
    StoreShapeWords(s, shape, std::memory_order_release);
    s.sequence.store(sequence + 2, std::memory_order_release);
}

vxSampleBlock MakeSingle(vxIrradianceNewSample const& n, vxIrradianceSample* next)
{
    vxSampleBlock block = std::make_unique<vxIrradianceSample[]>(1);
    vxIrradianceSample& s = block[0];
    StoreShapeWords(s, n.shape, std::memory_order_relaxed);
    std::copy(n.normal, n.normal + 3, s.normal);
    s.target = n.target;
    s.next = next;
    return block;
}

vxIrradianceSampleList* ListOf(vxOctree<void*>& node, std::memory_order order)
{
    return static_cast<vxIrradianceSampleList*>(std::atomic_ref<void*>(node.Value()).load(order));
}

void SetList(vxOctree<void*>& node, vxIrradianceSampleList* list)
{
    std::atomic_ref<void*>(node.Value()).store(list, std::memory_order_release);
}

void DeleteLists(vxOctree<void*>& node)
{
    delete ListOf(node, std::memory_order_relaxed);
    SetList(node, nullptr);
    for (int k = 0; k < 8; ++k)
        if (vxOctree<void*>* child = node.Branch(k))
            DeleteLists(*child);
}

// The lock is held. self is how many of the counted readers are the caller itself.
void Reclaim(vxIrradianceSampleList& list, int32_t self)
{
    if (!list.retired.empty() && list.readers.load(std::memory_order_seq_cst) <= self)
        list.retired.clear();
}

// The lock is held and head is a list node.
vxIrradianceSample* Repack(vxIrradianceSampleList& list, int32_t self)
{
    vxIrradianceSample* const head = list.head.load(std::memory_order_relaxed);
    std::size_t count = 0;
    for (vxIrradianceSample const* s = head; s; s = s->next)
        ++count;
    vxSampleBlock block = std::make_unique<vxIrradianceSample[]>(count);
    std::size_t i = 0;
    for (vxIrradianceSample const* s = head; s; s = s->next, ++i)
    {
        vxIrradianceSample& e = block[i];
        StoreShapeWords(e, LoadShapeLocked(*s), std::memory_order_relaxed);
        std::copy(s->normal, s->normal + 3, e.normal);
        e.target = s->target;
        e.next = i + 1 < count ? &block[i + 1] : nullptr;
        e.packed = true;
        e.remaining = int32_t(count - i);
    }
    // Nothing below the store may fail, or head would name a freed block: live keeps its capacity.
    list.retired.reserve(list.retired.size() + list.live.size());
    vxIrradianceSample* const packed = block.get();
    list.head.store(packed, std::memory_order_seq_cst);
    for (vxSampleBlock& old : list.live)
        list.retired.push_back(std::move(old));
    list.live.clear();
    list.live.push_back(std::move(block));
    Reclaim(list, self);
    return packed;
}

// A weighted mean of the old and new values. Two samples of weight 0 (no footprint) count alike.
struct vxMergeWeights
{
    double added;
    double existing;
    double total;
};

vxMergeWeights WeightsFor(float existing, float added)
{
    float const total = existing + added;
    if (total > 0.0f)
        return {added, existing, total};
    return {1.0, 1.0, 2.0};
}

double Blend(vxMergeWeights const& w, double added, double existing)
{
    return (w.added * added + w.existing * existing) / w.total;
}

void Merge(vxIrradianceSample& e, vxIrradianceSampleShape shape, vxIrradianceNewSample const& n)
{
    vxMergeWeights const w = WeightsFor(shape.weight, n.shape.weight);
    vxVector const position(Blend(w, n.shape.position[0], shape.position[0]),
                            Blend(w, n.shape.position[1], shape.position[1]),
                            Blend(w, n.shape.position[2], shape.position[2]));
    vxVector const target(Blend(w, n.target.x, e.target.x), Blend(w, n.target.y, e.target.y),
                          Blend(w, n.target.z, e.target.z));
    vxVector const direction = (target - position).Normalized();
    float const added = float(w.added);
    float const existing = float(w.existing);
    float const total = float(w.total);
    for (int k = 0; k < 3; ++k)
    {
        shape.position[k] = position(k);
        shape.direction[k] = float(direction(k));
        shape.colour[k] = (added * n.shape.colour[k] + existing * shape.colour[k]) / total;
    }
    shape.radiusSq = std::max(shape.radiusSq, n.shape.radiusSq);
    shape.invRadius = 1.0f / std::sqrt(shape.radiusSq);
    shape.weight = shape.weight + n.shape.weight;
    RewriteShape(e, shape);
    e.target = target;
}

float DistanceSq(double const a[3], vxVector const& b)
{
    float const dx = float(a[0] - b.x);
    float const dy = float(a[1] - b.y);
    float const dz = float(a[2] - b.z);
    return dx * dx + dy * dy + dz * dz;
}

bool Finite(vxVector const& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Keeps a lookup counted on a list for as long as it may hold the list's samples.
class vxListReader
{
public:
    explicit vxListReader(vxIrradianceSampleList& list) : m_list(list)
    {
        m_list.readers.fetch_add(1, std::memory_order_seq_cst);
    }
    ~vxListReader() { m_list.readers.fetch_sub(1, std::memory_order_release); }
    vxListReader(vxListReader const&) = delete;
    vxListReader& operator=(vxListReader const&) = delete;

private:
    vxIrradianceSampleList& m_list;
};

struct vxLookupSum
{
    vxFCol sum{0.0f, 0.0f, 0.0f};
    float weight = 0.0f;
    float brightest = 0.0f;
    float brightestWeight = 0.0f;
    vxFCol brightestColour{0.0f, 0.0f, 0.0f};
};

void Gather(vxIrradianceSampleList& list, vxVector const& P, float const* normal, bool useNormal,
            vxLookupSum& acc)
{
    vxListReader const reading(list);
    vxIrradianceSample* head = list.head.load(std::memory_order_seq_cst);
    if (!head->packed)
    {
        std::lock_guard<std::mutex> guard(list.lock);
        head = list.head.load(std::memory_order_relaxed);
        if (!head->packed)
            head = Repack(list, 1);
    }
    int32_t const count = head->remaining;
    for (int32_t i = 0; i < count; ++i)
    {
        vxIrradianceSample const& s = head[i];
        vxIrradianceSampleShape const shape = ReadShape(s);
        float facing = 0.0f;
        if (normal)
        {
            facing = normal[0] * shape.direction[0] + normal[1] * shape.direction[1] +
                     normal[2] * shape.direction[2];
            if (facing <= 0.0f)
                continue;
        }
        float const g = DistanceSq(shape.position, P);
        if (!(g < shape.radiusSq))
            continue;
        float h = (1.0f - std::sqrt(g) * shape.invRadius) * shape.weight;
        if (normal && useNormal)
        {
            float const agree = normal[0] * s.normal[0] + normal[1] * s.normal[1] + normal[2] * s.normal[2];
            h = std::max(0.0f, agree) * facing * h;
        }
        vxFCol const colour(shape.colour[0], shape.colour[1], shape.colour[2]);
        vxFCol const contribution = colour * h;
        acc.sum += contribution;
        acc.weight += h;
        float const bright = h * colour.LuminanceLinear();
        if (bright > acc.brightest)
        {
            acc.brightest = bright;
            acc.brightestWeight = h;
            acc.brightestColour = contribution;
        }
    }
}
} // namespace

vxIrradianceCache::vxIrradianceCache() : m_octree(std::make_unique<vxOctree<void*>>()) {}

struct vxIrradianceCache::Pending
{
    // With the radius each was made with.
    std::vector<std::pair<vxIrradianceNewSample, double>> samples;
};

vxIrradianceCache::~vxIrradianceCache()
{
    DeleteLists(*m_octree);
}

void vxIrradianceCache::Clear()
{
    DeleteLists(*m_octree);
    m_octree = std::make_unique<vxOctree<void*>>();
    m_sampleCount = 0;
    m_pending.reset();
}

bool vxIrradianceCache::Defers() const
{
    return m_owner && m_owner->render && m_owner->render->prePassPending;
}

void vxIrradianceCache::Init(vxRenderState* owner, vxVector const& origin, vxVector const& size, bool merge,
                             float mergeFactor)
{
    std::lock_guard<std::mutex> guard(m_lock);
    Clear();
    m_owner = owner;
    m_octree->SetCorner(origin);
    m_octree->SetSize(size);
    m_merge = merge;
    m_mergeFactor = mergeFactor;
}

void vxIrradianceCache::AddSample(vxVector const& P, vxVector const& Q, float const normal[3],
                                  float const colour[3], double minRadius, double detail)
{
    std::lock_guard<std::mutex> guard(m_lock);
    double const s = m_owner ? m_owner->SpotSize(P) : 0.0;
    double const r = std::min((Q - P).Length() / 2.0, 40.0 * s);
    double const t = std::max({detail * s, r, minRadius});
    float const radiusSq = float(t * t);
    // A zero or non-finite radius would also refine the tree without end.
    if (!Finite(P) || !std::isfinite(t) || !(t > 0.0) || !(radiusSq > 0.0f) || !std::isfinite(radiusSq))
        return;

    vxIrradianceNewSample n;
    n.target = Q;
    vxVector const direction = (Q - P).Normalized();
    for (int k = 0; k < 3; ++k)
    {
        n.shape.position[k] = P(k);
        n.shape.direction[k] = float(direction(k));
        n.shape.colour[k] = colour[k];
        n.normal[k] = normal[k];
    }
    n.shape.radiusSq = radiusSq;
    n.shape.invRadius = float(1.0 / t);
    n.shape.weight = float(100.0 * s * s / (t * t));
    n.shape.unused = 0.0f;
    vxVector const extent(t, t, t);
    n.box = vxBoundingBox(P - extent, P + extent);
    if (Defers())
    {
        if (!m_pending)
            m_pending = std::make_unique<Pending>();
        m_pending->samples.emplace_back(n, t);
        return;
    }
    Insert(n, t);
}

void vxIrradianceCache::CommitPending()
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_pending)
        return;
    std::vector<std::pair<vxIrradianceNewSample, double>> samples = std::move(m_pending->samples);
    m_pending.reset();
    // By their bytes: a total order even for equal or unordered values, the same on every run.
    auto const before = [](std::pair<vxIrradianceNewSample, double> const& x,
                           std::pair<vxIrradianceNewSample, double> const& y)
    {
        vxIrradianceNewSample const& a = x.first;
        vxIrradianceNewSample const& b = y.first;
        if (int const c = std::memcmp(&a.shape, &b.shape, sizeof a.shape))
            return c < 0;
        double const at[3] = {a.target.x, a.target.y, a.target.z};
        double const bt[3] = {b.target.x, b.target.y, b.target.z};
        if (int const c = std::memcmp(at, bt, sizeof at))
            return c < 0;
        return std::memcmp(a.normal, b.normal, sizeof a.normal) < 0;
    };
    std::sort(samples.begin(), samples.end(), before);
    for (auto const& [n, t] : samples)
        Insert(n, t);
}

void vxIrradianceCache::Insert(vxIrradianceNewSample const& n, double t)
{
    double const levels = std::ceil(std::log2(m_octree->Size().Length() / t));
    int storageDepth = 1;
    if (levels >= 2.0)
        storageDepth = levels - 1.0 >= kMaxStorageDepth ? kMaxStorageDepth : int(levels) - 1;
    Store(*m_octree, 1, storageDepth, n);
}

void vxIrradianceCache::Store(vxOctree<void*>& node, int depth, int storageDepth,
                              vxIrradianceNewSample const& n)
{
    if (depth >= storageDepth)
    {
        StoreInNode(node, n);
        return;
    }
    node.Subdivide();
    for (int k = 0; k < 8; ++k)
    {
        vxOctree<void*>* const child = node.Branch(k);
        if (child && child->BoundingBox().IntersectBoundingBox(n.box))
            Store(*child, depth + 1, storageDepth, n);
    }
}

void vxIrradianceCache::StoreInNode(vxOctree<void*>& node, vxIrradianceNewSample const& n)
{
    vxIrradianceSampleList* const list = ListOf(node, std::memory_order_relaxed);
    if (!list)
    {
        auto fresh = std::make_unique<vxIrradianceSampleList>();
        vxSampleBlock block = MakeSingle(n, nullptr);
        fresh->head.store(block.get(), std::memory_order_relaxed);
        fresh->live.push_back(std::move(block));
        SetList(node, fresh.release());
        ++m_sampleCount;
        return;
    }

    std::lock_guard<std::mutex> guard(list->lock);
    if (m_merge && m_mergeFactor >= 0.0f)
    {
        float const reach = m_mergeFactor * m_mergeFactor * n.shape.radiusSq;
        for (vxIrradianceSample* e = list->head.load(std::memory_order_relaxed); e; e = e->next)
        {
            vxIrradianceSampleShape const shape = LoadShapeLocked(*e);
            if (reach >= DistanceSq(shape.position,
                                    vxVector(n.shape.position[0], n.shape.position[1], n.shape.position[2])))
            {
                Merge(*e, shape, n);
                return;
            }
        }
    }
    list->live.push_back(MakeSingle(n, list->head.load(std::memory_order_relaxed)));
    list->head.store(list->live.back().get(), std::memory_order_seq_cst);
    ++m_sampleCount;
    Reclaim(*list, 0);
}

vxFCol vxIrradianceCache::Lookup(vxVector const& P, vxVector const& /*Q*/, vxVector const* normal,
                                 bool useNormal, float& weight)
{
    float n[3] = {0.0f, 0.0f, 0.0f};
    if (normal)
        for (int k = 0; k < 3; ++k)
            n[k] = float((*normal)(k));

    vxLookupSum acc;
    for (vxOctree<void*>* node = m_octree.get(); node;
         node = node->Branch(vxOctreeGeometry::ChildIndex(node->Corner(), node->Size(), P)))
        if (vxIrradianceSampleList* const list = ListOf(*node, std::memory_order_acquire))
            Gather(*list, P, normal ? n : nullptr, useNormal, acc);

    weight = acc.weight - acc.brightestWeight;
    vxFCol result = acc.sum - acc.brightestColour;
    if (weight > 1.0f)
        result = vxFCol(result.r / weight, result.g / weight, result.b / weight);
    return result;
}

int32_t vxIrradianceCache::SampleCount() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_sampleCount;
}

int vxIrradianceCache::SampleDepthAt(vxVector const& P) const
{
    int deepest = 0;
    int depth = 1;
    for (vxOctree<void*>* node = m_octree.get(); node;
         node = node->Branch(vxOctreeGeometry::ChildIndex(node->Corner(), node->Size(), P)), ++depth)
        if (ListOf(*node, std::memory_order_acquire))
            deepest = depth;
    return deepest;
}

vxLightIrradianceCache::vxLightIrradianceCache() = default;
vxLightIrradianceCache::~vxLightIrradianceCache() = default;

void vxLightIrradianceCache::Init(vxRenderState* owner, vxVector const& origin, vxVector const& size)
{
    m_cache.reset();
    m_owner = owner;
    m_cache = std::make_unique<vxIrradianceCache>();
    m_cache->Init(owner, origin, size, true, 0.33f);
}

vxFCol vxLightIrradianceCache::Lookup(vxVector const& P, vxVector const& Q, vxVector const* normal,
                                      float& weight)
{
    if (!m_cache)
    {
        weight = 0.0f;
        return vxFCol(0.0f, 0.0f, 0.0f);
    }
    return m_cache->Lookup(P, Q, normal, false, weight);
}

void vxLightIrradianceCache::AddSample(vxVector const& P, vxVector const& Q, float const normal[3],
                                       float const colour[3], double minRadius, double detail)
{
    if (m_cache)
        m_cache->AddSample(P, Q, normal, colour, minRadius, detail);
}

vxIrradianceCache* vxLightIrradianceCache::Cache() const
{
    return m_cache.get();
}
