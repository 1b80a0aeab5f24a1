#pragma once

#include "vxlib/core/vxVector.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>
#ifdef __AVX2__
#include <immintrin.h>
#endif

// One shutter-time copy of a micro-triangle in sub-sample units: corners (x, y, inverse depth) in
// the order corner 0, corner 2, corner 1, then the colour and the second triple (final alpha).
struct vxTimePolygon
{
    vxFVector corners[3];
    vxFVector colour;
    vxFVector second;
};

// Inclusive rectangle in absolute sample coordinates; left > right means empty.
struct vxSampleRect
{
    int left = 0;
    int top = 0;
    int right = -1;
    int bottom = -1;

    bool Empty() const { return left > right || top > bottom; }
    void Unite(const vxSampleRect& r);
};

// Scan converts micro-triangles into a bucket's sub-sample buffer with a depth test on inverse
// depth. Each sub-sample position of a pixel sees its own shutter time, so motion blur costs no
// extra shading. Not thread safe: the owner serialises draws with its pixel lock.
class vxPolygonEngine
{
public:
    static constexpr int kMaxSlots = 1024;

    enum Mode
    {
        kWriteAll = 0,
        kTest = 1,
        kDepthTest = 2,
        // A test that scans on and keeps the samples a depth-tested draw of the same polygons would
        // write, for DrawKept.
        kTestKeep = 3
    };

    vxPolygonEngine() = default;

    // Refuses (0, engine left unusable) buffers smaller than width x height samples, sample sizes
    // that are not whole float triples, and more than kMaxSlots sub-samples per pixel. With
    // alphaSplit, a sample is the colour and the second triple's first float (16 bytes): the second
    // triple's other two floats go to alphaRest (two a sample) only where they differ from the first
    // in any bit, which alphaSplit marks for each sample written (both of width x height samples).
    long Setup(std::span<float> colour, int sampleBytes, std::span<float> depth, int originX, int originY,
               int width, int height, int samplesX, int samplesY, std::span<uint8_t> alphaSplit = {},
               float* alphaRest = nullptr);
    bool Ready() const { return m_ready; }

    int SlotCount() const { return m_samplesX * m_samplesY; }
    float TimeOffset(int i) const { return m_timeOffsets[i]; }
    int SampleOrder(int k) const { return m_sampleOrder[k]; }

    // One polygon per time slot, the corners moved linearly from open to close (corners in
    // micro-triangle order 0, 1, 2); colour and second triple are left at 0 for the caller. Corners
    // that do not move give one polygon, the same as every slot's.
    std::vector<vxTimePolygon> MakePolygons(const vxFVector open[3], const vxFVector close[3]) const;
    // The same into the caller's array, whose storage is kept for the next piece.
    void MakePolygons(const vxFVector open[3], const vxFVector close[3],
                      std::vector<vxTimePolygon>& polygons) const;
    // The same for corners known not to move, given once.
    void MakePolygons(const vxFVector corners[3], std::vector<vxTimePolygon>& polygons) const;

    // Draws every sub-sample position, from one polygon per slot or from one for all of them; fewer
    // are refused. 0 only in kTest when some sample would be visible. rect, when given, receives the
    // union of the covered sample rectangles (empty when nothing was covered).
    int Draw(std::span<const vxTimePolygon> polygons, int mode, vxSampleRect* rect)
    {
        m_keptValid = false;
        // One sample a pixel, or one polygon for every slot: the first polygon over every sample. Most
        // draws are tests of one polygon, which take this step without a call.
        if (m_ready && !polygons.empty() && (polygons.size() == 1 || SlotCount() == 1))
        {
            int const result = ScanEverySample(polygons[0], mode, rect);
            m_sampleColumn = 0;
            m_sampleRow = 0;
            m_keptValid = mode == kTestKeep;
            return result;
        }
        return DrawSlots(polygons, mode, rect);
    }

    // What a kTestKeep Draw of the polygon MakePolygons makes of corners that do not move answers and
    // keeps, without the polygon being made: DrawKept of it follows as after that Draw. Most pieces
    // tested are hidden and never need their polygon.
    int TestStill(const vxFVector corners[3]);

    // What a depth-tested Draw of these polygons would do, from the samples the last kTestKeep Draw kept
    // of the same corners, nothing having been drawn, set up or clipped since. False, without drawing,
    // when there is no such test (or its polygons were scanned slot by slot).
    bool DrawKept(std::span<const vxTimePolygon> polygons, vxSampleRect* rect);

    // A sample a kept test found nearer than the buffer, and the depth it gave it.
    struct KeptSample
    {
        std::size_t index;
        float z;
    };
    // What DrawKept does with the depths alone, the colours left for DrawHeld: the samples the last
    // kTestKeep test of corners that do not move kept go on the end of into. False, writing nothing,
    // where DrawKept would draw nothing.
    bool DrawKeptDepths(std::vector<KeptSample>& into, vxSampleRect* rect);
    // Samples kept for later: the first count of samples, an array that is only ever grown, so that
    // adding to it takes no call.
    struct KeptStore
    {
        std::vector<KeptSample> samples;
        std::size_t count = 0;
    };
    // The same onto the end of into's count.
    bool DrawKeptDepths(KeptStore& into, vxSampleRect* rect);
    // Whether any of the samples still holds its depth. Every depth written is nearer than the one it
    // replaces, so a sample that does holds the depth of the last piece drawn there.
    bool HoldsAny(std::span<const KeptSample> samples) const;
    // The colours of the samples that still hold their depths.
    void DrawHeld(std::span<const KeptSample> samples, const vxFVector& colour, const vxFVector& second);

    // One polygon at the current sub-sample position. Non-finite and zero-area polygons are refused
    // without writing (returns 1, rect left empty).
    int ScanPolygon(const vxTimePolygon& polygon, int mode, vxSampleRect* rect);

    void SetSamplePosition(int column, int row);

    // Draws and tests only buffer rows [top, bottom] from now on (clamped to the buffer), so that
    // engines over one buffer can draw different rows of it at once.
    void SetClipRows(int top, int bottom);
    // The same for buffer columns [left, right].
    void SetClipColumns(int left, int right);

    // Whether every sample of the inclusive rectangle (sample coordinates of the whole image) that
    // lies in the buffer holds a depth of at least `nearest`: nothing that near or farther could show
    // there. Once the engine has drawn it keeps the least depths it finds in blocks of the buffer, so
    // from its first draw until the next Setup or clip the depths may change only through its draws, or
    // grow nearer.
    bool Covers(int left, int top, int right, int bottom, float nearest) const;

private:
    // A half's two edges side by side, [0] the left one and [1] the right one, so that both are
    // stepped in one pair of vector lanes where the processor has them. The corners scanned are finite and
    // an edge's height is kept from 0, so its steps and its x at any row of the buffer are finite: far below
    // a double's range, whatever floats the corners hold.
    struct EdgePair
    {
        double x0[2], y0[2], z0[2];
        double dxdy[2], dzdy[2];
        double X(int k, double y) const { return x0[k] + (y - y0[k]) * dxdy[k]; }
        double Z(int k, double y) const { return z0[k] + (y - y0[k]) * dzdy[k]; }
    };

    // The samples a scan visits: every step-th column and row from the residue.
    struct Lattice
    {
        int columnStep, column, rowStep, row;
    };

    // The columns a row's span may reach, as the pins of its two ends, and the depth range.
    struct Span
    {
        double startLow, startHigh, endLow, endHigh;
        double zMin, zMax;
        // For a depth-tested scan, the nearest depth it can give.
        float nearest;
        bool depthTested;
    };

    // The clipped bounds of a polygon's samples.
    struct Box
    {
        int first, last, firstRow, lastRow;
    };
    // The corners' x or y less the origin, the fourth repeating the first: in lanes where the processor has
    // them.
#ifdef __AVX2__
    using CornerLanes = __m256d;
#else
    using CornerLanes = const double*;
#endif

    // MakePolygons for corners whose open and close sets hold the same bits, given once: the first slot's
    // polygon.
    [[gnu::always_inline]] static inline void MakeStillPolygon(const vxFVector corners[3],
                                                               std::vector<vxTimePolygon>& polygons);
    // Its corners.
    [[gnu::always_inline]] static inline void StillCorners(const vxFVector corners[3], vxFVector out[3]);
    // That polygon, every field written.
    [[gnu::always_inline]] static inline void StillPolygon(const vxFVector corners[3], vxTimePolygon& p);
    // MakePolygons for corners that move: one polygon per slot, every field written.
    [[gnu::noinline]] void MakeMovingPolygons(const vxFVector open[3], const vxFVector close[3],
                                              std::vector<vxTimePolygon>& polygons) const;
    // Draw for several slots' polygons (at least two, as many as the slots).
    [[gnu::noinline]] int DrawSlots(std::span<const vxTimePolygon> polygons, int mode, vxSampleRect* rect);
    int ScanPolygon(const vxTimePolygon& polygon, int mode, vxSampleRect* rect, const Lattice& lattice);
    // ScanPolygon over every sample, the lattice of nearly every scan, with its steps known.
    int ScanEverySample(const vxTimePolygon& polygon, int mode, vxSampleRect* rect);
    // The scan of the corners, drawing the polygon's colours; stillCorners where they come out of
    // StillCorners for TestStill, whose kept array, where too short for the box, is grown by
    // GrowThenTestStill as the scan's last step, so that the scan makes no call to hold its registers
    // across; with rowsApart too, a box wider or taller than two samples goes on to ScanStillRows.
    [[gnu::always_inline]] inline int Scan(const vxFVector corners[3], const vxTimePolygon& polygon, int mode,
                                           vxSampleRect* rect, const Lattice& lattice,
                                           bool stillCorners = false, bool rowsApart = false);
    // The scan past the checks of ScanPolygon, from the corners and their x and y; with rowsAlone, by the
    // rows' loops whatever the box.
    [[gnu::always_inline]] inline int ScanEdges(const vxFVector corners[3], CornerLanes x, CornerLanes y,
                                                const vxTimePolygon& polygon, int mode,
                                                const Lattice& lattice, const Box& box, bool growApart,
                                                bool rowsAlone = false);
#ifdef __AVX2__
    // ScanEdges for TestStill's boxes wider or taller than two samples, which its loops take, apart: the test
    // of a smaller box then holds too few values to save registers or to set up a frame.
    [[gnu::noinline]] int ScanStillRows(__m256d x, __m256d y, int first, int last, int firstRow, int lastRow);
#endif
    // TestStill past its first step, for an engine not ready, and for one ready, with the rows of boxes
    // larger than two samples wide or tall scanned apart (ScanStillRows) or inline.
    static int StillTestUnready(vxPolygonEngine& engine, const vxFVector corners[3]);
    template <bool kRowsApart> static int StillTest(vxPolygonEngine& engine, const vxFVector corners[3]);
    // Grows the kept array to most and tests the kept corners again.
    [[gnu::noinline, gnu::cold]] int GrowThenTestStill(std::size_t most);
    // Inlined in both of its calls: it is called for every half of every polygon.
    [[gnu::always_inline]] inline int ScanRows(const EdgePair& edges, int firstRow, int lastRow,
                                               const Span& span, const vxTimePolygon& polygon, int mode,
                                               const Lattice& lattice);
    // Whether every sample of the lattice in the columns and rows (all inside the clip) holds `nearest`
    // or nearer.
    [[gnu::always_inline]] inline bool NothingNearer(int first, int last, int firstRow, int lastRow,
                                                     float nearest, const Lattice& lattice) const;
#ifdef __AVX2__
    // NothingNearer for every sample of a box (first, last, firstRow, lastRow in lanes) of at most two
    // samples: the first row's first and the last row's last.
    [[gnu::always_inline]] inline bool CornersNoNearer(__m128i box, float nearest) const;
#endif
    void WriteSample(std::size_t index, float z, const vxTimePolygon& polygon);
    // Covers past its first looks, block by block.
    bool CoversBlocks(int first, int last, int firstRow, int lastRow, float nearest) const;
    // Whether the samples of block (bx, by) inside the columns and rows hold `nearest` or nearer; its least
    // depth is kept where all its samples do.
    [[gnu::always_inline]] inline bool BlockCovered(int bx, int by, int first, int last, int firstRow,
                                                    int lastRow, float nearest) const;
    // Forgets the blocks' least depths, which an untested draw or a new clip may leave wrong.
    void ForgetBlocks();

    // From the last kTestKeep scan, while m_keptValid: its samples in scan order, the corners scanned
    // and the rectangle a draw would report.
    std::vector<KeptSample> m_kept;
    // How many of m_kept's entries the test kept: the array is as long as the most a test may keep, so
    // that the scan's loops write them without the calls that growing it would take.
    std::size_t m_keptCount = 0;
    vxFVector m_keptCorners[3] = {};
    vxSampleRect m_keptRect;
    bool m_keptValid = false;

    // The least depth Covers found in each block of kBlock x kBlock samples (those inside the clip), or
    // NaN where it has not looked, which settles no depth asked, -infinity included: a depth-tested draw
    // only makes samples nearer, so what was found stays a bound until an untested draw, a clip or a
    // Setup. Rows of blocks from the top, m_blockColumns each. Covers keeps it though const: the engine's
    // owner serialises its calls, as for draws.
    static constexpr int kBlockShift = 3;
    static constexpr int kBlock = 1 << kBlockShift;
    mutable std::vector<float> m_blockLeast;
    int m_blockColumns = 0;
    // Whether the engine has drawn since Setup: until then whoever set it up may still fill the buffer,
    // and Covers keeps nothing.
    bool m_drawn = false;

    float m_timeOffsets[kMaxSlots] = {};
    // Each slot's time as a fraction of the shutter: its offset over the slot count.
    float m_slotTimes[kMaxSlots] = {};
    int m_sampleColumn = 0;
    int m_sampleRow = 0;
    int m_clipLeft = 0;
    int m_clipTop = 0;
    int m_clipRight = -1;
    int m_clipBottom = -1;
    // Lanes the scan reads as the operands of its steps, four of each, so that none is first broadcast into a
    // register: x and y of the origin, the pins of its bounds (least, then greatest), the guards of the depth
    // and height steps (the limit, then its negation) and the mask of all bits but the sign. Set by Setup.
    static constexpr int kOriginLanes = 0;
    static constexpr int kPinLanes = 8;
    static constexpr int kDepthGuardLanes = 16;
    static constexpr int kHeightGuardLanes = 24;
    static constexpr int kMagnitudeLanes = 32;
    double m_scanLanes[36] = {};
    // The origin twice over (x, y, x, y) for rectangles.
    int m_originPairs[4] = {};
    int m_width = 0;
    int m_height = 0;
    std::span<float> m_colour;
    int m_sampleFloats = 0;
    // Only while the samples hold the second triple's first float alone (see Setup).
    uint8_t* m_alphaSplit = nullptr;
    float* m_alphaRest = nullptr;
    std::span<float> m_depth;
    std::vector<int> m_sampleOrder;
    int m_samplesX = 1;
    int m_samplesY = 1;
    bool m_ready = false;
    // StillTestUnready or a StillTest, which TestStill calls: chosen by Setup, the first until it succeeds.
    int (*m_stillTest)(vxPolygonEngine& engine, const vxFVector corners[3]) = &StillTestUnready;
};
