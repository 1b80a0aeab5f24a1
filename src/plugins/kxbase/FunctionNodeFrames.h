#pragma once

#include "src/plugins/kxbase/vxFunctionBases.h"

#include "vxlib/core/vxFile.h"

// The frame of a transforming node's own getter: zero without a main input, the main input's value of
// the node's own kind when disabled, and otherwise what compute makes of the main input.

template <class Compute> float kxFloatFrame(vxShader const& node, vxRenderState& state, Compute compute)
{
    vxShader* input = node.InputShader();
    if (!input)
        return 0.0f;
    if (!node.IsEnabled())
        return input->FloatValue(state);
    return compute(*input);
}

template <class Compute> vxFCol kxFColFrame(vxShader const& node, vxRenderState& state, Compute compute)
{
    vxShader* input = node.InputShader();
    if (!input)
        return vxFCol(0.0f, 0.0f, 0.0f);
    if (!node.IsEnabled())
        return input->FColValue(state);
    return compute(*input);
}

template <class Compute> vxVector kxVectorFrame(vxShader const& node, vxRenderState& state, Compute compute)
{
    vxShader* input = node.InputShader();
    if (!input)
        return vxVector(0.0, 0.0, 0.0);
    if (!node.IsEnabled())
        return input->VectorValue(state);
    return compute(*input);
}

// The shader an extra input links to, or nothing; a linked node that is no shader counts as unlinked.
inline vxShader* kxLinkedShader(vxFile const& link)
{
    return dynamic_cast<vxShader*>(link.LinkedNode(true));
}
