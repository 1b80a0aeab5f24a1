#include "src/plugins/kxstd/heightfield/HeightfieldExtent.h"
#include "src/plugins/kxstd/heightfield/HeightfieldMerge.h"
#include "src/plugins/kxstd/heightfield/HeightfieldSmooth.h"
#include "src/plugins/kxstd/heightfield/HeightfieldVertical.h"

#include "vxlib/core/vxGuiHint.h"
#include "vxlib/core/vxHints.h"
#include "vxlib/core/vxParamType.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace
{
// A node's own declarations after those of the heightfield base, in order: layout hints as symbols
// (| separator, > indent, < outdent, = same row, ~ no label, ( hide following, ) show following) and
// parameters as name=default.
std::string Declarations(vxHeightfield& node)
{
    vxHeightfield base;
    std::string out;
    for (long i = base.NumParams(); i < node.NumParams(); ++i)
    {
        if (!out.empty())
            out += ' ';
        long const type = node.ParamType(i);
        if (type >= vxParamTypeGuiHint)
        {
            switch (type - vxParamTypeGuiHint)
            {
            case vxGuiSeparator:
                out += '|';
                break;
            case vxGuiIndent:
                out += '>';
                break;
            case vxGuiOutdent:
                out += '<';
                break;
            case vxGuiSameRow:
                out += '=';
                break;
            case vxGuiNoLabel:
                out += '~';
                break;
            case vxGuiHideFollowing:
                out += '(';
                break;
            case vxGuiShowFollowing:
                out += ')';
                break;
            default:
                out += '?';
                break;
            }
            continue;
        }
        char value[96] = "?";
        void const* member = node.ParamPtr(i);
        switch (type)
        {
        case vxParamTypeBool:
            std::snprintf(value, sizeof value, "%d", int(*static_cast<unsigned char const*>(member)));
            break;
        case vxParamTypeDouble:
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
    cases.push_back(
        {std::make_unique<HeightfieldCrop>(),
         "crop=1 > bottom_left=(0,0) top_right=(99,99) include_top_right=1 pad_outside_original=0 <"});
    cases.push_back({std::make_unique<HeightfieldResize>(),
                     "re-sample_pixels=0 = > ~ size_in_pixels=(1000,1000) < re-size_in_metres=1 = > ~ "
                     "size_in_metres=(10000,10000) re-scale_vertical=1 <"});
    cases.push_back({std::make_unique<HeightfieldMerge>(), "| heightfield_A='' | mix_amount=1 merge_mode=1"});
    cases.push_back({std::make_unique<HeightfieldSmooth>(), "( smooth=1 ) > smooth_radius=10 <"});
    cases.push_back({std::make_unique<HeightfieldMedian>(), "kernel_radius=2"});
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
    long index = -1;
    ASSERT_EQ(adjust.FindParam(index, "height_multiplier"), 1);
    EXPECT_EQ(adjust.ParamHint(index), &adjust.factorHint);
    HeightfieldSmooth smooth;
    EXPECT_EQ(smooth.radiusHint.maxValue, 1000.0);
    EXPECT_EQ(smooth.radiusHint.focusPower, 2.0);
    ASSERT_EQ(smooth.FindParam(index, "smooth_radius"), 1);
    EXPECT_EQ(smooth.ParamHint(index), &smooth.radiusHint);
}
