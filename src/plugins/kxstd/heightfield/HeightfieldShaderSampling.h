#pragma once

#include "vxlib/core/vxString.h"
#include "vxlib/core/vxVector.h"
#include "vxlib/scene/vxHeightfield.h"

class vxShader;

// The shader a "shader" link names by path, when that node is a shader; else none.
vxShader* HfLinkedShader(vxBase const& node, vxString const& linkText);

// Where the first sample lies: the origin, the given position, or the position less half the grid's
// extent in metres when the grid is to be centred on it (centring wins when both flags are set).
void HfSampleStart(vxHeightfield const& node, bool centre, bool lowerLeft, vx2Vector const& position,
                   double& x0, double& z0);

// The two exclusive position switches as a bool group, the second on the first's row.
void HfDeclarePositionFlags(vxBase& node, unsigned char& centre, unsigned char& lowerLeft);

// What a "Generate Now" button does: generate now, then find the range and mark the node valid
// whatever came of it.
template <class Node> void HfGenerateNow(vxBase* owner)
{
    auto* node = dynamic_cast<Node*>(owner);
    if (!node)
        return;
    node->OperateNow();
    node->HfFindZRange();
    node->HfValidate();
}

// Fills node's own grid, which must already hold its points, with the displacement of the shader on a
// horizontal plane: columns along world x from x0 in steps of xs, rows along world z from z0 in steps
// of ys, heights in units of zs. Reports progress with text row by row; 0 when the user stops it.
long HfSampleShader(vxHeightfield& node, vxShader& shader, double x0, double z0, double xs, double ys,
                    double zs, vxString const& text);
