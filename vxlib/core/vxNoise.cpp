/*
 * Computes gradient, sharp, cell and Voronoi noise from the shared tables in vxNoiseTab.
 * Coordinates are reduced to table indices, chained through the permutation table p, and the
 * result picks a gradient, offset or cell value. The gradient, sharp, cell and offset functions
 * return zero while vxNoiseReady() is false, whereas the two Voronoi functions call vxNoiseInit
 * themselves. Results depend only on the arguments and the tables.
 */
#include "vxlib/core/vxNoise.h"

#include <cmath>

#include "vxlib/core/vxNoiseTables.h"

namespace
{
constexpr vxNoiseTables const& T = vxNoiseTab;

// Integer part of an offset, as the Voronoi hashes use it.
int OffsetKey(int i)
{
    return static_cast<int>(vxNoff1(i));
}

// The cells around a coordinate: their positions, kept as doubles so that far coordinates need
// no int, and their bytes for hashing.
struct Neighbours
{
    double position[3];
    int byte[3];
};

// The outer bytes are left unwrapped, so a centre byte of 0 gives -1 for the cell before it. The
// Voronoi hashes mask with 255 after adding their key, which makes -1 and 255, or 256 and 0, the
// same cell.
Neighbours NeighboursOf(double v)
{
    double const centre = std::floor(v);
    int const b = vxNoiseCellByte(centre);
    return {{centre - 1.0, centre, centre + 1.0}, {b - 1, b, b + 1}};
}
} // namespace

double vxNoise1(double x)
{
    if (!vxNoiseReady())
        return 0.0;
    vxNoiseAxis const a = vxNoiseSetup(x);
    return vxNoiseLerp(vxNoiseEase(a.r0), a.r0 * T.g1[T.p[a.i0]], a.r1 * T.g1[T.p[a.i1]]);
}

double vxNoise2(double const* p)
{
    if (!vxNoiseReady())
        return 0.0;
    vxNoiseAxis const x = vxNoiseSetup(p[0]);
    vxNoiseAxis const y = vxNoiseSetup(p[1]);
    // The x sides are hashed once and reused for both y sides. The sums with y.i0 and y.i1 go into
    // p unmasked, so the table has to extend to the largest such sum.
    int const i = T.p[x.i0];
    int const j = T.p[x.i1];
    auto at = [](int index, double rx, double ry) { return rx * T.g2[index][0] + ry * T.g2[index][1]; };

    double const sx = vxNoiseEase(x.r0);
    // Blends along x on the near y side, then on the far one; the two results are blended along y
    // at the end.
    double const a = vxNoiseLerp(sx, at(T.p[i + y.i0], x.r0, y.r0), at(T.p[j + y.i0], x.r1, y.r0));
    double const b = vxNoiseLerp(sx, at(T.p[i + y.i1], x.r0, y.r1), at(T.p[j + y.i1], x.r1, y.r1));
    return vxNoiseLerp(vxNoiseEase(y.r0), a, b);
}

double vxNoise3(double const* p)
{
    return vxNoiseReady() ? vxNoise3Ready(p) : 0.0;
}

double vxNoise4(double const* p)
{
    if (!vxNoiseReady())
        return 0.0;
    vxNoiseAxis axis[4];
    for (int d = 0; d < 4; ++d)
        axis[d] = vxNoiseSetup(p[d]);

    // Corner k has bit d set when it lies on the far side along axis d.
    double value[16];
    // Corner 5 is binary 0101: far along x and z, near along y and w.
    for (int k = 0; k < 16; ++k)
    {
        int index = T.p[(k & 1) ? axis[0].i1 : axis[0].i0];
        for (int d = 1; d < 4; ++d)
            index = T.p[index + (((k >> d) & 1) ? axis[d].i1 : axis[d].i0)];
        double const* g = T.g4[index];
        // Accumulates the dot product of the corner's gradient with the offset from that corner to
        // the point.
        value[k] = ((k & 1) ? axis[0].r1 : axis[0].r0) * g[0];
        for (int d = 1; d < 4; ++d)
            value[k] += (((k >> d) & 1) ? axis[d].r1 : axis[d].r0) * g[d];
    }
    // Blend along x, then y, z and w, halving the corner set each time.
    for (int d = 0, count = 16; d < 4; ++d, count /= 2)
    {
        double const s = vxNoiseEase(axis[d].r0);
        // Neighbours 2k and 2k + 1 differ only in the current axis. Writing to k in place is fine
        // because k never passes the pair being read; the 16 values shrink to 8, 4, 2 and 1.
        for (int k = 0; k < count / 2; ++k)
            value[k] = vxNoiseLerp(s, value[2 * k], value[2 * k + 1]);
    }
    return value[0];
}

double vxOldSharpNoise3(double const* p)
{
    if (!vxNoiseReady())
        return 0.0;
    vxNoiseAxis const x = vxNoiseSetup(p[0]);
    vxNoiseAxis const y = vxNoiseSetup(p[1]);
    vxNoiseAxis const z = vxNoiseSetup(p[2]);
    return vxOldSharpNoise3Axes(x, y, z);
}

double vxSharpNoise3(double const* p)
{
    return 0.5 * vxOldSharpNoise3(p);
}

double vxCellNoise2(int const* c)
{
    if (!vxNoiseReady())
        return 0.0;
    // Masking repeats the pattern every 256 cells and handles negative ones: -1 becomes 255.
    return 0.5 * T.g2[T.p[T.p[c[0] & 255] + (c[1] & 255)]][0];
}

double vxCellNoise3(int const* c)
{
    if (!vxNoiseReady())
        return 0.0;
    return 0.5 * T.g3[vxNoiseHash3(c[0] & 255, c[1] & 255, c[2] & 255)][0];
}

uint32_t vxCellInt3(int const* c)
{
    if (!vxNoiseReady())
        return 0;
    // An integer straight from the table; 0 is also what callers get while the tables are not
    // ready.
    return T.c[vxNoiseHash3(c[0] & 255, c[1] & 255, c[2] & 255)][0];
}

double vxNoff1(int i)
{
    if (!vxNoiseReady())
        return 0.0;
    return T.o1[i & 255];
}

vx2Vector vxNoff2(int i)
{
    if (!vxNoiseReady())
        return vx2Vector(0.0, 0.0);
    double const* o = T.o2[i & 255];
    return vx2Vector(o[0], o[1]);
}

vxVector vxNoff3(int i)
{
    if (!vxNoiseReady())
        return vxVector(0.0, 0.0, 0.0);
    double const* o = T.o3[i & 255];
    return vxVector(o[0], o[1], o[2]);
}

// Scans the 3 by 3 cells around p, each holding one feature point. nearest and second receive the
// vectors from the two closest points to p, not the points themselves; the return value depends
// only on the cell that owns the nearest point.
double vxVoronoi2(vx2Vector& nearest, vx2Vector& second, double const* p)
{
    // Has to come before the keys are read, because vxNoff1 gives 0 while the tables are not
    // ready.
    vxNoiseInit();
    int const k1 = OffsetKey(1), k2 = OffsetKey(2), k4 = OffsetKey(4), k5 = OffsetKey(5);
    auto hash = [](int x, int y, int kx, int ky) { return T.p[((y + ky) & 255) + T.p[(x + kx) & 255]]; };

    Neighbours const nx = NeighboursOf(p[0]);
    Neighbours const ny = NeighboursOf(p[1]);
    // Placeholders of squared length 200. The first point closer than that pushes the placeholder
    // into second, where it stays until another point replaces it.
    nearest = vx2Vector(10.0, 10.0);
    second = vx2Vector(10.0, 10.0);
    int cellX = nx.byte[1], cellY = ny.byte[1];
    for (int j = 0; j < 3; ++j)
    {
        for (int i = 0; i < 3; ++i)
        {
            int const x = nx.byte[i], y = ny.byte[j];
            double const hx = T.g2[hash(x, y, k1, k2)][0];
            double const hy = T.g2[hash(x, y, k4, k5)][0];
            // A hash value of 0 puts the point at the cell's centre, and values from -1 to 1 span
            // the cell. For the cell at 3 and a value of 0.4 the point lies at 3.7, so p at 3.5
            // gives -0.2.
            vx2Vector const d(p[0] - (nx.position[i] + 0.5 + 0.5 * hx),
                              p[1] - (ny.position[j] + 0.5 + 0.5 * hy));
            double const distSq = d.x * d.x + d.y * d.y;
            if (distSq < nearest.x * nearest.x + nearest.y * nearest.y)
            {
                // The old nearest must move down before it is overwritten. The comparison is
                // strict, so at equal distance the cell scanned first stays nearest and the other
                // can only become second.
                second = nearest;
                nearest = d;
                cellX = x;
                cellY = y;
            }
            else if (distSq < second.x * second.x + second.y * second.y)
            {
                second = d;
            }
        }
    }
    // Uses other keys than the point positions do, so the value is hashed separately from them; it
    // stays constant wherever the same point is nearest.
    return 0.5 * T.g2[hash(cellX, cellY, OffsetKey(100), OffsetKey(101))][0];
}

// The three-dimensional counterpart of vxVoronoi2, scanning 27 cells with the same rules for ties
// and placeholders.
double vxVoronoi3(vxVector& nearest, vxVector& second, double const* p)
{
    vxNoiseInit();
    // Entries 1 to 9 serve three per axis of the feature point; entry 0 is never set or read.
    int key[10];
    for (int i = 1; i < 10; ++i)
        key[i] = OffsetKey(i);
    // Chains x, then y, then z through p, masking each shifted coordinate, so a cell hashes alike
    // from whichever neighbouring cell it is reached.
    auto hash = [](int x, int y, int z, int kx, int ky, int kz)
    { return T.p[((z + kz) & 255) + T.p[((y + ky) & 255) + T.p[(x + kx) & 255]]]; };
    auto lengthSq = [](vxVector const& v) { return v.x * v.x + v.y * v.y + v.z * v.z; };

    Neighbours const nx = NeighboursOf(p[0]);
    Neighbours const ny = NeighboursOf(p[1]);
    Neighbours const nz = NeighboursOf(p[2]);
    nearest = vxVector(10.0, 10.0, 10.0);
    second = vxVector(10.0, 10.0, 10.0);
    int cellX = nx.byte[1], cellY = ny.byte[1], cellZ = nz.byte[1];
    for (int l = 0; l < 3; ++l)
    {
        for (int j = 0; j < 3; ++j)
        {
            for (int i = 0; i < 3; ++i)
            {
                int const x = nx.byte[i], y = ny.byte[j], z = nz.byte[l];
                double const hx = T.g3[hash(x, y, z, key[1], key[2], key[3])][0];
                double const hy = T.g3[hash(x, y, z, key[4], key[5], key[6])][0];
                double const hz = T.g3[hash(x, y, z, key[7], key[8], key[9])][0];
                vxVector const d(p[0] - (nx.position[i] + 0.5 + 0.5 * hx),
                                 p[1] - (ny.position[j] + 0.5 + 0.5 * hy),
                                 p[2] - (nz.position[l] + 0.5 + 0.5 * hz));
                double const distSq = lengthSq(d);
                if (distSq < lengthSq(nearest))
                {
                    second = nearest;
                    nearest = d;
                    cellX = x;
                    cellY = y;
                    cellZ = z;
                }
                else if (distSq < lengthSq(second))
                {
                    second = d;
                }
            }
        }
    }
    return 0.5 * T.g3[hash(cellX, cellY, cellZ, OffsetKey(100), OffsetKey(101), OffsetKey(102))][0];
}
