/*
 * Computes a new grid from two others, one point at a time. HfOperateImp hands Merge to
 * HfOperateSimply, which operates the input before Merge runs; Merge operates the second
 * heightfield itself, gathers the amount and both height ranges in a MergeRule, then fills its own
 * grid row by row through MergeRowByMode. Points are paired by index, without resampling, and the
 * height range is found last.
 */
#include "src/plugins/kxstd/heightfield/HeightfieldMerge.h"

#include "src/plugins/kxstd/heightfield/HeightfieldOperatorFrame.h"

#include "vxlib/core/vxGuiHint.h"
#include "vxlib/core/vxMessages.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// The per-point rule of a mode, with the constants it needs.
struct MergeRule
{
    long mode;
    float v;
    float iMin;
    float iMax;
    float aMin;
    float aMax;
    // The reciprocal of aMax - aMin, which brings a - aMin to 0 .. 1 for Multiply and Screen.
    float k;

    float operator()(float i, float a) const
    {
        switch (mode)
        {
        // Add and Subtract scale a by v instead of blending: v 0.5, i 100 and a 40 give 120 and
        // 80.
        case HeightfieldMerge::kAdd:
            return v * a + i;
        case HeightfieldMerge::kSubtract:
            return i - v * a;
        case HeightfieldMerge::kDifference:
            return Blend(i, std::fabs(i - a));
        case HeightfieldMerge::kHighest:
            return Blend(i, std::max(i, a));
        case HeightfieldMerge::kLowest:
            return Blend(i, std::min(i, a));
        // With an input of 100 .. 300 and A of 0 .. 50, k is 0.02: i 200 and a 25 give 100 * 25 *
        // 0.02 + 100 = 150. Screen works down from iMax and gives 300 - 100 * 25 * 0.02 = 250.
        case HeightfieldMerge::kMultiply:
            return Blend(i, (i - iMin) * (a - aMin) * k + iMin);
        case HeightfieldMerge::kScreen:
            return Blend(i, iMax - (iMax - i) * (aMax - a) * k);
        default:
            return (1.0f - v) * i + v * a;
        }
    }

    float Blend(float i, float c) const { return i * (1.0f - v) + c * v; }
};

template <long Mode> void MergeRow(MergeRule const& rule, float const* in, float const* a, float* out, long n)
{
    // The mode is fixed in a copy because the caller's rule is const; an unknown mode becomes kMix
    // here.
    MergeRule fixed = rule;
    fixed.mode = Mode;
    for (long x = 0; x < n; ++x)
        out[x] = fixed(in[x], a[x]);
}

// One switch per row rather than per point, so the compiler sees each mode's loop alone.
void MergeRowByMode(MergeRule const& rule, float const* in, float const* a, float* out, long n)
{
    switch (rule.mode)
    {
    case HeightfieldMerge::kAdd:
        return MergeRow<HeightfieldMerge::kAdd>(rule, in, a, out, n);
    case HeightfieldMerge::kSubtract:
        return MergeRow<HeightfieldMerge::kSubtract>(rule, in, a, out, n);
    case HeightfieldMerge::kDifference:
        return MergeRow<HeightfieldMerge::kDifference>(rule, in, a, out, n);
    case HeightfieldMerge::kHighest:
        return MergeRow<HeightfieldMerge::kHighest>(rule, in, a, out, n);
    case HeightfieldMerge::kLowest:
        return MergeRow<HeightfieldMerge::kLowest>(rule, in, a, out, n);
    case HeightfieldMerge::kMultiply:
        return MergeRow<HeightfieldMerge::kMultiply>(rule, in, a, out, n);
    case HeightfieldMerge::kScreen:
        return MergeRow<HeightfieldMerge::kScreen>(rule, in, a, out, n);
    default:
        return MergeRow<HeightfieldMerge::kMix>(rule, in, a, out, n);
    }
}
} // namespace

HeightfieldMerge::HeightfieldMerge()
{
    char const* const items[] = {
        "Mix", "Add", "Subtract", "Difference", "Highest (raise)", "Lowest (cut away)", "Multiply", "Screen"};
    // The item order must match the values of Mode, since the menu index is the stored number; a
    // new mode also needs this bound raised.
    for (long i = 0; i < 8; ++i)
        modeHint.SetMenuItemText(i, vxString(items[i]));
    heightfieldA.SetNodeType(vxNodeTypeHeightfield);
    Gui(vxGuiSeparator);
    Param(heightfieldA, "heightfield_A", vxString());
    Gui(vxGuiSeparator);
    Param(mixAmount, "mix_amount", 1.0);
    Param(mergeMode, "merge_mode", long(kAdd), &modeHint);
}

HeightfieldMerge::~HeightfieldMerge() = default;

void HeightfieldMerge::OnParamChanged(long index, vxBase* who)
{
    vxHeightfield::OnParamChanged(index, who);
}

long HeightfieldMerge::HfOperateImp()
{
    return HfOperateSimply(*this, [this] { return Merge(); });
}

vxHeightfield* HeightfieldMerge::SecondField() const
{
    vxBase* node = heightfieldA.LinkedNode(true);
    if (!node || !node->IsTrue(vxString("is_heightfield")))
        return nullptr;
    return dynamic_cast<vxHeightfield*>(node);
}

long HeightfieldMerge::Merge()
{
    Cleanup();
    HfSetScaleEnabled(false);
    vxHeightfield* input = HfInput();
    if (!input)
        return HfMakeZeroField(*this);
    vxHeightfield* second = SecondField();
    if (second)
    {
        // Its failure is not ours: whatever points it holds are merged.
        second->HfOperateTS();
        if (second->HfXPnts() <= 0 || second->HfYPnts() <= 0)
            second = nullptr;
    }
    // Returning 1 lets HfOperateSimply validate the node although no grid was allocated here.
    if (!second)
    {
        HfSetMinZ(0.0f);
        HfSetMaxZ(0.0f);
        return 1;
    }
    long const ax = second->HfXPnts();
    long const ay = second->HfYPnts();
    long const nx = input->HfXPnts();
    long const ny = input->HfYPnts();
    MergeRule rule{
        mergeMode, float(mixAmount), input->HfMinZ(), input->HfMaxZ(), second->HfMinZ(), second->HfMaxZ(),
        0.0f};
    if (!vxFloatMap::Init(0, 0, int(nx), int(ny)))
        return 0;
    float const aRange = rule.aMax - rule.aMin;
    // A flat A would divide by zero. Its a - aMin is 0 at each point, so Multiply then yields iMin
    // whatever the size of k.
    rule.k = double(aRange) > 1e-5 ? 1.0f / aRange : 100000.0f;
    // For an input of 5 x 4 and an A of 3 x 2, rows 0 and 1 merge 3 points and copy 2, and rows 2
    // and 3 copy all 5. Points of A beyond the input are ignored.
    long const n = std::min(nx, ax);
    if (nx != ax || ny != ay)
        vxOutWarning(vxString("Merging ") + second->Name() + ": mismatched number of data points");
    // Rows are merged where both fields have them; the rest of the input is copied.
    long const rows = std::min(ny, ay);
    for (long r = 0; r < ny; ++r)
    {
        float const* in = input->HfScanlineRaw(int(r));
        float* out = FScanlineRaw(int(r));
        long merged = 0;
        if (r < rows)
        {
            MergeRowByMode(rule, in, second->HfScanlineRaw(int(r)), out, n);
            merged = n;
        }
        std::memcpy(out + merged, in + merged, std::size_t(nx - merged) * sizeof(float));
    }
    // Needed after the last row, as modes such as Add can leave the input's range.
    HfFindZRange();
    return 1;
}
