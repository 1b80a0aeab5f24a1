/*
 * Runs the same lookup checks against two octree templates, then a few against vxOctree alone.
 * MakeRoot hides their different setup, and the typed fixture builds a fresh root for each test.
 * Lookups subdivide on demand until a node is no larger than the requested size, and the count of
 * created nodes shows how much of the tree was new. Cells include their lower faces and exclude
 * their upper ones, which the expected corners, children and nulls rely on.
 */
#include "vxlib/render/vxOctree.h"
#include "vxlib/render/vxLRUOctree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>

namespace
{

// Both templates answer lookups the same way; each root covers (0,0,0)-(8,8,8).
template <class Tree> std::unique_ptr<Tree> MakeRoot(vxVector const& corner, vxVector const& size);

// This tree is placed through its setters, while the other one takes corner and size in a single
// Init call that reports success as 1.
template <> std::unique_ptr<vxOctree<long>> MakeRoot(vxVector const& corner, vxVector const& size)
{
    auto root = std::make_unique<vxOctree<long>>();
    root->SetCorner(corner);
    root->SetSize(size);
    return root;
}

template <> std::unique_ptr<vxLRUOctree<long>> MakeRoot(vxVector const& corner, vxVector const& size)
{
    auto root = std::make_unique<vxLRUOctree<long>>();
    EXPECT_EQ(root->Init(nullptr, corner, size), 1);
    return root;
}

// The base class depends on Tree, so the tests must write this->root for the compiler to find the
// member.
template <class Tree> class vxOctreeLookupTest : public ::testing::Test
{
protected:
    std::unique_ptr<Tree> root = MakeRoot<Tree>(vxVector(0, 0, 0), vxVector(8, 8, 8));
};

using Trees = ::testing::Types<vxOctree<long>, vxLRUOctree<long>>;
TYPED_TEST_SUITE(vxOctreeLookupTest, Trees);

TYPED_TEST(vxOctreeLookupTest, RequestOfTheNodeSizeDoesNotSubdivide)
{
    // Starting from -1 proves that the lookup writes the count even when it creates nothing.
    int created = -1;
    EXPECT_EQ(this->root->GetNode(vxVector(1, 1, 1), 8.0, &created), this->root.get());
    EXPECT_EQ(created, 0);
    EXPECT_EQ(this->root->Branch(0), nullptr);

    // The largest double below 8 is already too fine for the root, so one subdivision follows, and
    // its size 4 children satisfy the request.
    auto* child = this->root->GetNode(vxVector(1, 1, 1), std::nextafter(8.0, 0.0), &created);
    EXPECT_EQ(created, 8);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child, this->root->Branch(0));
    EXPECT_EQ(child->Size(), vxVector(4, 4, 4));
}

TYPED_TEST(vxOctreeLookupTest, ChildrenCoverTheirOctants)
{
    this->root->Subdivide();
    // Bit 0 of the child number selects the upper half in x, bit 1 in y and bit 2 in z. Child 5 is
    // binary 101, so its corner is (4, 0, 4).
    vxVector const offsets[8] = {{0, 0, 0}, {4, 0, 0}, {0, 4, 0}, {4, 4, 0},
                                 {0, 0, 4}, {4, 0, 4}, {0, 4, 4}, {4, 4, 4}};
    for (int k = 0; k < 8; ++k)
    {
        auto* child = this->root->Branch(k);
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(child->Corner(), offsets[k]) << "child " << k;
        EXPECT_EQ(child->Size(), vxVector(4, 4, 4));
        EXPECT_EQ(child->Center(), offsets[k] + vxVector(2, 2, 2));
        EXPECT_EQ(child->Parent(), this->root.get());
        EXPECT_FALSE(child->IsValid());
        EXPECT_EQ(child->Branch(0), nullptr);
        EXPECT_EQ(this->root->GetNode(offsets[k] + vxVector(1, 2, 3), 4.0), child) << "child " << k;
    }
    // Branch answers null for an index outside 0 to 7, even on a subdivided node.
    EXPECT_EQ(this->root->Branch(8), nullptr);
    EXPECT_EQ(this->root->Branch(-1), nullptr);
}

TYPED_TEST(vxOctreeLookupTest, FacesAndHalfwayPoints)
{
    EXPECT_EQ(this->root->GetNode(vxVector(0, 0, 0), 8.0), this->root.get());
    EXPECT_EQ(this->root->GetNode(vxVector(8, 1, 1), 8.0), nullptr);
    EXPECT_EQ(this->root->GetNode(vxVector(1, 8, 1), 8.0), nullptr);
    // Even a tiny negative coordinate is outside: the bounds test has no tolerance.
    EXPECT_EQ(this->root->GetNode(vxVector(1, 1, -1e-300), 8.0), nullptr);

    // Exactly half way goes to the upper child.
    auto* node = this->root->GetNode(vxVector(4, 0, 4), 4.0);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node, this->root->Branch(5));
}

TYPED_TEST(vxOctreeLookupTest, DeepLookupCountsOnlyWhatItCreates)
{
    int created = 0;
    auto* leaf = this->root->GetNode(vxVector(5.5, 1.5, 7.5), 1.0, &created);
    ASSERT_NE(leaf, nullptr);
    // Going from size 8 to 4, 2 and 1 takes three subdivisions of eight nodes each.
    EXPECT_EQ(created, 24);
    EXPECT_EQ(leaf->Corner(), vxVector(5, 1, 7));
    EXPECT_EQ(leaf->Size(), vxVector(1, 1, 1));
    EXPECT_TRUE(leaf->Resolves(1.0));
    EXPECT_FALSE(leaf->Resolves(0.99));

    // This point lies in the same unit cell, from (5, 1, 7) to (6, 2, 8). The count drops from 24
    // to 0 because each call reports its own creations and does not add to the previous value.
    EXPECT_EQ(this->root->GetNode(vxVector(5.1, 1.9, 7.0), 1.0, &created), leaf);
    EXPECT_EQ(created, 0);

    // The sibling cell exists already; going one level below it makes eight more.
    this->root->GetNode(vxVector(4.5, 1.5, 7.5), 0.5, &created);
    EXPECT_EQ(created, 8);
}

TYPED_TEST(vxOctreeLookupTest, LookupFromAnyNodeClimbsAsNeeded)
{
    auto* leaf = this->root->GetNode(vxVector(5.5, 1.5, 7.5), 1.0);
    ASSERT_NE(leaf, nullptr);
    // The leaf has size 1 and its parent 2, so this is the size 4 node with its corner at (4, 0,
    // 4).
    auto* quarter = leaf->Parent()->Parent();

    // Coarser than twice the leaf: climbs to a node that answers.
    EXPECT_EQ(leaf->GetNode(vxVector(5.5, 1.5, 7.5), 4.0), quarter);
    // Between the leaf's size and twice it: the leaf itself.
    EXPECT_EQ(leaf->GetNode(vxVector(5.5, 1.5, 7.5), 1.9), leaf);
    // Far coarser than the root: the root.
    EXPECT_EQ(leaf->GetNode(vxVector(5.5, 1.5, 7.5), 1000.0), this->root.get());
    // Elsewhere in the tree and outside it.
    auto* other = leaf->GetNode(vxVector(0.5, 0.5, 0.5), 1.0);
    // The two cells share only the root as an ancestor, so the search has to climb all the way up
    // before it descends into child 0.
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->Corner(), vxVector(0, 0, 0));
    EXPECT_EQ(leaf->GetNode(vxVector(9, 0, 0), 1.0), nullptr);
}

TYPED_TEST(vxOctreeLookupTest, ValuesStayWithTheirCells)
{
    long id = 0;
    int total = 0;
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j)
            for (int k = 0; k < 8; ++k)
            {
                int created = 0;
                auto* node = this->root->GetNode(vxVector(i + 0.5, j + 0.5, k + 0.5), 1.0, &created);
                ASSERT_NE(node, nullptr);
                // A fresh cell holds no value yet. Finding one already valid would mean that two
                // of the sample points had landed in the same cell.
                EXPECT_FALSE(node->IsValid());
                node->SetValue(id++);
                total += created;
            }
    // Each level is created exactly once over all 512 lookups, whichever of them happens to
    // trigger the subdivision.
    EXPECT_EQ(total, 8 + 64 + 512);

    // The fixed seed makes the same points come up in each run.
    std::mt19937 gen(7);
    std::uniform_real_distribution<double> coord(0.0, 8.0);
    for (int n = 0; n < 2000; ++n)
    {
        vxVector const p(coord(gen), coord(gen), coord(gen));
        int created = -1;
        auto* node = this->root->GetNode(p, 1.0, &created);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(created, 0);
        ASSERT_TRUE(node->IsValid());
        // Ids were handed out with z running fastest, then y, then x. Truncating the coordinates
        // gives the cell: (2.3, 3.9, 4.1) becomes (2, 3, 4), and (2 * 8 + 3) * 8 + 4 = 156.
        long const expected = (long(p.x) * 8 + long(p.y)) * 8 + long(p.z);
        EXPECT_EQ(node->Value(), expected) << p.x << " " << p.y << " " << p.z;
    }
}

// A non-positive size can never be met by halving; the lookup must still end.
TYPED_TEST(vxOctreeLookupTest, NonPositiveRequestTerminates)
{
    for (double s : {0.0, -1.0})
    {
        auto root = MakeRoot<TypeParam>(vxVector(0, 0, 0), vxVector(1, 1, 1));
        int created = 0;
        EXPECT_NE(root->GetNode(vxVector(0.25, 0.25, 0.25), s, &created), nullptr);
        EXPECT_GT(created, 0);
    }
    auto root = MakeRoot<TypeParam>(vxVector(0, 0, 0), vxVector(1, 1, 1));
    // Comparisons with NaN are false, so a size test written the wrong way round could descend
    // without need. The root itself must answer, and the count pointer may be null.
    EXPECT_EQ(root->GetNode(vxVector(0.25, 0.25, 0.25), std::nan(""), nullptr), root.get());
}

TYPED_TEST(vxOctreeLookupTest, ZeroSizedRootHoldsNothing)
{
    // With the upper faces excluded, a cell of size zero contains no point, not even its own
    // corner. Resolves looks at size alone and so still accepts 0.
    auto root = MakeRoot<TypeParam>(vxVector(1, 1, 1), vxVector(0, 0, 0));
    EXPECT_EQ(root->GetNode(vxVector(1, 1, 1), 0.0), nullptr);
    EXPECT_TRUE(root->Resolves(0.0));
}

TYPED_TEST(vxOctreeLookupTest, BoundingBoxSpansTheNode)
{
    // A request of 2 stops at the cell from (4, 4, 0) to (6, 6, 2), so the box maximum is corner
    // plus size.
    auto* node = this->root->GetNode(vxVector(5, 5, 1), 2.0);
    ASSERT_NE(node, nullptr);
    vxBoundingBox const box = node->BoundingBox();
    EXPECT_EQ(box.min, vxVector(4, 4, 0));
    EXPECT_EQ(box.max, vxVector(6, 6, 2));
}

// The child nearest the origin comes first. From there y flips fastest, then z, and x slowest,
// which equals the sequence 0, 2, 4, 6, 1, 3, 5, 7 with each entry XORed by the first child's
// number. For the origin (9, -1, 9) that child is 5, giving 5, 7, 1, 3, 4, 6, 0, 2. The root has
// no children here, so the order comes from geometry alone.
TYPED_TEST(vxOctreeLookupTest, BranchOrderFollowsTheRayOrigin)
{
    struct
    {
        vxVector origin;
        std::array<int, 8> order;
    } const cases[] = {
        {{-1, -1, -1}, {0, 2, 4, 6, 1, 3, 5, 7}},
        {{-1, -1, 9}, {4, 6, 0, 2, 5, 7, 1, 3}},
        {{-1, 9, -1}, {2, 0, 6, 4, 3, 1, 7, 5}},
        {{-1, 9, 9}, {6, 4, 2, 0, 7, 5, 3, 1}},
        {{9, -1, -1}, {1, 3, 5, 7, 0, 2, 4, 6}},
        {{9, -1, 9}, {5, 7, 1, 3, 4, 6, 0, 2}},
        {{9, 9, -1}, {3, 1, 7, 5, 2, 0, 6, 4}},
        {{9, 9, 9}, {7, 5, 3, 1, 6, 4, 2, 0}},
        // On the mid-plane the origin counts as on the upper side.
        {{4, 4, 4}, {7, 5, 3, 1, 6, 4, 2, 0}},
    };
    for (auto const& c : cases)
    {
        vxRay const ray(c.origin, vxVector(4, 4, 4));
        EXPECT_EQ(this->root->BestBranchOrder(ray), c.order)
            << c.origin.x << " " << c.origin.y << " " << c.origin.z;
    }
}

// GetExistingNode returns the deepest node already present that contains the point, which is the
// root itself while the tree is undivided.
TEST(vxOctreeTest, ExistingNodeLookupCreatesNothing)
{
    auto root = MakeRoot<vxOctree<long>>(vxVector(0, 0, 0), vxVector(8, 8, 8));
    EXPECT_EQ(root->GetExistingNode(vxVector(3, 3, 3)), root.get());
    auto* leaf = root->GetNode(vxVector(3, 3, 3), 2.0);
    ASSERT_NE(leaf, nullptr);
    // The leaf spans 2 to 4 on each axis, so 2.0 on its lower face still belongs to it.
    EXPECT_EQ(root->GetExistingNode(vxVector(3.9, 2.1, 2.0)), leaf);
    // A neighbouring octant only exists down to the first level.
    EXPECT_EQ(root->GetExistingNode(vxVector(7, 7, 7)), root->Branch(7));
    EXPECT_EQ(root->Branch(7)->Branch(0), nullptr);
    // From a deep node, climbing to the root when the point is elsewhere.
    EXPECT_EQ(leaf->GetExistingNode(vxVector(7, 1, 1)), root->Branch(1));
    EXPECT_EQ(leaf->GetExistingNode(vxVector(-1, 1, 1)), nullptr);
}

TEST(vxOctreeTest, CollapseDiscardsDescendants)
{
    auto root = MakeRoot<vxOctree<long>>(vxVector(0, 0, 0), vxVector(8, 8, 8));
    root->GetNode(vxVector(1, 1, 1), 1.0)->SetValue(5);
    root->SetValue(3);
    root->Collapse();
    EXPECT_EQ(root->Branch(0), nullptr);
    EXPECT_EQ(root->Value(), 3);
    int created = 0;
    auto* again = root->GetNode(vxVector(1, 1, 1), 1.0, &created);
    // All three levels have to be made again, which shows that Collapse removed the whole subtree
    // and not just the links from the root, while the root kept its own value.
    EXPECT_EQ(created, 24);
    EXPECT_FALSE(again->IsValid());
}

// Subclasses decide how handles are made; the tree uses the overrides for every subdivision.
class CountingOctree : public vxOctree<long>
{
public:
    static inline int arrays = 0;
    // Counts the call and leaves the allocation to the base class, so the children are plain
    // vxOctree nodes and the count rises only for subdivisions of a CountingOctree itself.
    vxOctree* NewNodeArray(int n) override
    {
        ++arrays;
        return vxOctree<long>::NewNodeArray(n);
    }
};

TEST(vxOctreeTest, SubdivisionUsesTheOverridableArrayMaker)
{
    CountingOctree root;
    root.SetSize(vxVector(1, 1, 1));
    root.Subdivide();
    // Subdividing a node that already has children must not make a second array, or the first set
    // of children would be replaced.
    root.Subdivide();
    EXPECT_EQ(CountingOctree::arrays, 1);
}

} // namespace
