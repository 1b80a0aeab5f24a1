#include "src/plugins/kxstd/heightfield/HeightfieldEdgeRows.h"

#include "vxlib/scene/vxHeightfield.h"

long HfEdgeIndex(long i, long n, HfEdge edge)
{
    if (n <= 1)
        return 0;
    if (edge == HfEdge::kClamp)
        return i < 0 ? 0 : (i >= n ? n - 1 : i);
    // Reflection about both ends repeats with this period, so a remainder ends it however far out i is.
    long const period = 2 * (n - 1);
    long r = i % period;
    if (r < 0)
        r += period;
    return r < n ? r : period - r;
}

HfEdgeRows::HfEdgeRows(vxHeightfield& source, long padX, long padY, HfEdge edge)
    : m_source(source), m_width(source.HfXPnts()), m_height(source.HfYPnts()), m_padX(padX),
      m_slots(2 * padY + 1), m_edge(edge), m_x(std::size_t(m_width + 2 * padX)),
      m_slotRow(std::size_t(m_slots), -1),
      m_rows(new float[std::size_t(m_slots) * std::size_t(m_width + 2 * padX)])
{
    for (long x = 0; x < m_width + 2 * padX; ++x)
        m_x[std::size_t(x)] = HfEdgeIndex(x - padX, m_width, edge);
}

float const* HfEdgeRows::Row(long y)
{
    long const row = HfEdgeIndex(y, m_height, m_edge);
    // The rows one window maps to lie within 2 padY + 1 consecutive rows, so they never share a slot.
    long const slot = row % m_slots;
    long const stride = m_width + 2 * m_padX;
    float* wide = m_rows.get() + std::size_t(slot) * std::size_t(stride);
    if (m_slotRow[std::size_t(slot)] != row)
    {
        float const* in = m_source.HfScanlineRaw(int(row));
        for (long x = 0; x < stride; ++x)
            wide[x] = in[m_x[std::size_t(x)]];
        m_slotRow[std::size_t(slot)] = row;
    }
    return wide + m_padX;
}
