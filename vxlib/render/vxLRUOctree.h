#pragma once

#include "vxlib/render/vxChunkyAllocator.h"
#include "vxlib/render/vxOctree.h"

template <class T> struct vxLRUOctreeBranches;

// An octree whose nodes come eight at a time from one chunk allocator owned by the root, so subdividing
// is cheap and the whole tree is freed in one pass when the root goes. Nodes can also be threaded on a
// recency list owned by the caller, kept as a (head = least recent, tail = most recent) pair.
// Not locked: one thread at a time uses a tree.
template <class T> class vxLRUOctree
{
public:
    using Branches = vxLRUOctreeBranches<T>;
    using Allocator = vxChunkyAllocator<Branches>;
    static constexpr int kBranchSetsPerChunk = 1024;

    vxLRUOctree() = default;
    // A root over the given box.
    vxLRUOctree(vxVector const& corner, vxVector const& size) { Init(nullptr, corner, size); }
    // Branch sets are never destroyed one by one: a child only forgets its children, and only the root,
    // which owns the allocator, releases memory (every node of the tree with it).
    virtual ~vxLRUOctree()
    {
        branches = nullptr;
        if (!parent)
            delete allocator;
    }
    vxLRUOctree(vxLRUOctree const&) = delete;
    vxLRUOctree& operator=(vxLRUOctree const&) = delete;

    // A root creates its allocator; any other node shares its parent's. Re-initialising a root releases
    // the tree it had. Always 1.
    long Init(vxLRUOctree* parentNode, vxVector const& cornerAt, vxVector const& sizeOf)
    {
        // Children placed for the old box (perhaps from another tree's allocator) are not kept.
        branches = nullptr;
        if (!parent)
            delete allocator;
        allocator = parentNode ? parentNode->allocator : new Allocator(kBranchSetsPerChunk);
        parent = parentNode;
        corner = cornerAt;
        size = sizeOf;
        return 1;
    }

    // Gives a leaf its eight children; false only when memory for them is exhausted.
    bool Subdivide()
    {
        if (branches)
            return true;
        Branches* set = NewBranches();
        if (!set)
            return false;
        vxVector const half = size * 0.5;
        for (int k = 0; k < 8; ++k)
            set->node[k].Init(this, vxOctreeGeometry::ChildCorner(corner, size, k), half);
        branches = set;
        return true;
    }

    // Forgets every descendant; returns how many nodes that drops (eight per branch set).
    int Collapse()
    {
        int const dropped = CountDescendants();
        DestroyBranches();
        return dropped;
    }

    Branches* NewBranches()
    {
        // A root made by the default constructor gets its allocator on first use.
        if (!allocator && !parent)
            allocator = new Allocator(kBranchSetsPerChunk);
        return allocator ? allocator->GetItem() : nullptr;
    }
    void DestroyBranches() { branches = nullptr; }

    vxLRUOctree* Parent() const { return parent; }
    vxLRUOctree* Branch(int k) const { return branches && k >= 0 && k < 8 ? &branches->node[k] : nullptr; }

    bool IsValid() const { return valid; }
    T& Value() { return value; }
    T const& Value() const { return value; }
    void SetValue(T const& v)
    {
        value = v;
        valid = true;
    }
    void Invalidate() { valid = false; }

    bool Resolves(double s) const { return s >= vxOctreeGeometry::LargestEdge(size); }
    vxVector const& Size() const { return size; }
    vxVector const& Corner() const { return corner; }
    vxVector Center() const { return corner + size * 0.5; }
    vxBoundingBox BoundingBox() const { return vxBoundingBox(corner, corner + size); }

    std::array<int, 8> const& BestBranchOrder(vxRay const& ray) const
    {
        return vxOctreeGeometry::BranchOrder(Center(), ray.origin);
    }

    vxLRUOctree* GetNode(vxVector p, double s, int* created = nullptr)
    {
        return vxOctreeGeometry::GetNode(this, p, s, created);
    }
    vxLRUOctree* LRUGetNode(vxVector p, double s, int* created = nullptr) { return GetNode(p, s, created); }

    vxLRUOctree* LRUPrev() const { return lruPrev; }
    vxLRUOctree* LRUNext() const { return lruNext; }

    // Makes this node the most recent, then its ancestors, so a node is always older than its parent.
    void LRUUse(vxLRUOctree*& head, vxLRUOctree*& tail)
    {
        if (tail == this)
            return;
        for (vxLRUOctree* n = this; n; n = n->parent)
        {
            n->Unlink(head, tail);
            n->Append(head, tail);
        }
    }

    // Takes this node and its descendants off the list.
    void LRUForget(vxLRUOctree*& head, vxLRUOctree*& tail)
    {
        if (branches)
            for (vxLRUOctree& child : branches->node)
                child.LRUForget(head, tail);
        Unlink(head, tail);
    }

    // Takes this node and its descendants off the list and collapses it; dropped (when given) receives
    // the number of nodes dropped.
    void LRUDelete(vxLRUOctree*& head, vxLRUOctree*& tail, int* dropped = nullptr)
    {
        int total = 0;
        if (branches)
            for (vxLRUOctree& child : branches->node)
            {
                int d = 0;
                child.LRUDelete(head, tail, &d);
                total += d;
            }
        total += Collapse();
        Unlink(head, tail);
        if (dropped)
            *dropped = total;
    }

private:
    int CountDescendants() const
    {
        if (!branches)
            return 0;
        int n = 8;
        for (vxLRUOctree const& child : branches->node)
            n += child.CountDescendants();
        return n;
    }

    bool Listed(vxLRUOctree* head) const { return lruPrev || lruNext || head == this; }

    void Unlink(vxLRUOctree*& head, vxLRUOctree*& tail)
    {
        if (!Listed(head))
            return;
        if (lruPrev)
            lruPrev->lruNext = lruNext;
        else if (head == this)
            head = lruNext;
        if (lruNext)
            lruNext->lruPrev = lruPrev;
        else if (tail == this)
            tail = lruPrev;
        lruPrev = lruNext = nullptr;
    }

    void Append(vxLRUOctree*& head, vxLRUOctree*& tail)
    {
        lruPrev = tail;
        lruNext = nullptr;
        if (tail)
            tail->lruNext = this;
        else
            head = this;
        tail = this;
    }

    Allocator* allocator = nullptr;
    vxLRUOctree* lruPrev = nullptr;
    vxLRUOctree* lruNext = nullptr;
    T value{};
    bool valid = false;
    vxVector corner{0.0, 0.0, 0.0};
    vxVector size{0.0, 0.0, 0.0};
    Branches* branches = nullptr;
    vxLRUOctree* parent = nullptr;
};

// Children 0..7 of one node, allocated together.
template <class T> struct vxLRUOctreeBranches
{
    vxLRUOctree<T> node[8];
};

extern template class vxLRUOctree<vxFColVectorPair>;
extern template class vxLRUOctree<unsigned long>;
extern template class vxLRUOctree<unsigned long*>;
extern template class vxLRUOctree<long>;
extern template class vxLRUOctree<float>;
extern template class vxLRUOctree<double>;
extern template class vxLRUOctree<vxVector>;
extern template class vxLRUOctree<vxFCol>;
extern template class vxLRUOctree<void*>;
