/*
 * Checks how vxAnimate evaluates a linked list of vxAnimKey: the values between and outside the
 * keys, and which keys it reports as the bounds of a frame. KeyList builds and frees the lists,
 * and the static ValueOnKeys reads them directly. The last test covers linking and deleting the
 * keys themselves.
 */
#include "vxlib/core/vxAnimate.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

namespace
{
// Owns a hand-built key list, since the node core's animations never make keys themselves.
class KeyList
{
public:
    // Links keys in the order given, so the tests list their frames in ascending order. The
    // components x, -x and 2x differ, which exposes a mixed-up component.
    KeyList(std::initializer_list<std::pair<long, double>> keys)
    {
        vxAnimKey* last = nullptr;
        for (auto const& [frame, x] : keys)
        {
            auto* key = new vxAnimKey(vxVector(x, -x, 2.0 * x), frame);
            if (last)
                last->InsertAfter(key);
            else
                first = key;
            last = key;
        }
    }
    ~KeyList()
    {
        if (first)
        {
            // Leaves the first key itself alive, hence the separate delete.
            first->DeleteAllFollowing();
            delete first;
        }
    }
    vxAnimKey* first = nullptr;
};

// Gives null when n equals the list's length; a larger n would dereference that null.
vxAnimKey* Nth(vxAnimKey* key, int n)
{
    while (n-- > 0)
        key = key->Next();
    return key;
}
} // namespace

TEST(vxAnimate, EmptyListGivesZeroAndNoBounds)
{
    vxAnimKey marker;
    // Both start non-null, so the null results below show that the call writes them.
    vxAnimKey* before = &marker;
    vxAnimKey* after = &marker;
    vxAnimate anim;
    EXPECT_EQ(anim.GetValueVector(3.0, &before, &after), vxVector(0, 0, 0));
    EXPECT_EQ(before, nullptr);
    EXPECT_EQ(after, nullptr);
    // Bounds are optional.
    EXPECT_EQ(anim.GetValueVector(3.0, nullptr, nullptr), vxVector(0, 0, 0));
}

TEST(vxAnimate, MakesNoKeys)
{
    vxAnimate anim;
    EXPECT_EQ(anim.SetKey(vxVector(1, 2, 3), 4), nullptr);
    EXPECT_EQ(anim.RemoveKey(4), 0);
    EXPECT_EQ(anim.NumKeys(), 0);
    EXPECT_EQ(anim.FirstKey(), nullptr);
}

TEST(vxAnimate, OneKeyHoldsForEveryFrame)
{
    KeyList keys{{7, 3.0}};
    for (double t : {-100.0, 6.5, 7.0, 7.5, 1e9})
    {
        vxAnimKey* before = nullptr;
        vxAnimKey* after = nullptr;
        EXPECT_EQ(vxAnimate::ValueOnKeys(keys.first, t, &before, &after), vxVector(3, -3, 6)) << t;
        EXPECT_EQ(before, keys.first);
        EXPECT_EQ(after, keys.first);
    }
}

TEST(vxAnimate, HermiteOnTwoAndThreeKeys)
{
    KeyList two{{0, 0.0}, {10, 10.0}};
    KeyList three{{0, 0.0}, {10, 10.0}, {20, 0.0}};
    // Frame 2.5 of two: t = 0.25 and both tangents are 5, so 0.15625 * 10 + (0.140625 - 0.046875)
    // * 5 = 2.03125. In three the middle tangent is 0, so frame 5 gives 5 + 0.125 * 5 = 5.625.
    struct Case
    {
        KeyList* keys;
        double frame;
        double x;
        // Indices for Nth. A frame on a later key counts with the segment that ends there: frame
        // 10 gives 0 and 1.
        int before, after;
    } const cases[] = {
        // End tangents are half the segment slope, so two keys do not give a straight line.
        {&two, 2.5, 2.03125, 0, 1},  {&two, 5.0, 5.0, 0, 1},     {&two, 7.5, 7.96875, 0, 1},
        {&two, 0.0, 0.0, 0, 0},      {&two, 10.0, 10.0, 0, 1},   {&two, 11.0, 10.0, 1, 1},
        {&two, -1.0, 0.0, 0, 0},     {&three, 5.0, 5.625, 0, 1}, {&three, 10.0, 10.0, 0, 1},
        {&three, 15.0, 5.625, 1, 2}, {&three, 20.0, 0.0, 1, 2},  {&three, 25.0, 0.0, 2, 2},
    };
    for (Case const& c : cases)
    {
        vxAnimKey* before = nullptr;
        vxAnimKey* after = nullptr;
        vxVector v = vxAnimate::ValueOnKeys(c.keys->first, c.frame, &before, &after);
        EXPECT_DOUBLE_EQ(v.x, c.x) << c.frame;
        EXPECT_DOUBLE_EQ(v.y, -c.x) << c.frame;
        EXPECT_DOUBLE_EQ(v.z, 2.0 * c.x) << c.frame;
        EXPECT_EQ(before, Nth(c.keys->first, c.before)) << c.frame;
        EXPECT_EQ(after, Nth(c.keys->first, c.after)) << c.frame;
    }
}

TEST(vxAnimate, KeyFramesAreHitExactly)
{
    KeyList keys{{-3, 0.1}, {1, 0.7}, {4, -2.3}, {30, 1e-3}};
    for (vxAnimKey* k = keys.first; k; k = k->Next())
        EXPECT_EQ(vxAnimate::ValueOnKeys(keys.first, static_cast<double>(k->FrameInt()), nullptr, nullptr),
                  k->ValueVector());
}

TEST(vxAnimKey, InsertAfterAndDeleteAllFollowing)
{
    KeyList keys{{0, 0.0}, {20, 2.0}};
    auto* middle = new vxAnimKey(vxVector(1, 1, 1), 10);
    EXPECT_EQ(middle->Next(), nullptr);
    EXPECT_EQ(middle->Prev(), nullptr);
    keys.first->InsertAfter(middle);
    EXPECT_EQ(keys.first->Next(), middle);
    EXPECT_EQ(middle->Prev(), keys.first);
    EXPECT_EQ(middle->Next()->FrameInt(), 20);
    EXPECT_EQ(middle->Next()->Prev(), middle);

    // Frees middle and the key at frame 20, so frame 15 now takes the zero value of the key at 0.
    keys.first->DeleteAllFollowing();
    EXPECT_EQ(keys.first->Next(), nullptr);
    EXPECT_EQ(vxAnimate::ValueOnKeys(keys.first, 15.0, nullptr, nullptr), vxVector(0, 0, 0));
}
