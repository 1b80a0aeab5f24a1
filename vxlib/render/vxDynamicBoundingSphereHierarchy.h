#pragma once

#include "vxlib/core/vxVector.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct vxTaggedSphere
{
    vxVector centre;
    double radius;
    uint32_t tag;
};

class vxTaggedSphereFunctor
{
public:
    virtual ~vxTaggedSphereFunctor() = default;
    virtual void Visit(vxTaggedSphere const& sphere) = 0;
};

// Tagged spheres in a tree of bounding spheres built incrementally as they arrive; the tree's shape is
// fixed by the order of insertion and never rebalanced. Every node's sphere encloses all spheres stored in
// its subtree, so a point query drops whole subtrees with one distance test.
// Not locked: the queries only read and may run in parallel, but never while the owner inserts, removes or
// clears.
class vxDynamicBoundingSphereHierarchy
{
public:
    vxDynamicBoundingSphereHierarchy();
    ~vxDynamicBoundingSphereHierarchy();

    vxDynamicBoundingSphereHierarchy(vxDynamicBoundingSphereHierarchy const&) = delete;
    vxDynamicBoundingSphereHierarchy& operator=(vxDynamicBoundingSphereHierarchy const&) = delete;

    // A sphere with a negative or non-finite radius or a non-finite centre is ignored: it would spoil the
    // bounds of every node on its path and hide the other spheres from queries.
    void InsertItem(vxTaggedSphere const& sphere);

    // This node's items in order, then each child's subtree, children in order.
    void Loop(vxTaggedSphereFunctor& functor) const;

    // Visits, in Loop's order, the spheres that strictly contain p once their centres are passed through
    // transform; the functor gets that transformed copy. A null transform is the identity.
    void LoopContainingPoint(vxTaggedSphereFunctor& functor, vxVector const& p,
                             vxVector (*transform)(vxVector const&)) const;

    // Node spheres are not shrunk and emptied nodes stay; later insertions reuse them.
    void RemoveItemsWithTagsGE(uint32_t tag);

    // Keeps the centre; the radius becomes 0.
    void Clear();

    bool IsEmpty() const { return items.empty() && children.empty(); }

    vxVector const& Centre() const { return centre; }
    double Radius() const { return radius; }
    std::vector<vxTaggedSphere> const& Items() const { return items; }
    std::size_t ChildCount() const { return children.size(); }
    vxDynamicBoundingSphereHierarchy const& Child(std::size_t i) const { return *children.at(i); }

private:
    void GrowToEnclose(vxTaggedSphere const& sphere);
    vxDynamicBoundingSphereHierarchy* CheapestChildFor(vxTaggedSphere const& sphere);
    void DestroyChildren();

    vxVector centre;
    double radius;
    std::vector<vxTaggedSphere> items;
    std::vector<std::unique_ptr<vxDynamicBoundingSphereHierarchy>> children;
};
