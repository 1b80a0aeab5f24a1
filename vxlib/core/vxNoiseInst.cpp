/*
 * Readies the shared noise tables, then sets the evaluator's point offset.
 */
#include "vxlib/core/vxNoiseInst.h"

#include "vxlib/core/vxNoise.h"

vxNoiseInst::vxNoiseInst()
{
    vxNoiseInit();
    Init(false, 0);
}

void vxNoiseInst::Init(bool useOffset, int seed)
{
    m_seed = seed;
    // Seeds 1 and 257 give the same offset; m_cell needs no reset, as it compares already offset
    // points.
    vxVector const offset = useOffset ? vxNoff3(seed) : vxVector(0.0, 0.0, 0.0);
    m_offset[0] = offset.x;
    m_offset[1] = offset.y;
    m_offset[2] = offset.z;
}
