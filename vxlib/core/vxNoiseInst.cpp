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
    m_cacheValid = false;
    m_useOffset = useOffset;
    m_seed = seed;
    m_offset = vxNoff3(seed);
}

double vxNoiseInst::Noise3(vxVector const& p)
{
    if (!vxNoiseReady())
        return 0.0;
    vxVector const q = m_useOffset ? p + m_offset : p;
    double const t[3] = {q.x + 4096.0, q.y + 4096.0, q.z + 4096.0};
    double r0[3];
    bool sameCell = m_cacheValid;
    for (int a = 0; a < 3; ++a)
    {
        double const inCell = t[a] - m_origin[a];
        if (!(m_cacheValid && inCell >= 0.0 && inCell < 1.0))
        {
            m_origin[a] = std::floor(t[a]);
            m_low[a] = vxNoiseCellByte(m_origin[a]);
            m_next[a] = (m_low[a] + 1) & 255;
            sameCell = false;
        }
        r0[a] = t[a] - m_origin[a];
    }
    if (!sameCell)
    {
        vxNoiseCorners3 const c =
            vxNoiseCornerHashes3(m_low[0], m_low[1], m_low[2], m_next[0], m_next[1], m_next[2]);
        for (int k = 0; k < 8; ++k)
            m_corner[k] = vxNoiseTab.g3w[c.k[k]];
    }
    m_cacheValid = true;
    return vxNoise3Corners(m_corner, r0[0], r0[1], r0[2]);
}
