/*
 * Supplies the steps and checks that heightfield operators build on. HfOperateScope guards the
 * recursion up the chain: it looks for the node among those this thread is already operating, then
 * walks its upstream links, and only a node that passes both is pushed until the scope ends. The
 * other functions keep divisors, indices and grid sizes within bounds, build smoothing weights and
 * provide the fallback field.
 */
#include "src/plugins/kxstd/heightfield/HeightfieldOperatorFrame.h"

#include "vxlib/core/vxFile.h"
#include "vxlib/core/vxGuiHint.h"
#include "vxlib/core/vxMessages.h"
#include "vxlib/core/vxParamType.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <vector>

namespace
{
// The heightfields being operated on this thread, innermost last. Operating never leaves its thread,
// so a node met here again can only have been reached through its own chain.
thread_local std::vector<vxHeightfield const*> t_operating;

// Whether any heightfield link upstream of node, through any chain of heightfields, leads back to it.
// Asked before node takes a second lock, so that two threads entering one loop at different nodes
// cannot each hold one node and wait for the other.
bool LinksBackTo(vxHeightfield const& node)
{
    // A walk with its own stack, so a long chain costs no recursion. The seen set visits a
    // heightfield shared by two branches once, and also ends the walk when a loop further up does
    // not include node.
    std::vector<vxHeightfield const*> pending{&node};
    std::unordered_set<vxHeightfield const*> seen{&node};
    while (!pending.empty())
    {
        vxHeightfield const* at = pending.back();
        pending.pop_back();
        for (long i = 0; i < at->NumParams(); ++i)
        {
            // The type must be checked first: the cast of the untyped pointer below is valid only
            // for a file parameter.
            if (at->ParamType(i) != vxParamTypeFile)
                continue;
            auto const* link = static_cast<vxFile const*>(at->ParamPtr(i));
            auto const* up = link ? dynamic_cast<vxHeightfield const*>(link->LinkedNode(true)) : nullptr;
            if (!up)
                continue;
            if (up == &node)
                return true;
            if (seen.insert(up).second)
                pending.push_back(up);
        }
    }
    return false;
}

vxString Count(long long n)
{
    vxString text;
    text.SetInt(long(n), "%ld");
    return text;
}
} // namespace

double HfGuarded(double d)
{
    if (std::fabs(d) > 1e-12)
        return d;
    // Negative zero counts as positive here, as it does in HfGuardedInverse.
    return d >= 0.0 ? 1e-12 : -1e-12;
}

double HfGuardedInverse(double d)
{
    if (std::fabs(d) > 1e-12)
        return 1.0 / d;
    return d < 0.0 ? -1e12 : 1e12;
}

long HfGridSizeAllowed(vxHeightfield const& node, long long width, long long height)
{
    // The sides are tested before the product, which therefore cannot overflow. 16384 x 16384 is
    // exactly 2^28 points and passes; 65536 x 65536 passes the side limits but fails on points.
    if (width >= 1 && height >= 1 && width <= kHfMaxPointsPerSide && height <= kHfMaxPointsPerSide &&
        width * height <= kHfMaxGridPoints)
        return 1;
    vxError(node.Name() + ": a heightfield of " + Count(width) + " x " + Count(height) +
            " points cannot be made (each side 1 to " + Count(kHfMaxPointsPerSide) + ", at most " +
            Count(kHfMaxGridPoints) + " points)");
    return 0;
}

bool HfRoundedIndex(double v, long long& out)
{
    constexpr double limit = 1099511627776.0;
    out = 0;
    // NaN would pass through the clamp, and converting it to an integer is undefined. Infinities
    // are clamped and succeed. Halves round upward: 2.5 gives 3, -2.5 gives -2.
    if (std::isnan(v))
        return false;
    out = (long long)std::clamp(std::floor(v + 0.5), -limit, limit);
    return true;
}

long HfClampIndex(long long i, long count)
{
    if (count <= 0 || i < 0)
        return 0;
    // Compared as long long before narrowing, so an index too large for a long still gives the
    // last one.
    return i >= count ? count - 1 : long(i);
}

HfOperateScope::HfOperateScope(vxHeightfield const& node)
    : m_node(&node),
      m_entered(std::find(t_operating.begin(), t_operating.end(), &node) == t_operating.end() &&
                !LinksBackTo(node))
{
    if (m_entered)
        t_operating.push_back(m_node);
    else
        vxError(node.Name() + ": the heightfield chain links back to this node; it is not computed");
}

HfOperateScope::~HfOperateScope()
{
    // A refused scope pushed nothing, so popping here would remove an outer scope's node.
    if (m_entered)
        t_operating.pop_back();
}

std::unique_ptr<float[]> HfConeKernel(int width, int height, float rx, float ry, bool normalise)
{
    std::size_t const count = std::size_t(std::max(width, 0)) * std::size_t(std::max(height, 0));
    std::unique_ptr<float[]> kernel(new float[count]);
    int const hw = width / 2;
    int const hh = height / 2;
    float const ax = (rx + 1.0f) * (rx + 1.0f);
    float const ay = (ry + 1.0f) * (ry + 1.0f);
    float sum = 0.0f;
    for (int k = 0; k < height; ++k)
        for (int m = 0; m < width; ++m)
        {
            // The squared elliptical distance from the centre cell. For 3 x 3 with rx and ry 1, ax
            // and ay are 4: a side neighbour has t 0.25 and weight 0.5, a corner t 0.5 and weight
            // about 0.29. An even width puts the centre right of the middle.
            float const t = float((m - hw) * (m - hw)) / ax + float((k - hh) * (k - hh)) / ay;
            double const d = 1.0 - std::sqrt(double(t));
            float const w = d < 0.0 ? 0.0f : float(d);
            kernel[std::size_t(k) * std::size_t(width) + std::size_t(m)] = w;
            sum += w;
        }
    if (normalise && sum != 0.0f)
    {
        float const scale = float(1.0 / double(sum));
        for (std::size_t i = 0; i < count; ++i)
            kernel[i] *= scale;
    }
    return kernel;
}

void HfHintRange(vxDoubleHint& hint, double low, double high, vxBase* who, double focusPower)
{
    hint.SetParam("min_value", low, who);
    hint.SetParam("max_value", high, who);
    if (focusPower != 1.0)
        hint.SetParam("focus_power", focusPower, who);
}

long HfOperateInputOf(vxHeightfield& node)
{
    vxHeightfield* input = node.HfInput();
    // No input counts as success, so that the operation still runs and can make its zero field.
    return input ? input->HfOperateTS() : 1;
}

void HfDeclareSmoothRadius(vxHeightfield& node, unsigned char& smooth, double& radius, vxDoubleHint& hint)
{
    node.Gui(vxGuiHideFollowing);
    node.Param(smooth, "smooth", 1);
    // Showing must resume before the radius is declared, or it would be hidden along with the
    // switch.
    node.Gui(vxGuiShowFollowing);
    node.Gui(vxGuiIndent);
    node.Param(radius, "smooth_radius", 10.0, &hint);
    node.Gui(vxGuiOutdent);
}

long HfMakeZeroField(vxHeightfield& node)
{
    if (!node.vxFloatMap::Init(0, 0, 2, 2))
        return 0;
    node.Fill(0.0f);
    node.HfFindZRange();
    return 1;
}
