/*
 * Runs the sorter over hand-picked, random and pointer-carrying records, with std::sort as the
 * reference. Plain keys are wrapped with their starting index, sorted in place through a pointer
 * and a count, then checked both for order and for being the same elements as before. The random
 * inputs come from fixed seeds, so a failing case can be repeated.
 */
#include "vxlib/core/vxSort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace
{
// The tag is the element's index before sorting, which lets a check look up the key it started
// with.
std::vector<vxTaggedSortElmt> Tagged(std::vector<double> const& keys)
{
    std::vector<vxTaggedSortElmt> out;
    for (size_t i = 0; i < keys.size(); ++i)
        out.push_back({uint32_t(i), keys[i]});
    return out;
}

// The keys come out as std::sort orders them, and every element keeps its own key.
void ExpectSortedPermutation(std::vector<double> const& keys, std::vector<vxTaggedSortElmt> const& sorted)
{
    std::vector<double> expected = keys;
    std::sort(expected.begin(), expected.end());
    ASSERT_EQ(sorted.size(), keys.size());
    // Equal sizes, tags in range and no tag seen twice together mean that each input element came
    // out exactly once. The range check has to come before the lookup in seen, which does not
    // check its index.
    std::vector<bool> seen(keys.size(), false);
    for (size_t i = 0; i < sorted.size(); ++i)
    {
        ASSERT_EQ(sorted[i].key, expected[i]) << "position " << i;
        ASSERT_LT(sorted[i].tag, keys.size());
        ASSERT_FALSE(seen[sorted[i].tag]) << "tag " << sorted[i].tag << " twice";
        seen[sorted[i].tag] = true;
        ASSERT_EQ(keys[sorted[i].tag], sorted[i].key);
    }
}
} // namespace

TEST(vxSortTest, SmallAndAwkwardInputs)
{
    std::vector<std::vector<double>> const cases = {
        {},
        {4},
        {3, 1, 2},
        {5, 5, 5, 5, 5, 5, 5},
        {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
        {12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1},
        {2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2},
        {0, -0.0, -1e300, 1e300, 3, -7, 3, 0.5, -7, 2, 2, 2, 9, -1},
        {1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1},
    };
    vxFastQSort<vxTaggedSortElmt> sorter;
    for (auto const& keys : cases)
    {
        auto elements = Tagged(keys);
        sorter.Sort(elements.data(), int(elements.size()));
        ExpectSortedPermutation(keys, elements);
    }

    // Up to five elements only the insertion sort runs, which keeps equal keys in order.
    auto five = Tagged({2, 1, 2, 1, 2});
    sorter.Sort(five.data(), 5);
    std::vector<uint32_t> tags;
    for (auto const& e : five)
        tags.push_back(e.tag);
    // The ones start at positions 1 and 3 and the twos at 0, 2 and 4, hence this order of tags.
    EXPECT_EQ(tags, (std::vector<uint32_t>{1, 3, 0, 2, 4}));
}

TEST(vxSortTest, MatchesStdSortOnRandomData)
{
    std::mt19937 gen(20240611);
    vxFastQSort<vxTaggedSortElmt> sorter;
    for (int size : {2, 5, 6, 7, 31, 100, 1000, 16384})
    {
        // Two values force long runs of equal keys, while 1 << 30 values make repeats rare.
        for (int distinct : {2, 50, 1 << 30})
        {
            std::uniform_int_distribution<int> pick(0, distinct - 1);
            std::vector<double> keys(size);
            // Multiples of 0.125 this size are exact in a double. A draw of 0 gives -3, so
            // negative keys can occur too.
            for (double& k : keys)
                k = pick(gen) * 0.125 - 3;
            auto elements = Tagged(keys);
            sorter.Sort(elements.data(), size);
            SCOPED_TRACE(testing::Message() << size << " keys of " << distinct << " values");
            ExpectSortedPermutation(keys, elements);
        }
    }
}

TEST(vxSortTest, SortsSceneElementsThroughTheBase)
{
    std::mt19937 gen(7);
    std::uniform_real_distribution<double> key(-100, 100);
    std::vector<vxTriSortElmt> elements(500);
    // The pointer is only a label made from the index and is never followed here; counting from 1
    // keeps it from being null.
    for (size_t i = 0; i < elements.size(); ++i)
        elements[i] = {nullptr, reinterpret_cast<vxTri*>(i + 1), nullptr, key(gen)};
    auto expected = elements;
    std::sort(expected.begin(), expected.end(), [](auto const& a, auto const& b) { return a.key < b.key; });

    vxFastQSort<vxTriSortElmt> fast;
    vxSort<vxTriSortElmt>& sorter = fast;
    sorter.Sort(elements.data(), int(elements.size()));
    // The keys are distinct, so the result is fully determined; whole records move with their keys.
    for (size_t i = 0; i < elements.size(); ++i)
    {
        EXPECT_EQ(elements[i].key, expected[i].key);
        EXPECT_EQ(elements[i].tri, expected[i].tri);
    }
}
