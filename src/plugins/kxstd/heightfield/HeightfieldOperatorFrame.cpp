#include "src/plugins/kxstd/heightfield/HeightfieldOperatorFrame.h"

#include "vxlib/core/vxMessages.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// The heightfields being operated on this thread, innermost last. Operating never leaves its thread,
// so a node met here again can only have been reached through its own chain.
thread_local std::vector<vxHeightfield const*> t_operating;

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
    return d >= 0.0 ? 1e-12 : -1e-12;
}

long HfGridSizeAllowed(vxHeightfield const& node, long long width, long long height)
{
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
    if (std::isnan(v))
        return false;
    out = (long long)std::clamp(std::floor(v + 0.5), -limit, limit);
    return true;
}

long HfClampIndex(long long i, long count)
{
    if (count <= 0 || i < 0)
        return 0;
    return i >= count ? count - 1 : long(i);
}

HfOperateScope::HfOperateScope(vxHeightfield const& node)
    : m_node(&node), m_entered(std::find(t_operating.begin(), t_operating.end(), &node) == t_operating.end())
{
    if (m_entered)
        t_operating.push_back(m_node);
    else
        vxError(node.Name() + ": the heightfield chain links back to this node; it is not computed");
}

HfOperateScope::~HfOperateScope()
{
    if (m_entered)
        t_operating.pop_back();
}

long HfOperateInputOf(vxHeightfield& node)
{
    vxHeightfield* input = node.HfInput();
    return input ? input->HfOperateTS() : 1;
}

long HfMakeZeroField(vxHeightfield& node)
{
    if (!node.vxFloatMap::Init(0, 0, 2, 2))
        return 0;
    node.Fill(0.0f);
    node.HfFindZRange();
    return 1;
}
