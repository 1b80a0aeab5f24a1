/*
 * Compares a power fractal node's parameters with an expected list, for both the terrain and the
 * cloud variant. One table serves the two variants: each row says where it applies, and
 * ExpectDeclarations walks the rows in order, passing over those of the other variant. The node's
 * index advances only for rows that apply, so the order of the rows is checked along with their
 * types and names. A caller gets back a count of distinct entry numbers, which it can compare with
 * the number it expects.
 */
#pragma once

#include "vxlib/core/vxBase.h"
#include "vxlib/core/vxGuiHint.h"
#include "vxlib/core/vxParamType.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>

// The declared entries of the power fractal in order, as parameter views lay them out and projects
// name them. Entries of two layout hints are two declarations under one number.
namespace kxPowerFractal
{
// Rows marked kBoth are checked on either variant. kTerrain rows are passed over when the cloud
// flag is set, and kCloud rows when it is not.
enum Mode
{
    kBoth,
    kTerrain,
    kCloud,
};

// One row stands for one parameter of the node. The row's position, not its entry number, decides
// which parameter it is compared with, because rows that share a number still take an index each.
struct Declaration
{
    // Used for counting and for failure messages. Rows with the same number must stay next to each
    // other, since the count only looks at the row before.
    int entry;
    Mode mode;
    // Compared directly with what ParamType gives, so layout hints must be stored through Hint and
    // not as bare hint values.
    vxParamType type;
    // Must not be null, even for layout hints, because a std::string is built from it.
    char const* name;
    // The cloud-mode name where it differs.
    char const* cloudName;
};

// A layout hint's parameter type is the base value vxParamTypeGuiHint plus the hint's own number.
// The sum is made on int32_t and cast back, which keeps it a constant expression for the table
// below.
constexpr vxParamType Hint(vxGuiHint hint)
{
    return vxParamType(int32_t(vxParamTypeGuiHint) + int32_t(hint));
}

// Adding, removing or moving a row shifts the index of the rows after it in its mode. Entry 48 has
// a different hint for each mode, so either variant meets it once. Entry 22 is called
// colour_contrast on terrain and contrast on clouds. Of the 81 numbers, 13, 21, 24, 31, 61 and 66
// are cloud only, which leaves 75 for terrain; 20, 23, 28 and 30 are terrain only, which leaves 77
// for clouds.
inline constexpr Declaration kDeclarations[] = {
    {1, kBoth, vxParamTypeLong, "seed", nullptr},
    {2, kBoth, Hint(vxGuiSize7), "", nullptr},
    {2, kBoth, Hint(vxGuiSameRow), "", nullptr},
    {3, kBoth, vxParamTypePushButton, "randomise_button", nullptr},
    {4, kBoth, Hint(vxGuiSize5), "", nullptr},
    {5, kBoth, vxParamTypeTab, "scale_tab", nullptr},
    {6, kBoth, vxParamTypeDouble, "feature_scale", nullptr},
    {7, kBoth, Hint(vxGuiSeparator), "", nullptr},
    {8, kBoth, vxParamTypeDouble, "lead-in_scale", nullptr},
    {9, kBoth, vxParamTypeDouble, "smallest_scale", nullptr},
    {10, kBoth, vxParamTypeLong, "noise_octaves", nullptr},
    {11, kBoth, Hint(vxGuiNotInTab), "", nullptr},
    {12, kBoth, vxParamTypeTab, "colour_tab", nullptr},
    {13, kCloud, Hint(vxGuiHideFollowing), "", nullptr},
    {14, kBoth, vxParamTypeBool, "apply_high_colour", nullptr},
    {15, kBoth, Hint(vxGuiSameRow), "", nullptr},
    {15, kBoth, Hint(vxGuiNoLabel), "", nullptr},
    {16, kBoth, vxParamTypeFCol, "high_colour", nullptr},
    {17, kBoth, vxParamTypeBool, "apply_low_colour", nullptr},
    {18, kBoth, Hint(vxGuiSameRow), "", nullptr},
    {18, kBoth, Hint(vxGuiNoLabel), "", nullptr},
    {19, kBoth, vxParamTypeFCol, "low_colour", nullptr},
    {20, kTerrain, Hint(vxGuiIndent), "", nullptr},
    {20, kTerrain, Hint(vxGuiSeparator), "", nullptr},
    {21, kCloud, Hint(vxGuiShowFollowing), "", nullptr},
    {22, kBoth, vxParamTypeDouble, "colour_contrast", "contrast"},
    {23, kTerrain, vxParamTypeDouble, "colour_offset", nullptr},
    {24, kCloud, vxParamTypeDouble, "coverage_adjust", nullptr},
    {25, kBoth, vxParamTypeDouble, "colour_roughness", "roughness"},
    {26, kBoth, vxParamTypeBool, "clamp_high_colour", "clamp_high"},
    {27, kBoth, vxParamTypeBool, "clamp_low_colour", "clamp_low"},
    {28, kTerrain, Hint(vxGuiOutdent), "", nullptr},
    {29, kBoth, Hint(vxGuiNotInTab), "", nullptr},
    {30, kTerrain, vxParamTypeTab, "displacement_tab", nullptr},
    {31, kCloud, Hint(vxGuiHideFollowing), "", nullptr},
    {32, kBoth, vxParamTypeBool, "apply_displacement", nullptr},
    {33, kBoth, Hint(vxGuiIndent), "", nullptr},
    {33, kBoth, Hint(vxGuiSameRow), "", nullptr},
    {33, kBoth, Hint(vxGuiNoLabel), "", nullptr},
    {34, kBoth, vxParamTypeLong, "displacement_direction", nullptr},
    {35, kBoth, Hint(vxGuiOutdent), "", nullptr},
    {35, kBoth, Hint(vxGuiIndent), "", nullptr},
    {36, kBoth, vxParamTypeDouble, "displacement_amplitude", nullptr},
    {37, kBoth, vxParamTypeDouble, "displacement_offset", nullptr},
    {38, kBoth, vxParamTypeDouble, "displacement_roughness", nullptr},
    {39, kBoth, vxParamTypeDouble, "displacement_spike_limit", nullptr},
    {40, kBoth, Hint(vxGuiIndent), "", nullptr},
    {41, kBoth, vxParamTypeBool, "continue_spike_limit", nullptr},
    {42, kBoth, Hint(vxGuiOutdent), "", nullptr},
    {43, kBoth, vxParamTypeBool, "adjust_coastline", nullptr},
    {44, kBoth, Hint(vxGuiIndent), "", nullptr},
    {45, kBoth, vxParamTypeDouble, "coastline_altitude", nullptr},
    {46, kBoth, vxParamTypeDouble, "coastline_smoothing", nullptr},
    {47, kBoth, Hint(vxGuiOutdent), "", nullptr},
    {47, kBoth, Hint(vxGuiOutdent), "", nullptr},
    {48, kTerrain, Hint(vxGuiNotInTab), "", nullptr},
    {48, kCloud, Hint(vxGuiShowFollowing), "", nullptr},
    {49, kBoth, vxParamTypeTab, "tweak_tab", nullptr},
    {50, kBoth, vxParamTypeLong, "noise_flavour", nullptr},
    {51, kBoth, Hint(vxGuiSeparator), "", nullptr},
    {52, kBoth, vxParamTypeDouble, "noise_variation", nullptr},
    {53, kBoth, Hint(vxGuiIndent), "", nullptr},
    {54, kBoth, vxParamTypeLong, "variation_method", nullptr},
    {55, kBoth, vxParamTypeDouble, "buoyancy_from_variation", nullptr},
    {56, kBoth, vxParamTypeDouble, "clumping_of_variation", nullptr},
    {57, kBoth, Hint(vxGuiOutdent), "", nullptr},
    {57, kBoth, Hint(vxGuiSeparator), "", nullptr},
    {58, kBoth, vxParamTypeVector, "noise_stretch_XYZ", nullptr},
    {59, kBoth, Hint(vxGuiNotInTab), "", nullptr},
    {60, kBoth, vxParamTypeTab, "warping_tab", nullptr},
    {61, kCloud, Hint(vxGuiHideFollowing), "", nullptr},
    {62, kBoth, vxParamTypeBool, "distort_by_normal", nullptr},
    {63, kBoth, Hint(vxGuiSameRow), "", nullptr},
    {63, kBoth, Hint(vxGuiNoLabel), "", nullptr},
    {64, kBoth, vxParamTypeDouble, "distortion_by_normal", nullptr},
    {65, kBoth, Hint(vxGuiSeparator), "", nullptr},
    {66, kCloud, Hint(vxGuiShowFollowing), "", nullptr},
    {67, kBoth, vxParamTypeLong, "lead-in_warp_effect", nullptr},
    {68, kBoth, Hint(vxGuiIndent), "", nullptr},
    {69, kBoth, vxParamTypeDouble, "lead-in_warp_amount", nullptr},
    {70, kBoth, vxParamTypeBool, "less_warp_at_feature_scale", nullptr},
    {71, kBoth, Hint(vxGuiSameRowShared), "", nullptr},
    {72, kBoth, vxParamTypeBool, "allow_vertical_warp", nullptr},
    {73, kBoth, Hint(vxGuiOutdent), "", nullptr},
    {73, kBoth, Hint(vxGuiNotInTab), "", nullptr},
    {74, kBoth, vxParamTypeBool, "blend_by_shader", nullptr},
    {75, kBoth, Hint(vxGuiSameRow), "", nullptr},
    {75, kBoth, Hint(vxGuiNoLabel), "", nullptr},
    {76, kBoth, vxParamTypeFile, "blending_shader", nullptr},
    {77, kBoth, Hint(vxGuiIndent), "", nullptr},
    {78, kBoth, vxParamTypeBool, "fit_blendshader_to_this", nullptr},
    {79, kBoth, Hint(vxGuiSameRowShared), "", nullptr},
    {80, kBoth, vxParamTypeBool, "invert_blendshader", nullptr},
    {81, kBoth, Hint(vxGuiOutdent), "", nullptr},
};

// Where the fractal's own entries start: after the node's and the shader's standard ones.
inline constexpr long kFirstIndex = vxBase::kNumStandardParams + 9;

// Checks the node's entries from kFirstIndex against the table for the mode; gives how many of the
// table's numbered entries the node declares.
inline int ExpectDeclarations(vxBase& node, bool cloud)
{
    long index = kFirstIndex;
    int entries = 0;
    // No row has the number 0, so the first row that applies is counted as a new entry.
    int last = 0;
    for (Declaration const& d : kDeclarations)
    {
        // The index stays where it is for a skipped row, because the node of this variant has no
        // parameter there.
        if (d.mode == (cloud ? kTerrain : kCloud))
            continue;
        // A null cloudName falls back to the shared name, so only rows whose name differs need to
        // fill it in.
        std::string const name = cloud && d.cloudName ? d.cloudName : d.name;
        // These checks do not stop the walk. One missing or extra parameter shifts the comparison
        // for the rows that follow, so the first failure reported is the one to look at.
        EXPECT_EQ(node.ParamType(index), d.type) << "entry " << d.entry << " " << name;
        EXPECT_EQ(std::string(node.ParamName(index).chars), name) << "entry " << d.entry;
        ++index;
        // Both rows of entry 2 add one to the count between them, while the index moves on by two.
        if (d.entry != last)
            ++entries;
        // Reached only by rows that apply, so a skipped row cannot hide the first use of its
        // number in this mode, as with entry 48 on clouds.
        last = d.entry;
    }
    // The index is now one past the last expected parameter, so this also catches extra parameters
    // at the end of the node's list.
    EXPECT_EQ(node.NumParams(), index);
    return entries;
}
} // namespace kxPowerFractal
