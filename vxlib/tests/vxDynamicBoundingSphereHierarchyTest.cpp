/*
 * Tests a tree of nested bounding spheres, in which every node holds tagged spheres of its own and
 * child nodes, and a query hands a functor the spheres that contain a point. The first tests
 * insert a few spheres with hand-worked sizes and look at the resulting nodes directly. The
 * parameterised test then keeps a plain list beside the tree, applies the same insertions and
 * removals to both, and demands equal answers from each. Tags rise in order of insertion there, so
 * removing all tags from some value upwards undoes the latest work.
 */
#include "vxlib/render/vxDynamicBoundingSphereHierarchy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace
{
using Hierarchy = vxDynamicBoundingSphereHierarchy;

// Stores a copy of each sphere in the order visited. Tests of visiting order read seen directly;
// the others use SortedTags, because a query's order depends on the shape of the tree.
struct Collect : vxTaggedSphereFunctor
{
    std::vector<vxTaggedSphere> seen;
    void Visit(vxTaggedSphere const& s) override { seen.push_back(s); }

    std::vector<uint32_t> SortedTags() const
    {
        std::vector<uint32_t> tags;
        for (auto const& s : seen)
            tags.push_back(s.tag);
        std::sort(tags.begin(), tags.end());
        return tags;
    }
};

vxTaggedSphere Sphere(double x, double y, double z, double r, uint32_t tag = 0)
{
    return vxTaggedSphere{vxVector(x, y, z), r, tag};
}

// A null transform asks about the spheres where they are stored; otherwise their centres are moved
// by it first and p is taken in the moved space.
std::vector<vxTaggedSphere> Containing(Hierarchy const& h, vxVector const& p,
                                       vxVector (*transform)(vxVector const&) = nullptr)
{
    Collect c;
    h.LoopContainingPoint(c, p, transform);
    return c.seen;
}

// Keeps the order of the input, unlike Collect::SortedTags.
std::vector<uint32_t> Tags(std::vector<vxTaggedSphere> const& spheres)
{
    std::vector<uint32_t> tags;
    for (auto const& s : spheres)
        tags.push_back(s.tag);
    return tags;
}

// These coordinates are exact in binary, so a sphere stored at the origin comes out of Shift at
// exactly this point. Shift only translates, which leaves distances and therefore radii valid.
const vxVector offset(3.5, -2.0, 7.25);
vxVector Shift(vxVector const& v)
{
    return v + offset;
}

void ExpectSphere(Hierarchy const& h, double x, double y, double z, double r)
{
    EXPECT_DOUBLE_EQ(h.Centre().x, x);
    EXPECT_DOUBLE_EQ(h.Centre().y, y);
    EXPECT_DOUBLE_EQ(h.Centre().z, z);
    EXPECT_DOUBLE_EQ(h.Radius(), r);
}

TEST(DynamicBoundingSphereHierarchyTest, FirstSphereBecomesTheRoot)
{
    Hierarchy h;
    EXPECT_TRUE(h.IsEmpty());
    EXPECT_EQ(h.Radius(), 0.0);
    h.InsertItem(Sphere(1, 2, 3, 0.5, 9));
    ExpectSphere(h, 1, 2, 3, 0.5);
    ASSERT_EQ(h.Items().size(), 1u);
    EXPECT_EQ(h.Items()[0].tag, 9u);
    EXPECT_EQ(h.ChildCount(), 0u);
}

TEST(DynamicBoundingSphereHierarchyTest, SmallFarSphereGrowsRootAndStartsAChild)
{
    Hierarchy h;
    h.InsertItem(Sphere(0, 0, 0, 1, 0));
    h.InsertItem(Sphere(10, 0, 0, 0.1, 1));
    // Exactly encloses both: from x = -1 to x = 10.1.
    ExpectSphere(h, 4.55, 0, 0, 5.55);
    // The root keeps only its first sphere as an item. The small one goes into a new child whose
    // sphere is exactly its own.
    EXPECT_EQ(h.Items().size(), 1u);
    ASSERT_EQ(h.ChildCount(), 1u);
    ExpectSphere(h.Child(0), 10, 0, 0, 0.1);
    EXPECT_EQ(Tags(h.Child(0).Items()), std::vector<uint32_t>{1});
}

TEST(DynamicBoundingSphereHierarchyTest, CheapestChildWinsEarlierOnTiesAndCostMustBeBelowRadius)
{
    Hierarchy h;
    h.InsertItem(Sphere(0, 0, 0, 10, 0));
    h.InsertItem(Sphere(5, 0, 0, 1, 1));
    // Cost to the first child is 10, not below the root's radius: a second child.
    h.InsertItem(Sphere(-5, 0, 0, 1, 2));
    ASSERT_EQ(h.ChildCount(), 2u);

    // Equal cost 5 to both children: the earlier one takes it.
    h.InsertItem(Sphere(0, 0, 0, 1, 3));
    // The root does not grow, because all the later spheres lie within its radius of 10.
    ExpectSphere(h, 0, 0, 0, 10);
    // The first child grows to span x from -1 to 6, which gives the centre 2.5 and the radius 3.5.
    // The new sphere then sits in a child of its own below it.
    ExpectSphere(h.Child(0), 2.5, 0, 0, 3.5);
    EXPECT_EQ(h.Child(0).ChildCount(), 1u);
    EXPECT_EQ(Tags(h.Child(0).Child(0).Items()), std::vector<uint32_t>{3});
    EXPECT_EQ(h.Child(1).ChildCount(), 0u);
    EXPECT_EQ(Tags(h.Child(1).Items()), std::vector<uint32_t>{2});
}

TEST(DynamicBoundingSphereHierarchyTest, SwallowingSphereBecomesTheNodeSphere)
{
    Hierarchy h;
    h.InsertItem(Sphere(0, 0, 0, 1, 0));
    // This sphere spans x from -3.5 to 4.5 and so holds the first one whole. The node takes over
    // its centre and radius exactly, instead of computing a sphere around both.
    h.InsertItem(Sphere(0.5, 0, 0, 4, 1));
    ExpectSphere(h, 0.5, 0, 0, 4);
    // Inside the big sphere, beyond what averaging the radii would have kept.
    EXPECT_EQ(Tags(Containing(h, vxVector(4.0, 0, 0))), std::vector<uint32_t>{1});
}

TEST(DynamicBoundingSphereHierarchyTest, SurfaceIsOutside)
{
    Hierarchy h;
    h.InsertItem(Sphere(0, 0, 0, 2, 5));
    // A point at exactly the radius does not count, as the comparison is strict. The largest
    // double below 2 is inside.
    EXPECT_TRUE(Containing(h, vxVector(2, 0, 0)).empty());
    EXPECT_TRUE(Containing(h, vxVector(0, 0, -2)).empty());
    EXPECT_EQ(Tags(Containing(h, vxVector(0, std::nextafter(2.0, 0.0), 0))), std::vector<uint32_t>{5});
}

TEST(DynamicBoundingSphereHierarchyTest, QueryHandsOutTransformedCopies)
{
    Hierarchy h;
    h.InsertItem(Sphere(0, 0, 0, 1, 4));
    // Without the transform the point lies far outside the unit sphere at the origin. With Shift
    // the centre moves to offset, half a unit from the next query's point.
    EXPECT_TRUE(Containing(h, offset).empty());
    auto found = Containing(h, offset + vxVector(0.5, 0, 0), &Shift);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].centre, offset);
    EXPECT_EQ(found[0].radius, 1.0);
    EXPECT_EQ(found[0].tag, 4u);
    EXPECT_EQ(h.Items()[0].centre, vxVector(0, 0, 0)) << "the stored sphere is untouched";
}

TEST(DynamicBoundingSphereHierarchyTest, RemoveAllTagsKeepsTheTree)
{
    Hierarchy h;
    h.InsertItem(Sphere(0, 0, 0, 1, 0));
    h.InsertItem(Sphere(10, 0, 0, 0.1, 1));
    // Tags are unsigned, so this removes every item. The root is still not empty, because it keeps
    // its child, while the child has neither items nor children and is.
    h.RemoveItemsWithTagsGE(0);
    EXPECT_FALSE(h.IsEmpty());
    EXPECT_TRUE(h.Items().empty());
    ASSERT_EQ(h.ChildCount(), 1u);
    EXPECT_TRUE(h.Child(0).IsEmpty());
    EXPECT_EQ(h.Radius(), 5.55) << "node spheres are not shrunk";
    Collect all;
    h.Loop(all);
    EXPECT_TRUE(all.seen.empty());
}

TEST(DynamicBoundingSphereHierarchyTest, ClearEmptiesAndKeepsTheCentre)
{
    Hierarchy h;
    h.InsertItem(Sphere(0, 0, 0, 1, 0));
    h.InsertItem(Sphere(10, 0, 0, 0.1, 1));
    h.Clear();
    EXPECT_TRUE(h.IsEmpty());
    EXPECT_EQ(h.Radius(), 0.0);
    // Clear drops the contents and sets the radius to 0 but leaves the centre. With the strict
    // test, even a query at that centre finds nothing.
    EXPECT_EQ(h.Centre(), vxVector(4.55, 0, 0));
    EXPECT_TRUE(Containing(h, vxVector(4.55, 0, 0)).empty());
    // Counts as a first sphere again: the root takes it over as it is and does not stretch from
    // the old centre.
    h.InsertItem(Sphere(-3, 0, 0, 2, 7));
    ExpectSphere(h, -3, 0, 0, 2);
}

TEST(DynamicBoundingSphereHierarchyTest, UnusableSpheresAreIgnored)
{
    double const nan = std::numeric_limits<double>::quiet_NaN();
    double const inf = std::numeric_limits<double>::infinity();
    Hierarchy h;
    h.InsertItem(Sphere(0, 0, 0, 1, 1));
    // A radius that is NaN, negative or infinite, or a centre with a coordinate that is not
    // finite, must leave the tree untouched. One such value in a node sphere would spoil every
    // later comparison with it. These have tag 0, so the tag 1 found below is the good sphere.
    for (auto const& bad : {Sphere(0, 0, 0, nan), Sphere(0, 0, 0, -1), Sphere(0, 0, 0, inf),
                            Sphere(nan, 0, 0, 1), Sphere(0, inf, 0, 1), Sphere(0, 0, -inf, 1)})
        h.InsertItem(bad);
    ExpectSphere(h, 0, 0, 0, 1);
    EXPECT_EQ(h.Items().size(), 1u);
    EXPECT_EQ(h.ChildCount(), 0u);
    EXPECT_EQ(Tags(Containing(h, vxVector(0.5, 0, 0))), std::vector<uint32_t>{1});
}

// Random dabs of mixed sizes, and a long stroke of equal dabs (which makes a deep, chain-like tree).
std::vector<vxTaggedSphere> RandomDabs(std::mt19937_64& rng, int count, uint32_t firstTag, double maxRadius)
{
    std::uniform_real_distribution<double> pos(-50.0, 50.0);
    // Drawing the logarithm evenly makes each factor of size equally likely, so tiny dabs are as
    // well represented as large ones.
    std::uniform_real_distribution<double> logRadius(std::log(0.05), std::log(maxRadius));
    std::vector<vxTaggedSphere> dabs;
    for (int i = 0; i < count; ++i)
        dabs.push_back(vxTaggedSphere{vxVector(pos(rng), pos(rng), pos(rng)), std::exp(logRadius(rng)),
                                      firstTag + static_cast<uint32_t>(i)});
    return dabs;
}

std::vector<vxTaggedSphere> Stroke(int count, uint32_t firstTag)
{
    std::vector<vxTaggedSphere> dabs;
    // Centres lie about 0.1 apart with radius 1, so each dab overlaps many neighbours on both
    // sides. firstTag changes only the tags: a second stroke starts again at x = 0, on top of the
    // first.
    for (int i = 0; i < count; ++i)
        dabs.push_back(vxTaggedSphere{vxVector(0.1 * i, std::sin(0.01 * i), 0.0), 1.0,
                                      firstTag + static_cast<uint32_t>(i)});
    return dabs;
}

// The plain answer the tree is held against, with the same strict test on squared distances. The
// transform is called for each sphere, so it must not be null here; callers pass Same for none.
std::vector<uint32_t> BruteForce(std::vector<vxTaggedSphere> const& all, vxVector const& p,
                                 vxVector (*transform)(vxVector const&))
{
    std::vector<uint32_t> tags;
    for (auto const& s : all)
        if ((p - transform(s.centre)).LengthSq() < s.radius * s.radius)
            tags.push_back(s.tag);
    std::sort(tags.begin(), tags.end());
    return tags;
}

// The parameter chooses the input: true for a stroke, false for random dabs. The tree h and the
// list all must hold the same spheres at all times, so change them only through Add and Remove.
class BruteForceTest : public ::testing::TestWithParam<bool>
{
protected:
    void Add(std::vector<vxTaggedSphere> const& dabs)
    {
        for (auto const& s : dabs)
        {
            h.InsertItem(s);
            all.push_back(s);
        }
    }

    void Remove(uint32_t tag)
    {
        h.RemoveItemsWithTagsGE(tag);
        std::erase_if(all, [tag](vxTaggedSphere const& s) { return s.tag >= tag; });
    }

    // Query points near the stored spheres, so that most queries hit something.
    void ExpectSameAsBruteForce(std::mt19937_64& rng, vxVector (*transform)(vxVector const&))
    {
        // Needs at least one stored sphere, since the size less one would wrap around for an empty
        // list.
        std::uniform_int_distribution<std::size_t> pick(0, all.size() - 1);
        double const reach = GetParam() ? 1.5 : 3.0;
        std::uniform_real_distribution<double> jitter(-reach, reach);
        int hits = 0;
        for (int q = 0; q < 400; ++q)
        {
            // The centre is transformed before the jitter is added, so the query point lies in the
            // same space as the moved spheres.
            vxVector const p =
                transform(all[pick(rng)].centre) + vxVector(jitter(rng), jitter(rng), jitter(rng));
            Collect found;
            // Same is passed to the tree as null, which exercises the path without a transform,
            // while the brute-force side calls it.
            h.LoopContainingPoint(found, p, transform == &Same ? nullptr : transform);
            auto const expected = BruteForce(all, p, transform);
            ASSERT_EQ(found.SortedTags(), expected) << "query " << q;
            hits += expected.empty() ? 0 : 1;
        }
        // Two empty answers agree trivially, so at least 101 of the 400 queries must have found
        // something for the comparison to mean much.
        EXPECT_GT(hits, 100);

        // A full loop must give each stored sphere exactly once; a lost or repeated one would make
        // the sorted tags differ.
        Collect every;
        h.Loop(every);
        std::vector<uint32_t> tags;
        for (auto const& s : all)
            tags.push_back(s.tag);
        std::sort(tags.begin(), tags.end());
        EXPECT_EQ(every.SortedTags(), tags);
    }

    static vxVector Same(vxVector const& v) { return v; }

    // A stroke ignores the generator, so only the random case draws from it here.
    std::vector<vxTaggedSphere> MakeDabs(std::mt19937_64& rng, int count, uint32_t firstTag)
    {
        return GetParam() ? Stroke(count, firstTag) : RandomDabs(rng, count, firstTag, 20.0);
    }

    Hierarchy h;
    std::vector<vxTaggedSphere> all;
};

TEST_P(BruteForceTest, InsertQueryRemoveInsert)
{
    // The fixed seed repeats the same sequence on every run, so a failing query can be reproduced.
    std::mt19937_64 rng(20240611);
    Add(MakeDabs(rng, 3000, 0));
    ExpectSameAsBruteForce(rng, &Same);
    ExpectSameAsBruteForce(rng, &Shift);

    // Undo the later half, as the paint tools undo their last strokes.
    Remove(1700);
    ExpectSameAsBruteForce(rng, &Same);

    // Emptied nodes are reused by later insertions.
    Add(MakeDabs(rng, 1000, 1700));
    ExpectSameAsBruteForce(rng, &Same);
}

INSTANTIATE_TEST_SUITE_P(Dabs, BruteForceTest, ::testing::Values(false, true),
                         [](auto const& info) { return info.param ? "Stroke" : "Random"; });

// Spells out the promised order: a node's own items first, then each child's whole subtree by
// index. It recurses once per level, so its stack use grows with the depth of the tree.
void ReferenceOrder(Hierarchy const& node, std::vector<uint32_t>& tags)
{
    for (auto const& s : node.Items())
        tags.push_back(s.tag);
    for (std::size_t i = 0; i < node.ChildCount(); ++i)
        ReferenceOrder(node.Child(i), tags);
}

TEST(DynamicBoundingSphereHierarchyTest, LoopVisitsItemsThenChildrenInOrder)
{
    std::mt19937_64 rng(7);
    Hierarchy h;
    for (auto const& s : RandomDabs(rng, 500, 0, 1.0))
        h.InsertItem(s);
    // With fewer than two children at the root, the order among its children would not be tested.
    ASSERT_GT(h.ChildCount(), 1u);
    std::vector<uint32_t> expected;
    ReferenceOrder(h, expected);
    Collect c;
    h.Loop(c);
    // The tags are compared unsorted, since the order itself is under test.
    EXPECT_EQ(Tags(c.seen), expected);
}

} // namespace
