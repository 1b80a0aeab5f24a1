/*
 * Turns one 32-bit generator draw per call into the requested number type.
 */
#include "vxlib/core/vxRand.h"

constinit vxRand vxGlobalRand;

void vxRand::Seed(unsigned long seed)
{
    m_generator.sgenrand(seed);
}

uint32_t vxRand::Int()
{
    return m_generator.genrand();
}

float vxRand::Float()
{
    // A draw of 4294967295 rounds up to 1.0f.
    return static_cast<float>(Int() * (1.0 / 4294967296.0));
}

double vxRand::Double()
{
    return Int() / 4294967295.0;
}
