#pragma once

#include "src/plugins/kxbase/vxFunctionBases.h"

#include "vxlib/core/vxFile.h"
#include "vxlib/core/vxHints.h"

// The comparisons the conditional nodes choose by their "condition" menu. The first six are IEEE
// comparisons (false with a NaN, except NotEqual); AND and OR count a NaN as true.
class QiCondScalar
{
public:
    using Comparison = bool (*)(float const&, float const&);

    static bool Greater(float const& a, float const& b);
    static bool GreaterEqual(float const& a, float const& b);
    static bool Equal(float const& a, float const& b);
    static bool NotEqual(float const& a, float const& b);
    static bool Less(float const& a, float const& b);
    static bool LessEqual(float const& a, float const& b);
    static bool CompAND(float const& a, float const& b);
    static bool CompOR(float const& a, float const& b);

    // Stored values outside the menu, negative ones too, compare with Greater.
    static Comparison Select(long condition);
};

class ConditionalScalar : public vxFloatFunction
{
public:
    ConditionalScalar();
    float FloatValue(vxRenderState& state) override;

    long condition;

private:
    vxIntHint m_conditionHint;

public:
    vxShaderLink comparisonValue;
    vxShaderLink ifResult;
    vxShaderLink elseResult;
};

class BooleanNOTScalar : public vxFloatFunction
{
public:
    float FloatValue(vxRenderState& state) override;
};

class ScalarToBooleanScalar : public vxFloatFunction
{
public:
    ScalarToBooleanScalar();
    float FloatValue(vxRenderState& state) override;

    unsigned char useThresholdValue;
    vxShaderLink thresholdValue;
};

// Compares the truth values of the main input and the comparison input, giving exactly 0 or 1.
class ConditionalBooleanScalar : public vxFloatFunction
{
public:
    ConditionalBooleanScalar();
    float FloatValue(vxRenderState& state) override;

    long condition;

private:
    vxIntHint m_conditionHint;

public:
    vxShaderLink comparisonValue;
};

// The older step, 1 at and below its edge; kept so that projects holding it still read.
class StepScalar : public vxFloatFunction
{
public:
    StepScalar();
    float FloatValue(vxRenderState& state) override;

    vxShaderLink input2;
};

class SmoothStepScalar : public vxFloatFunction
{
public:
    SmoothStepScalar();
    float FloatValue(vxRenderState& state) override;

    vxShaderLink stepStart;
    vxShaderLink stepEnd;
};

class HardStepScalar : public vxFloatFunction
{
public:
    HardStepScalar();
    float FloatValue(vxRenderState& state) override;

    vxShaderLink stepValue;
};
