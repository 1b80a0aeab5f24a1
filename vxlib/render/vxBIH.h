#pragma once

#include "vxlib/core/vxBoundingBox.h"
#include "vxlib/render/vxAccelerator.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

// Storage on cache-line boundaries; large blocks are asked to live on huge pages, so that a walk that
// jumps across them is not held up by address translation.
void* vxAllocateLines(std::size_t bytes);
void vxFreeLines(void* p, std::size_t bytes) noexcept;

template <class T> struct vxAlignedAllocator
{
    using value_type = T;

    vxAlignedAllocator() = default;
    template <class U> vxAlignedAllocator(vxAlignedAllocator<U> const&) noexcept {}
    T* allocate(std::size_t n)
    {
        if (n > std::size_t(-1) / sizeof(T))
            throw std::bad_array_new_length();
        return static_cast<T*>(vxAllocateLines(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept { vxFreeLines(p, n * sizeof(T)); }
    template <class U> bool operator==(vxAlignedAllocator<U> const&) const noexcept { return true; }
};

// An inner node keeps two planes across its split axis instead of two boxes: the far side of the items
// on its left and the near side of those on its right. A leaf names a run of the index array.
struct vxBIHNode
{
    static constexpr int32_t kLeafAxis = 3;

    int32_t axis = kLeafAxis;
    // Left then right; null exactly for a leaf.
    std::unique_ptr<vxBIHNode[]> children;
    union
    {
        double leftMax;
        int32_t first;
    };
    union
    {
        double rightMin;
        int32_t last;
    };

    // An empty leaf: first above last.
    vxBIHNode() : first(-1), last(-2) {}

    bool IsLeaf() const { return !children; }
};

// Bounding interval hierarchy. Items are sorted by their centres into halves of the node's box but
// bounded by their true extent, so an item is stored once however much it overlaps its neighbours.
// Built on one thread; the queries only read and may run in parallel.
class vxBIH : public vxAccelerator
{
public:
    // Stands for the bound of an empty child: beyond anything a scene holds.
    static constexpr double kEmptyBound = 1000000.0025247573;
    // Splits stop this many levels below the root, so items that cannot be separated end in one leaf.
    static constexpr int kDepthBudget = 29;

    vxBIH();
    ~vxBIH() override;

    vxBIH(vxBIH const&) = delete;
    vxBIH& operator=(vxBIH const&) = delete;

    // Replaces any earlier hierarchy. A null client or one without items gives a hierarchy no ray meets.
    void Build(vxAcceleratorClient const* client) override;
    // Nearest hit, tried item by item through client; each item sees a fresh ray (id 0) over the part
    // of the segment still open. On a hit the ray ends at hit.point and hit.t is given on the ray as
    // it came in.
    bool IntersectRay(vxAcceleratorClient const* client, vxRay& ray, vxIntersection& hit,
                      vxRenderState* state) const override;
    // count queries at once, each answered exactly as IntersectRay answers it: rays[i] and hits[i] as
    // there, found[i] its result. Several walks take turns, so that one waits for memory while others
    // run. The client is called from this thread only, one item test at a time.
    void IntersectRays(vxAcceleratorClient const* client, vxRay* rays, vxIntersection* hits, bool* found,
                       int count, vxRenderState* state) const;

    // For tests: the next Build lays out culling records (wide ones or quads) whatever the hierarchy's
    // size, not only where its nodes would not stay in a core's cache.
    void SetQuadsAtAnySize(bool on) { quadsAtAnySize = on; }
    // Whether queries cull by float boxes: by quads, or by wide records.
    bool HasQuads() const { return !quads.empty() || !wideLines.empty(); }

    vxBoundingBox const& Bounds() const { return bounds; }
    vxBIHNode const& Root() const { return root; }
    // Item numbers in the order the leaves' runs refer to.
    using Index = std::vector<int32_t, vxAlignedAllocator<int32_t>>;
    Index const& ItemIndex() const { return itemIndex; }

    // The hierarchy laid out for queries: the same nodes in one array, half a cache line each, the two
    // children of a node side by side in one line, in depth-first order.
    struct alignas(32) FlatNode
    {
        union
        {
            // An inner node's planes.
            struct
            {
                double leftMax;
                double rightMin;
            } planes;
            // A leaf's run of the index array, and the box of its third item. A leaf that names its
            // items holds the numbers of the first two instead of the run, -1 for none.
            struct
            {
                int32_t first;
                int32_t last;
                uint8_t thirdBox[6];
            } run;
        };
        // An inner node: the index of its left child, the right one following it, times four, plus 4
        // when the children begin a treelet (pairs laid out together), plus the split axis. A leaf:
        // kLeafAxis, plus 4 when it names its items itself (which saves a walk the wait for the index),
        // plus eight times one more than its third item's number (0 for none).
        int32_t link;
        // An inner node: the boxes of its children; a leaf of at most kInlineItems items: the boxes of
        // its first two. Each box is six steps, lower then upper x, y, z, of 1/255 of the node's own
        // box, rounded outwards. A lower x step above the upper: no item.
        uint8_t boxes[12];

        bool IsLeaf() const { return (link & 3) == vxBIHNode::kLeafAxis; }
        int Axis() const { return link & 3; }
        int32_t Children() const { return link >> 3 << 1; }
        bool ChildrenBeginTreelet() const { return (link & 4) != 0; }
        bool NamesItems() const { return (link & 4) != 0; }
        // A leaf's number of items, and the k-th of them, from the index where it does not name them.
        int32_t ItemCount() const
        {
            if (!NamesItems())
                return run.last - run.first + 1;
            return int32_t(run.first >= 0) + int32_t(run.last >= 0) + int32_t((link >> 3) > 0);
        }
        int32_t Item(int32_t k, int32_t const* index) const
        {
            if (!NamesItems())
                return index[run.first + k];
            return k == 0 ? run.first : k == 1 ? run.last : (link >> 3) - 1;
        }
        // The largest item number a leaf can name.
        static constexpr int32_t kLargestNamedItem = (INT32_MAX >> 3) - 1;
    };
    // The same hierarchy two levels to a node, for culling only: a quad holds the boxes of a binary
    // node's grandchildren (or of a child that is a leaf, beside an empty slot); a leaf's record holds
    // its items' boxes. Boxes are steps of 1/255 of the record's own frame, grown beyond what the
    // float arithmetic of a test can lose. Walks test four boxes at once here and work out the binary
    // nodes' exact segments only on the way to a leaf whose items' boxes the segment may meet. A
    // quad's children (quads and leaves) lie side by side in slot order.
    struct alignas(64) QuadNode
    {
        float origin[3];
        float scale[3];
        // Lower x, y, z then upper x, y, z, one lane to a slot or item.
        uint8_t steps[6][4];
        union
        {
            struct
            {
                int32_t first;
                // The first record below the children, where those of the children's quads begin,
                // each after the one before in slot order.
                int32_t below;
                // Where its binary nodes' planes are.
                int32_t planes;
                // Bits 0-3: the slot holds something; bits 4-7: a leaf.
                uint8_t kinds;
                // The split axes of the binary node (bits 0-1) and of its children (2-3, 4-5); bits 6
                // and 7: the child is a leaf, so that slot 0 or 2 holds it, not a grandchild. They fix
                // the order of the slots for a direction.
                uint8_t shape;
                // Where the records below each slot's quad begin, from below on, four bits each.
                uint16_t starts;
            } inner;
            // Up to three items, or more in a run of the index from item[0] with only the leaf's box
            // in lane 0.
            struct
            {
                int32_t item[3];
                int32_t count;
            } leaf;
        };
    };
    // What a walk by quads reads of the binary nodes on its path: the planes and split axes of a quad's
    // binary node (0) and of its children (1, 2).
    struct alignas(64) QuadPlanes
    {
        double planes[3][2];
        int32_t axis[3];
    };
    // Wider records for the same culling: the descendants of a binary node kWideLevels levels down (or
    // the leaves above them) in kWideSlots slots, so that a walk's path reads half as many records one
    // after the other as by quads. Slot s holds the node its bits lead to from the record's node,
    // highest bit first; a leaf above the last level takes its path followed by zeros. A record's wide
    // children lie side by side in slot order, kWideLines lines each, and after them its leaves, packed
    // in slot order into whole lines, so that a leaf arrives with its siblings and takes a line only
    // where its items need one.
    static constexpr int kWideLevels = 4;
    static constexpr int kWideSlots = 1 << kWideLevels;
    struct alignas(64) WideRecord
    {
        // Lower x, y, z then upper x, y, z, one lane to a slot.
        uint8_t steps[6][kWideSlots];
        float origin[3];
        float scale[3];
        // The line of the first child, and of the first record below the children, where those of
        // the children's wide records begin, each after the one before in slot order.
        int32_t first;
        int32_t below;
        // The word of the lines where its leaves begin, after its wide children.
        int32_t leafWords;
        // The first path of its slots that hold wide records.
        int32_t planes;
        // The slots that hold a wide record, and those that hold a leaf.
        uint16_t inner;
        uint16_t leaves;
        // By split axis, the record's binary nodes that split on it, a bit each: node 0 is the record's
        // own, node i's children are 2i + 1 and 2i + 2. They fix the order of the slots for a direction.
        uint16_t onAxis[3];
        // Each slot's depth below the record's binary node, less one, two bits each.
        uint32_t levels;
        // The split axes of its binary nodes, two bits each, numbered as in onAxis.
        uint32_t axes;
        // Where the records below each slot's wide record begin, in lines from below; for a leaf's
        // slot, where it begins, in words from where the record's leaves begin.
        uint16_t starts[kWideSlots];
    };
    static constexpr int kWideLines = int((sizeof(WideRecord) + 63) / 64);
    // What a walk needs of a wide record's binary nodes on the path to a slot: level by level, the plane
    // on the side the path takes, so that one read serves the whole path (the split axes are the
    // record's axes). One to each slot that holds a wide record, in slot order.
    struct alignas(32) WidePath
    {
        double planes[kWideLevels];
    };
    // A leaf under a wide record, in as many words as it needs: its items' boxes in steps of the
    // record's frame, grown as the slots' boxes are, one lane to an item as in a quad, with its count in
    // the unused fourth lane of the first row; then its items' numbers. A leaf of more than three items
    // keeps only its own box, in lane 0, and as its numbers its run of the index and its count. Where
    // the client gives its items' corners, a leaf that names its items keeps them next, nine steps of
    // 1/257 of a step of the record's frame an item, x, y and z of each corner in turn: they arrive with
    // the leaf, so that the items they rule out cost no wait for their data. Last, from the next
    // multiple of eight bytes, the planes of its path, as a WidePath would hold them: the walk replays
    // them at each test of the leaf, which brings them in with it.
    struct WideLeaf
    {
        uint8_t steps[6][4];
        int32_t item[3];

        static constexpr uint8_t kRun = 255;
        static constexpr int kCornerSteps = 9;
        // A record's step in corner steps.
        static constexpr double kCornerStepsAStep = 257.0;
        int32_t Count() const { return steps[0][3] == kRun ? item[1] : steps[0][3]; }
        // Where the planes begin in a leaf, from the fourth lane of its first row and whether the
        // hierarchy keeps corners.
        static constexpr std::size_t PlanesAt(uint8_t stored, bool corners)
        {
            std::size_t const named = stored == kRun ? 0 : stored;
            return (24 + 4 * std::size_t(stored == kRun ? 2 : stored) +
                    (corners ? kCornerSteps * sizeof(uint16_t) * named : 0) + 7) /
                   8 * 8;
        }
        // The most bytes a leaf takes.
        static constexpr std::size_t MostBytes(bool corners)
        {
            return PlanesAt(3, corners) + sizeof(WidePath);
        }
        double const* Planes(bool corners) const
        {
            return reinterpret_cast<double const*>(reinterpret_cast<unsigned char const*>(this) +
                                                   PlanesAt(steps[0][3], corners));
        }
        uint16_t const* Corners() const
        {
            return reinterpret_cast<uint16_t const*>(reinterpret_cast<unsigned char const*>(this) + 24 +
                                                     4 * std::size_t(steps[0][3]));
        }
    };
    // The storage of wide records and of leaves' records or items.
    struct alignas(64) Line
    {
        unsigned char bytes[64];
    };
    // For tests: whether the next Build lays out wide records (as it does by default) rather than quads
    // where it culls by float boxes.
    void SetWideRecords(bool on) { wideRecords = on; }
    // For tests: the next Build's root wide record spans kWideLevels - shift levels, the others
    // kWideLevels each; -1 leaves the choice to the build.
    void SetWideRootShift(int shift) { shiftForTests = shift; }
    bool HasWideRecords() const { return !wideLines.empty(); }
    // What the hierarchy keeps for its queries, in bytes: nodes, culling records and their paths, the
    // item index and the items' boxes.
    std::size_t QueryBytes() const;

    // A leaf of up to this many items keeps their boxes itself.
    static constexpr int kInlineItems = 3;
    // A stored float box: two groups of four floats, so that each loads as one.
    static constexpr int kBoxFloats = 8;

private:
    // The client, for the copies of items that leaves under wide records keep.
    void Flatten(vxAcceleratorClient const& client);
    template <class Wide> void BuildQuads(Wide const& wide, vxAcceleratorClient const& client);
    template <class Wide> int WideShift(Wide const& wide) const;
    // Every item's centre and true extent, asked of the client once rather than at every level.
    struct Extents;
    void Split(Extents const& extents, vxBIHNode& node, int32_t first, int32_t last, vxBoundingBox const& box,
               int budget);
    void MakeChild(Extents const& extents, vxBIHNode& child, int32_t first, int32_t last,
                   vxBoundingBox const& box, int budget);
    void EncloseItems();
    // Whether the line through start along d passes outside the sphere that holds every item; decided
    // is cleared where the start lies too far away for it to tell.
    bool PassesAllItems(vxVector const& start, vxVector const& d, bool& decided) const;
    struct Walker;

    vxBoundingBox bounds;
    // The length of its diagonal, which every query scales its slack by.
    double boundsSize = 0.0;
    vxBIHNode root;
    // Read at every leaf a walk tests, so on huge pages like the nodes.
    Index itemIndex;
    std::vector<FlatNode, vxAlignedAllocator<FlatNode>> flat;
    // Empty where the hierarchy is a single leaf, stays in a core's cache, or has boxes too large for
    // floats to test; of quads and wide records, one layout is made.
    std::vector<QuadNode, vxAlignedAllocator<QuadNode>> quads;
    // By quad.
    std::vector<QuadPlanes, vxAlignedAllocator<QuadPlanes>> quadPlanes;
    std::vector<Line, vxAlignedAllocator<Line>> wideLines;
    std::vector<WidePath, vxAlignedAllocator<WidePath>> widePaths;
    bool wideRecords = true;
    // Leaves under wide records keep the corners of the items they name.
    bool itemCorners = false;
    // The stored box of all items, in which the root's children's boxes are given.
    float rootBox[kBoxFloats] = {};
    // No side of any node's box is infinite.
    bool finiteFrames = true;
    // Nodes of a hierarchy up to this size stay in a core's cache between queries, so that asking for
    // them ahead only costs instructions.
    static constexpr std::size_t kCachedNodeBytes = std::size_t(512) << 10;
    bool fetchAhead = true;
    bool quadsAtAnySize = false;
    // Quad levels below the root a batched walk steps down without giving way.
    int warmQuadLevels = 0;
    int warmWideLevels = 0;
    // Binary levels the root's wide record leaves out of its span, so that the records below it lie
    // where their boxes are small; the rest span kWideLevels each.
    int wideShift = 0;
    int shiftForTests = -1;
    // A sphere round every item's stored box, grown far beyond the rounding of a segment: a segment
    // whose line passes outside it meets no item's box, and its walk could only come back empty. Most
    // worth it for a round object, whose box's corners hold nothing. An infinite radius where an item's
    // box is not finite.
    vxVector sphereCentre;
    double sphereRadiusSq = 0.0;
    // Each item's box in the order of itemIndex, grown a little and rounded outwards to floats: a
    // segment that misses it cannot hit the item, whose test then costs no visit to its data. Read
    // for leaves of more than kInlineItems items.
    std::vector<float, vxAlignedAllocator<float>> itemBoxes;
};
