/*
 * Exercises an octree whose nodes are also linked into a least-recently-used list. The list tests
 * share a root cube from 0 to 8 and the two list ends, which the tree calls take as arguments and
 * update. GetNode builds the path down to a cell of the asked size, LRUUse lists that path, and
 * LRUForget or LRUDelete takes a subtree out again. Expected counts are multiples of eight, since
 * nodes are made and dropped in sets of eight.
 */
#include "vxlib/render/vxLRUOctree.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using Node = vxLRUOctree<float>;

class vxLRUOctreeTest : public ::testing::Test
{
protected:
    Node root{vxVector(0, 0, 0), vxVector(8, 8, 8)};
    Node* head = nullptr;
    Node* tail = nullptr;

    // The list from head to tail, checking the backward links on the way.
    std::vector<Node*> List() const
    {
        std::vector<Node*> out;
        Node* prev = nullptr;
        for (Node* n = head; n; n = n->LRUNext())
        {
            EXPECT_EQ(n->LRUPrev(), prev);
            out.push_back(n);
            prev = n;
            // Stops on a list that loops back on itself, so a bad link fails the test instead of
            // hanging it.
            if (out.size() > 10000)
                break;
        }
        // In an empty list both are null.
        EXPECT_EQ(prev, tail);
        return out;
    }
};

TEST_F(vxLRUOctreeTest, CollapseCountsEveryDroppedNode)
{
    EXPECT_EQ(root.Collapse(), 0);
    root.Subdivide();
    for (int k = 0; k < 8; ++k)
        root.Branch(k)->Subdivide();
    // 8 branches of the root plus 8 under each of them: 8 + 64 = 72. The root itself is not
    // counted.
    EXPECT_EQ(root.Collapse(), 72);
    EXPECT_EQ(root.Branch(0), nullptr);

    // An uneven subtree: one path three levels deep.
    int created = 0;
    // The side shrinks from 8 to 4, 2 and 1, and each step adds 8 nodes although only one lies on
    // the path.
    root.GetNode(vxVector(1, 1, 1), 1.0, &created);
    EXPECT_EQ(created, 24);
    EXPECT_EQ(root.Collapse(), 24);
}

TEST_F(vxLRUOctreeTest, TreeGrowsPastOneChunk)
{
    // 1 + 8 + 64 + 512 + 4096 branch sets: the allocator moves on to further chunks of 1024.
    int created = 0;
    int total = 0;
    for (int i = 0; i < 32; ++i)
        for (int j = 0; j < 32; ++j)
            for (int k = 0; k < 32; ++k)
            {
                // The point lies a quarter of the way into cell (i, j, k), whose side is 8 / 32 =
                // 0.25. GetNode overwrites created with the count of this call, so the total has
                // to be summed here.
                Node* n = root.GetNode(vxVector(i + 0.25, j + 0.25, k + 0.25) * 0.25, 0.25, &created);
                ASSERT_NE(n, nullptr);
                n->SetValue(float(i * 1024 + j * 32 + k));
                total += created;
            }
    EXPECT_EQ(total, 8 + 64 + 512 + 4096 + 32768);
    for (int i = 0; i < 32; ++i)
        for (int j = 0; j < 32; ++j)
            for (int k = 0; k < 32; ++k)
            {
                // Another point of the same cell must find the node made above. The values stay
                // below 32768, which a float holds exactly.
                Node* n = root.GetNode(vxVector(i + 0.75, j + 0.75, k + 0.75) * 0.25, 0.25, &created);
                ASSERT_TRUE(n && n->IsValid());
                EXPECT_EQ(n->Value(), float(i * 1024 + j * 32 + k));
            }
    EXPECT_EQ(created, 0);
}

TEST_F(vxLRUOctreeTest, InvalidateKeepsTheNode)
{
    root.SetValue(2.5f);
    EXPECT_TRUE(root.IsValid());
    root.Invalidate();
    EXPECT_FALSE(root.IsValid());
}

TEST_F(vxLRUOctreeTest, UseMovesTheAncestorChainBehindTheNode)
{
    Node* leaf = root.GetNode(vxVector(1, 1, 1), 2.0);
    ASSERT_NE(leaf, nullptr);
    Node* mid = leaf->Parent();
    Node* other = root.GetNode(vxVector(7, 7, 7), 4.0);

    leaf->LRUUse(head, tail);
    // Ancestors follow their descendants, so the node at the head, the least recently used, has no
    // listed node below it.
    EXPECT_EQ(List(), (std::vector<Node*>{leaf, mid, &root}));

    other->LRUUse(head, tail);
    EXPECT_EQ(List(), (std::vector<Node*>{leaf, mid, other, &root}));

    // Using the tail changes nothing.
    root.LRUUse(head, tail);
    EXPECT_EQ(List(), (std::vector<Node*>{leaf, mid, other, &root}));

    leaf->LRUUse(head, tail);
    // The whole chain moves, which leaves other as the oldest entry.
    EXPECT_EQ(List(), (std::vector<Node*>{other, leaf, mid, &root}));
}

TEST_F(vxLRUOctreeTest, ForgetUnlinksTheSubtree)
{
    Node* leaf = root.GetNode(vxVector(1, 1, 1), 2.0);
    Node* mid = leaf->Parent();
    Node* other = root.GetNode(vxVector(7, 7, 7), 4.0);
    leaf->LRUUse(head, tail);
    other->LRUUse(head, tail);

    mid->LRUForget(head, tail);
    EXPECT_EQ(List(), (std::vector<Node*>{other, &root}));
    EXPECT_EQ(leaf->LRUPrev(), nullptr);
    EXPECT_EQ(leaf->LRUNext(), nullptr);
    // The nodes themselves stay in the tree.
    EXPECT_EQ(root.GetNode(vxVector(1, 1, 1), 2.0), leaf);

    root.LRUForget(head, tail);
    EXPECT_EQ(head, nullptr);
    EXPECT_EQ(tail, nullptr);
    // Forgetting what is not listed is harmless.
    root.LRUForget(head, tail);
    EXPECT_EQ(head, nullptr);
}

TEST_F(vxLRUOctreeTest, DeleteUnlinksAndCountsTheSubtree)
{
    Node* leaf = root.GetNode(vxVector(1, 1, 1), 1.0);
    Node* quarter = leaf->Parent()->Parent();
    Node* other = root.GetNode(vxVector(7, 7, 7), 4.0);
    leaf->LRUUse(head, tail);
    other->LRUUse(head, tail);

    int dropped = -1;
    quarter->LRUDelete(head, tail, &dropped);
    // 8 nodes of side 2 and 8 of side 1. The node quarter, of side 4, stays in the tree without
    // branches.
    EXPECT_EQ(dropped, 16);
    EXPECT_EQ(quarter->Branch(0), nullptr);
    EXPECT_EQ(List(), (std::vector<Node*>{other, &root}));

    int created = 0;
    EXPECT_NE(root.GetNode(vxVector(1, 1, 1), 1.0, &created), leaf);
    EXPECT_EQ(created, 16);

    root.LRUDelete(head, tail, &dropped);
    // Eight nodes each of sides 4, 2 and 1. The count replaces the earlier 16 and is not added to
    // it.
    EXPECT_EQ(dropped, 8 + 8 + 8);
    EXPECT_EQ(head, nullptr);
    EXPECT_EQ(tail, nullptr);
}

TEST(vxLRUOctreeRootTest, DefaultConstructedRootGetsAnAllocatorOnFirstUse)
{
    Node root;
    EXPECT_EQ(root.GetNode(vxVector(0, 0, 0), 1.0), nullptr);
    EXPECT_NE(root.NewBranches(), nullptr);
}

TEST(vxLRUOctreeRootTest, ReinitialisingARootStartsAFreshTree)
{
    Node root(vxVector(0, 0, 0), vxVector(8, 8, 8));
    int created = 0;
    root.GetNode(vxVector(1, 1, 1), 1.0, &created);
    EXPECT_EQ(created, 24);
    EXPECT_EQ(root.Init(nullptr, vxVector(-4, -4, -4), vxVector(16, 16, 16)), 1);
    EXPECT_EQ(root.Branch(0), nullptr);
    // The new cube runs from -4 to 12, so one subdivision gives cells of side 8, and the point
    // falls in the lowest one.
    Node* node = root.GetNode(vxVector(-3, -3, -3), 8.0, &created);
    EXPECT_EQ(node, root.Branch(0));
    EXPECT_EQ(node->Corner(), vxVector(-4, -4, -4));
    EXPECT_EQ(created, 8);
}

} // namespace
