#pragma once

#include "src/plugins/kxstd/terrain/PowerFractalShaderV3Base.h"

// The registered terrain fractal, "power_fractal_shader_v3".
class PowerFractalShaderV3 : public PowerFractalShaderV3Base
{
public:
    PowerFractalShaderV3();

    // A node made new clumps its variation a little; one read from a project keeps what it stored.
    long OnFirstCreate() override;
};
