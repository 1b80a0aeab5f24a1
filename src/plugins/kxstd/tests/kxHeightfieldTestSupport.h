#pragma once

#include "vxlib/core/vxBase.h"
#include "vxlib/core/vxString.h"
#include "vxlib/scene/vxHeightfield.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

// Puts a node under root with a name, so that links can find it by that name.
inline void kxPlaceNode(vxBase& root, vxBase& node, char const* name)
{
    node.Init(&root, 1);
    node.SetName(name);
}

// Gives a heightfield its own grid: rows bottom to top, each left to right; the range is found.
inline void kxSetGrid(vxHeightfield& h, int width, int height, std::vector<float> const& heights)
{
    ASSERT_EQ(heights.size(), std::size_t(width) * std::size_t(height));
    ASSERT_EQ(h.vxFloatMap::Init(0, 0, width, height), 1);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            *h.FPixelRaw(x, y) = heights[std::size_t(y) * std::size_t(width) + std::size_t(x)];
    h.HfFindZRange();
}

// A grid whose height at (x, y) is f(x, y).
template <class F> void kxFillGrid(vxHeightfield& h, int width, int height, F f)
{
    std::vector<float> heights;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            heights.push_back(float(f(x, y)));
    kxSetGrid(h, width, height, heights);
}

// One row as the chain answers it; empty for a row outside the grid.
inline std::vector<float> kxRow(vxHeightfield& h, int row)
{
    float const* at = h.HfScanlineRaw(row);
    return at ? std::vector<float>(at, at + h.HfXPnts()) : std::vector<float>();
}

inline void kxLinkInput(vxBase& node, char const* input, char const* param = "input_node")
{
    ASSERT_EQ(node.SetParam(param, vxString(input), vxWhoUser), 1);
}

// A parent that answers every progress report, and can ask to stop at a given report.
class kxProgressParent : public vxBase
{
public:
    long OnChildProgress(vxBase*, vxString const& text, float progress, float, unsigned char) override
    {
        texts.push_back(text);
        fractions.push_back(progress);
        return stopAt >= 0 && long(fractions.size()) > stopAt ? 0 : 1;
    }

    long stopAt = -1;
    std::vector<vxString> texts;
    std::vector<float> fractions;
};
