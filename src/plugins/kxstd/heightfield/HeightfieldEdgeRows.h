#pragma once

#include <memory>
#include <vector>

class vxHeightfield;

// How a window reaching past the edge of a grid reads it.
enum class HfEdge
{
    // The edge row or point repeats outwards.
    kClamp,
    // Indices reflect about the edge point (-k reads k); a side of one point reads that point.
    kMirror,
};

// The index that i reads on a side of n points (n >= 1).
long HfEdgeIndex(long i, long n, HfEdge edge);

// Rows of a heightfield widened by padX points on each side, filled as the edge rule says, for
// windows that slide down the grid. Holds the rows of one window of 2 padY + 1 rows at a time: each
// source row is widened once while the windows that need it pass.
class HfEdgeRows
{
public:
    HfEdgeRows(vxHeightfield& source, long padX, long padY, HfEdge edge);

    // Row y of the window's reach (any y; it is mapped by the edge rule), readable from -padX to
    // width - 1 + padX.
    float const* Row(long y);

private:
    vxHeightfield& m_source;
    long m_width;
    long m_height;
    long m_padX;
    long m_slots;
    HfEdge m_edge;
    std::vector<long> m_x;
    std::vector<long> m_slotRow;
    std::unique_ptr<float[]> m_rows;
};
