/*
 * Pins down which parameters, layout hints and default values the heightfield operators declare,
 * and in what order, by turning each node's parameter table into one line of text. Declarations
 * walks the table past the part a plain heightfield already has and asks GuiSymbol for the symbol
 * of a layout hint. The first test compares these lines with expected ones for nodes fresh from
 * their constructors, so a renamed, moved or re-defaulted parameter shows as a text difference.
 * The second test checks the limits stored in some hint members and that the parameter table
 * points at those same members.
 */
#include "src/plugins/kxstd/heightfield/HeightfieldErode.h"
#include "src/plugins/kxstd/heightfield/HeightfieldExtent.h"
#include "src/plugins/kxstd/heightfield/HeightfieldFromShader.h"
#include "src/plugins/kxstd/heightfield/HeightfieldGenerate.h"
#include "src/plugins/kxstd/heightfield/HeightfieldMakeRiver.h"
#include "src/plugins/kxstd/heightfield/HeightfieldMerge.h"
#include "src/plugins/kxstd/heightfield/HeightfieldSmooth.h"
#include "src/plugins/kxstd/heightfield/HeightfieldSmoothErode.h"
#include "src/plugins/kxstd/heightfield/HeightfieldVertical.h"

#include "vxlib/core/vxGuiHint.h"
#include "vxlib/core/vxGuiPushButton.h"
#include "vxlib/core/vxHints.h"
#include "vxlib/core/vxParamType.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The argument is the offset from vxParamTypeGuiHint, not the raw parameter type. A hint without a
// case gives "?", which no expected line contains, so a new kind of hint in a node makes the
// comparison fail instead of passing unnoticed.
char const* GuiSymbol(long hint)
{
    switch (hint)
    {
    case vxGuiSeparator:
        return "|";
    case vxGuiIndent:
        return ">";
    case vxGuiOutdent:
        return "<";
    case vxGuiSameRow:
        return "=";
    case vxGuiNoLabel:
        return "~";
    case vxGuiHideFollowing:
        return "(";
    case vxGuiShowFollowing:
        return ")";
    case vxGuiSize5:
        return "s5";
    case vxGuiSize6:
        return "s6";
    case vxGuiSize7:
        return "s7";
    case vxGuiNotInTab:
        return "^";
    case vxGuiBoolGroupBegin:
        return "{";
    case vxGuiBoolGroupEnd:
        return "}";
    default:
        return "?";
    }
}

// A node's own declarations after those of the heightfield base, in order: layout hints as symbols
// (| separator, > indent, < outdent, = same row, ~ no label, ( hide following, ) show following,
// s5 to s7 sizes, ^ not in tab, { } bool group), tabs as [id], buttons as !name'label' and parameters as
// name=default.
std::string Declarations(vxHeightfield& node)
{
    // A plain heightfield tells how many entries come from the base class. Starting at that count
    // works because a derived constructor runs after the base one, so the node's own entries are
    // appended behind the inherited ones.
    vxHeightfield base;
    std::string out;
    for (long i = base.NumParams(); i < node.NumParams(); ++i)
    {
        // The space goes in front of an item and is left out for the first, so the line has no
        // blank at either end and can be compared as it stands.
        if (!out.empty())
            out += ' ';
        long const type = node.ParamType(i);
        // Tabs and buttons are dealt with before the range test for hints further down, so neither
        // can reach GuiSymbol, whatever their type numbers are.
        if (type == vxParamTypeTab)
        {
            out += "[" + std::string(node.ParamName(i).chars) + "]";
            continue;
        }
        if (type == vxParamTypePushButton)
        {
            // ParamPtr gives an untyped pointer. The cast is right only because the type has just
            // been tested, and the same holds for the casts in the switch below.
            auto const* button = static_cast<vxGuiPushButton const*>(node.ParamPtr(i));
            out += "!" + std::string(node.ParamName(i).chars) + "'" + button->label.chars + "'";
            continue;
        }
        // Hint types are a base number plus the hint, so everything from the base number upwards
        // counts as a hint and the difference is what GuiSymbol expects.
        if (type >= vxParamTypeGuiHint)
        {
            out += GuiSymbol(type - vxParamTypeGuiHint);
            continue;
        }
        // The "?" survives for a type that the switch doesn't handle, so such a parameter still
        // appears by name. Text longer than 95 characters is cut by snprintf, which matters when a
        // long default is added.
        char value[96] = "?";
        void const* member = node.ParamPtr(i);
        switch (type)
        {
        case vxParamTypeBool:
            // Switches are stored as unsigned char. Widening to int prints 0 or 1 as a number
            // rather than as a character.
            std::snprintf(value, sizeof value, "%d", int(*static_cast<unsigned char const*>(member)));
            break;
        case vxParamTypeDouble:
            // The %g format drops trailing zeros and keeps six significant digits: 100.0 becomes
            // 100 and 0.875 stays 0.875, while a default of 1000000 would appear as 1e+06.
            std::snprintf(value, sizeof value, "%g", *static_cast<double const*>(member));
            break;
        case vxParamTypeLong:
            std::snprintf(value, sizeof value, "%ld", *static_cast<long const*>(member));
            break;
        case vxParamType2Vector:
        {
            auto const& v = *static_cast<vx2Vector const*>(member);
            std::snprintf(value, sizeof value, "(%g,%g)", v.x, v.y);
            break;
        }
        case vxParamTypeFile:
            // The quotes keep an empty link visible as ''. The string returned by LinkString may
            // be a temporary, which lives until the snprintf call has finished, so its characters
            // are copied in time.
            std::snprintf(value, sizeof value, "'%s'",
                          static_cast<vxFile const*>(member)->LinkString().chars);
            break;
        default:
            break;
        }
        out += std::string(node.ParamName(i).chars) + "=" + value;
    }
    return out;
}

struct Case
{
    // The case owns its node but not its text: want must point at a literal or at a buffer that
    // outlives the comparison loop.
    std::unique_ptr<vxHeightfield> node;
    char const* want;
};
} // namespace

TEST(HeightfieldDeclarationsTest, EachOperatorDeclaresItsParametersAndLayoutInOrder)
{
    std::vector<Case> cases;
    cases.push_back({std::make_unique<HeightfieldAdjustVertical>(),
                     "| set_height_range=0 > highest=100 lowest=0 < | multiply_height_by=1 = > ~ "
                     "height_multiplier=1 < add_height=1 = > ~ add_height_value=0 <"});
    cases.push_back(
        {std::make_unique<HeightfieldClipVertical>(),
         "clip_peaks=1 = > ~ clip_peaks_value=100 < clip_valleys=1 = > ~ clip_valleys_value=0 <"});
    cases.push_back({std::make_unique<HeightfieldCurveVertical>(),
                     "| glaciation=0 > alternative_curve=0 < | stretch=0 | top_of_curve=0 = ~ "
                     "top_of_curve_alt=1000 bottom_of_curve=0 = ~ bottom_of_curve_alt=0"});
    // The values are those of the constructor alone. OnFirstCreate isn't called in this test,
    // which is why the resize node below shows re-scale_vertical=1 although a newly created one
    // ends up with 0.
    cases.push_back(
        {std::make_unique<HeightfieldCrop>(),
         "crop=1 > bottom_left=(0,0) top_right=(99,99) include_top_right=1 pad_outside_original=0 <"});
    cases.push_back({std::make_unique<HeightfieldResize>(),
                     "re-sample_pixels=0 = > ~ size_in_pixels=(1000,1000) < re-size_in_metres=1 = > ~ "
                     "size_in_metres=(10000,10000) re-scale_vertical=1 <"});
    cases.push_back({std::make_unique<HeightfieldMerge>(), "| heightfield_A='' | mix_amount=1 merge_mode=1"});
    cases.push_back({std::make_unique<HeightfieldSmooth>(), "( smooth=1 ) > smooth_radius=10 <"});
    cases.push_back({std::make_unique<HeightfieldMedian>(), "kernel_radius=2"});
    auto generate = std::make_unique<HeightfieldGenerate>();
    // Fixing the seed lets the expected line say seed=7 whatever value the constructor chose.
    generate->seed = 7;
    cases.push_back(
        {std::move(generate),
         "| new_heightfield=1 = ~ size_in_pixels=(1000,1000) size_in_metres=(10000,10000) [fractal_tab] "
         "feature_scale=2000 feature_steepness=0.25 roughness=0.875 seed=7 s7 = "
         "!randomise_button'Random Seed' s5 ^ [tweak_tab] variation=1.5 > variation_method=2 "
         "buoyancy_from_variation=0.5 < ^ [shader_tab] shader='' { position_center=0 > > > > = "
         "position_lower_left=1 } < < < < position=(0,0) ^ auto_generate=0 s6 = "
         "!generate_button'Generate Now' s5"});
    cases.push_back(
        {std::make_unique<HeightfieldFromShader>(),
         "| shader='' auto_generate=0 { position_center=0 > > > > = position_lower_left=1 } < < < < "
         "position=(0,0) !generate_button'Generate Now'"});
    // The two erosion versions declare the same list and differ in two defaults. The first %s
    // takes the diffusion and the second the slip_at_angle switch, so version 3 reads 3 and 0 and
    // version 2 reads 5 and 1. A literal percent sign added here would have to be doubled.
    char const* const versioned =
        "( erode=1 ) | result_mode=0 flow_distance=100 duration=1 erosion_power=0.25 "
        "deposition=0.5 deposition_rate=0 diffusion=%s > diffusion_adapts_to_slope=1 < "
        "slip_at_angle=%s = ~ slip_angle=45 | auto_calculate=0 s6 = "
        "!calculate_button'Erode Now' s5";
    // The cases keep pointers into these buffers, so they have to stay in scope until the loop at
    // the end has run. A template that outgrows 399 characters would be cut short and fail the
    // comparison.
    char v3[400], v2[400];
    std::snprintf(v3, sizeof v3, versioned, "3", "0");
    std::snprintf(v2, sizeof v2, versioned, "5", "1");
    cases.push_back({std::make_unique<HeightfieldErodeV3>(), v3});
    cases.push_back({std::make_unique<HeightfieldErodeV2>(), v2});
    cases.push_back(
        {std::make_unique<HeightfieldErosionExperiment>(),
         "( erode=1 ) flow_distance=100 duration=1 erosion_power=0.25 deposition=0.5 diffusion=0.1 > "
         "diffusion_adapts_to_slope=0 < slip_at_angle=0 = ~ slip_angle=30"});
    cases.push_back({std::make_unique<HeightfieldSmoothErode>(), "( smooth=1 ) > smooth_radius=10 <"});
    cases.push_back(
        {std::make_unique<HeightfieldMakeRiver>(),
         "make_river=1 start_position=(0,0) start_altitude=0 end_position=(1000,1000) end_altitude=0 "
         "cut_depth=10 cut_angle=45 cut_distance=200"});
    // EXPECT_EQ lets the loop go on after a mismatch, so one run reports all the operators that
    // differ. The left side is a std::string, so contents are compared and not pointers.
    for (Case const& c : cases)
        EXPECT_EQ(Declarations(*c.node), c.want);
}

TEST(HeightfieldDeclarationsTest, HintsCarryTheirRanges)
{
    HeightfieldAdjustVertical adjust;
    EXPECT_EQ(adjust.metricHint.minValue, -1000.0);
    EXPECT_EQ(adjust.metricHint.maxValue, 1000.0);
    EXPECT_EQ(adjust.factorHint.minValue, -2.0);
    EXPECT_EQ(adjust.factorHint.maxValue, 2.0);
    // FindParam stores the position here and returns 1 when the name is known. The ASSERT stops
    // the test before ParamHint could be asked about a position that wasn't found.
    long index = -1;
    ASSERT_EQ(adjust.FindParam(index, "height_multiplier"), 1);
    // Addresses are compared, not limits: the table has to refer to the node's own hint member, so
    // that a change to the member reaches the interface.
    EXPECT_EQ(adjust.ParamHint(index), &adjust.factorHint);
    HeightfieldSmooth smooth;
    EXPECT_EQ(smooth.radiusHint.maxValue, 1000.0);
    EXPECT_EQ(smooth.radiusHint.focusPower, 2.0);
    ASSERT_EQ(smooth.FindParam(index, "smooth_radius"), 1);
    EXPECT_EQ(smooth.ParamHint(index), &smooth.radiusHint);
}
