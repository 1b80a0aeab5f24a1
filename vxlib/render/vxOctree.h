#pragma once

#include "vxlib/core/vxBoundingBox.h"
#include "vxlib/core/vxColor.h"
#include "vxlib/core/vxRay.h"
#include "vxlib/core/vxVector.h"

#include <array>
#include <atomic>

// Geometry and lookup shared by vxOctree and vxLRUOctree. Child k covers the octant offset by half the
// size on x when bit 0 is set, on y for bit 1 and on z for bit 2.
namespace vxOctreeGeometry
{

inline double LargestEdge(vxVector const& size)
{
    return size.MaxComp();
}

// Lower faces belong to the box, upper faces to its neighbour.
inline bool Contains(vxVector const& corner, vxVector const& size, vxVector const& p)
{
    vxVector const d = p - corner;
    return d.x >= 0.0 && d.x < size.x && d.y >= 0.0 && d.y < size.y && d.z >= 0.0 && d.z < size.z;
}

inline int ChildIndex(vxVector const& corner, vxVector const& size, vxVector const& p)
{
    vxVector const d = p - corner;
    return (d.x / vxGuardedDivisor(size.x) >= 0.5 ? 1 : 0) | (d.y / vxGuardedDivisor(size.y) >= 0.5 ? 2 : 0) |
           (d.z / vxGuardedDivisor(size.z) >= 0.5 ? 4 : 0);
}

inline vxVector ChildCorner(vxVector const& corner, vxVector const& size, int k)
{
    return vxVector(corner.x + ((k & 1) ? size.x * 0.5 : 0.0), corner.y + ((k & 2) ? size.y * 0.5 : 0.0),
                    corner.z + ((k & 4) ? size.z * 0.5 : 0.0));
}

// Children nearer the ray origin come first: its side of the x mid-plane, then of z, then of y.
inline std::array<int, 8> const& BranchOrder(vxVector const& centre, vxVector const& origin)
{
    static constexpr std::array<std::array<int, 8>, 8> orders = []
    {
        std::array<std::array<int, 8>, 8> table{};
        constexpr std::array<int, 8> nearFirst{0, 2, 4, 6, 1, 3, 5, 7};
        for (int far = 0; far < 8; ++far)
            for (int i = 0; i < 8; ++i)
                table[far][i] = nearFirst[i] ^ far;
        return table;
    }();
    int const far =
        (centre.x > origin.x ? 0 : 1) | (centre.y > origin.y ? 0 : 2) | (centre.z > origin.z ? 0 : 4);
    return orders[far];
}

// The node that contains p and is no larger than s, refining on the way. A request between a node's
// size and twice it is answered by the node itself. created (when given) receives the number of nodes
// made, eight per subdivision; a point outside the root gives null.
template <class Node> Node* GetNode(Node* node, vxVector const& p, double s, int* created)
{
    if (created)
        *created = 0;
    for (;;)
    {
        if (!Contains(node->Corner(), node->Size(), p))
        {
            node = node->Parent();
            if (!node)
                return nullptr;
        }
        else if (s >= 2.0 * LargestEdge(node->Size()) && node->Parent())
            node = node->Parent();
        else
            break;
    }
    // A node of zero size cannot be refined further; without this a negative s would never be met.
    for (double edge = LargestEdge(node->Size()); s < edge && edge > 0.0; edge = LargestEdge(node->Size()))
    {
        if (!node->Branch(0))
        {
            if (!node->Subdivide())
                break;
            if (created)
                *created += 8;
        }
        node = node->Branch(ChildIndex(node->Corner(), node->Size(), p));
    }
    return node;
}

} // namespace vxOctreeGeometry

// An octree whose nodes are separate heap objects. The object is a handle owning its node record; the
// root's corner and size are set by its owner, every other node's by Subdivide.
//
// The children pointer is published with release semantics, so a reader that walks down without a lock
// sees each child complete; everything else is the caller's to serialise.
template <class T> class vxOctree
{
public:
    vxOctree() : node(new Record) {}
    virtual ~vxOctree() { delete node; }
    vxOctree(vxOctree const&) = delete;
    vxOctree& operator=(vxOctree const&) = delete;

    virtual vxOctree* NewNode() { return new vxOctree; }
    // The record releases the array with delete[], so an override must allocate it with new[].
    virtual vxOctree* NewNodeArray(int n) { return new vxOctree[n]; }

    // Gives a leaf its eight children; always true, the result is there for the shared lookup.
    bool Subdivide()
    {
        if (node->children.load(std::memory_order_acquire))
            return true;
        vxOctree* kids = NewNodeArray(8);
        vxVector const half = node->size * 0.5;
        for (int k = 0; k < 8; ++k)
        {
            kids[k].node->parent = this;
            kids[k].node->corner = vxOctreeGeometry::ChildCorner(node->corner, node->size, k);
            kids[k].node->size = half;
        }
        node->children.store(kids, std::memory_order_release);
        return true;
    }

    void Collapse() { delete[] node->children.exchange(nullptr, std::memory_order_acq_rel); }

    vxOctree* Parent() const { return node->parent; }
    vxOctree* Branch(int k) const
    {
        vxOctree* kids = node->children.load(std::memory_order_acquire);
        return kids && k >= 0 && k < 8 ? kids + k : nullptr;
    }

    bool IsValid() const { return node->valid; }
    T& Value() { return node->value; }
    T const& Value() const { return node->value; }
    void SetValue(T const& v)
    {
        node->value = v;
        node->valid = true;
    }

    bool Resolves(double s) const { return s >= vxOctreeGeometry::LargestEdge(node->size); }
    vxVector const& Size() const { return node->size; }
    vxVector const& Corner() const { return node->corner; }
    void SetSize(vxVector const& size) { node->size = size; }
    void SetCorner(vxVector const& corner) { node->corner = corner; }
    vxVector Center() const { return node->corner + node->size * 0.5; }
    vxBoundingBox BoundingBox() const { return vxBoundingBox(node->corner, node->corner + node->size); }

    std::array<int, 8> const& BestBranchOrder(vxRay const& ray) const
    {
        return vxOctreeGeometry::BranchOrder(Center(), ray.origin);
    }

    vxOctree* GetNode(vxVector p, double s, int* created = nullptr)
    {
        return vxOctreeGeometry::GetNode(this, p, s, created);
    }

    // The deepest existing node that contains p; creates nothing.
    vxOctree* GetExistingNode(vxVector const& p)
    {
        vxOctree* at = this;
        while (!vxOctreeGeometry::Contains(at->node->corner, at->node->size, p))
        {
            at = at->node->parent;
            if (!at)
                return nullptr;
        }
        while (vxOctree* child =
                   at->Branch(vxOctreeGeometry::ChildIndex(at->node->corner, at->node->size, p)))
            at = child;
        return at;
    }

private:
    struct Record
    {
        T value{};
        bool valid = false;
        vxVector corner{0.0, 0.0, 0.0};
        vxVector size{0.0, 0.0, 0.0};
        std::atomic<vxOctree*> children{nullptr};
        vxOctree* parent = nullptr;

        ~Record() { delete[] children.load(std::memory_order_acquire); }
    };

    Record* node;
};

extern template class vxOctree<vxFColVectorPair>;
extern template class vxOctree<unsigned long>;
extern template class vxOctree<unsigned long*>;
extern template class vxOctree<long>;
extern template class vxOctree<float>;
extern template class vxOctree<double>;
extern template class vxOctree<vxVector>;
extern template class vxOctree<vxFCol>;
extern template class vxOctree<void*>;
