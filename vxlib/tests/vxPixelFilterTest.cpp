/*
 * Checks the path from rendered sub-samples to finished pixels: filter weights, the tables built
 * from them, tone mapping to bytes, and the resolve step that joins them. The Bucket helper owns
 * the samples, tables, images and settings of one resolve; a test fills samples, may change
 * settings, calls Resolve() and reads the float and byte images. Resolving works on the dirty
 * rectangle and clears it, so a second call needs new dirty pixels. Several tests resolve the same
 * picture in two ways and compare the results bit for bit.
 */
#include "vxlib/render/vxPixelFilter.h"

#include "vxlib/scene/vxImage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace
{
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Adds in double so that the rounding of up to many single-precision weights does not blur the
// comparison with 1.
double TableSum(vxFilterTable const& table)
{
    double sum = 0.0;
    for (float const w : table.weights)
        sum += w;
    return sum;
}

TEST(vxPixelFilterTest, TableSizes)
{
    struct Case
    {
        int samplesX, samplesY, type;
        bool bloom;
        int width, height;
    };
    // Each size has the parity of its sample count, so a table can sit centred on a pixel: a tent
    // spans two pixels, which is 4 samples at 2 per pixel, but 6 at 3 per pixel, widened to 7.
    // With bloom, the sizes listed are five times the sample count, 160 at the upper limit of 32.
    Case const cases[] = {
        {1, 1, 0, false, 1, 1},      {3, 3, 0, false, 3, 3}, {3, 3, 1, false, 7, 7},  {3, 3, 2, false, 7, 7},
        {3, 3, 3, false, 13, 13},    {2, 2, 4, false, 8, 8}, {2, 2, 5, false, 8, 8},  {2, 2, 9, false, 8, 8},
        {2, 2, -1, false, 8, 8},     {1, 1, 1, true, 5, 5},  {3, 3, 0, true, 15, 15}, {2, 3, 1, false, 4, 7},
        {32, 32, 4, true, 160, 160},
    };
    for (Case const& c : cases)
    {
        int width = 0;
        int height = 0;
        ASSERT_EQ(vxFilterTableSize(c.samplesX, c.samplesY, c.type, c.bloom, &width, &height), 1);
        EXPECT_EQ(width, c.width) << c.samplesX << " type " << c.type << " bloom " << c.bloom;
        EXPECT_EQ(height, c.height) << c.samplesY << " type " << c.type << " bloom " << c.bloom;
    }
    // Each axis must have 1 to 32 samples, and one bad axis is enough to refuse the pair.
    int const refused[][2] = {{0, 1}, {1, 0}, {33, 1}, {1, 33}, {-4, -4}, {1000, 1000}};
    for (auto const& r : refused)
    {
        // Odd starting values show that a refused call does not write the width.
        int width = -7;
        int height = -7;
        EXPECT_EQ(vxFilterTableSize(r[0], r[1], 1, true, &width, &height), 0) << r[0] << " x " << r[1];
        EXPECT_EQ(width, -7);
    }
}

TEST(vxPixelFilterTest, KernelWeights)
{
    struct Case
    {
        int type;
        float distance;
        float weight;
    };
    // The sign of the distance does not matter. The tent gives 1 - |d|; type 2 gives 1 - 3d² +
    // 2d³, so 0.25 yields 1 - 0.1875 + 0.03125 = 0.84375. Type 3 at 1.5 yields 0.5³ / 6. Type 9
    // gets the same weight as type 4, and type 5 turns negative between 1 and 2, as -0.0625 at 1.5
    // shows.
    Case const cases[] = {
        {0, 0.25f, 1.0f},       {0, 0.75f, 0.0f},       {1, 0.25f, 0.75f},         {1, -0.5f, 0.5f},
        {1, 1.5f, 0.0f},        {2, 0.25f, 0.84375f},   {2, 0.5f, 0.5f},           {2, 1.0f, 0.0f},
        {3, 0.0f, 4.0f / 6.0f}, {3, 1.0f, 1.0f / 6.0f}, {3, -1.5f, 0.125f / 6.0f}, {4, 0.0f, 0.8888889f},
        {4, 1.0f, 0.0555556f},  {9, 0.0f, 0.8888889f},  {5, 0.0f, 1.0f},           {5, 0.5f, 0.5625f},
        {5, 1.0f, 0.0f},        {5, 1.5f, -0.0625f},
    };
    for (Case const& c : cases)
        EXPECT_NEAR(vxPixelFilterWeight(c.type, c.distance), c.weight, 1e-6f)
            << "type " << c.type << " at " << c.distance;

    // The B-spline and Catmull-Rom end exactly; the Mitchell-Netravali constants in single precision leave
    // a trace at 2 and beyond, and an undefined distance counts as 2.
    for (int type : {3, 5})
        for (float d : {2.0f, 3.0f, -7.5f, kNaN})
            EXPECT_EQ(vxPixelFilterWeight(type, d), 0.0f) << "type " << type << " at " << d;
    // The tail is not exactly 0, so it is held to a narrow range. The same value at 6 shows that
    // larger distances are treated as 2.
    float const tail = vxPixelFilterWeight(4, 2.0f);
    EXPECT_GT(tail, 1e-7f);
    EXPECT_LT(tail, 2e-7f);
    EXPECT_EQ(vxPixelFilterWeight(4, 6.0f), tail);
    EXPECT_EQ(vxPixelFilterWeight(4, kNaN), tail);
    EXPECT_EQ(vxPixelFilterWeight(1, kNaN), 0.0f);
}

TEST(vxPixelFilterTest, BoxTableOfAntiAliasingThreeIsFlat)
{
    vxFilterTable table;
    ASSERT_EQ(vxBuildFilterTable(&table, 3, 3, 3, 3, 0, false), 1);
    // The box weighs all nine sub-samples of the pixel alike, and the weights are scaled to add up
    // to 1.
    ASSERT_EQ(table.weights.size(), 9u);
    for (float const w : table.weights)
        EXPECT_FLOAT_EQ(w, 1.0f / 9.0f);
}

TEST(vxPixelFilterTest, TentTableOfAntiAliasingThree)
{
    vxFilterTable table;
    ASSERT_EQ(vxBuildFilterTable(&table, 7, 7, 3, 3, 1, false), 1);
    ASSERT_EQ(table.width, 7);
    ASSERT_EQ(table.height, 7);
    // Distances -1, -2/3 ... 1; the tent weights sum to 3 per axis.
    float const axis[7] = {0.0f, 1.0f / 3.0f, 2.0f / 3.0f, 1.0f, 2.0f / 3.0f, 1.0f / 3.0f, 0.0f};
    // A weight is the product of its row's and column's tent values, divided by 3 x 3 = 9 to make
    // the table sum to 1. Column 1 of row 2 gives 1/3 x 2/3 / 9 = 2/81.
    for (int row = 0; row < 7; ++row)
        for (int column = 0; column < 7; ++column)
            EXPECT_FLOAT_EQ(table.At(column, row), axis[row] * axis[column] / 9.0f) << column << ", " << row;
    EXPECT_NEAR(TableSum(table), 1.0, 1e-6);
}

TEST(vxPixelFilterTest, BloomTableOfAntiAliasingOne)
{
    vxFilterTable normal;
    vxFilterTable bloom;
    ASSERT_EQ(vxBuildFilterTable(&normal, 5, 5, 1, 1, 1, false), 1);
    ASSERT_EQ(vxBuildFilterTable(&bloom, 5, 5, 1, 1, 1, true), 1);
    // At whole-pixel distances the tent is 0 everywhere but the centre.
    for (int row = 0; row < 5; ++row)
        for (int column = 0; column < 5; ++column)
            EXPECT_EQ(normal.At(column, row), row == 2 && column == 2 ? 1.0f : 0.0f) << column << ", " << row;

    // Tables are scaled to sum to 1, so weights are compared as ratios to the centre. The glow is
    // 0.07 to the power of the distance in pixels: 0.07 at one pixel, 0.0049 at two, and about
    // 0.00054 in the corner at the square root of 8.
    float const centre = bloom.At(2, 2);
    EXPECT_NEAR(bloom.At(0, 0) / centre, std::pow(0.07, std::sqrt(8.0)), 1e-6);
    EXPECT_NEAR(bloom.At(0, 0) / centre, 0.00054, 0.00001);
    EXPECT_NEAR(bloom.At(2, 0) / centre, 0.0049, 1e-6);
    EXPECT_NEAR(bloom.At(3, 2) / centre, 0.07, 1e-6);
    EXPECT_FLOAT_EQ(bloom.At(1, 3), bloom.At(3, 1));
    EXPECT_NEAR(TableSum(bloom), 1.0, 1e-6);
}

TEST(vxPixelFilterTest, BloomKernelCarriesTheGlowOnePixelFurther)
{
    vxFilterTable kernel;
    vxBuildBloomKernel(&kernel);
    ASSERT_EQ(kernel.width, 7);
    ASSERT_EQ(kernel.height, 7);
    float const centre = kernel.At(3, 3);
    for (int i = 0; i < 7; ++i)
    {
        for (int j = 0; j < 7; ++j)
        {
            // The kernel has one place per pixel, centred on index 3. Beside the centre, weight
            // lies on the outer ring alone, at 0.07 to the power of the distance less a half:
            // straight out at 3 pixels that is 0.07^2.5, about 0.0013. The places between are 0,
            // as the bloom table of 5 pixels already covers them.
            int const x = j - 3;
            int const y = i - 3;
            bool const ring = std::abs(x) == 3 || std::abs(y) == 3;
            double const expected = x == 0 && y == 0 ? 1.0
                                    : ring           ? std::pow(0.07, std::sqrt(double(x * x + y * y)) - 0.5)
                                                     : 0.0;
            EXPECT_NEAR(kernel.At(j, i) / centre, expected, 1e-6) << x << ", " << y;
        }
    }
    EXPECT_NEAR(TableSum(kernel), 1.0, 1e-6);
}

TEST(vxPixelFilterTest, MakeFilterTables)
{
    vxFilterTable* normal = nullptr;
    vxFilterTable* bloom = nullptr;
    vxFilterTable* kernel = nullptr;
    ASSERT_EQ(vxMakeFilterTables(3, 3, 1, false, &normal, &bloom, &kernel), 1);
    // The caller owns the tables that are handed back. These owners also keep the first set alive
    // while the raw pointers are overwritten by the next call.
    std::unique_ptr<vxFilterTable> n(normal), b(bloom), k(kernel);
    EXPECT_EQ(normal->width, 7);
    // Without bloom the second table is still built, with the same weights as the first, and the
    // kernel stays null.
    EXPECT_EQ(bloom->weights, normal->weights);
    EXPECT_EQ(kernel, nullptr);

    ASSERT_EQ(vxMakeFilterTables(2, 2, 4, true, &normal, &bloom, &kernel), 1);
    n.reset(normal);
    b.reset(bloom);
    k.reset(kernel);
    // With bloom both tables take the bloom size of 5 x 2 = 10, although type 4 alone would need
    // 8; the two can then be walked together place by place.
    EXPECT_EQ(normal->width, 10);
    EXPECT_EQ(bloom->width, 10);
    EXPECT_NE(bloom->weights, normal->weights);
    ASSERT_NE(kernel, nullptr);
    EXPECT_EQ(kernel->width, 7);

    testing::internal::CaptureStdout();
    // The refusal sets all three pointers to null. The tables they pointed to are not lost, since
    // the owners above still hold them.
    EXPECT_EQ(vxMakeFilterTables(33, 33, 1, true, &normal, &bloom, &kernel), 0);
    std::string const out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("ERROR: "), std::string::npos) << out;
    EXPECT_NE(out.find("anti-aliasing 33 x 33"), std::string::npos) << out;
    EXPECT_EQ(normal, nullptr);
    EXPECT_EQ(bloom, nullptr);
    EXPECT_EQ(kernel, nullptr);
}

TEST(vxPixelFilterTest, BuilderRefusesWhatCouldOverflow)
{
    struct Case
    {
        int width, height, samplesX, samplesY;
    };
    // Sample counts outside 1 to 32, sizes below 1, and sizes beyond the largest table are
    // refused; 161 is one more than the 160 places that 32 samples with bloom need.
    Case const cases[] = {
        {7, 7, 0, 3}, {7, 7, 3, 33}, {0, 7, 3, 3}, {7, -1, 3, 3}, {161, 5, 1, 1}, {5, 100000, 1, 1},
    };
    for (Case const& c : cases)
    {
        vxFilterTable table;
        // The table starts with contents so that the checks below can tell that a refusal empties
        // it instead of leaving old weights in place.
        table.width = 2;
        table.weights.assign(4, 1.0f);
        testing::internal::CaptureStdout();
        EXPECT_EQ(vxBuildFilterTable(&table, c.width, c.height, c.samplesX, c.samplesY, 1, false), 0);
        std::string const out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find("ERROR: vxPixelFilter: "), std::string::npos) << out;
        EXPECT_EQ(table.width, 0);
        EXPECT_TRUE(table.weights.empty());
    }
}

TEST(vxPixelFilterTest, BoundedAntiAliasing)
{
    struct Case
    {
        int requested, used;
        bool warns;
    };
    // Values below 1 are raised to 1 silently, values above 32 are lowered to 32 with a warning,
    // and 32 itself passes without one.
    Case const cases[] = {{-4, 1, false},  {0, 1, false},  {1, 1, false},
                          {32, 32, false}, {33, 32, true}, {1000, 32, true}};
    for (Case const& c : cases)
    {
        testing::internal::CaptureStdout();
        EXPECT_EQ(vxBoundedAntiAliasing(c.requested), c.used) << c.requested;
        std::string const out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out.find("Warning: ") != std::string::npos, c.warns) << c.requested << ": " << out;
    }
}

TEST(vxPixelFilterTest, ToneMappedBytes)
{
    struct Case
    {
        float value;
        double multiplier, softClip, contrast, gamma;
        int byte;
    };
    // The value is multiplied, soft-clipped, given contrast and gamma, then rounded to a byte. 0.5
    // at gamma 2.2 gives 0.7297 x 255 = 186; soft clip 1 turns 1 into 1 - 1/e = 0.632, hence 161;
    // contrast 2 turns 0.25 into 0.125, hence 32, and 0.75 into 0.875, hence 223. Gamma 0 sends
    // values below 1 to 0 and the rest to 255. NaN gives 0, and so does infinity times a
    // multiplier of 0.
    Case const cases[] = {
        {0.5f, 1, 0, 1, 2.2, 186}, {1.0f, 1, 0, 1, 2.2, 255},  {-0.5f, 1, 0, 1, 2.2, 0},
        {0.0f, 1, 0, 1, 2.2, 0},   {2.0f, 0.25, 0, 1, 1, 128}, {1.0f, 1, 1, 1, 1, 161},
        {0.0f, 1, 1, 1, 1, 0},     {0.25f, 1, 0, 2, 1, 32},    {0.75f, 1, 0, 2, 1, 223},
        {0.5f, 1, 0, 2, 1, 128},   {3.0f, 1, 0, 2, 1, 255},    {0.9f, 1, 0, 1, 0, 0},
        {1.0f, 1, 0, 1, 0, 255},   {2.0f, 1, 0, 1, 0, 255},    {1e30f, 1, 0, 1, 2.2, 255},
        {kNaN, 1, 0, 1, 2.2, 0},   {kNaN, 1, 1, 2, 2.2, 0},    {kInf, 1, 0, 1, 2.2, 255},
        {kInf, 1, 1, 2, 2.2, 255}, {-kInf, 1, 0, 1, 2.2, 0},   {kInf, 0, 0, 1, 2.2, 0},
        {kInf, 0, 1, 2, 2.2, 0},
    };
    for (Case const& c : cases)
        EXPECT_EQ(int(vxToneMappedByte(c.value, c.multiplier, c.softClip, c.contrast, c.gamma)), c.byte)
            << c.value << " x " << c.multiplier << " clip " << c.softClip << " contrast " << c.contrast
            << " gamma " << c.gamma;
}

struct ToneSettings
{
    double multiplier, softClip, contrast, gamma;
};

// Found by the test library when a failure message streams the settings.
std::ostream& operator<<(std::ostream& out, ToneSettings const& t)
{
    return out << "x " << t.multiplier << " clip " << t.softClip << " contrast " << t.contrast << " gamma "
               << t.gamma;
}

// Consecutive bit patterns from 0 up to infinity are consecutive positive floats, so a loop over
// integers can visit them in rising order without skipping one. Copying the bytes avoids reading
// an integer through a float pointer.
float FloatOfBits(uint32_t bits)
{
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Mismatches of the map against the exact function: every positive float at a stride up to infinity
// and every float between two strided ones whose bytes differ, so every step is checked to the ulp. A
// stepped map's SteppedByte is checked alike.
int MapMismatches(vxToneMap const& map, ToneSettings const& t)
{
    // The pattern of infinity, 0x7f800000, is a whole multiple of 2048, so the strided walk lands
    // on it exactly after 1044480 steps.
    constexpr uint32_t kStride = 2048;
    constexpr uint32_t kInfinity = 0x7f800000u;
    auto exact = [&t](uint32_t bits)
    { return vxToneMappedByte(FloatOfBits(bits), t.multiplier, t.softClip, t.contrast, t.gamma); };
    int mismatches = 0;
    auto check = [&](uint32_t bits, uint8_t expected)
    {
        float const value = FloatOfBits(bits);
        // The count rises on a mismatch alone, because the increment comes after the && and is
        // skipped when the bytes agree. Just the first three are printed, while the full count is
        // returned.
        if ((map.Byte(value) != expected || (map.Stepped() && map.SteppedByte(value) != expected)) &&
            ++mismatches <= 3)
            ADD_FAILURE() << t << ": float bits " << std::hex << bits;
    };
    uint8_t previous = exact(0);
    check(0, previous);
    for (uint32_t bits = kStride; bits - kStride < kInfinity; bits = std::min(bits + kStride, kInfinity))
    {
        uint8_t const byte = exact(bits);
        check(bits, byte);
        // The byte changed somewhere inside this stride, so each float between its two ends is
        // compared, which pins the exact place of the step. The ends themselves are checked by the
        // strided walk.
        if (byte != previous)
            for (uint32_t between = bits - kStride + 1; between < bits; ++between)
                check(between, exact(between));
        previous = byte;
        // This ends the loop. The next value would be capped at infinity again, and the loop's own
        // condition would hold for good.
        if (bits == kInfinity)
            break;
    }
    return mismatches;
}

TEST(vxPixelFilterTest, ToneMapGivesTheExactByteOfEveryFloat)
{
    ToneSettings const cases[] = {
        {1, 0, 1, 2.2},   {1, 1, 1, 1},      {1, 0, 2, 1},        {0.25, 0.5, 1.5, 2.2},
        {4, 2, 0.7, 1.8}, {1e-3, 0, 3, 2.2}, {1e20, 0.3, 1, 2.2},
    };
    for (ToneSettings const& t : cases)
    {
        vxToneMap map;
        map.Build(t.multiplier, t.softClip, t.contrast, t.gamma);
        EXPECT_TRUE(map.Stepped()) << t;
        EXPECT_TRUE(map.Matches(t.multiplier, t.softClip, t.contrast, t.gamma));
        // A map belongs to the settings it was built for; a changed gamma alone must make
        // Matches() fail, so that a caller does not use it for another tone.
        EXPECT_FALSE(map.Matches(t.multiplier, t.softClip, t.contrast, t.gamma * 1.5));
        EXPECT_EQ(MapMismatches(map, t), 0) << t;
    }
}

// Settings under which the byte does not rise with the value, or is constant, or undefined.
TEST(vxPixelFilterTest, ToneMapOfOddSettingsStillGivesTheExactByte)
{
    struct Case
    {
        ToneSettings tone;
        bool stepped;
    };
    // A map counts as stepped when its byte never falls as the value rises. A multiplier of 0
    // gives one constant byte and still qualifies; a multiplier of -1 makes the byte fall and does
    // not. A NaN gamma or a gamma of 0 is left unstepped too.
    Case const cases[] = {
        {{1, 0, 1, -2.2}, false}, {{-1, 0, 1, 2.2}, false},  {{1, 0, -2, 1}, false},
        {{0, 0, 1, 2.2}, true},   {{1, 0, 1, 0}, false},     {{1, -1, 1, 1}, false},
        {{1, 0, 1, kNaN}, false}, {{kInf, 0, 1, 2.2}, true}, {{1, 0, 0, 2.2}, true},
        {{1, kInf, 1, 1}, true},  {{1, 0, 1, kInf}, true},
    };
    for (Case const& c : cases)
    {
        ToneSettings const& t = c.tone;
        vxToneMap map;
        map.Build(t.multiplier, t.softClip, t.contrast, t.gamma);
        EXPECT_EQ(map.Stepped(), c.stepped) << t;
        // For maps that are not stepped this compares Byte() alone, which must give the exact
        // result in either case.
        EXPECT_EQ(MapMismatches(map, t), 0) << t;
    }
}

TEST(vxPixelFilterTest, ToneMapOfZeroNegativeAndNaN)
{
    // Values the walk over positive floats does not reach: negative zero, negative numbers and
    // several NaNs. The two raw patterns are NaNs as well, since all their exponent bits are set
    // and the fraction is not zero. 1e-45f is the smallest positive float.
    float const values[] = {
        0.0f,   -0.0f, -1e-45f, -0.5f, -kInf, kNaN, -kNaN, FloatOfBits(0x7f800001u), FloatOfBits(0xffffffffu),
        1e-45f, kInf};
    // The last tone has a negative contrast, for which the map is not stepped, so SteppedByte() is
    // left out for it below.
    ToneSettings const tones[] = {{1, 0, 1, 2.2}, {1, 1, 2, 1}, {1, 0, -2, 1}};
    for (ToneSettings const& t : tones)
    {
        vxToneMap map;
        map.Build(t.multiplier, t.softClip, t.contrast, t.gamma);
        for (float const v : values)
        {
            uint8_t const exact = vxToneMappedByte(v, t.multiplier, t.softClip, t.contrast, t.gamma);
            EXPECT_EQ(map.Byte(v), exact) << t << ": " << v;
            if (map.Stepped())
                EXPECT_EQ(map.SteppedByte(v), exact) << t << ": " << v;
        }
    }
}

TEST(vxPixelFilterTest, DirtyRectGrowsAndResets)
{
    vxDirtyRect dirty;
    dirty.Grow(4, 5, 6, 7);
    // The union takes the smaller left and top and the larger right and bottom: (4, 5, 6, 7) with
    // (2, 6, 3, 9) becomes (2, 5, 6, 9).
    dirty.Grow(2, 6, 3, 9);
    EXPECT_TRUE(dirty.dirty);
    int const grown[4] = {dirty.left, dirty.top, dirty.right, dirty.bottom};
    EXPECT_EQ(std::vector<int>(grown, grown + 4), (std::vector<int>{2, 5, 6, 9}));
    dirty.Reset();
    EXPECT_FALSE(dirty.dirty);
    // Both ends belong to the rectangle, so right = -1 with left = 0 means a width of right - left
    // + 1 = 0.
    int const cleared[4] = {dirty.left, dirty.top, dirty.right, dirty.bottom};
    EXPECT_EQ(std::vector<int>(cleared, cleared + 4), (std::vector<int>{0, 0, -1, -1}));
}

// Floats in [0, 1) from a fixed seed.
struct Uniform
{
    uint32_t seed;
    float operator()()
    {
        // The multiplication wraps around at 32 bits, which unsigned arithmetic defines. The upper
        // 24 bits fit a float exactly, and the largest result is (2^24 - 1) / 2^24, just below 1.
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / float(1u << 24);
    }
};

// A frame of one or two float and byte images and one bucket over it. The bucket's samples and bloom
// buffer follow the renderer's layout; the margin is the bucket renderer's rule for the filter type.
class Bucket
{
public:
    // The rectangle given is the bucket proper, with both ends included; samples and bloom buffer
    // cover it plus the margin. Each image takes three floats per sample, one image after the
    // other. The whole grown rectangle starts out dirty, so a test that wants less resets it
    // first.
    Bucket(int frameWidth, int frameHeight, int antiAliasing, int type, bool bloom, int left, int top,
           int right, int bottom, int imageCount = 1)
        : samplesPerPixel(antiAliasing), samples(3 * imageCount, 4), bloomBuffer(3 * imageCount, 4)
    {
        vxFilterTable* p = nullptr;
        vxFilterTable* b = nullptr;
        vxFilterTable* k = nullptr;
        EXPECT_EQ(vxMakeFilterTables(antiAliasing, antiAliasing, type, bloom, &p, &b, &k), 1);
        normal.reset(p);
        bright.reset(b);
        kernel.reset(k);

        // Without bloom the margin is 0 for the box, 1 for types 1 and 2, and 2 for the wider
        // kernels, from rounding up the radius less half a pixel. With bloom the first two become
        // 1 + 3 = 4 and the last 2 + 3 = 5.
        double const radius = type == 0 ? 0.5 : type == 1 || type == 2 ? 1.0 : 2.0;
        int margin = bloom && radius <= 1.5 ? 1 : int(std::ceil(radius - 0.5));
        if (bloom)
            margin += 3;
        pixels = {&samples,       bloom ? &bloomBuffer : nullptr,
                  left - margin,  top - margin,
                  right + margin, bottom + margin,
                  margin};
        // Both ends are included, hence the + 1. The samples are laid out in sub-sample
        // coordinates, so position and size are scaled by the anti-aliasing, while the bloom
        // buffer has one place per pixel.
        int const w = pixels.right - pixels.left + 1;
        int const h = pixels.bottom - pixels.top + 1;
        EXPECT_EQ(samples.Init(pixels.left * antiAliasing, pixels.top * antiAliasing, w * antiAliasing,
                               h * antiAliasing),
                  1);
        if (bloom)
        {
            EXPECT_EQ(bloomBuffer.Init(pixels.left, pixels.top, w, h), 1);
        }

        for (int i = 0; i < imageCount; ++i)
        {
            EXPECT_EQ(floatImage[i].Init(0, 0, frameWidth, frameHeight), 1);
            EXPECT_EQ(byteImage[i].Init(0, 0, frameWidth, frameHeight), 1);
            // Known starting contents let tests tell a pixel that was resolved to zero from one
            // that was never written.
            floatImage[i].Fill(vxFCol(kUntouched));
            byteImage[i].Fill(vxBCol(1, 2, 3));
        }
        floats = imageCount == 2 ? vxFImageList(&floatImage[0], 1.0, &floatImage[1], 1.0)
                                 : vxFImageList(&floatImage[0], 1.0);
        // The list with one image is given no gamma, and the tests expect 186 for 0.5, which is
        // what gamma 2.2 gives.
        bytes = imageCount == 2 ? vxBImageList(&byteImage[0], 2.2, &byteImage[1], 2.2)
                                : vxBImageList(&byteImage[0]);
        // The settings point at members of this object, so a Bucket must stay where it was built.
        // The tests that build one in a lambda return it through a unique_ptr for that reason.
        settings = {antiAliasing, antiAliasing, normal.get(), bright.get(), kernel.get(), &floats, &bytes};
        dirty.Grow(pixels.left, pixels.top, pixels.right, pixels.bottom);
    }

    // Takes absolute sub-sample coordinates, not ones relative to the bucket, and skips three
    // floats for the second image. It fits samples of whole triples; tests that lay out four
    // floats per sample write them directly.
    void SetSample(int sx, int sy, vxFCol const& colour, int image = 0)
    {
        float* s = reinterpret_cast<float*>(samples.PixelOffset(sx, sy)) + 3 * image;
        s[0] = colour.r;
        s[1] = colour.g;
        s[2] = colour.b;
    }
    // Every sub-sample of the pixel.
    void SetPixel(int x, int y, vxFCol const& colour, int image = 0)
    {
        // Pixel x owns the sub-samples from x times the anti-aliasing on: at 3 per pixel, pixel 2
        // owns 6 to 8.
        for (int j = 0; j < samplesPerPixel; ++j)
            for (int i = 0; i < samplesPerPixel; ++i)
                SetSample(x * samplesPerPixel + i, y * samplesPerPixel + j, colour, image);
    }
    // Covers the margin as well, so filters at the bucket's edge meet the same colour on both
    // sides.
    void FillSamples(vxFCol const& colour, int image = 0)
    {
        for (int y = pixels.top; y <= pixels.bottom; ++y)
            for (int x = pixels.left; x <= pixels.right; ++x)
                SetPixel(x, y, colour, image);
    }

    // Clears the dirty rectangle as it resolves and stores the rectangle that was resolved in the
    // four members. Returns 1 when there was something to do and 0 when nothing was dirty.
    int Resolve() { return vxResolveDirtyPixels(settings, pixels, dirty, &left, &top, &right, &bottom); }
    void ExpectReported(int l, int t, int r, int b) const
    {
        EXPECT_EQ(left, l);
        EXPECT_EQ(top, t);
        EXPECT_EQ(right, r);
        EXPECT_EQ(bottom, b);
    }

    vxFCol Float(int x, int y, int image = 0) { return *floatImage[image].FPixelOffset(x, y); }
    vxBCol Byte(int x, int y, int image = 0) { return *byteImage[image].BPixelOffset(x, y); }

    static constexpr float kUntouched = -7.0f;
    int samplesPerPixel;
    std::unique_ptr<vxFilterTable> normal, bright, kernel;
    vxImage samples;
    vxImage bloomBuffer;
    vxBucketPixels pixels;
    vxFImage floatImage[2];
    vxBImage byteImage[2];
    vxFImageList floats;
    vxBImageList bytes;
    vxResolveSettings settings;
    vxDirtyRect dirty;
    // Values outside the small frames used here, so that an output the resolve left unset would
    // fail the comparison.
    int left = 99, top = 99, right = 99, bottom = 99;
};

TEST(vxPixelFilterTest, ConstantColourThroughBoxFilterAndGamma)
{
    Bucket bucket(8, 6, 1, 0, false, 0, 0, 7, 5);
    bucket.FillSamples(vxFCol(1.0f, 0.5f, 0.0f));
    ASSERT_EQ(bucket.Resolve(), 1);
    bucket.ExpectReported(0, 0, 7, 5);
    for (int y = 0; y < 6; ++y)
    {
        for (int x = 0; x < 8; ++x)
        {
            EXPECT_FLOAT_EQ(bucket.Float(x, y).r, 1.0f);
            EXPECT_FLOAT_EQ(bucket.Float(x, y).g, 0.5f);
            EXPECT_FLOAT_EQ(bucket.Float(x, y).b, 0.0f);
            EXPECT_EQ(bucket.Byte(x, y), vxBCol(255, 186, 0)) << x << ", " << y;
        }
    }
    EXPECT_FALSE(bucket.dirty.dirty);
    // The first call cleared the dirty rectangle, so this one has nothing to do, returns 0 and
    // reports the empty rectangle.
    EXPECT_EQ(bucket.Resolve(), 0);
    bucket.ExpectReported(0, 0, -1, -1);
}

// At one sample a pixel, pixels whose sample lies outside the samples, to either side, resolve as zeros, and
// those between them as their samples; pixels right of the dirty rectangle stay as they were even where samples
// lie under them.
TEST(vxPixelFilterTest, PixelsPastTheSamplesResolveAsZeros)
{
    struct Case
    {
        // Case {2, 4, 7} has samples for columns 2 to 5, so pixels 0, 1, 6 and 7 must become zero.
        // The last case has samples for all eight columns but is dirty up to column 5, so 6 and 7
        // keep their starting value.
        int firstColumn, columns, dirtyRight;
    } const cases[] = {{0, 5, 7}, {2, 4, 7}, {3, 5, 7}, {0, 1, 7}, {7, 1, 7}, {0, 8, 5}};
    for (Case const& c : cases)
    {
        Bucket bucket(8, 6, 1, 0, false, 0, 0, 7, 5);
        // The constructor marked the whole bucket dirty, and growing can only enlarge a rectangle,
        // so it is reset first.
        bucket.dirty.Reset();
        bucket.dirty.Grow(0, 0, c.dirtyRight, 5);
        // Lays out the samples anew over fewer columns while the bucket's own bounds stay at 0 to
        // 7.
        ASSERT_EQ(bucket.samples.Init(c.firstColumn, 0, c.columns, 6), 1);
        for (int y = 0; y < 6; ++y)
            for (int x = c.firstColumn; x < c.firstColumn + c.columns; ++x)
                bucket.SetSample(x, y, vxFCol(0.125f * float(x), 0.5f, 1.0f));
        ASSERT_EQ(bucket.Resolve(), 1);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 8; ++x)
            {
                bool const sampled = x >= c.firstColumn && x < c.firstColumn + c.columns;
                vxFCol const expected = x > c.dirtyRight ? vxFCol(Bucket::kUntouched)
                                        : sampled        ? vxFCol(0.125f * float(x), 0.5f, 1.0f)
                                                         : vxFCol(0.0f);
                EXPECT_EQ(bucket.Float(x, y), expected)
                    << c.firstColumn << " " << c.columns << " " << c.dirtyRight << ": " << x << ", " << y;
            }
    }
}

TEST(vxPixelFilterTest, BoxFilterAveragesThePixelsOwnSamplesTimesTheFactor)
{
    Bucket bucket(3, 3, 3, 0, false, 0, 0, 2, 2);
    bucket.floats.exposure[0] = 2.0;
    // Fills sub-samples 3 to 5 in both directions, which are those of pixel (1, 1), with 0.01 to
    // 0.09. Their mean is 0.05, and the exposure of 2 makes it 0.1 in red and twice that in green.
    for (int k = 0; k < 9; ++k)
    {
        float const v = 0.01f * float(k + 1);
        bucket.SetSample(3 + k % 3, 3 + k / 3, vxFCol(v, 2.0f * v, 0.0f));
    }
    ASSERT_EQ(bucket.Resolve(), 1);
    EXPECT_NEAR(bucket.Float(1, 1).r, 0.1f, 1e-6f);
    EXPECT_NEAR(bucket.Float(1, 1).g, 0.2f, 1e-6f);
    EXPECT_EQ(bucket.Float(1, 1).b, 0.0f);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
        {
            // The other pixels own none of the lit samples, so a box filter must leave them at
            // exactly zero.
            if (x != 1 || y != 1)
            {
                EXPECT_EQ(bucket.Float(x, y), vxFCol(0.0f)) << x << ", " << y;
            }
        }
}

TEST(vxPixelFilterTest, TentWindowReachesIntoTheMargin)
{
    // Bucket proper 3..7; with margin 1 the samples cover pixels 2..8.
    Bucket bucket(10, 10, 3, 1, false, 3, 3, 7, 7);
    ASSERT_EQ(bucket.pixels.margin, 1);
    // The window of pixel x covers samples 3x - 2 to 3x + 4. Sample 15 has place 2 in pixel 5's
    // window of 13 to 19, with tent value 2/3, and place 5 in pixel 4's window of 10 to 16, with
    // 1/3. Row 16 is the middle of pixel row 5, with value 1, and falls on the zero edges of rows
    // 4 and 6.
    bucket.SetSample(15, 16, vxFCol(0.25f, 0.0f, 0.0f)); // left sub-sample of pixel (5, 5), middle row
    // Pixel 3's window starts at sample 7, so this one has place 1 and tent value 1/3. It lies
    // outside the bucket proper, yet it must still add to the pixel at the edge.
    bucket.SetSample(8, 16, vxFCol(0.0f, 0.5f, 0.0f));   // right sub-sample of pixel (2, 5), in the margin
    ASSERT_EQ(bucket.Resolve(), 1);
    bucket.ExpectReported(3, 3, 7, 7);

    float const third = 1.0f / 3.0f;
    for (int y = 0; y < 10; ++y)
    {
        for (int x = 0; x < 10; ++x)
        {
            vxFCol expected(0.0f);
            // Pixels of the margin give their samples to others but are not written themselves.
            if (x < 3 || x > 7 || y < 3 || y > 7)
                expected = vxFCol(Bucket::kUntouched);
            else if (x == 4 && y == 5)
                expected.r = 0.25f * third / 9.0f;
            else if (x == 5 && y == 5)
                expected.r = 0.25f * 2.0f * third / 9.0f;
            else if (x == 3 && y == 5)
                expected.g = 0.5f * third / 9.0f;
            vxFCol const got = bucket.Float(x, y);
            EXPECT_NEAR(got.r, expected.r, 1e-7f) << x << ", " << y;
            EXPECT_NEAR(got.g, expected.g, 1e-7f) << x << ", " << y;
            EXPECT_NEAR(got.b, expected.b, 1e-7f) << x << ", " << y;
        }
    }
}

// One lit sample reaches each pixel by the table's weight at its place in the pixel's window, in tables
// small and large (a tent and a smooth kernel at 3 x 3 anti-aliasing: 7 x 7 and 13 x 13 places).
TEST(vxPixelFilterTest, OneSampleReachesEachPixelByItsPlaceInTheTable)
{
    for (int type : {1, 3})
    {
        Bucket bucket(6, 6, 3, type, false, 1, 1, 4, 4);
        // Sample 7 is the middle one of pixel 2, and the row used is one lower, so that swapping
        // rows and columns would change the result.
        int const lit = 7;
        bucket.SetSample(lit, lit + 1, vxFCol(0.5f, 0.25f, 0.0f));
        ASSERT_EQ(bucket.Resolve(), 1);
        vxFilterTable const& table = *bucket.normal;
        // How far the window reaches beyond the pixel's three samples on each side: 2 for the
        // table of 7 places and 5 for that of 13.
        int const shift = (table.width - 3) / 2;
        for (int y = 1; y <= 4; ++y)
            for (int x = 1; x <= 4; ++x)
            {
                // The place of the lit sample in this pixel's window. For the tent, pixel 2 starts
                // at 6 - 2 = 4, so sample 7 falls on place 3, the centre; pixel 1 sees it at place
                // 6 and pixel 3 at place 0. Outside the window the pixel must get nothing.
                int const column = lit - (3 * x - shift);
                int const row = lit + 1 - (3 * y - shift);
                bool const inside = column >= 0 && column < table.width && row >= 0 && row < table.height;
                float const weight = inside ? table.At(column, row) : 0.0f;
                EXPECT_NEAR(bucket.Float(x, y).r, 0.5f * weight, 1e-7f)
                    << "type " << type << " " << x << ", " << y;
                EXPECT_NEAR(bucket.Float(x, y).g, 0.25f * weight, 1e-7f)
                    << "type " << type << " " << x << ", " << y;
            }
    }
}

TEST(vxPixelFilterTest, SmoothKernelsKeepAConstantColour)
{
    for (int type : {2, 3, 4, 5})
    {
        Bucket bucket(6, 6, 2, type, false, 1, 1, 4, 4);
        // Includes the margin, which the wide windows of the outer pixels reach. As the weights of
        // each table add up to 1, a constant must come through unchanged, also for type 5 with its
        // negative weights and for an even number of samples per pixel.
        bucket.FillSamples(vxFCol(0.4f, 0.2f, 0.1f));
        ASSERT_EQ(bucket.Resolve(), 1);
        for (int y = 1; y <= 4; ++y)
        {
            for (int x = 1; x <= 4; ++x)
            {
                EXPECT_NEAR(bucket.Float(x, y).r, 0.4f, 1e-6f) << "type " << type << " " << x << ", " << y;
                EXPECT_NEAR(bucket.Float(x, y).b, 0.1f, 1e-6f) << "type " << type << " " << x << ", " << y;
            }
        }
    }
}

TEST(vxPixelFilterTest, OnlyTheDirtyPartOfTheBucketProperIsResolved)
{
    Bucket bucket(10, 10, 1, 1, false, 3, 3, 7, 7);
    bucket.FillSamples(vxFCol(0.5f));
    bucket.dirty.Reset();
    // Columns 1 to 5 and rows 4 to 6 overlap the bucket proper, 3 to 7, in columns 3 to 5 and rows
    // 4 to 6. Columns 1 and 2 must be neither written nor reported.
    bucket.dirty.Grow(1, 4, 5, 6);
    ASSERT_EQ(bucket.Resolve(), 1);
    bucket.ExpectReported(3, 4, 5, 6);
    for (int y = 0; y < 10; ++y)
    {
        for (int x = 0; x < 10; ++x)
        {
            bool const inside = x >= 3 && x <= 5 && y >= 4 && y <= 6;
            EXPECT_FLOAT_EQ(bucket.Float(x, y).r, inside ? 0.5f : Bucket::kUntouched) << x << ", " << y;
            EXPECT_EQ(bucket.Byte(x, y), inside ? vxBCol(186, 186, 186) : vxBCol(1, 2, 3)) << x << ", " << y;
        }
    }
}

TEST(vxPixelFilterTest, WithoutEitherListNothingIsWrittenButTheRectangleIsReportedAndCleared)
{
    for (int missing = 0; missing < 2; ++missing)
    {
        Bucket bucket(4, 4, 1, 0, true, 0, 0, 3, 3);
        bucket.FillSamples(vxFCol(0.5f));
        // Taking away one list stops writing to the other image as well, while the call still
        // returns 1 and clears the rectangle.
        if (missing == 0)
            bucket.settings.byteImages = nullptr;
        else
            bucket.settings.floatImages = nullptr;
        ASSERT_EQ(bucket.Resolve(), 1);
        // The grown bucket reaches 4 pixels outside the picture; only the bucket proper is reported.
        bucket.ExpectReported(0, 0, 3, 3);
        EXPECT_FALSE(bucket.dirty.dirty);
        EXPECT_FLOAT_EQ(bucket.Float(2, 2).r, Bucket::kUntouched);
        EXPECT_EQ(bucket.Byte(2, 2), vxBCol(1, 2, 3));
    }
}

TEST(vxPixelFilterTest, ImagesWithoutPixelsAreLeftAlone)
{
    // The shadow-map buckets hand over a float image without pixels.
    Bucket bucket(4, 4, 1, 1, true, 0, 0, 3, 3);
    bucket.FillSamples(vxFCol(3.0f));
    vxFImage emptyFloat;
    vxBImage emptyByte;
    vxFImageList floats(&emptyFloat, 1.0);
    vxBImageList bytes(&emptyByte);
    bucket.settings.floatImages = &floats;
    bucket.settings.byteImages = &bytes;
    // The resolve counts as done although neither image has pixels to write to. It must not
    // allocate any for them either.
    EXPECT_EQ(bucket.Resolve(), 1);
    EXPECT_FALSE(emptyFloat.HasPixels());
}

TEST(vxPixelFilterTest, TwoImagesUseTheirOwnChannelsFactorsAndTones)
{
    Bucket bucket(2, 2, 1, 0, false, 0, 0, 1, 1, 2);
    // The second image is halved and written with gamma 1: red 1 becomes 0.5 and byte 128, blue
    // 0.5 becomes 0.25 and byte 64. The first image keeps exposure 1 and gamma 2.2, so its 0.5
    // gives 186. A mix-up of channels, factors or tones would change one of these.
    bucket.floats.exposure[1] = 0.5;
    bucket.bytes.gamma[1] = 1.0;
    bucket.FillSamples(vxFCol(0.5f), 0);
    bucket.FillSamples(vxFCol(1.0f, 0.0f, 0.5f), 1);
    ASSERT_EQ(bucket.Resolve(), 1);
    EXPECT_EQ(bucket.Float(1, 1, 0), vxFCol(0.5f));
    EXPECT_NEAR(bucket.Float(1, 1, 1).r, 0.5f, 1e-6f);
    EXPECT_EQ(bucket.Float(1, 1, 1).g, 0.0f);
    EXPECT_NEAR(bucket.Float(1, 1, 1).b, 0.25f, 1e-6f);
    EXPECT_EQ(bucket.Byte(1, 1, 0), vxBCol(186, 186, 186));
    EXPECT_EQ(bucket.Byte(1, 1, 1), vxBCol(128, 0, 64));
}

// Samples of colour and alpha's first channel, with alpha's other two channels aside where marked,
// resolve to the float and byte images that samples of both whole triples give, whatever the filter,
// anti-aliasing and bloom: alpha's channels equal, apart, bright, or apart only in the sign of a zero.
TEST(vxPixelFilterTest, SplitAlphaResolvesAsWholeTriples)
{
    struct Case
    {
        int antiAliasing, type;
        bool bloom;
    } const cases[] = {{1, 0, false}, {1, 3, false}, {2, 1, false}, {3, 0, false},
                       {3, 2, false}, {3, 3, false}, {2, 3, true},  {1, 1, true}};
    Uniform next{31337u};
    for (Case const& c : cases)
    {
        Bucket whole(9, 8, c.antiAliasing, c.type, c.bloom, 2, 1, 6, 5, 2);
        Bucket split(9, 8, c.antiAliasing, c.type, c.bloom, 2, 1, 6, 5, 2);
        vxImage& s = split.samples;
        // Four floats per sample instead of six: the colour triple and alpha's first channel. The
        // place and size stay those of the other bucket.
        ASSERT_EQ(s.Init(s.OffsetX(), s.OffsetY(), s.Width(), s.Height(), 4, 4), 1);
        std::size_t const count = std::size_t(s.Width()) * std::size_t(s.Height());
        std::vector<uint8_t> marks(count, 0);
        // Unmarked samples keep NaN here, so reading alpha's other channels where no mark is set
        // would spoil the result and show in the comparison.
        std::vector<float> rest(2 * count, std::numeric_limits<float>::quiet_NaN());
        split.pixels.alphaSplit = marks.data();
        split.pixels.alphaRest = rest.data();
        int apart = 0;
        for (int y = 0; y < s.Height(); ++y)
            for (int x = 0; x < s.Width(); ++x)
            {
                int const sx = s.OffsetX() + x, sy = s.OffsetY() + y;
                // The order in which the three arguments draw their numbers is left to the
                // compiler, but the colour is drawn once and given to both buckets, so the
                // comparison does not depend on it.
                vxFCol const colour(3.0f * next(), next(), next());
                float const a = next() < 0.2f ? 0.0f : (next() < 0.1f ? 4.0f : next());
                // Of the four kinds, 0 makes the channels differ, 1 makes blue a negative zero
                // when the value is zero, and the other two give equal channels.
                int const kind = int(next() * 4.0f);
                vxFCol const alpha = kind == 0   ? vxFCol(a, 0.5f * a, next())
                                     : kind == 1 ? vxFCol(a, a, a == 0.0f ? -0.0f : a)
                                                 : vxFCol(a);
                whole.SetSample(sx, sy, colour, 0);
                whole.SetSample(sx, sy, alpha, 1);
                float* const f = reinterpret_cast<float*>(s.PixelOffset(sx, sy));
                f[0] = colour.r;
                f[1] = colour.g;
                f[2] = colour.b;
                f[3] = alpha.r;
                std::size_t const i = std::size_t(y) * std::size_t(s.Width()) + std::size_t(x);
                // Compares bytes, not values: 0.0 == -0.0 holds, so a plain comparison would leave
                // that pair unmarked and lose the sign.
                marks[i] = std::memcmp(&alpha.r, &alpha.g, sizeof(float)) != 0 ||
                           std::memcmp(&alpha.r, &alpha.b, sizeof(float)) != 0;
                if (marks[i])
                {
                    rest[2 * i] = alpha.g;
                    rest[2 * i + 1] = alpha.b;
                }
                apart += marks[i];
            }
        // Makes sure that some samples took the marked path; otherwise the two layouts would be
        // compared for equal channels alone.
        EXPECT_GT(apart, 0);
        ASSERT_EQ(whole.Resolve(), 1);
        ASSERT_EQ(split.Resolve(), 1);
        EXPECT_EQ(std::tie(split.left, split.top, split.right, split.bottom),
                  std::tie(whole.left, whole.top, whole.right, whole.bottom));
        for (int image = 0; image < 2; ++image)
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 9; ++x)
                {
                    vxFCol const f = split.Float(x, y, image), g = whole.Float(x, y, image);
                    // Demands the same bits, so a zero of the other sign or a last-place
                    // difference from another order of adding would fail.
                    EXPECT_EQ(std::memcmp(&f, &g, sizeof f), 0)
                        << "aa " << c.antiAliasing << " type " << c.type << " bloom " << c.bloom << " image "
                        << image << " at " << x << ", " << y;
                    EXPECT_EQ(split.Byte(x, y, image), whole.Byte(x, y, image))
                        << "aa " << c.antiAliasing << " type " << c.type << " image " << image;
                }
    }
}

// The samples of a pixel not marked drawn are never read, alpha's other channels among them: filled with
// anything, such pixels resolve as the zeros the renderer leaves there would.
TEST(vxPixelFilterTest, UndrawnPixelsResolveAsZerosWithoutTheirSamplesRead)
{
    struct Case
    {
        int antiAliasing, type;
        bool bloom, split;
        double exposure;
    } const cases[] = {{1, 0, false, false, 1.0},  {3, 0, false, false, 2.0}, {3, 0, false, true, 1.0},
                       {2, 1, false, false, -1.0}, {3, 3, false, true, 1.0},  {2, 3, true, false, 1.0},
                       {1, 1, true, true, 1.0},    {3, 2, false, false, kInf}};
    Uniform next{4242u};
    for (Case const& c : cases)
    {
        Bucket zeros(9, 8, c.antiAliasing, c.type, c.bloom, 2, 1, 6, 5, 2);
        Bucket junk(9, 8, c.antiAliasing, c.type, c.bloom, 2, 1, 6, 5, 2);
        std::size_t const count = std::size_t(zeros.samples.Width()) * std::size_t(zeros.samples.Height());
        std::vector<uint8_t> marks[2] = {std::vector<uint8_t>(count, 0), std::vector<uint8_t>(count, 0)};
        std::vector<float> rest[2] = {std::vector<float>(2 * count, kNaN),
                                      std::vector<float>(2 * count, kNaN)};
        Bucket* const buckets[2] = {&zeros, &junk};
        for (int b = 0; b < 2; ++b)
        {
            buckets[b]->floats.exposure[0] = c.exposure;
            buckets[b]->floats.exposure[1] = 0.5 * c.exposure;
            if (c.split)
            {
                vxImage& s = buckets[b]->samples;
                ASSERT_EQ(s.Init(s.OffsetX(), s.OffsetY(), s.Width(), s.Height(), 4, 4), 1);
                buckets[b]->pixels.alphaSplit = marks[b].data();
                buckets[b]->pixels.alphaRest = rest[b].data();
            }
        }
        vxBucketPixels const& p = zeros.pixels;
        int const aa = c.antiAliasing;
        int const across = p.right - p.left + 1;
        // One mark per pixel, not per sample, row by row over the grown bucket including its
        // margin.
        std::vector<uint8_t> drawn(std::size_t(across) * std::size_t(p.bottom - p.top + 1), 0);
        for (uint8_t& mark : drawn)
            mark = next() < 0.3f;
        // Forces the fourth pixel of the second row to be drawn, so there is a drawn pixel
        // whatever the random marks give.
        drawn[std::size_t(across) + 3] = 1;
        // The other bucket gets no marks and resolves all its samples, the undrawn ones being
        // zeros.
        junk.pixels.drawn = drawn.data();
        for (int sy = p.top * aa; sy < (p.bottom + 1) * aa; ++sy)
            for (int sx = p.left * aa; sx < (p.right + 1) * aa; ++sx)
            {
                // Grown over the frame's edge, the bucket starts at negative rows.
                int const column = sx - p.left * aa, row = sy - p.top * aa;
                bool const on = drawn[std::size_t(row / aa) * std::size_t(across) + std::size_t(column / aa)];
                std::size_t const i =
                    std::size_t(row) * std::size_t(zeros.samples.Width()) + std::size_t(column);
                // An undrawn sample gets NaN, a huge and a negative value, and infinite alpha, any
                // of which would disturb a sum that read it.
                vxFCol const colour = on ? vxFCol(3.0f * next(), next(), next()) : vxFCol(kNaN, 1e30f, -5.0f);
                float const a = on ? 2.0f * next() : kInf;
                vxFCol const alpha = on && next() < 0.5f ? vxFCol(a, 0.5f * a, next()) : vxFCol(a);
                for (int b = 0; b < 2; ++b)
                {
                    // Undrawn samples of the reference bucket are left as its samples were laid
                    // out, which the comparison relies on being zero.
                    if (!on && b == 0)
                        continue;
                    if (!c.split)
                    {
                        buckets[b]->SetSample(sx, sy, colour, 0);
                        buckets[b]->SetSample(sx, sy, alpha, 1);
                        continue;
                    }
                    float* const f = reinterpret_cast<float*>(buckets[b]->samples.PixelOffset(sx, sy));
                    f[0] = colour.r;
                    f[1] = colour.g;
                    f[2] = colour.b;
                    f[3] = alpha.r;
                    // An undrawn sample is marked as split while its other alpha channels stay
                    // NaN, so following that mark without looking at the pixel's own mark first
                    // would be noticed.
                    marks[b][i] = !on || alpha.g != alpha.r || alpha.b != alpha.r;
                    if (on)
                    {
                        rest[b][2 * i] = alpha.g;
                        rest[b][2 * i + 1] = alpha.b;
                    }
                }
            }
        ASSERT_EQ(zeros.Resolve(), 1);
        ASSERT_EQ(junk.Resolve(), 1);
        EXPECT_EQ(std::tie(junk.left, junk.top, junk.right, junk.bottom),
                  std::tie(zeros.left, zeros.top, zeros.right, zeros.bottom));
        // Images are compared as raw bytes, since a NaN pixel would never equal itself as a float.
        auto bits = [](vxImage const& image)
        { return std::vector<unsigned char>(image.Pixels(), image.Pixels() + image.SizeInBytes()); };
        for (int image = 0; image < 2; ++image)
        {
            EXPECT_EQ(bits(junk.floatImage[image]), bits(zeros.floatImage[image]))
                << "aa " << aa << " type " << c.type << " image " << image;
            EXPECT_EQ(bits(junk.byteImage[image]), bits(zeros.byteImage[image]))
                << "aa " << aa << " type " << c.type << " image " << image;
        }
        if (c.bloom)
        {
            // The bloom buffer is filled on the way to the images and must agree too, its margin
            // included.
            EXPECT_EQ(bits(junk.bloomBuffer), bits(zeros.bloomBuffer)) << "aa " << aa << " type " << c.type;
        }
    }
}

// The maps are used only for the settings they were built for.
TEST(vxPixelFilterTest, ResolveTakesToneMapsOnlyForTheirOwnSettings)
{
    Bucket bucket(2, 2, 1, 0, false, 0, 0, 1, 1, 2);
    bucket.bytes.gamma[1] = 1.0;
    bucket.FillSamples(vxFCol(0.5f, 0.25f, 1e-3f), 0);
    bucket.FillSamples(vxFCol(0.5f, 0.25f, 1e-3f), 1);
    vxToneMap maps[vxMaxListImages];
    maps[0].Build(1.0, 0.0, 1.0, 2.2);
    // Built for gamma 2.2, while the second image's is 1.
    maps[1].Build(1.0, 0.0, 1.0, 2.2);
    bucket.settings.toneMaps = maps;
    ASSERT_EQ(bucket.Resolve(), 1);
    EXPECT_EQ(bucket.Byte(1, 1, 0), vxBCol(186, 136, 11));
    EXPECT_EQ(bucket.Byte(1, 1, 1), vxBCol(128, 64, 0));
}

TEST(vxPixelFilterTest, NonFiniteSamplesBecomeBlackOrWhite)
{
    Bucket bucket(3, 1, 1, 0, false, 0, 0, 2, 0);
    // Positive infinity becomes 255, while NaN and negative infinity become 0. The channels are
    // mixed so that one bad channel is seen not to change its neighbours in the same pixel.
    bucket.SetPixel(0, 0, vxFCol(kInf, kNaN, -kInf));
    bucket.SetPixel(1, 0, vxFCol(kNaN, kInf, 0.5f));
    bucket.SetPixel(2, 0, vxFCol(0.5f));
    ASSERT_EQ(bucket.Resolve(), 1);
    EXPECT_EQ(bucket.Byte(0, 0), vxBCol(255, 0, 0));
    EXPECT_EQ(bucket.Byte(1, 0), vxBCol(0, 255, 186));
    // A box filter keeps them to their own pixel.
    EXPECT_EQ(bucket.Byte(2, 0), vxBCol(186, 186, 186));
}

TEST(vxPixelFilterTest, BloomSpreadsOnlyWhatIsBrighterThanOne)
{
    // Lights one pixel in the middle of a frame of 21 x 21 at one sample a pixel. It is far enough
    // from the edges for the whole glow to fit.
    auto render = [](float value, bool bloom, double exposure = 1.0)
    {
        auto bucket = std::make_unique<Bucket>(21, 21, 1, 0, bloom, 0, 0, 20, 20);
        bucket->floats.exposure[0] = exposure;
        bucket->SetPixel(10, 10, vxFCol(value));
        EXPECT_EQ(bucket->Resolve(), 1);
        return bucket;
    };

    auto plain = render(11.0f, false);
    EXPECT_FLOAT_EQ(plain->Float(10, 10).r, 11.0f);
    EXPECT_EQ(plain->Float(11, 10).r, 0.0f);

    auto bright = render(11.0f, true);
    // The box needs no margin of its own; bloom brings 1 for the filter and 3 for the kernel.
    ASSERT_EQ(bright->pixels.margin, 4);
    float const centre = bright->Float(10, 10).r;
    // Part of the light moves to the neighbours, so the centre drops below the 11 it has without
    // bloom, yet stays brighter than 1.
    EXPECT_GT(centre, 1.0f);
    EXPECT_LT(centre, 11.0f);
    float previous = centre;
    // The bloom filter reaches 2 pixels, the kernel's ring one further.
    for (int d = 1; d <= 3; ++d)
    {
        float const glow = bright->Float(10 + d, 10).r;
        EXPECT_GT(glow, 0.0f) << d;
        EXPECT_LT(glow, previous) << d;
        EXPECT_FLOAT_EQ(bright->Float(10 - d, 10).r, glow) << d;
        EXPECT_FLOAT_EQ(bright->Float(10, 10 + d).r, glow) << d;
        EXPECT_FLOAT_EQ(bright->Float(10, 10 - d).r, glow) << d;
        EXPECT_FLOAT_EQ(bright->Float(10 + d, 10).g, glow) << d;
        previous = glow;
    }
    // Three pixels out only the ring of the kernel brings light, nearly all from the bright pixel's
    // value in the bloom buffer.
    float const spread = *reinterpret_cast<float const*>(bright->bloomBuffer.PixelOffset(10, 10));
    // Here previous is the glow three pixels out, so the tolerance is one hundredth of it. Place
    // (0, 3) of the kernel is the one three pixels to the left, which is where the bright pixel
    // lies as seen from pixel 13.
    EXPECT_NEAR(bright->Float(13, 10).r, bright->kernel->At(0, 3) * spread, 0.01f * previous);
    // Six pixels out is past the reach of filter and kernel together, 2 + 3, so the result is
    // exactly zero.
    EXPECT_EQ(bright->Float(16, 10).r, 0.0f);
    EXPECT_EQ(bright->Float(0, 0).r, 0.0f);
    EXPECT_GT(int(bright->Byte(11, 10).red), 0);

    // What counts as bright is decided after the exposure.
    auto exposed = render(1.1f, true, 10.0);
    for (int d = 0; d <= 3; ++d)
        EXPECT_NEAR(exposed->Float(10 + d, 10).r, bright->Float(10 + d, 10).r, 1e-5f) << d;

    auto dim = render(0.5f, true);
    float const dimCentre = dim->Float(10, 10).r;
    EXPECT_NEAR(dimCentre, 0.5f, 0.05f);
    // Compares neighbour to centre in both pictures, so the test is about the share of light that
    // spreads and not about its amount.
    EXPECT_LT(dim->Float(11, 10).r / dimCentre, 0.1f * bright->Float(11, 10).r / centre);
}

// Each channel resolves on its own: a pixel whose channels lie either side of 1 gives in each channel,
// around it too, what a grey pixel of that channel's value gives.
TEST(vxPixelFilterTest, ChannelsEitherSideOfOneResolveOnTheirOwn)
{
    struct Case
    {
        int antiAliasing, type;
        vxFCol colour;
    };
    // The colours mix channels above, below and exactly at 1, so treating a whole pixel as bright
    // because of one channel would change the others.
    Case const cases[] = {{1, 0, vxFCol(11.0f, 0.5f, 0.25f)},
                          {1, 0, vxFCol(0.5f, 1.0f, 11.0f)},
                          {3, 1, vxFCol(0.25f, 3.0f, 0.5f)},
                          {3, 3, vxFCol(2.0f, 0.0f, 1.5f)}};
    for (Case const& c : cases)
    {
        auto render = [&c](vxFCol const& colour)
        {
            auto bucket = std::make_unique<Bucket>(21, 21, c.antiAliasing, c.type, true, 0, 0, 20, 20);
            bucket->SetPixel(10, 10, colour);
            EXPECT_EQ(bucket->Resolve(), 1);
            return bucket;
        };
        auto channel = [](vxFCol const& v, int k) { return k == 0 ? v.r : k == 1 ? v.g : v.b; };
        auto mixed = render(c.colour);
        for (int k = 0; k < 3; ++k)
        {
            auto grey = render(vxFCol(channel(c.colour, k)));
            // Runs over the glow on both sides of the pixel and demands equal floats, not near
            // ones.
            for (int d = -3; d <= 3; ++d)
                EXPECT_EQ(channel(mixed->Float(10 + d, 10), k), channel(grey->Float(10 + d, 10), k))
                    << c.antiAliasing << " " << c.type << " channel " << k << " at " << d;
        }
    }
}

// A table of one weight, as at one sample a pixel, resolves bit for bit as a wider table holding the same
// weights at its centre and none around them: dim, bright and non-finite samples, zero weights, and results
// that wait in the bloom buffer, each for two images.
TEST(vxPixelFilterTest, OneWeightResolvesAsTheCentreOfAWiderTable)
{
    struct Case
    {
        float normal, bright;
        bool bloom;
        double exposure;
    } const cases[] = {{1.0f, 1.0f, false, 1.0}, {0.75f, 1.25f, false, 1.0}, {0.5f, 0.0f, false, 3.0},
                       {0.0f, 0.0f, false, 1.0}, {0.0f, 2.0f, true, 0.5},    {0.75f, 1.25f, true, 1.0}};
    float const values[] = {0.25f, 0.999f, 1.0f, 1.5f, 11.0f, -0.0f, -3.0f, kInf, kNaN, 1e30f, 0.0f, 4.0f};
    auto table = [](int size, float weight)
    {
        vxFilterTable t;
        t.width = size;
        t.height = size;
        t.weights.assign(std::size_t(size) * size, 0.0f);
        // For odd sizes this index is the middle: 0 for a single weight, and 9 / 2 = 4 for 3 x 3.
        t.weights[std::size_t(size) * size / 2] = weight;
        return t;
    };
    for (Case const& c : cases)
    {
        vxFilterTable const oneNormal = table(1, c.normal), oneBright = table(1, c.bright);
        vxFilterTable const wideNormal = table(3, c.normal), wideBright = table(3, c.bright);
        auto render = [&](vxFilterTable const& normal, vxFilterTable const& bright)
        {
            auto bucket = std::make_unique<Bucket>(7, 6, 1, 0, c.bloom, 1, 1, 5, 4, 2);
            for (int image = 0; image < 2; ++image)
            {
                bucket->floats.exposure[image] = c.exposure * (image + 1);
                int k = image;
                for (int y = bucket->pixels.top; y <= bucket->pixels.bottom; ++y)
                    for (int x = bucket->pixels.left; x <= bucket->pixels.right; ++x, k += 5)
                        bucket->SetPixel(
                            x, y, vxFCol(values[k % 12], values[(k + 4) % 12], values[(k + 9) % 12]), image);
            }
            // Replaces the tables the bucket was built with; its samples, margin and bloom kernel
            // stay as they were. The tables belong to the loop below and outlive the buckets that
            // point to them.
            bucket->settings.pixelFilter = &normal;
            bucket->settings.bloomFilter = &bright;
            EXPECT_EQ(bucket->Resolve(), 1);
            return bucket;
        };
        auto one = render(oneNormal, oneBright);
        auto wide = render(wideNormal, wideBright);
        auto bits = [](vxImage const& image)
        { return std::vector<unsigned char>(image.Pixels(), image.Pixels() + image.SizeInBytes()); };
        for (int image = 0; image < 2; ++image)
        {
            EXPECT_EQ(bits(one->floatImage[image]), bits(wide->floatImage[image]))
                << c.normal << " " << c.bright;
            EXPECT_EQ(bits(one->byteImage[image]), bits(wide->byteImage[image]))
                << c.normal << " " << c.bright;
        }
        if (c.bloom)
        {
            EXPECT_EQ(bits(one->bloomBuffer), bits(wide->bloomBuffer)) << c.normal << " " << c.bright;
        }
    }
}

// A place of the table where both weights are 0 takes nothing from its sample, whatever the sample holds
// and whatever the rest of the window: a pixel whose window holds a non-finite or bright sample only there
// resolves as its neighbour of the same dim samples, while the pixel that weighs the sample takes it in.
TEST(vxPixelFilterTest, PlacesWeighingNothingTakeNothing)
{
    // 5 x 5 tables at 3 x 3 anti-aliasing reach one sample into each neighbour, with weights only inside.
    auto table = [](float inner)
    {
        vxFilterTable t;
        t.width = 5;
        t.height = 5;
        t.weights.assign(25, 0.0f);
        for (int row = 1; row <= 3; ++row)
            for (int column = 1; column <= 3; ++column)
                t.weights[std::size_t(row) * 5 + std::size_t(column)] = inner * float(row + column);
        return t;
    };
    vxFilterTable const normal = table(0.03f), bright = table(0.05f);
    struct Case
    {
        float value;
        bool finite;
    } const cases[] = {{kInf, false}, {-kInf, false}, {kNaN, false}, {11.0f, true}, {0.25f, true}};
    for (Case const& c : cases)
    {
        Bucket bucket(5, 1, 3, 0, false, 0, 0, 4, 0);
        bucket.settings.pixelFilter = &normal;
        bucket.settings.bloomFilter = &bright;
        // Comes before the single sample is set, as filling writes all samples of the bucket.
        bucket.FillSamples(vxFCol(0.5f, 0.75f, 0.125f));
        // Pixel 2's window spans samples 5 to 9, pixel 3's 8 to 12: sample 9 lies on pixel 2's edge.
        bucket.SetSample(9, 1, vxFCol(c.value));
        ASSERT_EQ(bucket.Resolve(), 1);
        // Pixel 1 sees dim samples alone and serves as the reference. Pixel 2 has the odd sample
        // at column 4, where both weights are 0; pixel 3 has it at column 1 and row 2, where the
        // normal weight is 0.03 x 3 = 0.09.
        vxFCol const edge = bucket.Float(2, 0), plain = bucket.Float(1, 0), weighed = bucket.Float(3, 0);
        // Bytes are compared because a zero weight times infinity would give NaN, and even a tiny
        // change in the sum must be seen.
        EXPECT_EQ(std::memcmp(&edge, &plain, sizeof edge), 0) << c.value;
        EXPECT_EQ(std::isfinite(weighed.r), c.finite) << c.value;
        // Also holds for the finite values: 0.25 and 11 replace a 0.5 that is weighed here, so the
        // pixel must change.
        EXPECT_NE(std::memcmp(&weighed, &plain, sizeof weighed), 0) << c.value;
    }
}
} // namespace
