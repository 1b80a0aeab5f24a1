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
    m_offset = useOffset ? vxNoff3(seed) : vxVector(0.0, 0.0, 0.0);
}
