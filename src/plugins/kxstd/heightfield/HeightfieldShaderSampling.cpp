/*
 * Turns a shader into heights by displacing a flat grid of world points and storing how far each
 * one rises. HfLinkedShader finds the shader, HfSampleStart gives the first sample's world
 * position, and HfSampleShader walks the grid from there. The grid's size comes from the node,
 * while the start and steps come from the caller.
 */
#include "src/plugins/kxstd/heightfield/HeightfieldShaderSampling.h"

#include "src/plugins/kxstd/heightfield/HeightfieldOperatorFrame.h"

#include "vxlib/core/vxGuiHint.h"
#include "vxlib/render/vxRenderState.h"
#include "vxlib/scene/vxShader.h"

vxShader* HfLinkedShader(vxBase const& node, vxString const& linkText)
{
    vxBase* found = node.NodeByPath(linkText);
    if (!found || !found->IsTrue(vxString("is_shader")))
        return nullptr;
    return dynamic_cast<vxShader*>(found);
}

void HfSampleStart(vxHeightfield const& node, bool centre, bool lowerLeft, vx2Vector const& position,
                   double& x0, double& z0)
{
    x0 = 0.0;
    z0 = 0.0;
    // For position.x = 1000, 200 points and a scale of 5, x0 is 1000 - 500 = 500. The position's y
    // becomes world z; with neither flag set the position is ignored.
    if (centre)
    {
        x0 = position.x - 0.5 * double(node.HfXSize()) * node.HfXScale();
        z0 = position.y - 0.5 * double(node.HfYSize()) * node.HfYScale();
    }
    else if (lowerLeft)
    {
        x0 = position.x;
        z0 = position.y;
    }
}

void HfDeclarePositionFlags(vxBase& node, unsigned char& centre, unsigned char& lowerLeft)
{
    node.Gui(vxGuiBoolGroupBegin);
    node.Param(centre, "position_center", 0);
    for (int i = 0; i < 4; ++i)
        node.Gui(vxGuiIndent);
    node.Gui(vxGuiSameRow);
    node.Param(lowerLeft, "position_lower_left", 1);
    node.Gui(vxGuiBoolGroupEnd);
    for (int i = 0; i < 4; ++i)
        node.Gui(vxGuiOutdent);
}

long HfSampleShader(vxHeightfield& node, vxShader& shader, double x0, double z0, double xs, double ys,
                    double zs, vxString const& text)
{
    // A state of its own, with no renderer, for this sampling alone.
    vxRenderState state(nullptr);
    long const width = node.Width();
    long const height = node.Height();
    double const divisor = HfGuarded(zs);
    vxVector p(x0, 0.0, z0);
    for (long i = 0; i < height; ++i)
    {
        // A stop returns with the rows already written left in the grid, so the caller has to deal
        // with a half-filled field.
        if (!node.ReportProgress(text, float(i) / float(height), -1.0f))
            return 0;
        float* row = node.FScanlineRaw(int(i));
        // x starts afresh on each row, so rounding from the repeated steps does not build up from
        // row to row.
        p.x = x0;
        for (long j = 0; j < width; ++j)
        {
            vxVector const r = state.CallDisplacementOnPlane(&shader, &p, nullptr);
            row[j] = float((r.y - p.y) / divisor);
            p.x += xs;
        }
        p.z += ys;
    }
    node.ReportProgress(text, 1.0f, -1.0f);
    return 1;
}
