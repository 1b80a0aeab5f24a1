/*
 * Checks the V3 power fractal in its terrain and cloud forms: the declared parameters, the
 * quantities derived from them, and the heights and colours they lead to. Setting a parameter
 * refreshes the derived values that Settings returns, and Displace and Shade are then run on a
 * render state filled in by hand. Results are compared either with a sum written out in the test
 * or with stored values that must match to the last bit. Those values hold only for the fixed
 * sample points, seed 1234 and a clumping of 0.25, so a change to any of these, or to the order of
 * the arithmetic, calls for new ones.
 */
#include "src/plugins/kxstd/terrain/PowerFractalShaderV3.h"

#include "src/plugins/kxstd/tests/PowerFractalTestSupport.h"

#include "vxlib/core/vxFastExp.h"
#include "vxlib/core/vxHints.h"
#include "vxlib/core/vxNoise.h"
#include "vxlib/render/vxRenderState.h"
#include "vxlib/tests/vxTestNodes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

namespace
{
// The fractal as a project would have it after creating it new, with a fixed seed.
class Fractal : public PowerFractalShaderV3
{
public:
    explicit Fractal(long fixedSeed = 1234)
    {
        // The constructor leaves the clumping at 0, as for a node read from a project, so the
        // value of a new node is set here. The seed is fixed because the constructor otherwise
        // draws one, and the stored heights would then not match.
        SetParam("clumping_of_variation", 0.25, this);
        SetParam("seed", fixedSeed, this);
    }
};

class CloudFractal : public PowerFractalShaderV3Base
{
public:
    CloudFractal()
    {
        // Has to come before LateConstructor, because the names, defaults and number of the
        // declared entries depend on the mode.
        cloudMode = true;
        LateConstructor();
    }
};

// A shader whose colour is fixed, as a blending shader.
class FlatColour : public vxColorShader
{
public:
    explicit FlatColour(vxFCol c) : colour(c) {}
    long Shade(vxRenderState& rs) override
    {
        rs.diffuseColour = colour;
        return 1;
    }
    vxFCol colour;
};

// The height the fractal adds at a texture position of a flat, upward-facing surface.
double Height(PowerFractalShaderV3Base& fractal, vxRenderState& rs, vxVector const& p)
{
    // Callers reuse one render state and Displace moves its position, so the positions and both
    // normals are written afresh for each point. Otherwise a point would start from the displaced
    // height of the one before.
    rs.positionInTexture = p;
    rs.positionInGeometry = p;
    rs.position = p;
    rs.normal = vxVector(0.0, 1.0, 0.0);
    rs.normalInGeometry = vxVector(0.0, 1.0, 0.0);
    EXPECT_EQ(fractal.Displace(rs), 1);
    EXPECT_EQ(rs.position.x, p.x);
    EXPECT_EQ(rs.position.z, p.z);
    return rs.position.y - p.y;
}

// The points lie both near the origin and far from it, some with a height other than 0. kHeights
// matches them by index and the stored sums add their results in this order, so moving, adding or
// reordering a point invalidates them all.
vxVector const kPoints[] = {
    {12.5, 0.0, -40.25},     {310.7, 2.0, 95.1},    {-1234.5, 10.0, 777.7},  {0.3, 0.0, 0.7},
    {5000.0, -3.0, -2500.0}, {7300.0, 0.0, 2100.0}, {-9000.0, 0.0, -4400.0}, {123456.7, 0.0, -65432.1},
};

// Heights at kPoints with the defaults, seed 1234 and clumping 0.25, recorded from this build.
double const kHeights[] = {
    -0x1.daf1cb158f26dp-4, -0x1.138c8e03fa91cp-1, -0x1.924b17b1ecap-2,  -0x1.fc416bbac16c2p-4,
    -0x1.8d86bc5a6c66p-3,  -0x1.d4710c2c2706fp-2, 0x1.7f1728cb3be8cp+0, -0x1.39811b02ecb19p-3,
};

std::vector<double> Heights(PowerFractalShaderV3Base& fractal)
{
    // The state is local to the call, which lets two threads measure the same fractal without
    // sharing one.
    vxRenderState rs(nullptr);
    std::vector<double> h;
    for (vxVector const& p : kPoints)
        h.push_back(Height(fractal, rs, p));
    return h;
}

TEST(PowerFractalShaderV3Test, DeclaresTheTerrainEntriesInOrderWithTheirDefaults)
{
    PowerFractalShaderV3 fractal;
    EXPECT_EQ(kxPowerFractal::ExpectDeclarations(fractal, false), 75);
    EXPECT_EQ(std::size(kxPowerFractal::kDeclarations) > 0, true);
    EXPECT_EQ(kxPowerFractal::kDeclarations[std::size(kxPowerFractal::kDeclarations) - 1].entry, 81);
    EXPECT_EQ(fractal.featureScale, 1.0);
    EXPECT_EQ(fractal.leadInScale, 1000.0);
    EXPECT_EQ(fractal.smallestScale, 0.1);
    EXPECT_EQ(fractal.noiseOctaves, 15);
    EXPECT_EQ(fractal.colourContrast, 0.5);
    EXPECT_EQ(fractal.colourRoughness, 5.0);
    EXPECT_EQ(fractal.buoyancyFromVariation, 0.25);
    EXPECT_EQ(fractal.variationMethod, 2);
    EXPECT_EQ(fractal.displacementDirection, 1);
    EXPECT_EQ(fractal.coastlineSmoothing, 30.0);
    EXPECT_EQ(fractal.applyDisplacement, 1);
    EXPECT_EQ(fractal.lessWarpAtFeatureScale, 0);
    // Without OnFirstCreate, as when a project is read.
    EXPECT_EQ(fractal.clumpingOfVariation, 0.0);
    // The constructor draws the seed, so only its range can be checked.
    EXPECT_GE(fractal.seed, 0);
    EXPECT_LE(fractal.seed, 65535);

    // FindParam returns 1 on success and writes the position to index, which ParamPtr, ParamType
    // and ParamHint then take. ParamPtr and ParamHint give general pointers, so each cast below
    // has to name the type that the entry was declared with.
    long index = -1;
    ASSERT_EQ(fractal.FindParam(index, "colour_tab"), 1);
    EXPECT_EQ(*static_cast<vxString*>(fractal.ParamPtr(index)), "Colour");
    ASSERT_EQ(fractal.FindParam(index, "tweak_tab"), 1);
    EXPECT_EQ(*static_cast<vxString*>(fractal.ParamPtr(index)), "Tweak Noise");
    ASSERT_EQ(fractal.FindParam(index, "randomise_button"), 1);
    EXPECT_EQ(static_cast<vxGuiPushButton*>(fractal.ParamPtr(index))->label, "Random Seed");
    ASSERT_EQ(fractal.FindParam(index, "lead-in_warp_effect"), 1);
    EXPECT_EQ(static_cast<vxIntHint*>(fractal.ParamHint(index))->MenuItemText(1), "1 Octave Perlin warp");
    ASSERT_EQ(fractal.FindParam(index, "variation_method"), 1);
    EXPECT_EQ(static_cast<vxIntHint*>(fractal.ParamHint(index))->MenuItemText(2), "Multi-scale modulator");
    ASSERT_EQ(fractal.FindParam(index, "displacement_direction"), 1);
    EXPECT_EQ(static_cast<vxIntHint*>(fractal.ParamHint(index))->MenuItemText(4),
              "Lateral normalized (requires computed normal)");
    ASSERT_EQ(fractal.FindParam(index, "smallest_scale"), 1);
    EXPECT_EQ(static_cast<vxDoubleHint*>(fractal.ParamHint(index))->maxValue, 1.0);
    ASSERT_EQ(fractal.FindParam(index, "buoyancy_from_variation"), 1);
    EXPECT_EQ(static_cast<vxDoubleHint*>(fractal.ParamHint(index))->minValue, -1.0);
}

// The clock alone would give nodes made within one second the same seed.
TEST(PowerFractalShaderV3Test, NodesMadeTogetherDrawTheirOwnSeeds)
{
    PowerFractalShaderV3 a;
    PowerFractalShaderV3 b;
    PowerFractalShaderV3 c;
    // Seeds lie between 0 and 65535, so two nodes can draw the same one by chance. The test
    // therefore fails only if all three agree, which a seed taken from the clock alone would bring
    // about.
    EXPECT_FALSE(a.seed == b.seed && b.seed == c.seed) << a.seed;
    EXPECT_EQ(a.Settings()->seed, a.seed);
}

TEST(PowerFractalShaderV3Test, CloudModeDeclaresItsOwnNamesAndDefaults)
{
    CloudFractal cloud;
    EXPECT_EQ(kxPowerFractal::ExpectDeclarations(cloud, true), 77);
    EXPECT_EQ(cloud.featureScale, 500.0);
    EXPECT_EQ(cloud.noiseOctaves, 13);
    EXPECT_EQ(cloud.applyDisplacement, 0);
    // The cloud defaults agree with each other as the terrain ones do.
    ASSERT_EQ(cloud.SetParam("smallest_scale", 10.0, vxWhoUser), 1);
    EXPECT_EQ(cloud.noiseOctaves, 13);
    long index = -1;
    ASSERT_EQ(cloud.FindParam(index, "colour_tab"), 1);
    EXPECT_EQ(*static_cast<vxString*>(cloud.ParamPtr(index)), "Density");
    ASSERT_EQ(cloud.SetParam("coverage_adjust", 0.2, vxWhoUser), 1);
    // The offset used for the density is 0.5 lower than the coverage value: 0.2 gives -0.3.
    EXPECT_DOUBLE_EQ(cloud.Settings()->colourOffset, -0.3);
    // Starts at 1 so that the check for 0 passes only if the call really ran and was refused. The
    // older colour name that the terrain form accepts is unknown in cloud mode, where the same
    // field is set as "roughness".
    long refused = 1;
    vxCaptured([&] { refused = cloud.SetParamFromString("color_roughness", vxString("2"), vxWhoUser); });
    EXPECT_EQ(refused, 0);
    EXPECT_EQ(cloud.SetParamFromString("roughness", vxString("2"), vxWhoUser), 1);
    EXPECT_EQ(cloud.colourRoughness, 2.0);
}

TEST(PowerFractalShaderV3Test, OlderColourNamesSetTheCurrentParameters)
{
    PowerFractalShaderV3 fractal;
    EXPECT_EQ(fractal.SetParamFromString("color_roughness", vxString("7"), vxWhoUser), 1);
    EXPECT_EQ(fractal.colourRoughness, 7.0);
    EXPECT_EQ(fractal.SetParamFromString("color_offset", vxString("-0.25"), vxWhoUser), 1);
    EXPECT_EQ(fractal.colourOffset, -0.25);
    EXPECT_EQ(fractal.SetParamFromString("clamp_low_color", vxString("0"), vxWhoUser), 1);
    EXPECT_EQ(fractal.clampLowColour, 0);
    EXPECT_EQ(fractal.SetParamFromString("apply_low_color", vxString("1"), vxWhoUser), 1);
    EXPECT_EQ(fractal.applyLowColour, 1);
    EXPECT_EQ(fractal.SetParamFromString("high_color", vxString("0.5 0.25 1"), vxWhoUser), 1);
    EXPECT_EQ(fractal.highColour.g, 0.25f);
    EXPECT_EQ(fractal.SetParamFromString("low_color", vxString("0 0 0.5"), vxWhoUser), 1);
    EXPECT_EQ(fractal.lowColour.b, 0.5f);
    // The derived settings have to follow a change made through an older name too, as the
    // displacement and shading work from them.
    EXPECT_EQ(fractal.Settings()->lowColour.b, 0.5f);
    EXPECT_EQ(fractal.SetParamFromString("noise_octaves", vxString("12"), vxWhoUser), 1);
    EXPECT_EQ(fractal.noiseOctaves, 12);
}

// The octave count and the smallest scale follow each other; the feature scale moves neither.
TEST(PowerFractalShaderV3Test, OctaveCountAndSmallestScaleFollowEachOther)
{
    struct Case
    {
        char const* name;
        double value;
        long octaves;
        double smallest;
    };
    // A count n gives a smallest scale of 2000 * 1.92^-n, about 0.113 for 15 and 0.059 for 16. A
    // smallest scale set by hand is kept as it is and only the count moves, so 0.1 stays 0.1 with
    // 15 octaves. For a count of 50 the scale is worked out with 40 while the stored count stops
    // at 33; a count of -3 is held to 0, and a scale of 0 asks for the full 33.
    Case const cases[] = {
        {"smallest_scale", 0.05, 16, 0.05},
        {"smallest_scale", 0.1, 15, 0.1},
        {"lead-in_scale", 1000.0, 15, 0.1},
        {"noise_octaves", 10, 10, 2000.0 * std::pow(1.92, -10.0)},
        {"noise_octaves", 50, 33, 2000.0 * std::pow(1.92, -40.0)},
        {"noise_octaves", -3, 0, 2000.0},
        {"feature_scale", 100.0, 15, 0.1},
        {"smallest_scale", 0.0, 33, 0.0},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        PowerFractalShaderV3 fractal;
        // The table keeps each value as a double, but the octave count is a long parameter and has
        // to be set as one.
        if (std::string(c.name) == "noise_octaves")
            ASSERT_EQ(fractal.SetParam(c.name, long(c.value), vxWhoUser), 1);
        else
            ASSERT_EQ(fractal.SetParam(c.name, c.value, vxWhoUser), 1);
        EXPECT_EQ(fractal.noiseOctaves, c.octaves);
        // The tolerance is relative, so for a smallest scale of 0 it is 0 and the match must be
        // exact.
        EXPECT_NEAR(fractal.smallestScale, c.smallest, 1e-12 * c.smallest);
        EXPECT_EQ(fractal.Settings()->octaves, c.octaves);
    }
}

TEST(PowerFractalShaderV3Test, DerivedQuantitiesGuardZeroesAndRoughness)
{
    PowerFractalShaderV3 fractal;
    // A stretch is inverted as 1 / s, with its size held to at least 1e-12 and its sign kept: 2
    // gives 0.5, 0 gives 1e12 and -1e-13 gives -1e12, so no division by zero can reach the noise
    // positions.
    ASSERT_EQ(fractal.SetParam("noise_stretch_XYZ", vxVector(2.0, 0.0, -1e-13), vxWhoUser), 1);
    ASSERT_EQ(fractal.SetParam("displacement_roughness", 0.0, vxWhoUser), 1);
    auto const s = fractal.Settings();
    EXPECT_EQ(s->invStretch.x, 0.5);
    EXPECT_EQ(s->invStretch.y, 1e12);
    EXPECT_EQ(s->invStretch.z, -1e12);
    EXPECT_EQ(s->largestScale, 1000.0);
    EXPECT_EQ(s->displacementRoughnessFactor, 0.0);
    // The default colour roughness is 5, and the factor is 1.92 to the power of -1/5, about 0.878.
    EXPECT_DOUBLE_EQ(s->colourRoughnessFactor, std::pow(1.92, -0.2));
    // Octaves whose next scale stays above the feature scale keep the full amplitude.
    EXPECT_GT(s->octaveDisplacementAmp[10], 0.0);
    // Octave i works at a scale of 1000 * 1.92^-i. That is about 1.47 for octave 10, still above
    // the feature scale of 1, and about 0.77 for octave 11, where a roughness factor of 0 wipes
    // out the amplitude.
    EXPECT_EQ(s->octaveDisplacementAmp[11], 0.0);
    EXPECT_EQ(s->octaveColourBase[14], s->octaveColourBase[0]);
    EXPECT_TRUE(fractal.HasDisplacement());
    EXPECT_TRUE(fractal.HasShade());
    // With the high colour off and the other defaults unchanged, no colour is left to apply, and
    // the node reports that it has no shading.
    ASSERT_EQ(fractal.SetParam("apply_high_colour", static_cast<unsigned char>(0), vxWhoUser), 1);
    EXPECT_FALSE(fractal.HasShade());
}

TEST(PowerFractalShaderV3Test, DisplacementMatchesTheStoredHeights)
{
    Fractal fractal;
    std::vector<double> const h = Heights(fractal);
    // Compared for exact equality, so even a reordered addition in the octave loop shows up. On
    // failure the new height is printed as a hexadecimal float, which can be copied into kHeights
    // without rounding.
    for (std::size_t i = 0; i < std::size(kPoints); ++i)
        EXPECT_EQ(h[i], kHeights[i]) << i << ": " << std::hexfloat << h[i];
}

// The octave sum written out plainly for a configuration where every octave keeps its amplitude and
// the spike limit never acts: unclamped multifractal, no clumping, plain Perlin.
TEST(PowerFractalShaderV3Test, UnclampedMultifractalIsTheWeightedOctaveSum)
{
    Fractal fractal(77);
    // These settings switch off what the plain sum below leaves out. A feature scale of 0.001 lies
    // under the smallest scale of 0.1, so roughness dampens no octave, and a limit of 1e30 is
    // never reached.
    ASSERT_EQ(fractal.SetParam("clumping_of_variation", 0.0, vxWhoUser), 1);
    ASSERT_EQ(fractal.SetParam("variation_method", 1L, vxWhoUser), 1);
    ASSERT_EQ(fractal.SetParam("noise_variation", 0.5, vxWhoUser), 1);
    ASSERT_EQ(fractal.SetParam("feature_scale", 0.001, vxWhoUser), 1);
    ASSERT_EQ(fractal.SetParam("displacement_spike_limit", 1e30, vxWhoUser), 1);
    ASSERT_EQ(fractal.SetParam("displacement_amplitude", 3.0, vxWhoUser), 1);
    ASSERT_EQ(fractal.noiseOctaves, 15);
    // The test samples the noise itself below, so it makes sure that the noise is set up before
    // the first call.
    vxNoiseInit();
    vxRenderState rs(nullptr);
    for (vxVector const& p : kPoints)
    {
        vxFastExp fastExp;
        // The constant -0.25 in the exponent lowers every octave alike: 3 * e^-0.25 is about
        // 2.336.
        double const amp = 3.0 * fastExp(-0.25);
        vxVector q = p * 0.001;
        double acc = 0.0;
        double d = 0.0;
        for (int i = 0; i < 15; ++i)
        {
            // Each octave is moved by its own offset, taken from the seed plus the octave number,
            // so that the octaves do not all sample the same place near the origin. Octave 1 of
            // seed 77 thus gets the same offset as octave 0 of seed 78.
            vxVector const shifted = q + vxNoff3(77 + 65536 + i);
            double const c[3] = {shifted.x, shifted.y, shifted.z};
            double const n = vxNoise3(c);
            // The accumulator is raised before it is used, so an octave's own noise counts in its
            // weight along with that of all larger octaves. If the first octave gives n = 0.2, the
            // accumulator is 0.2, the weight about 1.221, and the height grows by 1.221 * 0.2 *
            // 2.336, about 0.571.
            acc += 2.0 * n * 0.5;
            d += fastExp(acc) * n * amp;
            q = q * 1.92;
        }
        EXPECT_NEAR(Height(fractal, rs, p), d, 1e-12 * (1.0 + std::fabs(d))) << p.ToString();
    }
}

// Each path of the octave loop against its stored result: the heights at kPoints, summed.
TEST(PowerFractalShaderV3Test, EveryFlavourAndVariantMatchesItsStoredHeights)
{
    struct Setting
    {
        char const* name;
        double value;
    };
    struct Case
    {
        char const* what;
        Setting first;
        Setting second;
        double sum;
    };
    // Each case changes one or two settings from the defaults; an empty name means that there is
    // no second one. Flavour 9 is accepted and has a finite result of its own, about -0.212, which
    // differs from the sum of kHeights, about -0.479.
    Case const cases[] = {
        {"billows", {"noise_flavour", 1}, {"", 0}, -0x1.b55d47045bf1ap+0},
        {"ridges", {"noise_flavour", 2}, {"", 0}, 0x1.0b9d32c0ea5dcp+2},
        {"mix 1", {"noise_flavour", 3}, {"", 0}, 0x1.0bfbc6c227841p+0},
        {"mix 2", {"noise_flavour", 4}, {"", 0}, 0x1.b8f02d15d71b9p+0},
        {"cell ridges", {"noise_flavour", 5}, {"", 0}, -0x1.45e11ee10daa8p+0},
        {"cell valleys", {"noise_flavour", 6}, {"", 0}, 0x1.a1b763568d9e4p+0},
        {"unknown flavour", {"noise_flavour", 9}, {"", 0}, -0x1.b31f6aa187f41p-3},
        {"clamped", {"variation_method", 0}, {"", 0}, 0x1.c46f35646adc3p+0},
        {"unclamped", {"variation_method", 1}, {"", 0}, 0x1.40ea2a043e266p+2},
        {"warp", {"lead-in_warp_effect", 1}, {"", 0}, -0x1.42f98e119dc08p-1},
        {"warp less at feature scale",
         {"lead-in_warp_effect", 1},
         {"less_warp_at_feature_scale", 1},
         0x1.59f989dc159b1p-2},
        {"spike limit", {"displacement_spike_limit", 0.02}, {"", 0}, -0x1.f2df9a56873c3p+0},
        {"continued spike limit",
         {"displacement_spike_limit", 0.02},
         {"continue_spike_limit", 1},
         -0x1.06f86a94d65acp+1},
        {"coastline", {"adjust_coastline", 1}, {"coastline_altitude", 0.2}, -0x1.0deb264f8d9c6p+2},
        {"stretch", {"noise_stretch_XYZ", 4}, {"", 0}, -0x1.8375c871e625p+0},
        {"vertical", {"displacement_direction", 0}, {"displacement_offset", 0.5}, 0x1.c2a6d53c84c4ep+1},
    };
    for (Case const& c : cases)
    {
        // A new fractal for each case, so that no setting carries over from the case before.
        Fractal fractal;
        for (Setting const& set : {c.first, c.second})
        {
            long index = -1;
            if (*set.name == '\0')
                continue;
            ASSERT_EQ(fractal.FindParam(index, set.name), 1) << set.name;
            // The table stores every value as a double, so the declared type decides how it is
            // passed on. On-off entries take an unsigned char, and a vector gets the value in z
            // only: a stretch of 4 becomes (1, 1, 4).
            vxParamType const type = fractal.ParamType(index);
            long const done = type == vxParamTypeLong ? fractal.SetParam(index, long(set.value), vxWhoUser)
                              : type == vxParamTypeBool
                                  ? fractal.SetParam(index, static_cast<unsigned char>(set.value), vxWhoUser)
                              : type == vxParamTypeVector
                                  ? fractal.SetParam(index, vxVector(1.0, 1.0, set.value), vxWhoUser)
                                  : fractal.SetParam(index, set.value, vxWhoUser);
            ASSERT_EQ(done, 1) << set.name;
        }
        double sum = 0.0;
        for (double const h : Heights(fractal))
            sum += h;
        EXPECT_TRUE(std::isfinite(sum)) << c.what;
        EXPECT_EQ(sum, c.sum) << c.what << ": " << std::hexfloat << sum;
    }
}

// The colour value at kPoints, summed, against its stored result for each way the colour's octaves are
// sampled: every octave weighs alike under a small feature scale, so a wrong octave shows.
TEST(PowerFractalShaderV3Test, ShadingMatchesItsStoredValues)
{
    struct Case
    {
        char const* what;
        double feature;
        long method;
        long octaves;
        double detail;
        bool distort;
        long warp;
        unsigned char lessWarp;
        long flavour;
        double sum;
    };
    Case const cases[] = {
        {"modulated", 0.001, 2, 15, 1.0, false, 0, 0, 0, 0x1.a38ba3p+1},
        {"unclamped", 0.001, 1, 15, 1.0, false, 0, 0, 0, 0x1.b66d886p+2},
        {"clamped", 0.001, 0, 15, 1.0, false, 0, 0, 0, 0x1.37be0cep+2},
        {"seven modulated octaves", 0.001, 2, 7, 1.0, false, 0, 0, 0, 0x1.17410b6p+2},
        {"seven unclamped octaves", 0.001, 1, 7, 1.0, false, 0, 0, 0, 0x1.7b9d3c8p+2},
        {"one octave", 0.001, 2, 1, 1.0, false, 0, 0, 0, 0x1.005ee7cp+2},
        {"thirty-three octaves", 0.001, 2, 33, 1.0, false, 0, 0, 0, 0x1.280aaa7fp+2},
        {"coarse detail", 1.0, 2, 15, 0.5, false, 0, 0, 0, 0x1.ab3fdd6p+1},
        {"distorted by the normal", 0.001, 2, 15, 1.0, true, 0, 0, 0, 0x1.33e65cap+2},
        {"warp", 0.001, 2, 15, 1.0, false, 1, 0, 0, 0x1.d76d35d5fp+1},
        {"warp less at feature scale", 1.0, 2, 15, 1.0, false, 1, 1, 0, 0x1.161f2b7p+2},
        {"billows", 0.001, 2, 15, 1.0, false, 0, 0, 1, 0x1.87d7407p+1},
    };
    unsigned char const off = 0;
    for (Case const& c : cases)
    {
        Fractal fractal;
        ASSERT_EQ(fractal.SetParam("feature_scale", c.feature, vxWhoUser), 1);
        // Both clamps are off so that the stored sum shows the full colour value; a clamp could
        // hide a wrong octave by cutting the result to its limit.
        ASSERT_EQ(fractal.SetParam("clamp_high_colour", off, vxWhoUser), 1);
        ASSERT_EQ(fractal.SetParam("clamp_low_colour", off, vxWhoUser), 1);
        ASSERT_EQ(fractal.SetParam("variation_method", c.method, vxWhoUser), 1);
        ASSERT_EQ(fractal.SetParam("noise_octaves", c.octaves, vxWhoUser), 1);
        ASSERT_EQ(fractal.SetParam("distort_by_normal", static_cast<unsigned char>(c.distort), vxWhoUser), 1);
        ASSERT_EQ(fractal.SetParam("lead-in_warp_effect", c.warp, vxWhoUser), 1);
        ASSERT_EQ(fractal.SetParam("less_warp_at_feature_scale", c.lessWarp, vxWhoUser), 1);
        ASSERT_EQ(fractal.SetParam("noise_flavour", c.flavour, vxWhoUser), 1);
        // Confirms that the settings made after the count have not changed it and that it was
        // within the limit, 33 being the largest allowed.
        ASSERT_EQ(fractal.Settings()->octaves, c.octaves) << c.what;
        vxRenderState rs(nullptr);
        double sum = 0.0;
        for (vxVector const& p : kPoints)
        {
            rs.positionInTexture = p;
            rs.positionInGeometry = p;
            rs.position = p;
            // A unit vector that leans away from the geometry normal. If the two were equal,
            // distorting by the normal could have no visible effect here.
            rs.normal = vxVector(0.6, 0.8, 0.0);
            rs.normalInGeometry = vxVector(0.0, 1.0, 0.0);
            rs.detailFactor = c.detail;
            rs.doDiffuseColour = 1;
            // The render state is shared by all points, so the colour of the previous point is
            // cleared before shading.
            rs.diffuseColour = vxFCol(0.0f, 0.0f, 0.0f);
            EXPECT_EQ(fractal.Shade(rs), 1);
            sum += rs.diffuseColour.g;
        }
        EXPECT_TRUE(std::isfinite(sum)) << c.what;
        EXPECT_EQ(sum, c.sum) << c.what << ": " << std::hexfloat << sum;
    }
}

TEST(PowerFractalShaderV3Test, TwoThreadsGiveTheSameHeights)
{
    // Both threads read this one fractal, whose parameters stay untouched while they run. Each has
    // its own render state inside Heights and its own result vector, and the vectors are read only
    // after both joins.
    Fractal fractal;
    std::vector<double> a;
    std::vector<double> b;
    std::thread first([&] { a = Heights(fractal); });
    std::thread second([&] { b = Heights(fractal); });
    first.join();
    second.join();
    EXPECT_EQ(a, b);
    // Agreement between the threads is not enough, as both could be wrong in the same way, so the
    // result is also held against the stored heights.
    EXPECT_EQ(a, std::vector<double>(std::begin(kHeights), std::end(kHeights)));
}

TEST(PowerFractalShaderV3Test, SeedsAPartBy256GiveTheSameField)
{
    // Adding 256 to the seed shifts the number behind each octave's noise offset by 256, and the
    // field must come out bit for bit the same. Seed 1 is the counter-check: without it a fractal
    // that ignored its seed would pass.
    Fractal zero(0);
    Fractal same(256);
    Fractal other(1);
    EXPECT_EQ(Heights(zero), Heights(same));
    EXPECT_NE(Heights(zero), Heights(other));
}
} // namespace
