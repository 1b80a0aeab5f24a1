#include "vxlib/core/vxNoiseInst.h"

#include <cmath>

#include "vxlib/core/vxNoise.h"
#include "vxlib/core/vxNoiseTables.h"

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

double vxNoiseInst::Noise3(vxVector const& p)
{
    if (!vxNoiseReady())
        return 0.0;
    vxVector const q = m_useOffset ? p + m_offset : p;
    double const c[3] = {q.x, q.y, q.z};
    return m_cell.Ready(c);
}
