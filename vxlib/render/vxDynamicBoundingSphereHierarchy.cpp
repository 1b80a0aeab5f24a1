/*
 * Sorts spheres into a tree by size and place, and answers point queries by walking down from the
 * root. An insertion descends one node at a time, growing each node's sphere before going on,
 * until a node is small enough to keep the sphere or a new leaf is made for it. Both query forms
 * share one pre-order walk, whose callback decides whether a node's children are looked at.
 * Removal drops items only, so a later insertion can find an empty node and start its bounds
 * afresh.
 */
#include "vxlib/render/vxDynamicBoundingSphereHierarchy.h"

#include <boost/container/small_vector.hpp>

#include <cmath>
#include <utility>

namespace
{
using Node = vxDynamicBoundingSphereHierarchy;

// Trees built from long strokes grow one level per few dozen dabs, so walks keep their own stack instead
// of recursing; most queries never leave the inline part.
using NodeStack = boost::container::small_vector<Node const*, 64>;

// Radius 0 passes: such a sphere is stored and Loop reports it, but no point is strictly inside
// it.
bool IsUsable(vxTaggedSphere const& s)
{
    return std::isfinite(s.centre.x) && std::isfinite(s.centre.y) && std::isfinite(s.centre.z) &&
           std::isfinite(s.radius) && s.radius >= 0.0;
}

template <class Visit> void WalkPreOrder(Node const& root, Visit&& visit)
{
    NodeStack stack;
    stack.push_back(&root);
    while (!stack.empty())
    {
        Node const* node = stack.back();
        stack.pop_back();
        if (!visit(*node))
            continue;
        // Pushed last to first, so that child 0 is popped next and its whole subtree comes before
        // child 1.
        for (std::size_t i = node->ChildCount(); i-- > 0;)
            stack.push_back(&node->Child(i));
    }
}

// The plain query gets its own instance, so that it makes no call through a pointer per sphere.
template <class Transform>
void VisitContaining(Node const& root, vxTaggedSphereFunctor& functor, vxVector const& p, Transform transform)
{
    WalkPreOrder(root,
                 [&](Node const& node)
                 {
                     // The radius is not transformed, so dropping the subtree here is right only
                     // for a transform that never lengthens distances.
                     if (!((p - transform(node.Centre())).LengthSq() < node.Radius() * node.Radius()))
                         return false;
                     for (vxTaggedSphere const& s : node.Items())
                     {
                         vxTaggedSphere moved = s;
                         moved.centre = transform(s.centre);
                         if ((p - moved.centre).LengthSq() < s.radius * s.radius)
                             functor.Visit(moved);
                     }
                     return true;
                 });
}
} // namespace

vxDynamicBoundingSphereHierarchy::vxDynamicBoundingSphereHierarchy() : centre(0.0, 0.0, 0.0), radius(0.0)
{
    Clear();
}

vxDynamicBoundingSphereHierarchy::~vxDynamicBoundingSphereHierarchy()
{
    DestroyChildren();
}

// Unhooks every descendant before it dies, so that no destructor recurses down a deep tree.
void vxDynamicBoundingSphereHierarchy::DestroyChildren()
{
    std::vector<std::unique_ptr<Node>> pending = std::move(children);
    children.clear();
    while (!pending.empty())
    {
        std::unique_ptr<Node> node = std::move(pending.back());
        pending.pop_back();
        for (auto& child : node->children)
            pending.push_back(std::move(child));
        // The moved-out pointers are null by now; the node dies childless at the end of this turn,
        // so its own destructor finds nothing to walk.
        node->children.clear();
    }
}

void vxDynamicBoundingSphereHierarchy::Clear()
{
    items.clear();
    DestroyChildren();
    // At radius 0 the strict test in a point query turns the root away at once.
    radius = 0.0;
}

void vxDynamicBoundingSphereHierarchy::GrowToEnclose(vxTaggedSphere const& s)
{
    vxVector const towards = s.centre - centre;
    double const b = towards.Length();
    double const a = b + s.radius;
    if (!(a > radius))
        return;
    // When the new sphere swallows the node's sphere, the averaging rule below would give a sphere smaller
    // than the new one and queries would miss it; the new sphere itself is the enclosing one.
    if (b + radius <= s.radius)
    {
        centre = s.centre;
        radius = s.radius;
        return;
    }
    // The smallest sphere round both: with radius 2 and a sphere of radius 1 at distance 5, a is
    // 6, the radius becomes 4 and the centre moves 2 towards it, spanning -2 to 6. Here b is above
    // 0, as a concentric sphere has already returned above.
    double const grown = (radius + a) * 0.5;
    centre = centre + towards * ((grown - radius) / vxGuardedDivisor(b));
    radius = grown;
}

vxDynamicBoundingSphereHierarchy* vxDynamicBoundingSphereHierarchy::CheapestChildFor(vxTaggedSphere const& s)
{
    Node* best = nullptr;
    double bestCost = 0.0;
    for (auto const& child : children)
    {
        // How far s would stick out of the child, negative when it fits inside. Taking it widens
        // the child by about half of that, so the limit below keeps children from swelling to
        // cover distant spheres; on a tie the earlier child wins.
        double const cost = (child->centre - s.centre).Length() + s.radius - child->radius;
        if (cost < radius && (!best || cost < bestCost))
        {
            best = child.get();
            bestCost = cost;
        }
    }
    return best;
}

void vxDynamicBoundingSphereHierarchy::InsertItem(vxTaggedSphere const& s)
{
    if (!IsUsable(s))
        return;
    Node* node = this;
    for (;;)
    {
        // Also true of a leaf emptied by RemoveItemsWithTagsGE, whose old bounds are dropped here
        // instead of being grown.
        if (node->IsEmpty())
        {
            node->centre = s.centre;
            node->radius = s.radius;
        }
        else
            node->GrowToEnclose(s);

        // In a node of radius 4 a sphere of radius 2 stays and one of 1.9 goes down. A node that
        // was just empty has the sphere's own radius and so keeps it.
        if (s.radius >= 0.5 * node->radius)
        {
            node->items.push_back(s);
            return;
        }
        Node* next = node->CheapestChildFor(s);
        if (!next)
        {
            auto child = std::make_unique<Node>();
            child->centre = s.centre;
            child->radius = s.radius;
            child->items.push_back(s);
            node->children.push_back(std::move(child));
            return;
        }
        node = next;
    }
}

void vxDynamicBoundingSphereHierarchy::Loop(vxTaggedSphereFunctor& functor) const
{
    WalkPreOrder(*this,
                 [&](Node const& node)
                 {
                     for (vxTaggedSphere const& s : node.items)
                         functor.Visit(s);
                     return true;
                 });
}

void vxDynamicBoundingSphereHierarchy::LoopContainingPoint(vxTaggedSphereFunctor& functor, vxVector const& p,
                                                           vxVector (*transform)(vxVector const&)) const
{
    if (transform)
        VisitContaining(*this, functor, p, transform);
    else
        VisitContaining(*this, functor, p, [](vxVector const& v) { return v; });
}

void vxDynamicBoundingSphereHierarchy::RemoveItemsWithTagsGE(uint32_t tag)
{
    std::vector<Node*> stack{this};
    while (!stack.empty())
    {
        Node* node = stack.back();
        stack.pop_back();
        // With tag 3, items tagged 3 and above go and the rest keep their order; tag 0 removes
        // every item.
        std::erase_if(node->items, [tag](vxTaggedSphere const& s) { return s.tag >= tag; });
        for (auto& child : node->children)
            stack.push_back(child.get());
    }
}
