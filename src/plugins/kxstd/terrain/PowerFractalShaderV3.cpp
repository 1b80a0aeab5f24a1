/*
 * Completes the base's two-step construction and gives newly created nodes a clumping of 0.25.
 */
#include "src/plugins/kxstd/terrain/PowerFractalShaderV3.h"

PowerFractalShaderV3::PowerFractalShaderV3()
{
    LateConstructor();
}

long PowerFractalShaderV3::OnFirstCreate()
{
    long const result = PowerFractalShaderV3Base::OnFirstCreate();
    SetParam("clumping_of_variation", 0.25, this);
    return result;
}
