#include "vxlib/core/vxNoiseInst.h"

#include "vxlib/core/vxNoise.h"

vxNoiseInst::vxNoiseInst()
{
    vxNoiseInit();
    Init(false, 0);
}

void vxNoiseInst::Init(bool useOffset, int seed)
{
    m_useOffset = useOffset;
    m_seed = seed;
    m_offset = vxNoff3(seed);
}
