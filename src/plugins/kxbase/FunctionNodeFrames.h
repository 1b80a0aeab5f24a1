#pragma once

#include "src/plugins/kxbase/vxFunctionBases.h"

#include "vxlib/core/vxFile.h"

// The evaluation frame that the transforming nodes of the plug-in share.

// The shader an extra input links to, or nothing; a linked node that is no shader counts as unlinked.
inline vxShader* kxLinkedShader(vxFile const& link)
{
    return vxAsShader(link.LinkedNode(true));
}

// A linked node's value of one kind; nodes of another kind convert their own value.
template <class T> T kxValueOf(vxShader& node, vxRenderState& state);
template <> inline float kxValueOf<float>(vxShader& node, vxRenderState& state)
{
    return node.FloatValue(state);
}
template <> inline vxFCol kxValueOf<vxFCol>(vxShader& node, vxRenderState& state)
{
    return node.FColValue(state);
}
template <> inline vxVector kxValueOf<vxVector>(vxShader& node, vxRenderState& state)
{
    return node.VectorValue(state);
}

template <class T> T kxZeroOf();
template <> inline float kxZeroOf<float>()
{
    return 0.0f;
}
template <> inline vxFCol kxZeroOf<vxFCol>()
{
    return vxFCol(0.0f, 0.0f, 0.0f);
}
template <> inline vxVector kxZeroOf<vxVector>()
{
    return vxVector(0.0, 0.0, 0.0);
}

// A node without a main input gives zero, and a disabled node its main input's value of the node's
// own kind, before any operand is looked at. Otherwise op receives the main input.
template <class T, class Op> T kxTransform(vxShader const& node, vxRenderState& state, Op op)
{
    vxShader* input = node.InputShader();
    if (!input)
        return kxZeroOf<T>();
    if (!node.IsEnabled())
        return kxValueOf<T>(*input, state);
    return op(*input);
}
