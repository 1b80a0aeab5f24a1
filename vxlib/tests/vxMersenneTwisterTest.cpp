#include "vxlib/core/vxMersenneTwister.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <vector>

namespace
{
// First outputs of the 1998 seeding with 4357, and outputs 625 and 1000, the first of the
// second and of a later regenerated block.
constexpr uint32_t kSeed4357[] = {2867219139u, 1585203162u, 3113124129u, 2953900839u, 2463794868u};
constexpr uint32_t kSeed4357At625 = 1044672925u;
constexpr uint32_t kSeed4357At1000 = 1030650439u;

std::vector<uint32_t> Draw(vxMersenneTwister& mt, int count)
{
    std::vector<uint32_t> out;
    for (int i = 0; i < count; ++i)
        out.push_back(mt.genrand());
    return out;
}
} // namespace

TEST(vxMersenneTwisterTest, SeedsWithTheOriginalSgenrand)
{
    vxMersenneTwister mt;
    mt.sgenrand(4357);
    std::vector<uint32_t> const v = Draw(mt, 1000);
    EXPECT_EQ(std::vector<uint32_t>(v.begin(), v.begin() + 5),
              std::vector<uint32_t>(std::begin(kSeed4357), std::end(kSeed4357)));
    EXPECT_EQ(v[624], kSeed4357At625);
    EXPECT_EQ(v[999], kSeed4357At1000);
}

TEST(vxMersenneTwisterTest, NeverSeededDrawsAsSeed4357)
{
    vxMersenneTwister fresh;
    vxMersenneTwister seeded;
    seeded.sgenrand(4357);
    EXPECT_EQ(Draw(fresh, 700), Draw(seeded, 700));
}

TEST(vxMersenneTwisterTest, ReseedingRestartsTheSequence)
{
    vxMersenneTwister mt;
    mt.sgenrand(90210);
    std::vector<uint32_t> const first = Draw(mt, 10);
    mt.sgenrand(90210);
    EXPECT_EQ(Draw(mt, 10), first);
    EXPECT_EQ(first[0], 1029155517u);
}

TEST(vxMersenneTwisterTest, SeedKeepsThirtyTwoBits)
{
    vxMersenneTwister wide;
    wide.sgenrand((1ul << 32) + 5u);
    vxMersenneTwister narrow;
    narrow.sgenrand(5);
    EXPECT_EQ(Draw(wide, 3), Draw(narrow, 3));
}

// Only the seeding differs from std::mt19937: from the same state words both must agree over
// several regenerations.
TEST(vxMersenneTwisterTest, RecurrenceAndTemperingMatchStdMt19937)
{
    std::mt19937 reference(123456789u);
    std::stringstream state;
    state << reference;
    std::vector<uint32_t> words(vxMersenneTwister::kNumWords);
    for (uint32_t& w : words)
        state >> w;
    ASSERT_TRUE(state);

    vxMersenneTwister mt;
    mt.lsgenrand(words.data());
    for (int i = 0; i < 3 * vxMersenneTwister::kNumWords + 7; ++i)
        ASSERT_EQ(mt.genrand(), reference()) << "draw " << i;
}

namespace
{
// The state the 1998 seeding makes, word by word, for a generator that starts from it in full.
vxMersenneTwister FromSeedWords(uint32_t seed)
{
    std::vector<uint32_t> words(vxMersenneTwister::kNumWords);
    uint32_t s = seed;
    for (uint32_t& w : words)
    {
        w = (s & 0xFFFF0000u) | ((69069u * s + 1u) >> 16);
        s = 475559465u * s + 69070u;
    }
    vxMersenneTwister mt;
    mt.lsgenrand(words.data());
    return mt;
}
} // namespace

// Draws right after a seed are worked out from the seed alone, until they need the whole state: the
// sequence must not show where that happens, nor change when the generator is copied or reseeded
// part way.
TEST(vxMersenneTwisterTest, DrawsAfterASeedMatchTheFullState)
{
    for (uint32_t const seed : {0u, 1u, 4357u, 90210u, 0x80000000u, 0xFFFFFFFFu})
        for (int const count : {1, 226, 227, 228, 623, 624, 625, 1300})
        {
            vxMersenneTwister lazy;
            lazy.sgenrand(seed);
            vxMersenneTwister full = FromSeedWords(seed);
            ASSERT_EQ(Draw(lazy, count), Draw(full, count)) << "seed " << seed << ", " << count << " draws";
            vxMersenneTwister copy = lazy;
            ASSERT_EQ(Draw(copy, 700), Draw(full, 700)) << "seed " << seed << " after " << count;
            lazy.sgenrand(seed ^ 0x5A5A5A5Au);
            vxMersenneTwister other = FromSeedWords(seed ^ 0x5A5A5A5Au);
            ASSERT_EQ(Draw(lazy, 300), Draw(other, 300)) << "reseeded after " << count;
            lazy.lsgenrand(std::vector<uint32_t>(vxMersenneTwister::kNumWords, seed).data());
            vxMersenneTwister words;
            words.lsgenrand(std::vector<uint32_t>(vxMersenneTwister::kNumWords, seed).data());
            ASSERT_EQ(Draw(lazy, 5), Draw(words, 5)) << "words set after " << count;
        }
}
