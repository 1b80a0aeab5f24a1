/*
 * Compares scalar inputs and returns a chosen input, a 0 or 1, or a smooth ramp. The two nodes
 * with a "condition" menu look their comparison up through QiCondScalar::Select at each
 * evaluation, with the main input as the left operand. The step and hard step nodes share EdgeStep
 * with a fixed comparison, while the smooth step computes a cubic between two ends. Where the
 * comparison or edge link is missing, the conditional nodes and EdgeStep return the main input's
 * value.
 */
#include "src/plugins/kxbase/ConditionalNodes.h"

#include "src/plugins/kxbase/FunctionNodeFrames.h"

#include "vxlib/core/vxGuiHint.h"

#include <iterator>

namespace
{
// Only zero, of either sign, is false: 0.001, -3 and NaN all give 1.
float Truth(float x)
{
    return x != 0.0f ? 1.0f : 0.0f;
}

void FillConditionMenu(vxIntHint& hint)
{
    // An item's position is the number Select switches on, so the order here and the cases there
    // must change together. Inserting an item in the middle would give already stored conditions
    // another meaning.
    char const* const items[] = {"Greater than", "Greater than or equal to", "Equal to",    "Not equal to",
                                 "Less than",    "Less than or equal to",    "Boolean AND", "Boolean OR"};
    for (long i = 0; i < static_cast<long>(std::size(items)); ++i)
        hint.SetMenuItemText(i, items[i]);
}
// 1 where the main input stands on the given side of the edge, else 0; without an edge the main
// input passes through.
float EdgeStep(vxShader const& node, vxShaderLink const& edgeLink, vxRenderState& state,
               QiCondScalar::Comparison side)
{
    return kxTransform<float>(node, state,
                              [&](vxShader& input)
                              {
                                  vxShader* edge = kxLinkedShader(edgeLink);
                                  float const x = input.FloatValue(state);
                                  if (!edge)
                                      return x;
                                  // The value goes in as the left operand and the edge as the
                                  // right, so LessEqual reads as value <= edge. A NaN on either
                                  // side gives 0 with both comparisons passed in here.
                                  return side(x, edge->FloatValue(state)) ? 1.0f : 0.0f;
                              });
}
} // namespace

bool QiCondScalar::Greater(float const& a, float const& b)
{
    return a > b;
}

bool QiCondScalar::GreaterEqual(float const& a, float const& b)
{
    return a >= b;
}

bool QiCondScalar::Equal(float const& a, float const& b)
{
    return a == b;
}

bool QiCondScalar::NotEqual(float const& a, float const& b)
{
    return a != b;
}

bool QiCondScalar::Less(float const& a, float const& b)
{
    return a < b;
}

bool QiCondScalar::LessEqual(float const& a, float const& b)
{
    return a <= b;
}

bool QiCondScalar::CompAND(float const& a, float const& b)
{
    // The operands need not be 0 or 1: 0.2 and -3 count as true together.
    return a != 0.0f && b != 0.0f;
}

bool QiCondScalar::CompOR(float const& a, float const& b)
{
    return a != 0.0f || b != 0.0f;
}

QiCondScalar::Comparison QiCondScalar::Select(long condition)
{
    // The numbers are the menu positions set by FillConditionMenu. Position 0, "Greater than", has
    // no case of its own and arrives through the default.
    switch (condition)
    {
    case 1:
        return GreaterEqual;
    case 2:
        return Equal;
    case 3:
        return NotEqual;
    case 4:
        return Less;
    case 5:
        return LessEqual;
    case 6:
        return CompAND;
    case 7:
        return CompOR;
    default:
        return Greater;
    }
}

ConditionalScalar::ConditionalScalar()
{
    // The menu is filled before Param receives the hint's address. The hint is a member, so it
    // lives as long as the node does.
    FillConditionMenu(m_conditionHint);
    Gui(vxGuiNoAnimButton);
    Param(condition, "condition", 0L, &m_conditionHint);
    Param(comparisonValue, "comparison_value", vxString(""));
    Param(ifResult, "if_result", vxString(""));
    Param(elseResult, "else_result", vxString(""));
}

float ConditionalScalar::FloatValue(vxRenderState& state)
{
    return kxTransform<float>(*this, state,
                              [&](vxShader& input)
                              {
                                  vxShader* comparison = kxLinkedShader(comparisonValue);
                                  vxShader* whenTrue = kxLinkedShader(ifResult);
                                  float const x = input.FloatValue(state);
                                  // The comparison and the "if" result are both required. The
                                  // "else" result is optional and is looked up only after this
                                  // test.
                                  if (!comparison || !whenTrue)
                                      return x;
                                  float const c = comparison->FloatValue(state);
                                  // Both result inputs are evaluated before the choice is made, so
                                  // the one not chosen costs its evaluation too.
                                  float const t = whenTrue->FloatValue(state);
                                  vxShader* whenFalse = kxLinkedShader(elseResult);
                                  // A missing "else" result stands for the main input. With
                                  // condition 4 (less than), c = 0.5 and t = 1, an x of 0.3 gives
                                  // 1 and an x of 0.7 stays 0.7.
                                  float const f = whenFalse ? whenFalse->FloatValue(state) : x;
                                  return QiCondScalar::Select(condition)(x, c) ? t : f;
                              });
}

float BooleanNOTScalar::FloatValue(vxRenderState& state)
{
    // The test is for exact zero, so 0.001 gives 0, as does a NaN.
    return kxTransform<float>(*this, state,
                              [&](vxShader& input) { return input.FloatValue(state) == 0.0f ? 1.0f : 0.0f; });
}

ScalarToBooleanScalar::ScalarToBooleanScalar()
{
    Param(useThresholdValue, "use_threshold_value", 0);
    Gui(vxGuiIndent);
    Param(thresholdValue, "threshold_value", vxString(""));
    Gui(vxGuiOutdent);
}

float ScalarToBooleanScalar::FloatValue(vxRenderState& state)
{
    return kxTransform<float>(*this, state,
                              [&](vxShader& input)
                              {
                                  float const x = input.FloatValue(state);
                                  // With the switch off or nothing linked, the node falls back to
                                  // the nonzero test. The two modes differ for negatives: -1 is
                                  // true there but false against a threshold of 0.5.
                                  vxShader* threshold =
                                      useThresholdValue ? kxLinkedShader(thresholdValue) : nullptr;
                                  if (!threshold)
                                      return Truth(x);
                                  // A value equal to the threshold gives 1. A NaN also gives 1,
                                  // because the comparison is false, which agrees with Truth.
                                  return x < threshold->FloatValue(state) ? 0.0f : 1.0f;
                              });
}

ConditionalBooleanScalar::ConditionalBooleanScalar()
{
    FillConditionMenu(m_conditionHint);
    Gui(vxGuiNoAnimButton);
    Param(condition, "condition", 0L, &m_conditionHint);
    Param(comparisonValue, "comparison_value", vxString(""));
}

float ConditionalBooleanScalar::FloatValue(vxRenderState& state)
{
    return kxTransform<float>(*this, state,
                              [&](vxShader& input)
                              {
                                  vxShader* comparison = kxLinkedShader(comparisonValue);
                                  float const x = input.FloatValue(state);
                                  // Here the raw value passes through, not its truth value.
                                  if (!comparison)
                                      return x;
                                  // Both sides become 0 or 1 before they are compared, so 0.3 and
                                  // 5 are equal here. "Greater than" then holds only for a true
                                  // main input against a false comparison.
                                  float const a = Truth(x);
                                  float const b = Truth(comparison->FloatValue(state));
                                  return QiCondScalar::Select(condition)(a, b) ? 1.0f : 0.0f;
                              });
}

StepScalar::StepScalar()
{
    Param(input2, "input_2", vxString(""));
}

float StepScalar::FloatValue(vxRenderState& state)
{
    // For an edge of 0.5, 0.5 gives 1 and 0.6 gives 0.
    return EdgeStep(*this, input2, state, QiCondScalar::LessEqual);
}

SmoothStepScalar::SmoothStepScalar()
{
    Param(stepStart, "step_start", vxString(""));
    Param(stepEnd, "step_end", vxString(""));
}

float SmoothStepScalar::FloatValue(vxRenderState& state)
{
    return kxTransform<float>(*this, state,
                              [&](vxShader& input)
                              {
                                  vxShader* start = kxLinkedShader(stepStart);
                                  vxShader* end = kxLinkedShader(stepEnd);
                                  float const x = input.FloatValue(state);
                                  // Unlinked ends default to 0 and 1, each independently of the
                                  // other.
                                  float const s = start ? start->FloatValue(state) : 0.0f;
                                  float const e = end ? end->FloatValue(state) : 1.0f;
                                  // The start is tested first, which decides the case of a start
                                  // above the end: with s = 0.8 and e = 0.2, 0.5 gives 0 and 0.9
                                  // gives 1. For ordinary numbers only s <= x < e gets past both
                                  // tests.
                                  if (s > x)
                                      return 0.0f;
                                  if (x >= e)
                                      return 1.0f;
                                  // A narrow step would divide by next to nothing.
                                  float d = e - s;
                                  // Written as a negation so that a NaN difference is replaced as
                                  // well.
                                  if (!(d > 1e-6f))
                                      d = 1e-6f;
                                  // u runs from 0 up to 1, and the cubic 3u^2 - 2u^3 is flat at
                                  // both ends. With s = 0, e = 2 and x = 0.5, u is 0.25 and the
                                  // result 0.15625.
                                  float const u = (x - s) / d;
                                  return (u * -2.0f + 3.0f) * (u * u);
                              });
}

HardStepScalar::HardStepScalar()
{
    Param(stepValue, "step_value", vxString(""));
}

float HardStepScalar::FloatValue(vxRenderState& state)
{
    // The opposite direction to StepScalar, though both give 1 exactly at the edge: for 0.5, 0.4
    // gives 0 while 0.5 and 0.6 give 1.
    return EdgeStep(*this, stepValue, state, QiCondScalar::GreaterEqual);
}
