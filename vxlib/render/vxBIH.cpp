#include "vxlib/render/vxBIH.h"

#include "vxlib/core/vxIntersection.h"
#include "vxlib/core/vxRay.h"
#include "vxlib/render/vxSceneItemProvider.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <memory>
#include <type_traits>
#include <utility>

#if defined(__linux__)
#include <sys/mman.h>
#endif
#if defined(__AVX__)
#include <immintrin.h>
#endif

namespace
{
// Single-precision 1e-6 widened to double: below this the segment hardly moves along the split axis and
// both children that are visited get all of it.
constexpr double kParallel = 9.999999974752427e-7;

// Ties go to the lower axis.
int32_t SplitAxis(vxBoundingBox const& box)
{
    vxVector const extent = box.max - box.min;
    if (extent.z > extent.x && extent.z > extent.y)
        return 2;
    return extent.y > extent.x ? 1 : 0;
}

// Like vxBoundingBox::Union, but a NaN already in the box gives way too, so that one broken item cannot
// blind the hierarchy to all the others.
void Grow(vxBoundingBox& box, vxBoundingBox const& b)
{
    for (int k = 0; k < 3; ++k)
    {
        if (b.min(k) < box.min(k) || std::isnan(box.min(k)))
            box.min(k) = b.min(k);
        if (b.max(k) > box.max(k) || std::isnan(box.max(k)))
            box.max(k) = b.max(k);
    }
}

// Child segments end a little beyond their split planes: an item lying in a plane, such as the face of a
// box, would otherwise sit exactly at the start or end of its child's segment and be lost to rounding or
// to the t > 1e-12 rule. The margin is a share of the node's segment, and at least some hundreds of ulps
// of the coordinates for short segments far from the origin.
double PlaneMargin(double value, double start, double invD)
{
    return 1e-4 + 1e-13 * (std::fabs(value) + std::fabs(start)) * std::fabs(invD);
}

// Four doubles worked on at once; points and directions use the first three.
using Lanes = double __attribute__((vector_size(32)));
using FloatLanes = float __attribute__((vector_size(16)));

Lanes LoadBoxLanes(float const* four)
{
    FloatLanes f;
    std::memcpy(&f, four, sizeof f);
    return __builtin_convertvector(f, Lanes);
}

// A box in lanes x, y, z; what the fourth lane holds is never read.
struct LaneBox
{
    Lanes lo;
    Lanes hi;
};

LaneBox LoadBox(float const* box)
{
    return {LoadBoxLanes(box), LoadBoxLanes(box + 4)};
}

// A box grown by a millionth of its size and of its distance from the origin, far beyond any rounding
// of the segment's ends or of an item's test, then rounded outwards to floats. A box with a NaN in it
// spans everything, so its item is always tested.
void StoreItemBox(vxBoundingBox const& box, float* out)
{
    using Bits = int64_t __attribute__((vector_size(32)));
    using FloatBits = int32_t __attribute__((vector_size(16)));
    Lanes const lo{box.min.x, box.min.y, box.min.z, 0.0};
    Lanes const hi{box.max.x, box.max.y, box.max.z, 0.0};
    Bits const magnitude = ~Bits(Lanes{-0.0, -0.0, -0.0, -0.0});
    Lanes const size = Lanes(Bits(lo) & magnitude) + Lanes(Bits(hi) & magnitude);
    Lanes const grow = 1e-6 * (size + (hi - lo)) + 1e-30;
    Lanes const lower = lo - grow;
    Lanes const upper = hi + grow;
    FloatLanes const low = __builtin_convertvector(lower, FloatLanes);
    FloatLanes const high = __builtin_convertvector(upper, FloatLanes);
    // Where rounding to a float went inwards, one step out, as std::nextafter away from the box would.
    FloatBits const down = __builtin_convertvector(__builtin_convertvector(low, Lanes) > lower, FloatBits);
    FloatBits const up = __builtin_convertvector(__builtin_convertvector(high, Lanes) < upper, FloatBits);
    FloatBits const lowBits = FloatBits(low);
    FloatBits const highBits = FloatBits(high);
    FloatBits const belowZero =
        FloatBits{} + std::bit_cast<int32_t>(-std::numeric_limits<float>::denorm_min());
    FloatBits const aboveZero =
        FloatBits{} + std::bit_cast<int32_t>(std::numeric_limits<float>::denorm_min());
    FloatBits const lowStep = low == 0.0f ? belowZero : lowBits + ((low > 0.0f) | 1);
    FloatBits const highStep = high == 0.0f ? aboveZero : highBits - ((high > 0.0f) | 1);
    // The fourth lanes, like a NaN's, no segment is outside of.
    FloatBits const open =
        __builtin_convertvector((lo != lo) | (hi != hi), FloatBits) | FloatBits{0, 0, 0, -1};
    FloatBits const lowest = FloatBits{} + std::bit_cast<int32_t>(-std::numeric_limits<float>::infinity());
    FloatBits const highest = FloatBits{} + std::bit_cast<int32_t>(std::numeric_limits<float>::infinity());
    FloatBits const lowOut = open ? lowest : down ? lowStep : lowBits;
    FloatBits const highOut = open ? highest : up ? highStep : highBits;
    std::memcpy(out, &lowOut, sizeof lowOut);
    std::memcpy(out + 4, &highOut, sizeof highOut);
}

constexpr double kQuantumShare = 1.0 / 255.0;

using ByteLanes = uint8_t __attribute__((vector_size(4)));

// Four steps as lanes.
Lanes LoadSteps(uint8_t const* four)
{
#if defined(__AVX2__)
    int32_t bytes;
    std::memcpy(&bytes, four, sizeof bytes);
    return Lanes(_mm256_cvtepi32_pd(_mm_cvtepu8_epi32(_mm_cvtsi32_si128(bytes))));
#else
    ByteLanes b;
    std::memcpy(&b, four, sizeof b);
    return __builtin_convertvector(b, Lanes);
#endif
}

// Where a step lies on an axis of frame from lo to hi: step 0 is the lower side and step 255 the upper
// one exactly, so an axis on which the frame is infinite keeps it.
Lanes StepsAt(Lanes lo, Lanes hi, Lanes steps)
{
    Lanes const at = lo + (hi - lo) * (steps * kQuantumShare);
    Lanes const low = steps == 0.0 ? lo : at;
    return steps == 255.0 ? hi : low;
}

// One lane of StepsAt, for the build, which asks about one side at a time.
double StepAt(double lo, double hi, uint8_t step)
{
    if (step == 0)
        return lo;
    if (step == 255)
        return hi;
    return lo + (hi - lo) * (double(step) * kQuantumShare);
}

// The box named by six steps inside frame (in lanes x, y, z; the fourth lane is left to chance and
// never read).
LaneBox Dequantize(LaneBox const& frame, uint8_t const* q)
{
    Lanes const lowSteps = LoadSteps(q);
    Lanes const upper = LoadSteps(q + 2);
    Lanes const highSteps = __builtin_shufflevector(upper, upper, 1, 2, 3, 0);
    return {StepsAt(frame.lo, frame.hi, lowSteps), StepsAt(frame.lo, frame.hi, highSteps)};
}

Lanes Broadcast(double v)
{
    return Lanes{v, v, v, v};
}

using LaneChoice = int64_t __attribute__((vector_size(32)));

// Each pair of lanes as it is (choice 0, 2) or swapped (2, 0).
Lanes EnterFirst(Lanes t, LaneChoice choice)
{
#if defined(__AVX__)
    return Lanes(_mm256_permutevar_pd(__m256d(t), __m256i(choice)));
#else
    return choice[0] != 0 ? __builtin_shufflevector(t, t, 1, 0, 3, 2) : t;
#endif
}

Lanes Max(Lanes a, Lanes b)
{
#if defined(__AVX__)
    return Lanes(_mm256_max_pd(__m256d(a), __m256d(b)));
#else
    return a > b ? a : b;
#endif
}

// Lanes of b where the sign bit of choice is set, of a elsewhere.
Lanes Blend(Lanes a, Lanes b, Lanes choice)
{
#if defined(__AVX__)
    return Lanes(_mm256_blendv_pd(__m256d(a), __m256d(b), __m256d(choice)));
#else
    using Mask = decltype(a < a);
    Mask const bits = Mask(choice) < 0;
    return bits ? b : a;
#endif
}

// Lanes 0 and 2 of a comparison as bits 0 and 2.
template <class Mask> int EvenLaneBits(Mask m)
{
#if defined(__AVX__)
    return _mm256_movemask_pd(__m256d(m)) & 5;
#else
    return (m[0] != 0 ? 1 : 0) | (m[2] != 0 ? 4 : 0);
#endif
}

// A node's box as the walk reads it: three groups of four, one to an axis, lower then upper side in
// the first two. The boxes of a node's children are laid out the same way, the left child's sides
// first, so that either child's box is a frame from the children's boxes on.
constexpr int kFrameDoubles = 12;

LaneBox BoxOfFrame(double const* frame)
{
    return {Lanes{frame[0], frame[4], frame[8], 0.0}, Lanes{frame[1], frame[5], frame[9], 0.0}};
}

void StoreFrame(LaneBox const& box, double* frame)
{
    for (int k = 0; k < 3; ++k)
    {
        frame[4 * k] = box.lo[k];
        frame[4 * k + 1] = box.hi[k];
        frame[4 * k + 2] = 0.0;
        frame[4 * k + 3] = 0.0;
    }
}

// Both children's boxes inside frame as read from a node's twelve steps, one axis to a group of lanes:
// lower and upper side of the left child, then of the right one. Each value is the one Dequantize
// gives.
struct ChildBoxes
{
    Lanes axis[3];

    ChildBoxes() = default;
    // Only a frame with an infinite side needs its sides kept exactly.
    ChildBoxes(double const* frame, uint8_t const* q, bool exactSides)
    {
#if defined(__AVX2__)
        // The node's last sixteen bytes: its link, then the steps.
        __m128i const raw = _mm_loadu_si128(reinterpret_cast<__m128i const*>(q - 4));
        __m128i const byAxis =
            _mm_shuffle_epi8(raw, _mm_setr_epi8(4, 7, 10, 13, 5, 8, 11, 14, 6, 9, 12, 15, -1, -1, -1, -1));
        Lanes const steps[3] = {
            Lanes(_mm256_cvtepi32_pd(_mm_cvtepu8_epi32(byAxis))),
            Lanes(_mm256_cvtepi32_pd(_mm_cvtepu8_epi32(_mm_srli_si128(byAxis, 4)))),
            Lanes(_mm256_cvtepi32_pd(_mm_cvtepu8_epi32(_mm_srli_si128(byAxis, 8)))),
        };
#else
        Lanes steps[3];
        for (int k = 0; k < 3; ++k)
            steps[k] = Lanes{double(q[k]), double(q[k + 3]), double(q[k + 6]), double(q[k + 9])};
#endif
        if (exactSides)
            for (int k = 0; k < 3; ++k)
                axis[k] = StepsAt(Broadcast(frame[4 * k]), Broadcast(frame[4 * k + 1]), steps[k]);
        else
            // Within a finite frame the sides come out of the sum as they are, or an ulp or so off,
            // far less than the growth every stored box has been given.
            for (int k = 0; k < 3; ++k)
            {
                Lanes const lo = Broadcast(frame[4 * k]);
                Lanes hi = Broadcast(frame[4 * k + 1]);
#if defined(__AVX__)
                // Keeps the compiler from taking the difference in one lane and spreading it after,
                // which costs two more instructions than loading both sides spread.
                asm("" : "+x"(hi));
#endif
                axis[k] = lo + (hi - lo) * (steps[k] * kQuantumShare);
            }
    }

    // The box of the left (0) or right (1) child.
    LaneBox Child(int side) const
    {
        return {Lanes{axis[0][2 * side], axis[1][2 * side], axis[2][2 * side], 0.0},
                Lanes{axis[0][2 * side + 1], axis[1][2 * side + 1], axis[2][2 * side + 1], 0.0}};
    }

    // As frames: the left child's at out, the right one's at out + 2.
    void Store(double* out) const
    {
        for (int k = 0; k < 3; ++k)
            std::memcpy(out + 4 * k, &axis[k], sizeof axis[k]);
    }
};

bool HoldsItems(uint8_t const* q)
{
    return q[0] <= q[3];
}

// Steps of frame that hold the stored box (which lies inside it); an empty box gets steps that hold
// nothing.
void Quantize(LaneBox const& frame, float const* box, uint8_t* q)
{
    if (!(box[0] <= box[4]))
    {
        uint8_t const none[6] = {255, 0, 0, 0, 0, 0};
        std::copy(none, none + 6, q);
        return;
    }
    for (int k = 0; k < 3; ++k)
    {
        double const lo = frame.lo[k];
        double const hi = frame.hi[k];
        double const size = hi - lo;
        q[k] = 0;
        q[k + 3] = 255;
        if (!(std::isfinite(size) && size > 0))
            continue;
        double const from = std::floor((double(box[k]) - lo) / size * 255.0);
        double const to = std::ceil((double(box[k + 4]) - lo) / size * 255.0);
        q[k] = uint8_t(std::clamp(from, 0.0, 255.0));
        q[k + 3] = uint8_t(std::clamp(to, 0.0, 255.0));
        // The steps as read back, not as meant, must hold the box.
        while (q[k] > 0 && StepAt(lo, hi, q[k]) > box[k])
            --q[k];
        while (q[k + 3] < 255 && StepAt(lo, hi, q[k + 3]) < box[k + 4])
            ++q[k + 3];
    }
}

// Whether the segment from s along d (t from 0 to 1) may meet a stored box, set up once per segment.
// Each axis gives the same entry and exit as a slab test with swapped bounds. A segment with a
// non-finite start or direction may meet anything.
class SegmentProbe
{
public:
    SegmentProbe() = default;
    SegmentProbe(vxVector const& s, vxVector const& d) { Set(s, d); }

    // Set up in place: a walk's probe is large, and copying a fresh one in costs a string move a query.
    void Set(vxVector const& s, vxVector const& d)
    {
        Set(Lanes{s.x, s.y, s.z, s.z}, Lanes{d.x, d.y, d.z, d.z});
    }
    // The same from x, y and z in lanes, all axes at once. The start's fourth lane is kept but never
    // read; the extent's is taken as one, so that the reciprocals' is one.
    void Set(Lanes const& s, Lanes const& d)
    {
        using Mask = decltype(Lanes{} < Lanes{});
        Mask const magnitude = ~Mask(Broadcast(-0.0));
        Lanes const extent = __builtin_shufflevector(d, Broadcast(1.0), 0, 1, 2, 4);
        start = s;
        Lanes const size = Lanes(Mask(extent) & magnitude);
        Mask const finite =
            (Lanes(Mask(start) & magnitude) <= Broadcast(std::numeric_limits<double>::max())) &
            (size <= Broadcast(std::numeric_limits<double>::max()));
        // Along an axis the segment hardly moves on, it meets the box only from within its slab.
        Mask const thin = size <= Broadcast(1e-300);
        inv = thin ? Broadcast(1.0) : Broadcast(1.0) / extent;
        anything = (finite[0] & finite[1] & finite[2]) == 0;
        flat = int(thin[0] & 1) | int(thin[1] & 2) | int(thin[2] & 4);
    }
    // What MayMeetChildren reads besides, which most probes (a leaf's, one whose walk culls by float
    // boxes) never need.
    void SetChildLanes()
    {
        for (int k = 0; k < 3; ++k)
        {
            startAxis[k] = Broadcast(start[k]);
            // The side a plain segment enters a box by, on an axis it runs down, is the upper one.
            bool const down = Plain() && inv[k] < 0.0;
            invAxis[k] =
                down ? Lanes{-inv[k], inv[k], -inv[k], inv[k]} : Lanes{inv[k], -inv[k], inv[k], -inv[k]};
            enterFirst[k] = down ? LaneChoice{2, 0, 2, 0} : LaneChoice{0, 2, 0, 2};
        }
    }

    bool MayMeet(LaneBox const& box, double slack) const
    {
        if (anything)
            return true;
        if (flat)
            return MayMeetAlongFlat(box, slack);
        Lanes const a = (box.lo - start) * inv;
        Lanes const b = (box.hi - start) * inv;
        Lanes const entry = a < b ? a : b;
        Lanes const exit = a < b ? b : a;
        double const t0 = std::max(std::max(-slack, entry[0]), std::max(entry[1], entry[2]));
        double const t1 = std::min(std::min(1.0 + slack, exit[0]), std::min(exit[1], exit[2]));
        return t0 <= t1;
    }

    // Neither a segment that may meet anything nor one flat along an axis.
    bool Plain() const { return !anything && !flat; }
    // 1 / the segment's extent along axis k, on an axis it is not flat along.
    double Inverse(int k) const { return inv[k]; }
    // The same for x, y and z, with 1 in the fourth lane.
    Lanes Inverses() const { return inv; }

    // Whether the segment may meet the left box (bit 0) and the right one (bit 2); the same answers as
    // MayMeet gives for each. kPlain: the segment is known to be plain. After SetChildLanes.
    template <bool kPlain> int MayMeetChildren(ChildBoxes const& boxes, double slack) const
    {
        if (!kPlain && !Plain())
            return (MayMeet(boxes.Child(0), slack) ? 1 : 0) | (MayMeet(boxes.Child(1), slack) ? 4 : 0);
        // Nothing here is NaN. On each axis the side the segment enters a box by gives the smaller of
        // its two crossings; those come first in each pair of lanes, the others negated (exactly, as
        // the factor is), so that one maximum serves entries and exits alike.
        Lanes reach = Lanes{-slack, -(1.0 + slack), -slack, -(1.0 + slack)};
        for (int k = 0; k < 3; ++k)
            reach = Max(reach, EnterFirst((boxes.axis[k] - startAxis[k]) * invAxis[k], enterFirst[k]));
        Lanes const exit = -__builtin_shufflevector(reach, reach, 1, 0, 3, 2);
        return EvenLaneBits(reach <= exit);
    }

private:
    bool MayMeetAlongFlat(LaneBox const& box, double slack) const
    {
        double t0 = -slack;
        double t1 = 1.0 + slack;
        for (int k = 0; k < 3; ++k)
        {
            if (flat >> k & 1)
            {
                if (start[k] < box.lo[k] || start[k] > box.hi[k])
                    return false;
                continue;
            }
            double const a = (box.lo[k] - start[k]) * inv[k];
            double const b = (box.hi[k] - start[k]) * inv[k];
            t0 = std::max(t0, std::min(a, b));
            t1 = std::min(t1, std::max(a, b));
        }
        return t0 <= t1;
    }

    Lanes start;
    Lanes inv;
    // The same, one axis to all lanes.
    Lanes startAxis[3];
    // The same, negated in the lanes of the side the segment leaves a box by.
    Lanes invAxis[3];
    // Which lane of each pair holds the side it enters by: 0 lower, 2 upper.
    LaneChoice enterFirst[3];
    // Set by Set, which every probe is made with: a walk's own is left unset until its query begins.
    int flat;
    bool anything;
};

// vxBoundingBox::IntersectRay in lanes, with its results: each axis's parameters as there, taken into
// the nearest and farthest in the same order. A box is empty to the ray once the nearest passes the
// farthest, and stays so, so one comparison after all axes answers as the one after each did.
// Inlined by force, as each query begins with it.
[[gnu::always_inline]] inline bool ClipToBox(vxBoundingBox const& box, vxRay const& ray, double& tNear,
                                             double& tFar)
{
    using Mask = decltype(Lanes{} < Lanes{});
    vxVector const& inverse = ray.InvDirection();
    Lanes const lo{box.min.x, box.min.y, box.min.z, 0.0};
    Lanes const hi{box.max.x, box.max.y, box.max.z, 0.0};
    Lanes const o{ray.origin.x, ray.origin.y, ray.origin.z, 0.0};
    Lanes const inv{inverse.x, inverse.y, inverse.z, 0.0};
    Mask const magnitude = ~Mask(Broadcast(-0.0));
    // Along an axis the ray hardly moves on, it meets the box only from within its slab.
    Mask const along = Lanes(Mask(inv) & magnitude) >= Broadcast(1e12);
    Mask const outside = along & ((o < lo) | (o > hi));
    if ((outside[0] | outside[1] | outside[2]) != 0)
        return false;
    Lanes const a = (lo - o) * inv;
    Lanes const b = (hi - o) * inv;
    Mask const down = inv < Broadcast(0.0);
    // An axis left out gives parameters that change neither end.
    Lanes const enter = along ? Broadcast(-std::numeric_limits<double>::infinity()) : down ? b : a;
    Lanes const leave = along ? Broadcast(std::numeric_limits<double>::infinity()) : down ? a : b;
    double nearT = 0.0;
    double farT = 1.0;
    for (int k = 0; k < 3; ++k)
    {
        nearT = std::max(nearT, enter[k]);
        farT = std::min(farT, leave[k]);
    }
    if (nearT > farT)
        return false;
    tNear = nearT;
    tFar = farT;
    return true;
}

// Every segment an item is given lies on the segment the walk starts with, to rounding; a subtree's box
// is therefore tried against that one, a little longer than an item's box is tried against its own.
constexpr double kSubtreeSlack = 2e-9;
constexpr double kItemSlack = 1e-9;
} // namespace

namespace
{
constexpr std::size_t kLine = 64;
constexpr std::size_t kHugePage = std::size_t(2) << 20;

// Blocks of a huge page and more are placed and sized in whole huge pages.
std::size_t LineAlignment(std::size_t bytes)
{
    return bytes >= kHugePage ? kHugePage : kLine;
}

std::size_t RoundedSize(std::size_t bytes)
{
    std::size_t const unit = LineAlignment(bytes);
    return (bytes + unit - 1) / unit * unit;
}
} // namespace

void* vxAllocateLines(std::size_t bytes)
{
    // No object may take half the address space or more.
    if (bytes > std::size_t(PTRDIFF_MAX) - kHugePage)
        throw std::bad_array_new_length();
    std::size_t const size = RoundedSize(bytes);
    void* p = ::operator new(size, std::align_val_t(LineAlignment(bytes)));
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // Only advice: where the system has no huge pages to give, the block stays as it is.
    if (size >= kHugePage)
        madvise(p, size, MADV_HUGEPAGE);
#endif
    return p;
}

void vxFreeLines(void* p, std::size_t bytes) noexcept
{
    // Unsized: clang offers the sized form only with -fsized-deallocation.
    ::operator delete(p, std::align_val_t(LineAlignment(bytes)));
}

vxBIH::vxBIH() = default;

vxBIH::~vxBIH() = default;

struct vxBIH::Extents
{
    // Centre, lower then upper side, three of each to an item; every value is written before it is read.
    std::unique_ptr<double[]> values;

    Extents(vxAcceleratorClient const& client, int n) : values(new double[std::size_t(n) * 9])
    {
        for (int i = 0; i < n; ++i)
        {
            double* v = &values[std::size_t(i) * 9];
            client.ItemExtents(i, v, v + 3, v + 6);
        }
    }
    double Centre(int32_t item, int axis) const { return values[std::size_t(item) * 9 + std::size_t(axis)]; }
    double Min(int32_t item, int axis) const { return values[std::size_t(item) * 9 + 3 + std::size_t(axis)]; }
    double Max(int32_t item, int axis) const { return values[std::size_t(item) * 9 + 6 + std::size_t(axis)]; }
};

void vxBIH::Build(vxAcceleratorClient const* client)
{
    root = vxBIHNode();
    bounds = vxBoundingBox(vxVector(0, 0, 0), vxVector(-1, -1, -1));
    boundsSize = 0.0;
    itemIndex.clear();
    itemIndex.shrink_to_fit();
    flat.clear();
    flat.shrink_to_fit();
    itemBoxes.clear();
    itemBoxes.shrink_to_fit();
    sphereRadiusSq = std::numeric_limits<double>::infinity();
    int const n = client ? client->NumItems() : 0;
    if (n <= 0)
        return;

    itemIndex.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        itemIndex[static_cast<std::size_t>(i)] = i;
    // By item until the split has ordered the items; every box is written below before it is read.
    std::unique_ptr<float[]> boxes(new float[std::size_t(n) * kBoxFloats]);
    for (int i = 0; i < n; ++i)
    {
        vxBoundingBox const box = client->ItemBoundingBox(i);
        if (i == 0)
            bounds = box;
        else
            Grow(bounds, box);
        StoreItemBox(box, &boxes[std::size_t(i) * kBoxFloats]);
    }
    boundsSize = (bounds.max - bounds.min).Length();

    root.first = 0;
    root.last = n - 1;
    if (n - 1 > 2)
    {
        Extents const extents(*client, n);
        root.axis = SplitAxis(bounds);
        Split(extents, root, 0, n - 1, bounds, kDepthBudget);
    }
    itemBoxes.resize(std::size_t(n) * kBoxFloats);
    for (int k = 0; k < n; ++k)
        std::copy_n(&boxes[std::size_t(itemIndex[std::size_t(k)]) * kBoxFloats], kBoxFloats,
                    &itemBoxes[std::size_t(k) * kBoxFloats]);
    // Not kept while the layout is made, the build's largest moment.
    boxes.reset();
    EncloseItems();
    Flatten(*client);
}

std::size_t vxBIH::QueryBytes() const
{
    return flat.size() * sizeof(FlatNode) + quads.size() * sizeof(QuadNode) +
           quadPlanes.size() * sizeof(QuadPlanes) + wideLines.size() * sizeof(Line) +
           widePaths.size() * sizeof(WidePath) + itemIndex.size() * sizeof(int32_t) +
           itemBoxes.size() * sizeof(float);
}

void vxBIH::EncloseItems()
{
    sphereCentre = (bounds.min + bounds.max) * 0.5;
    double farthest = 0.0;
    for (std::size_t k = 0; k < itemBoxes.size(); k += kBoxFloats)
    {
        double reach = 0.0;
        for (int a = 0; a < 3; ++a)
        {
            double const lo = double(itemBoxes[k + std::size_t(a)]) - sphereCentre(a);
            double const hi = double(itemBoxes[k + std::size_t(a) + 4]) - sphereCentre(a);
            reach += std::max(lo * lo, hi * hi);
        }
        // Written so that a NaN gives way.
        if (!(reach <= farthest))
            farthest = reach;
    }
    double const radius = std::sqrt(farthest);
    double const centreSize =
        std::max({std::fabs(sphereCentre.x), std::fabs(sphereCentre.y), std::fabs(sphereCentre.z)});
    double const grown = radius + 1e-6 * (radius + centreSize) + 1e-30;
    sphereRadiusSq = std::isfinite(grown) ? grown * grown : std::numeric_limits<double>::infinity();
}

// Inlined by force, as each query begins with it; only this file asks it.
[[gnu::always_inline]] inline bool vxBIH::PassesAllItems(vxVector const& start, vxVector const& d,
                                                         bool& decided) const
{
    vxVector const w = sphereCentre - start;
    double const dd = d.Dot(d);
    double const ww = w.Dot(w);
    decided = false;
    // From a start far beyond the sphere the difference below would lose too much to decide.
    if (!(dd > 0.0) || !std::isfinite(dd) || !(ww < 1e8 * sphereRadiusSq))
        return false;
    double const along = w.Dot(d);
    double const miss = ww - along * (along / dd);
    decided = std::isfinite(miss);
    return decided && miss > sphereRadiusSq;
}

static_assert(sizeof(vxBIH::FlatNode) == 32, "two nodes to a cache line");
static_assert(sizeof(vxBIH::QuadNode) == 64 && sizeof(vxBIH::QuadPlanes) == 64, "a cache line each");
static_assert(sizeof(vxBIH::WideRecord) % 64 == 0 && sizeof(vxBIH::Line) == 64, "whole lines");
static_assert(offsetof(vxBIH::WideLeaf, item) == 24 && alignof(vxBIH::WideLeaf) == 4,
              "a leaf under a wide record is named by its place in words");
static_assert(offsetof(vxBIH::FlatNode, boxes) == offsetof(vxBIH::FlatNode, link) + 4 &&
                  offsetof(vxBIH::FlatNode, boxes) + 12 == sizeof(vxBIH::FlatNode),
              "the children's steps are read with the link in front of them");

namespace
{
// A node while the hierarchy is laid out, with its box in floats.
struct WideNode
{
    double leftMax = 0.0;
    double rightMin = 0.0;
    int32_t axis = vxBIHNode::kLeafAxis;
    int32_t children = -1;
    int32_t first = -1;
    int32_t last = -2;
    // The children begin a treelet.
    bool treelet = false;
    float box[vxBIH::kBoxFloats] = {};
};

constexpr int kTreeletLevels = 3;
// A treelet's pairs, one cache line each.
constexpr int kTreeletLines = (1 << kTreeletLevels) - 1;
} // namespace

namespace
{
// The nodes of the binary hierarchy that have children.
std::size_t InnerNodes(vxBIHNode const& node)
{
    if (node.IsLeaf())
        return 0;
    return 1 + InnerNodes(node.children[0]) + InnerNodes(node.children[1]);
}

uint8_t* InlineItemBox(vxBIH::FlatNode& leaf, int k)
{
    return k < 2 ? leaf.boxes + 6 * k : leaf.run.thirdBox;
}

uint8_t const* InlineItemBox(vxBIH::FlatNode const& leaf, int k)
{
    return k < 2 ? leaf.boxes + 6 * k : leaf.run.thirdBox;
}
} // namespace

void vxBIH::Flatten(vxAcceleratorClient const& client)
{
    // The root and an unused empty leaf come first, so that every pair after them starts on an even
    // node and the two children share a cache line. Below the root, pairs are laid out in treelets of
    // kTreeletLevels levels, each level after the one above, so that one burst of fetches brings a
    // treelet in; the treelets below follow depth first.
    // Sized once: grown pair by pair, the list's copies would touch twice its memory, each page of it
    // a first-touch fault.
    std::vector<WideNode> wide;
    wide.reserve(2 + 2 * InnerNodes(root));
    wide.resize(2);
    struct Layout
    {
        std::vector<WideNode>& wide;
        static void Fill(WideNode& f, vxBIHNode const& node)
        {
            f = WideNode();
            if (node.IsLeaf())
            {
                f.first = node.first;
                f.last = node.last;
                return;
            }
            f.axis = node.axis;
            f.leftMax = node.leftMax;
            f.rightMin = node.rightMin;
        }
        std::size_t NewPair()
        {
            std::size_t const at = wide.size();
            wide.resize(at + 2);
            return at;
        }
        // The children of the node at parent begin a treelet.
        void Treelet(vxBIHNode const& parentNode, std::size_t parent)
        {
            std::size_t const top = NewPair();
            wide[parent].children = int32_t(top);
            wide[parent].treelet = true;
            std::vector<std::pair<vxBIHNode const*, std::size_t>> level{{parentNode.children.get(), top}};
            std::vector<std::pair<vxBIHNode const*, std::size_t>> bottom;
            for (int depth = 0;; ++depth)
            {
                std::vector<std::pair<vxBIHNode const*, std::size_t>> next;
                for (auto const& [pair, at] : level)
                    for (int side = 0; side < 2; ++side)
                    {
                        Fill(wide[at + std::size_t(side)], pair[side]);
                        if (depth + 1 < kTreeletLevels && !pair[side].IsLeaf())
                        {
                            std::size_t const below = NewPair();
                            wide[at + std::size_t(side)].children = int32_t(below);
                            next.emplace_back(pair[side].children.get(), below);
                        }
                    }
                if (depth + 1 == kTreeletLevels || next.empty())
                    break;
                level = std::move(next);
            }
            for (auto const& [pair, at] : level)
                for (int side = 0; side < 2; ++side)
                    if (!pair[side].IsLeaf())
                        Treelet(pair[side], at + std::size_t(side));
        }
    };
    Layout::Fill(wide[0], root);
    if (!root.IsLeaf())
        Layout{wide}.Treelet(root, 0);
    if (wide.size() >= (std::size_t(1) << 29))
        throw std::length_error("vxBIH: too many nodes");

    // Children come after their parents, so the boxes are made from the last node back.
    constexpr float kInf = std::numeric_limits<float>::infinity();
    for (std::size_t i = wide.size(); i-- > 0;)
    {
        WideNode& f = wide[i];
        float lo[3] = {kInf, kInf, kInf};
        float hi[3] = {-kInf, -kInf, -kInf};
        auto take = [&](float const* b)
        {
            for (int k = 0; k < 3; ++k)
            {
                lo[k] = std::min(lo[k], b[k]);
                hi[k] = std::max(hi[k], b[k + 4]);
            }
        };
        if (f.children >= 0)
        {
            take(wide[std::size_t(f.children)].box);
            take(wide[std::size_t(f.children) + 1].box);
        }
        else
            for (int32_t k = f.first; k <= f.last; ++k)
                take(&itemBoxes[std::size_t(k) * kBoxFloats]);
        if (lo[0] > hi[0] || lo[1] > hi[1] || lo[2] > hi[2])
        {
            // Empty on every axis: a parent's box takes nothing of it in. (Zeros on y and z stretched
            // the boxes of every subtree with an empty leaf to the origin, which culled far less.)
            std::fill(f.box, f.box + 3, kInf);
            std::fill(f.box + 4, f.box + 7, -kInf);
            f.box[3] = -kInf;
            f.box[7] = kInf;
            continue;
        }
        StoreItemBox(vxBoundingBox(vxVector(lo[0], lo[1], lo[2]), vxVector(hi[0], hi[1], hi[2])), f.box);
    }

    // Each node's boxes are given in steps of its own box as the walk reads it back, from the root down.
    std::copy(wide[0].box, wide[0].box + kBoxFloats, rootBox);
    // Every box below lies within the root's.
    finiteFrames = std::all_of(rootBox, rootBox + 3, [](float v) { return std::isfinite(v); }) &&
                   std::all_of(rootBox + 4, rootBox + 7, [](float v) { return std::isfinite(v); });
    flat.assign(wide.size(), FlatNode{});
    struct Compact
    {
        std::vector<WideNode> const& wide;
        std::vector<float, vxAlignedAllocator<float>> const& itemBoxes;
        Index const& itemIndex;
        std::vector<FlatNode, vxAlignedAllocator<FlatNode>>& flat;
        void operator()(std::size_t at, LaneBox const& frame)
        {
            WideNode const& w = wide[at];
            FlatNode& f = flat[at];
            f = FlatNode{};
            if (w.children < 0)
            {
                f.link = vxBIHNode::kLeafAxis;
                f.run.first = w.first;
                f.run.last = w.last;
                if (w.last - w.first + 1 > kInlineItems)
                    return;
                int32_t named[kInlineItems] = {-1, -1, -1};
                for (int32_t k = w.first; k <= w.last; ++k)
                {
                    Quantize(frame, &itemBoxes[std::size_t(k) * kBoxFloats], InlineItemBox(f, k - w.first));
                    named[k - w.first] = itemIndex[std::size_t(k)];
                }
                if (*std::max_element(named, named + kInlineItems) > FlatNode::kLargestNamedItem)
                    return;
                f.run.first = named[0];
                f.run.last = named[1];
                f.link = vxBIHNode::kLeafAxis | 4 | (named[2] + 1) << 3;
                return;
            }
            f.link = (w.children >> 1 << 3) | (w.treelet ? 4 : 0) | w.axis;
            f.planes.leftMax = w.leftMax;
            f.planes.rightMin = w.rightMin;
            for (int side = 0; side < 2; ++side)
            {
                std::size_t const child = std::size_t(w.children + side);
                uint8_t* q = f.boxes + 6 * side;
                Quantize(frame, wide[child].box, q);
                if (HoldsItems(q))
                    (*this)(child, Dequantize(frame, q));
                else
                    // Never visited; its items, if any, are none.
                    (*this)(child, frame);
            }
        }
    };
    Compact{wide, itemBoxes, itemIndex, flat}(0, LoadBox(rootBox));
    fetchAhead = flat.size() * sizeof(FlatNode) > kCachedNodeBytes;
    BuildQuads(wide, client);
    // Leaves that keep their items' boxes no longer need the list.
    bool const listNeeded =
        std::any_of(flat.begin(), flat.end(),
                    [](FlatNode const& f) { return f.IsLeaf() && f.ItemCount() > kInlineItems; });
    if (!listNeeded)
    {
        itemBoxes.clear();
        itemBoxes.shrink_to_fit();
    }
}

namespace
{
// For each sign pattern of a direction (bit k: it does not run up axis k) and each shape of a quad
// (split axes of its binary node and of its children, which of them are leaves): the slots in the
// order the binary walk comes to them, two bits each, first lowest; above them, from bit 8, the slots
// that hold grandchildren (1 and 3 always; 0 and 2 unless their child is a leaf).
struct SlotOrders
{
    uint16_t orders[8][256];

    constexpr SlotOrders() : orders{}
    {
        for (int octant = 0; octant < 8; ++octant)
            for (int shape = 0; shape < 256; ++shape)
            {
                int const axis[3] = {shape & 3, shape >> 2 & 3, shape >> 4 & 3};
                bool const leafChild[2] = {(shape >> 6 & 1) != 0, (shape >> 7 & 1) != 0};
                int const first = axis[0] < 3 ? octant >> axis[0] & 1 : 0;
                int order = 0;
                int pos = 0;
                for (int s : {first, first ^ 1})
                {
                    int const nearer = leafChild[s] || axis[1 + s] > 2 ? 0 : octant >> axis[1 + s] & 1;
                    for (int g : {nearer, nearer ^ 1})
                        order |= (2 * s + g) << (2 * pos++);
                }
                int const grandchildren = 10 | int(!leafChild[0]) | int(!leafChild[1]) << 2;
                orders[octant][shape] = uint16_t(order | grandchildren << 8);
            }
    }
    uint16_t const* operator[](int octant) const { return orders[octant]; }
};
constexpr SlotOrders kSlotOrders;

// For an order of the slots and a set of them (bit k: slot k), the same set by place in the order.
struct PlacedSlots
{
    uint8_t placed[256][16];

    constexpr PlacedSlots() : placed{}
    {
        for (int order = 0; order < 256; ++order)
            for (int set = 0; set < 16; ++set)
            {
                int bits = 0;
                for (int k = 0; k < 4; ++k)
                    bits |= (set >> (order >> (2 * k) & 3) & 1) << k;
                placed[order][set] = uint8_t(bits);
            }
    }
};
constexpr PlacedSlots kPlacedSlots;

// Quads this near the root (or in the upper half of a shallow hierarchy) are read by every walk and
// stay in cache: a batched walk does not give way for stepping down to them.
constexpr int kWarmQuadLevels = 6;
// Wide records as deep, and one level more: since leaves screen their items by their corners, a
// batched walk gains less by giving way than it pays for it there (a million items' fourth level).
constexpr int kWarmWideLevels = 2 * kWarmQuadLevels / vxBIH::kWideLevels + 1;

// Lines asked for from where the records below a passing wide record begin, which a walk on its own
// often steps down to before they would arrive if asked for only then. Since leaves screen their items
// by their corners, the walk waits less on memory, and asking for more lines costs more than it saves.
constexpr int kWideAheadLines = 4;
// As many from where those below the passing record entered first begin: the walk steps down to one of
// them next, at once.
constexpr int kNearestAheadLines = 8;
// Words of a line.
constexpr int32_t kLineWords = int32_t(sizeof(vxBIH::Line) / 4);

// Beyond this size a scene's coordinates, or a segment's reciprocal direction, could overflow the
// products of a float box test.
constexpr double kQuadRange = 1e18;
// A record's boxes before they are stepped: a lane each, grown by the test's pad.
template <int kLanes> struct QuadLanes
{
    double lo[kLanes][3];
    double hi[kLanes][3];
    unsigned present = 0;
};
template <int kLanes> void PutLane(QuadLanes<kLanes>& lanes, int lane, float const* box, double pad)
{
    if (!(box[0] <= box[4]) || !(box[1] <= box[5]) || !(box[2] <= box[6]))
        return;
    for (int k = 0; k < 3; ++k)
    {
        lanes.lo[lane][k] = double(box[k]) - pad;
        lanes.hi[lane][k] = double(box[k + 4]) + pad;
    }
    lanes.present |= 1u << lane;
}
// The steps on one axis of a record's frame that hold the extent from from to to, which lies in it.
void StepsOnAxis(float origin, float scale, double from, double to, uint8_t& lowStep, uint8_t& highStep)
{
    auto at = [&](int step) { return double(origin) + double(step) * double(scale); };
    int low = scale > 0.0f ? int(std::clamp(std::floor((from - origin) / scale), 0.0, 255.0)) : 0;
    int high = scale > 0.0f ? int(std::clamp(std::ceil((to - origin) / scale), 0.0, 255.0)) : 0;
    while (low > 0 && at(low) > from)
        --low;
    while (high < 255 && at(high) < to)
        ++high;
    lowStep = uint8_t(low);
    highStep = uint8_t(high);
}
// Where a leaf's corner steps lie in its record's frame, x, y and z in lanes, and how far a corner laid
// out in them may lie from its steps on any axis: half a step and the rounding of At, which the layout
// checks for every corner.
struct CornerFrame
{
    Lanes origin;
    Lanes unit;
    double slack;

    explicit CornerFrame(vxBIH::WideRecord const& record)
    {
        // More of the record follows its origin and its scale, so four floats load from each; the
        // fourth lanes repeat z.
        static_assert(offsetof(vxBIH::WideRecord, scale) == offsetof(vxBIH::WideRecord, origin) + 12 &&
                          offsetof(vxBIH::WideRecord, first) == offsetof(vxBIH::WideRecord, scale) + 12,
                      "four floats from each");
        unsigned char const* const bytes = reinterpret_cast<unsigned char const*>(&record);
        FloatLanes o;
        FloatLanes sc;
        std::memcpy(&o, bytes + offsetof(vxBIH::WideRecord, origin), sizeof o);
        std::memcpy(&sc, bytes + offsetof(vxBIH::WideRecord, scale), sizeof sc);
        o = __builtin_shufflevector(o, o, 0, 1, 2, 2);
        sc = __builtin_shufflevector(sc, sc, 0, 1, 2, 2);
#if defined(__AVX__)
        // One widening each: the generic conversion goes through the stack in halves.
        origin = Lanes(_mm256_cvtps_pd(__m128(o)));
        Lanes const wide = Lanes(_mm256_cvtps_pd(__m128(sc)));
#else
        origin = __builtin_convertvector(o, Lanes);
        Lanes const wide = __builtin_convertvector(sc, Lanes);
#endif
        unit = wide * Broadcast(kUnit);
        Lanes const lanes =
            Broadcast(0.51) * unit + Broadcast(1e-15) * (Lanes{std::fabs(origin[0]), std::fabs(origin[1]),
                                                               std::fabs(origin[2]), std::fabs(origin[3])} +
                                                         Broadcast(256.0) * wide);
        slack = std::max({lanes[0], lanes[1], lanes[2]});
    }
    // The corner whose steps begin at three; reads a fourth step.
    Lanes At(uint16_t const* three) const
    {
#if defined(__AVX2__)
        Lanes const steps = Lanes(
            _mm256_cvtepi32_pd(_mm_cvtepu16_epi32(_mm_loadl_epi64(reinterpret_cast<__m128i const*>(three)))));
#else
        uint16_t __attribute__((vector_size(8))) words;
        std::memcpy(&words, three, sizeof words);
        Lanes const steps = __builtin_convertvector(words, Lanes);
#endif
        return origin + steps * unit;
    }

    static constexpr double kUnit = 1.0 / vxBIH::WideLeaf::kCornerStepsAStep;
};

// The record's frame round its lanes' boxes, and their steps in it, each holding its box.
template <int kLanes>
void QuantizeLanes(float* qOrigin, float* qScale, uint8_t (*qSteps)[kLanes], QuadLanes<kLanes> const& lanes)
{
    for (int k = 0; k < 3; ++k)
    {
        double lo = std::numeric_limits<double>::infinity();
        double hi = -lo;
        for (int lane = 0; lane < kLanes; ++lane)
            if (lanes.present >> lane & 1)
            {
                lo = std::min(lo, lanes.lo[lane][k]);
                hi = std::max(hi, lanes.hi[lane][k]);
            }
        float origin = float(lo);
        if (double(origin) > lo)
            origin = std::nextafter(origin, -std::numeric_limits<float>::infinity());
        float scale = float((hi - double(origin)) / 255.0);
        while (double(origin) + 255.0 * double(scale) < hi)
            scale = std::nextafter(scale, std::numeric_limits<float>::infinity());
        qOrigin[k] = origin;
        qScale[k] = scale;
        for (int lane = 0; lane < kLanes; ++lane)
        {
            if (!(lanes.present >> lane & 1))
            {
                qSteps[k][lane] = 255;
                qSteps[k + 3][lane] = 0;
                continue;
            }
            StepsOnAxis(origin, scale, lanes.lo[lane][k], lanes.hi[lane][k], qSteps[k][lane],
                        qSteps[k + 3][lane]);
        }
    }
}
} // namespace

template <class Wide> int vxBIH::WideShift(Wide const& wide) const
{
    // A walk comes to a record about as often as a line meets its node's box, so the records' boxes'
    // areas, summed, stand for what the walks pay; each shift puts records on other binary levels.
    double area[kWideLevels] = {};
    std::vector<std::pair<int32_t, int>> todo{{0, 0}};
    while (!todo.empty())
    {
        auto const [c, d] = todo.back();
        todo.pop_back();
        FlatNode const& n = flat[std::size_t(c)];
        if (n.IsLeaf())
            continue;
        float const* const b = wide[std::size_t(c)].box;
        double const x = double(b[4]) - double(b[0]);
        double const y = double(b[5]) - double(b[1]);
        double const z = double(b[6]) - double(b[2]);
        if (d > 0)
            area[(kWideLevels - d % kWideLevels) % kWideLevels] += x * y + y * z + z * x;
        todo.emplace_back(n.Children(), d + 1);
        todo.emplace_back(n.Children() + 1, d + 1);
    }
    return int(std::min_element(area, area + kWideLevels) - area);
}

template <class Wide> void vxBIH::BuildQuads(Wide const& wide, vxAcceleratorClient const& client)
{
    itemCorners = false;
    quads.clear();
    quads.shrink_to_fit();
    quadPlanes.clear();
    quadPlanes.shrink_to_fit();
    wideLines.clear();
    wideLines.shrink_to_fit();
    widePaths.clear();
    widePaths.shrink_to_fit();
    // A hierarchy that stays in a core's cache is walked faster by its binary nodes alone: what the
    // quads save there is memory waits, and the binary walk has few.
    if (flat.empty() || flat[0].IsLeaf() || !finiteFrames || !(fetchAhead || quadsAtAnySize))
        return;
    // An item whose box is turned inside out on some axis says nothing of where it lies: the binary
    // walk tests it or not by quirks of its own box tests, which quads would not follow.
    for (std::size_t k = 0; k < itemBoxes.size(); k += kBoxFloats)
        for (std::size_t a = 0; a < 3; ++a)
            if (!(itemBoxes[k + a] <= itemBoxes[k + a + 4]))
                return;
    double reach = 0.0;
    for (int k = 0; k < 3; ++k)
        reach = std::max({reach, std::fabs(double(rootBox[k])), std::fabs(double(rootBox[k + 4]))});
    if (!(reach <= kQuadRange))
        return;
    struct Maker
    {
        vxBIH& bih;
        Wide const& wide;
        vxAcceleratorClient const& client;
        // Far beyond the error of a float test: each segment start lies within the bounds, to a small
        // share of their size, so no value the test forms is off by more than a few float ulps of
        // reach along the segment.
        double pad;
        // The leaves of the wide record being laid out.
        std::vector<unsigned char> leaves = {};
        // Some item's corner lies beyond what its steps can tell.
        bool cornersAstray = false;

        using Lanes4 = QuadLanes<4>;
        void Put(Lanes4& lanes, int lane, float const* box) const { PutLane(lanes, lane, box, pad); }
        void Put(QuadLanes<kWideSlots>& lanes, int lane, float const* box) const
        {
            PutLane(lanes, lane, box, pad);
        }
        // The record's frame round its lanes' boxes, and their steps in it, each holding its box.
        static void Quantize(QuadNode& q, Lanes4 const& lanes)
        {
            QuantizeLanes(q.origin, q.scale, q.steps, lanes);
        }
        void Leaf(int32_t at, int32_t c) { bih.quads[std::size_t(at)] = LeafRecord(c); }
        QuadNode LeafRecord(int32_t c) const
        {
            auto const& w = wide[std::size_t(c)];
            int32_t const count = w.last - w.first + 1;
            QuadNode q{};
            Lanes4 lanes;
            q.leaf.count = count;
            if (count > kInlineItems)
            {
                Put(lanes, 0, w.box);
                q.leaf.item[0] = w.first;
            }
            else
                for (int32_t k = 0; k < count; ++k)
                {
                    Put(lanes, k, &bih.itemBoxes[std::size_t(w.first + k) * kBoxFloats]);
                    q.leaf.item[k] = bih.itemIndex[std::size_t(w.first + k)];
                }
            Quantize(q, lanes);
            return q;
        }
        struct Made
        {
            QuadNode q{};
            QuadPlanes planes{};
            Lanes4 lanes;
            int32_t below[4] = {-1, -1, -1, -1};
            unsigned leafSlots = 0;
        };
        // A quad but for where its children go.
        Made Shape(int32_t binary) const
        {
            Made m;
            QuadNode& q = m.q;
            QuadPlanes& planes = m.planes;
            FlatNode const& n = bih.flat[std::size_t(binary)];
            planes.planes[0][0] = n.planes.leftMax;
            planes.planes[0][1] = n.planes.rightMin;
            planes.axis[0] = n.Axis();
            bool leafChild[2] = {false, false};
            for (int side = 0; side < 2; ++side)
            {
                int32_t const c = n.Children() + side;
                FlatNode const& child = bih.flat[std::size_t(c)];
                if (child.IsLeaf())
                {
                    leafChild[side] = true;
                    Put(m.lanes, 2 * side, wide[std::size_t(c)].box);
                    m.below[2 * side] = c;
                    m.leafSlots |= 1u << (2 * side);
                    continue;
                }
                planes.planes[1 + side][0] = child.planes.leftMax;
                planes.planes[1 + side][1] = child.planes.rightMin;
                planes.axis[1 + side] = child.Axis();
                for (int g = 0; g < 2; ++g)
                {
                    int const slot = 2 * side + g;
                    int32_t const gc = child.Children() + g;
                    Put(m.lanes, slot, wide[std::size_t(gc)].box);
                    m.below[slot] = gc;
                    if (bih.flat[std::size_t(gc)].IsLeaf())
                        m.leafSlots |= 1u << slot;
                }
            }
            Quantize(q, m.lanes);
            m.leafSlots &= m.lanes.present;
            q.inner.kinds = uint8_t(m.lanes.present | m.leafSlots << 4);
            q.inner.shape = uint8_t(planes.axis[0] | planes.axis[1] << 2 | planes.axis[2] << 4 |
                                    int(leafChild[0]) << 6 | int(leafChild[1]) << 7);
            return m;
        }
        int32_t Block(int count)
        {
            int32_t const first = int32_t(bih.quads.size());
            bih.quads.resize(bih.quads.size() + std::size_t(count));
            return first;
        }
        // Level by level, so that the records below the children of any quad lie side by side in
        // the order of those children: a walk asks for them a level ahead of need.
        void Lay()
        {
            std::vector<std::pair<int32_t, int32_t>> level{{0, 0}};
            std::vector<int32_t> quadsLaid;
            int levels = 0;
            while (!level.empty())
            {
                ++levels;
                std::vector<std::pair<int32_t, int32_t>> next;
                for (auto const& [at, binary] : level)
                {
                    Made m = Shape(binary);
                    int32_t const first = Block(__builtin_popcount(m.lanes.present));
                    m.q.inner.first = first;
                    int32_t record = first;
                    for (int slot = 0; slot < 4; ++slot)
                    {
                        if (!(m.lanes.present >> slot & 1))
                            continue;
                        if (m.leafSlots >> slot & 1)
                            Leaf(record, m.below[slot]);
                        else
                            next.emplace_back(record, m.below[slot]);
                        ++record;
                    }
                    m.q.inner.planes = int32_t(bih.quadPlanes.size());
                    bih.quadPlanes.push_back(m.planes);
                    bih.quads[std::size_t(at)] = m.q;
                    quadsLaid.push_back(at);
                }
                level = std::move(next);
            }
            bih.warmQuadLevels = std::min(kWarmQuadLevels, levels / 2);
            for (int32_t at : quadsLaid)
            {
                QuadNode& q = bih.quads[std::size_t(at)];
                q.inner.below = -1;
                int32_t record = q.inner.first;
                int offset = 0;
                for (int slot = 0; slot < 4; ++slot)
                {
                    if (!(q.inner.kinds >> slot & 1))
                        continue;
                    if (!(q.inner.kinds >> (4 + slot) & 1))
                    {
                        QuadNode const& child = bih.quads[std::size_t(record)];
                        if (q.inner.below < 0)
                            q.inner.below = child.inner.first;
                        q.inner.starts |= uint16_t(offset << (4 * slot));
                        offset += __builtin_popcount(child.inner.kinds & 15);
                    }
                    ++record;
                }
                if (q.inner.below < 0)
                    q.inner.below = 0;
            }
        }

        struct WideMade
        {
            WideRecord w{};
            // By binary node: its planes.
            double planes[kWideSlots - 1][2] = {};
            QuadLanes<kWideSlots> lanes;
            int32_t node[kWideSlots] = {};
        };
        // The slots below binary node c, reached at level with the path's bits in prefix.
        void WideSlots(WideMade& m, int32_t c, int level, int prefix) const
        {
            FlatNode const& n = bih.flat[std::size_t(c)];
            if (level == kWideLevels || n.IsLeaf())
            {
                int const slot = prefix << (kWideLevels - level);
                Put(m.lanes, slot, wide[std::size_t(c)].box);
                m.node[slot] = c;
                m.w.levels |= uint32_t(level - 1) << (2 * slot);
                if (m.lanes.present >> slot & 1)
                {
                    if (n.IsLeaf())
                        m.w.leaves |= uint16_t(1u << slot);
                    else
                        m.w.inner |= uint16_t(1u << slot);
                }
                return;
            }
            int const at = (1 << level) - 1 + prefix;
            m.planes[at][0] = n.planes.leftMax;
            m.planes[at][1] = n.planes.rightMin;
            m.w.onAxis[n.Axis()] |= uint16_t(1u << at);
            m.w.axes |= uint32_t(n.Axis()) << (2 * at);
            for (int side = 0; side < 2; ++side)
                WideSlots(m, n.Children() + side, level + 1, 2 * prefix + side);
        }
        // The planes on the path from the record's node to slot.
        static WidePath PathTo(WideMade const& m, int slot)
        {
            WidePath path{};
            int const depth = 1 + int(m.w.levels >> (2 * slot) & 3);
            for (int level = 0; level < depth; ++level)
                path.planes[level] = m.planes[(1 << level) - 1 + (slot >> (kWideLevels - level))]
                                             [slot >> (kWideLevels - 1 - level) & 1];
            return path;
        }
        // The leaf c in slot of the record m, its boxes in the record's frame, after those laid out so far.
        void PutLeaf(int32_t c, WideMade const& m, int slot)
        {
            WideRecord const& w = m.w;
            auto const& leaf = wide[std::size_t(c)];
            int32_t const count = leaf.last - leaf.first + 1;
            Lanes4 lanes;
            WideLeaf out{};
            if (count > kInlineItems)
            {
                Put(lanes, 0, leaf.box);
                out.item[0] = leaf.first;
                out.item[1] = count;
            }
            else
                for (int32_t k = 0; k < count; ++k)
                {
                    Put(lanes, k, &bih.itemBoxes[std::size_t(leaf.first + k) * kBoxFloats]);
                    out.item[k] = bih.itemIndex[std::size_t(leaf.first + k)];
                }
            for (int k = 0; k < 3; ++k)
                for (int lane = 0; lane < 4; ++lane)
                {
                    out.steps[k][lane] = 255;
                    out.steps[k + 3][lane] = 0;
                    if (lanes.present >> lane & 1)
                        StepsOnAxis(w.origin[k], w.scale[k], lanes.lo[lane][k], lanes.hi[lane][k],
                                    out.steps[k][lane], out.steps[k + 3][lane]);
                }
            out.steps[0][3] = count > kInlineItems ? WideLeaf::kRun : uint8_t(count);
            bool const corners = bih.itemCorners;
            // The planes begin on a double's boundary, which can lie past the record's own bytes: the
            // gap is laid out as zeros, not as whatever follows the record on the stack.
            unsigned char bytes[WideLeaf::MostBytes(true) - sizeof(WidePath)] = {};
            static_assert(sizeof(WideLeaf) <= sizeof bytes &&
                          WideLeaf::PlanesAt(kInlineItems, true) <= sizeof bytes &&
                          WideLeaf::PlanesAt(WideLeaf::kRun, true) <= sizeof bytes);
            std::memcpy(bytes, &out, sizeof out);
            if (corners && count <= kInlineItems)
                PutCorners(w, out, reinterpret_cast<uint16_t*>(bytes + 24 + 4 * count));
            leaves.insert(leaves.end(), bytes, bytes + WideLeaf::PlanesAt(out.steps[0][3], corners));
            WidePath const path = PathTo(m, slot);
            unsigned char const* const planes = reinterpret_cast<unsigned char const*>(path.planes);
            leaves.insert(leaves.end(), planes,
                          planes + sizeof(double) * std::size_t(1 + (w.levels >> (2 * slot) & 3)));
        }
        // The corners of the items a leaf names, in steps of the record's frame; where one lies further
        // from its steps than the slack the walk allows, the hierarchy is laid out again without.
        void PutCorners(WideRecord const& w, WideLeaf const& leaf, uint16_t* out)
        {
            CornerFrame const frame(w);
            for (int32_t k = 0; k < leaf.steps[0][3]; ++k)
            {
                vxVector corners[3] = {};
                client.ItemCorners(leaf.item[k], corners);
                for (int c = 0; c < 3; ++c)
                {
                    // A fourth step to read back with the third.
                    uint16_t steps[4] = {};
                    for (int a = 0; a < 3; ++a)
                    {
                        double const q = std::round((corners[c](a) - frame.origin[a]) / frame.unit[a]);
                        steps[a] = uint16_t(q > 0.0 ? std::min(q, 65535.0) : 0.0);
                    }
                    Lanes const at = frame.At(steps);
                    for (int a = 0; a < 3; ++a)
                        if (!(std::fabs(at[a] - corners[c](a)) <= 0.99 * frame.slack))
                            cornersAstray = true;
                    std::copy_n(steps, 3, out);
                    out += 3;
                }
            }
        }
        WideRecord* WideAt(int32_t line) const
        {
            return reinterpret_cast<WideRecord*>(&bih.wideLines[std::size_t(line)]);
        }
        // Level by level as the quads, in lines.
        void LayWide()
        {
            std::vector<std::pair<int32_t, int32_t>> level{{0, 0}};
            std::vector<int32_t> laid;
            bih.wideLines.resize(std::size_t(kWideLines));
            int levels = 0;
            while (!level.empty())
            {
                ++levels;
                std::vector<std::pair<int32_t, int32_t>> next;
                for (auto const& [at, binary] : level)
                {
                    WideMade m;
                    WideSlots(m, binary, at == 0 ? bih.wideShift : 0, 0);
                    QuantizeLanes(m.w.origin, m.w.scale, m.w.steps, m.lanes);
                    leaves.clear();
                    for (int slot = 0; slot < kWideSlots; ++slot)
                        if (m.w.leaves >> slot & 1)
                        {
                            m.w.starts[slot] = uint16_t(leaves.size() / 4);
                            PutLeaf(m.node[slot], m, slot);
                        }
                    int const innerLines = kWideLines * __builtin_popcount(m.w.inner);
                    std::size_t const leafLines = (leaves.size() + 63) / 64;
                    int32_t const first = int32_t(bih.wideLines.size());
                    bih.wideLines.resize(bih.wideLines.size() + std::size_t(innerLines) + leafLines);
                    if (!leaves.empty())
                        std::memcpy(&bih.wideLines[std::size_t(first + innerLines)], leaves.data(),
                                    leaves.size());
                    m.w.first = first;
                    m.w.leafWords = (first + innerLines) * kLineWords;
                    int32_t line = first;
                    for (int slot = 0; slot < kWideSlots; ++slot)
                        if (m.w.inner >> slot & 1)
                        {
                            next.emplace_back(line, m.node[slot]);
                            line += kWideLines;
                        }
                    m.w.planes = int32_t(bih.widePaths.size());
                    for (int slot = 0; slot < kWideSlots; ++slot)
                        if (m.w.inner >> slot & 1)
                            bih.widePaths.push_back(PathTo(m, slot));
                    std::memcpy(WideAt(at), &m.w, sizeof m.w);
                    laid.push_back(at);
                }
                level = std::move(next);
            }
            // A leaf is named by its place in words of the lines. A test of a leaf's boxes reads a
            // whole quad's steps, which may reach into the line after the last.
            if (bih.wideLines.size() >= (std::size_t(1) << 26))
                throw std::length_error("vxBIH: too many wide records");
            bih.wideLines.emplace_back();
            bih.warmWideLevels = std::min(kWarmWideLevels, levels / 2 + 1);
            for (int32_t at : laid)
            {
                WideRecord& w = *WideAt(at);
                w.below = -1;
                int32_t line = w.first;
                for (int slot = 0; slot < kWideSlots; ++slot)
                {
                    if (w.inner >> slot & 1)
                    {
                        WideRecord const& child = *WideAt(line);
                        if (w.below < 0)
                            w.below = child.first;
                        w.starts[slot] = uint16_t(child.first - w.below);
                        line += kWideLines;
                    }
                }
                if (w.below < 0)
                    w.below = 0;
            }
        }
    };
    // Each record stands for a binary node of its own; space reserved is not touched until used.
    Maker maker{*this, wide, client, 4e-6 * reach};
    if (wideRecords)
    {
        itemCorners = client.HasCorners();
        // A wide record stands for at least one binary node, and a leaf, in fewer lines, for one.
        wideLines.reserve(std::size_t(kWideLines) * flat.size());
        widePaths.reserve(flat.size());
        wideShift = shiftForTests >= 0 ? shiftForTests : WideShift(wide);
        maker.LayWide();
        if (maker.cornersAstray)
        {
            itemCorners = false;
            wideLines.clear();
            widePaths.clear();
            maker.LayWide();
        }
        return;
    }
    quads.reserve(flat.size());
    quadPlanes.reserve(flat.size());
    quads.resize(1);
    maker.Lay();
}

void vxBIH::Split(Extents const& extents, vxBIHNode& node, int32_t first, int32_t last,
                  vxBoundingBox const& box, int budget)
{
    int const a = node.axis;
    double const s = (box.min(a) + box.max(a)) * 0.5;

    // Both scans stop at a centre equal to s (or NaN), so such items may land on either side; the index
    // bounds keep the scans inside the run whatever the comparisons answer.
    int32_t i = first;
    int32_t j = last;
    for (;;)
    {
        while (i <= j && extents.Centre(itemIndex[i], a) < s)
            ++i;
        while (i <= j && extents.Centre(itemIndex[j], a) > s)
            --j;
        if (i >= j)
            break;
        std::swap(itemIndex[i], itemIndex[j]);
        ++i;
        --j;
    }
    int32_t const split = i;

    vxBoundingBox leftBox = box;
    leftBox.max(a) = s;
    vxBoundingBox rightBox = box;
    rightBox.min(a) = s;

    // Computed before the children are split, which reorders their runs but not their contents. NaN
    // extents are passed over like NaN boxes.
    double leftMax = -kEmptyBound;
    if (split > first)
    {
        leftMax = -std::numeric_limits<double>::infinity();
        for (int32_t k = first; k < split; ++k)
        {
            double const v = extents.Max(itemIndex[k], a);
            if (v > leftMax)
                leftMax = v;
        }
    }
    double rightMin = kEmptyBound;
    if (split <= last)
    {
        rightMin = std::numeric_limits<double>::infinity();
        for (int32_t k = split; k <= last; ++k)
        {
            double const v = extents.Min(itemIndex[k], a);
            if (v < rightMin)
                rightMin = v;
        }
    }

    node.children = std::make_unique<vxBIHNode[]>(2);
    node.leftMax = leftMax;
    node.rightMin = rightMin;
    MakeChild(extents, node.children[0], first, split - 1, leftBox, budget);
    MakeChild(extents, node.children[1], split, last, rightBox, budget);
}

void vxBIH::MakeChild(Extents const& extents, vxBIHNode& child, int32_t first, int32_t last,
                      vxBoundingBox const& box, int budget)
{
    if (last < first)
        return;
    child.first = first;
    child.last = last;
    if (budget >= 2 && last - first + 1 >= 4)
    {
        child.axis = SplitAxis(box);
        Split(extents, child, first, last, box, budget - 1);
    }
}

namespace
{
// A point of the walk, its coordinates indexable by axis.
struct Point
{
    Lanes v;

    // The fourth lane, never read, repeats z: a zero there is built with a move valgrind cannot run.
    static Point Of(vxVector const& p) { return {Lanes{p.x, p.y, p.z, p.z}}; }
    vxVector Vector() const { return vxVector(v[0], v[1], v[2]); }
};

// Where a segment from p0, whose extent along the split axis is d, crosses the plane at bound on that
// axis, moved a little past it: on along the segment for a near child's far plane (past = +1), back
// for a far child's near plane (past = -1). The parameters of both planes of a node share 1 / d.
struct Cut
{
    double p0a;
    double invD;

    Cut(double p0a_, double d) : p0a(p0a_), invD(1.0 / d) {}

    double At(double bound, double past) const
    {
        return (bound - p0a) * invD + past * PlaneMargin(bound, p0a, invD);
    }
};

Point PointAt(Point const& p0, Point const& p1, double t)
{
    return {p0.v + (p1.v - p0.v) * t};
}

// What a node's step leaves behind: its children's boxes, which are the frames the walk reads below
// it, and the segment it was entered with, in case its far child is to be entered later. Everything
// else about that child is read again from the node itself, as a walk comes back to few of them.
struct alignas(32) Slot
{
    double boxes[kFrameDoubles];
    Lanes start;
    Lanes end;
    int32_t node;
    int32_t hitsBefore;
};

// Which child of a node is nearer along the segment, from its extent d along the split axis: moving up
// the axis the left one (0). Along the direction of travel (times -1, exact, for moving down), one
// comparison serves both directions.
struct Heading
{
    int nearSide;
    double ahead;

    // The sign is looked up rather than chosen, which the compiler would turn into a branch.
    explicit Heading(double d) : nearSide(int(!(d > 0.0))), ahead(kAhead[nearSide]) {}

    static constexpr double kAhead[2] = {1.0, -1.0};
};

// Ends a segment from start to end where it crosses the plane at bound on axis, a little past it:
// forward (past = 1) for the near child's end, backward (past = -1) for the far child's start. The
// old end or start stays where the crossing would not move it inwards, or the segment is nearly
// parallel to the plane.
template <bool kForward> struct Crossing
{
    Lanes at;
    // Where the old point is kept, all lanes set.
    Lanes kept;

    Crossing(Lanes const& start, Lanes const& end, int axis, double bound, double ahead)
    {
        double const p0a = start[axis];
        double const p1a = end[axis];
        double const d = p1a - p0a;
        double const t = Cut(p0a, d).At(bound, kForward ? 1.0 : -1.0);
        at = PointAt({start}, {end}, t).v;
        // The crossing's own coordinate as PointAt gives it.
        double const ca = p0a + d * t;
        // Chosen by lanes, not by a branch that could not be foreseen.
        auto const keep =
            (Broadcast(std::fabs(d)) <= Broadcast(kParallel)) |
            (Broadcast(ahead * (kForward ? ca : p0a)) > Broadcast(ahead * (kForward ? p1a : ca)));
        kept = Lanes(keep);
    }

    Lanes Or(Lanes const& old) const
    {
        using Mask = decltype(old < old);
        return Mask(kept) != 0 ? old : at;
    }
};

// What Crossing<kForward>(start, end, ...).Or() of the point that would move gives, for a segment with
// finite ends. A plane at or beyond the end (forward) or the start (backward) leaves the segment as it
// is: the crossing would lie past the plane by the margin, far beyond any rounding of it, and be kept.
// Most planes near the root are such, and each crossing worked out waits on a division and on the
// crossing before it.
template <bool kForward>
Lanes Crossed(Lanes const& start, Lanes const& end, int axis, double bound, double ahead)
{
    Lanes const& old = kForward ? end : start;
    if (ahead * bound >= ahead * end[axis] && kForward)
        return old;
    if (ahead * bound <= ahead * start[axis] && !kForward)
        return old;
    return Crossing<kForward>(start, end, axis, bound, ahead).Or(old);
}

// What Crossing<true> (forward: the end moves) or Crossing<false> (the start moves) does to the
// segment from start to end, chosen without a branch: the same values.
[[gnu::always_inline]] inline void CrossingEither(Lanes& start, Lanes& end, int axis, double bound,
                                                  double ahead, bool forward)
{
    static constexpr double kPast[2] = {-1.0, 1.0};
    double const past = kPast[int(forward)];
    // Its sign bit picks the start in every lane: a mask for the blends below.
    Lanes const back = Broadcast(past);
    double const p0a = start[axis];
    double const p1a = end[axis];
    double const d = p1a - p0a;
    double const t = Cut(p0a, d).At(bound, past);
    Lanes const at = PointAt({start}, {end}, t).v;
    double const ca = p0a + d * t;
    // Forward the crossing must not pass the end, backward the start: one comparison along the
    // direction of travel times past, which only flips signs.
    double const along = ahead * past;
    double const moving = Blend(end, start, back)[axis];
    Lanes const keep = Lanes((Broadcast(std::fabs(d)) <= Broadcast(kParallel)) |
                             (Broadcast(along * ca) > Broadcast(along * moving)));
    Lanes const moved = Blend(at, Blend(end, start, back), keep);
    end = Blend(moved, end, back);
    start = Blend(start, moved, back);
}

// The treelet that the children of a node with link begin, its lines one after the other; for any
// other node the children's line only, which costs less than a branch that cannot be foreseen. Taken
// from the link as read, which the stores of a step cannot be shown to leave alone. Inlined by force:
// as a call, the compiler would take it for one without effects and drop it.
[[gnu::always_inline]] inline void PrefetchBelow(vxBIH::FlatNode const* nodes, int32_t link)
{
    char const* const first = reinterpret_cast<char const*>(nodes + (link >> 3 << 1));
    std::size_t const step = (link & 4) != 0 ? 2 * sizeof(vxBIH::FlatNode) : 0;
    for (std::size_t k = 0; k < std::size_t(kTreeletLines); ++k)
        __builtin_prefetch(first + k * step, 0, 3);
}

#if defined(__AVX2__)
// The first three of four 64-bit lanes, to an array of three.
template <class T> void StoreThree(T* out, __m256i lanes)
{
    static_assert(sizeof(T) == 8, "64-bit lanes");
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(lanes));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 2), _mm256_extracti128_si256(lanes, 1));
}

void StoreThree(double* out, __m256d lanes)
{
    StoreThree(out, _mm256_castpd_si256(lanes));
}
#endif
} // namespace

// One ray's walk through the hierarchy. It can stop after any step to let other rays' walks run while
// the node it needs next is on its way from memory; run without stopping it is the single query.
struct vxBIH::Walker
{
    enum class Status
    {
        Walking,
        Hit,
        Missed
    };

    // Nothing here is set before Begin, which sets what every walk reads, or before the walk's own
    // beginning: a single query builds a walk each time, and the stores would cost it as much as its
    // entry test.
    vxBIH const* bih;
    vxAcceleratorClient const* client;
    vxIntersection* hit;
    vxRenderState* state;
    SegmentProbe probe;
    Point p0;
    Point p1;
    // The box of the node at: a frame in rootFrame or in the stack.
    double const* frame;
    int32_t at;
    int32_t depth;
    int32_t hits;
    // Where a batched walk stands in a leaf: 0 before its items' boxes are tried, 1 while their
    // numbers come in from the index (for a leaf that does not name them), 2 while their data does;
    // admitted names the items to test.
    int32_t leafStage;
    uint32_t admitted;
    // A batched walk: it culls by quads or wide records, as QuadsServe said.
    bool byQuads = false;
    Slot stack[2 * kDepthBudget + 8];
    alignas(32) double rootFrame[kFrameDoubles];
    alignas(32) double resumeFrame[kFrameDoubles];

    // Clips the ray to the hierarchy's bounds; false when nothing is left to walk. Inlined by force:
    // every query starts here, and the call's saves and restores cost more than the code it repeats.
    [[gnu::always_inline]] bool Begin(vxBIH const& owner, vxAcceleratorClient const& c, vxRay const& ray,
                                      vxIntersection& h, vxRenderState* s)
    {
        bih = &owner;
        client = &c;
        hit = &h;
        state = s;
        double t0 = 0;
        double t1 = 0;
        // Most rays that miss the items are turned away by the sphere, which costs less than the box.
        bool sphereDecided = false;
        if (owner.flat.empty() || owner.PassesAllItems(ray.origin, ray.direction, sphereDecided) ||
            !ClipToBox(owner.bounds, ray, t0, t1))
            return false;
        // Slack so that items on the faces of the bounds are not clipped away by rounding. The part
        // that scales with the size of the bounds keeps a flat hierarchy (a floor) from clipping the
        // segment to a single point, on which no item can be hit.
        double const size = owner.boundsSize * std::sqrt(ray.InvLengthSq());
        double slack = 1e-4 * ((t1 - t0) + size);
        if (!std::isfinite(slack))
            slack = 1.0;
        t0 = std::max(t0 - slack, 0.0);
        t1 = std::min(t1 + slack, 1.0);
        // In lanes, each as origin + direction * t; the fourth lanes repeat z, as a Point's do.
        Lanes const origin{ray.origin.x, ray.origin.y, ray.origin.z, ray.origin.z};
        Lanes const direction{ray.direction.x, ray.direction.y, ray.direction.z, ray.direction.z};
        Lanes const start = origin + direction * Broadcast(t0);
        Lanes const end = origin + direction * Broadcast(t1);
        probe.Set(start, end - start);
        // The segment lies on the ray's line, which the sphere has judged unless the ray started too far
        // away: asked again, it could differ only by rounding, within the margin that holds no item.
        // The segment was clipped to the bounds, inside the stored box of all items, so a test of that
        // box would turn nothing away: the walk's first boxes lie within it.
        if (!(owner.rootBox[0] <= owner.rootBox[4]) ||
            (!sphereDecided &&
             owner.PassesAllItems(Point{start}.Vector(), Point{end - start}.Vector(), sphereDecided)))
            return false;
        p0 = {start};
        p1 = {end};
        at = 0;
        depth = 0;
        hits = 0;
        leafStage = 0;
        return true;
    }

    // A walk by the binary nodes starts here, after Begin.
    void BinaryBegin()
    {
        StoreRootFrame();
        frame = rootFrame;
        probe.SetChildLanes();
    }
    // Only a binary walk reads it, and most walks go by float boxes.
    void StoreRootFrame() { StoreFrame(LoadBox(bih->rootBox), rootFrame); }

    // Walks on; with kYield it stops after each step to another node, which it has asked memory for.
    template <bool kYield> Status Run()
    {
        if (!bih->finiteFrames || !probe.Plain())
            return Walk<kYield, false, true>();
        return kYield || bih->fetchAhead ? Walk<kYield, true, true>() : Walk<kYield, true, false>();
    }

    // kPlain: finite frames and a plain segment, as most walks have. kPrefetch: treelets are asked for
    // ahead of need.
    template <bool kYield, bool kPlain, bool kPrefetch> Status Walk()
    {
        FlatNode const* nodes = bih->flat.data();
        bool const exactSides = !kPlain && !bih->finiteFrames;
        Lanes a0 = p0.v;
        Lanes a1 = p1.v;
        double const* box = frame;
        int32_t node = at;
        // Kept here rather than in the walk, where every store to the stack might change them.
        int32_t depth = this->depth;
        int32_t hits = this->hits;
        auto const pause = [&]
        {
            p0 = {a0};
            p1 = {a1};
            frame = box;
            at = node;
            this->depth = depth;
            this->hits = hits;
            return Status::Walking;
        };
        for (;;)
        {
            while (!nodes[node].IsLeaf())
            {
                FlatNode const& n = nodes[node];
                int32_t const link = n.link;
                int const a = link & 3;
                int32_t const children = link >> 3 << 1;
                ChildBoxes const boxes(box, n.boxes, exactSides);
                int const entered = probe.MayMeetChildren<kPlain>(boxes, kSubtreeSlack);
                Slot& slot = stack[depth];
                boxes.Store(slot.boxes);
                double const p0a = a0[a];
                double const p1a = a1[a];
                Heading const heading(p1a - p0a);
                int const nearSide = heading.nearSide;
                int const farSide = nearSide ^ 1;
                double const ahead = heading.ahead;
                double const* const planes = &n.planes.leftMax;
                double const nearBound = planes[nearSide];
                double const farBound = planes[farSide];
                bool const farWanted = (entered >> (2 * farSide) & 1) != 0;
                bool const nearWanted =
                    ((entered >> (2 * nearSide) & 1) != 0) & (ahead * nearBound > ahead * p0a);
                int side;
                if constexpr (kYield)
                {
                    // Walks that take turns foresee which child is entered little better than a coin
                    // toss, so both cases go one way: the near child ends the segment at its far plane,
                    // and its sibling waits if it is wanted at all; a far child entered at once starts
                    // it at its near plane. A walk on its own does better with the branch.
                    int enters = int(nearWanted) | int(farWanted & (ahead * p1a > ahead * farBound));
                    // Seen by the compiler as one value, which it cannot split into a branch per child.
                    asm("" : "+r"(enters));
                    if (enters == 0)
                        goto next;
                    slot.start = a0;
                    slot.end = a1;
                    slot.node = node;
                    slot.hitsBefore = hits;
                    depth += int(nearWanted & farWanted);
                    side = nearSide ^ int(!nearWanted);
                    CrossingEither(a0, a1, a, planes[side], ahead, nearWanted);
                }
                else if (nearWanted)
                {
                    // The far child waits, if it is wanted at all.
                    slot.start = a0;
                    slot.end = a1;
                    slot.node = node;
                    slot.hitsBefore = hits;
                    depth += farWanted ? 1 : 0;
                    if constexpr (kPlain)
                        a1 = Crossed<true>(a0, a1, a, nearBound, ahead);
                    else
                        a1 = Crossing<true>(a0, a1, a, nearBound, ahead).Or(a1);
                    side = nearSide;
                }
                else
                {
                    // The near child is skipped, so the far one sees the whole segment at once.
                    if (!(farWanted & (ahead * p1a > ahead * farBound)))
                        goto next;
                    if constexpr (kPlain)
                        a0 = Crossed<false>(a0, a1, a, farBound, ahead);
                    else
                        a0 = Crossing<false>(a0, a1, a, farBound, ahead).Or(a0);
                    side = farSide;
                }
                node = children + side;
                box = slot.boxes + 2 * side;
                // A treelet comes in all at once, while a batched walk lets other walks run; within
                // one, and for the far child of a pair, the lines are already here.
                if constexpr (kYield)
                {
                    if ((link & 4) != 0)
                    {
                        PrefetchBelow(nodes, link);
                        return pause();
                    }
                }
                else if constexpr (kPrefetch)
                    PrefetchBelow(nodes, link);
            }
            {
                FlatNode const& leaf = nodes[node];
                // The leaf's item numbers are on their way while its items' boxes are tried.
                if (!leaf.NamesItems())
                    __builtin_prefetch(bih->itemIndex.data() + std::max(leaf.run.first, 0), 0, 3);
                LaneBox const leafBox = BoxOfFrame(box);
                vxVector const start(a0[0], a0[1], a0[2]);
                vxVector const end(a1[0], a1[1], a1[2]);
                bool found = false;
                if constexpr (kYield)
                {
                    // The item numbers, then the items' data, come from memory while other walks run.
                    if (leafStage == 0)
                    {
                        admitted = Admitted(leaf, leafBox, start, end);
                        if (admitted == 0)
                            goto next;
                        if (admitted != kAllItems)
                            leafStage = 1;
                        if (admitted != kAllItems && !leaf.NamesItems())
                            return pause();
                    }
                    if (leafStage == 1)
                    {
                        PrefetchAdmitted(leaf, admitted);
                        leafStage = 2;
                        return pause();
                    }
                    leafStage = 0;
                    found = admitted == kAllItems ? Leaf(leaf, leafBox, start, end)
                                                  : TestAdmitted(leaf, admitted, start, end);
                }
                else
                    found = Leaf(leaf, leafBox, start, end);
                if (found)
                {
                    if (vxStopsAtFirstHit(*hit))
                        return Status::Hit;
                    ++hits;
                }
            }

        next:
            // The far child of the innermost node whose near child is done.
            for (;;)
            {
                if (depth == 0)
                    return hits > 0 ? Status::Hit : Status::Missed;
                Slot const& waiting = stack[--depth];
                FlatNode const& parent = nodes[waiting.node];
                int const a = parent.Axis();
                Heading const heading(waiting.end[a] - waiting.start[a]);
                int const farSide = heading.nearSide ^ 1;
                double const farBound = (&parent.planes.leftMax)[farSide];
                Lanes const e = hits > waiting.hitsBefore ? Point::Of(hit->point).v : waiting.end;
                if (heading.ahead * e[a] > heading.ahead * farBound)
                {
                    if constexpr (kPlain)
                        a0 = Crossed<false>(waiting.start, waiting.end, a, farBound, heading.ahead);
                    else
                        a0 = Crossing<false>(waiting.start, waiting.end, a, farBound, heading.ahead)
                                 .Or(waiting.start);
                    a1 = e;
                    box = waiting.boxes + 2 * farSide;
                    node = parent.Children() + farSide;
                    break;
                }
            }
        }
    }

    // Whether the quads can serve this walk: a plain segment whose float tests cannot overflow.
    bool QuadsServe() const
    {
        if ((bih->quads.empty() && bih->wideLines.empty()) || !bih->finiteFrames || !probe.Plain())
            return false;
        using Mask = decltype(Lanes{} < Lanes{});
        Mask const magnitude = ~Mask(Broadcast(-0.0));
        Lanes const d = Lanes(Mask(p1.v - p0.v) & magnitude);
        Lanes const from = Lanes(Mask(p0.v) & magnitude);
        Mask const fits = (d >= Broadcast(1.0 / kQuadRange)) & (d <= Broadcast(kQuadRange)) &
                          (from <= Broadcast(kQuadRange));
        return (fits[0] & fits[1] & fits[2]) != 0;
    }

    using Floats = float __attribute__((vector_size(16)));
    static constexpr int kMaxQuadDepth = kDepthBudget / 2 + 2;
    // A waiting slot of a quad or a wide record: a record or a leaf; the depth of the record naming it
    // and the slot, with (by quads) whether the slot holds a grandchild. By wide records, where the
    // segment enters the slot's box; a leaf's binary depth is read from its record where it is tested.
    struct Waiting
    {
        int32_t ref;
        int32_t at;
        float enter;
    };
    static constexpr int kMaxWideDepth = kDepthBudget / kWideLevels + 2;
    static_assert(kMaxWideDepth <= kMaxQuadDepth, "a wide walk's path fits the quads' records");
    static constexpr int kMostWaiting = std::max(3 * kMaxQuadDepth + 4, (kWideSlots - 1) * kMaxWideDepth + 4);
    // Float rounding of a box test's parameters, far beyond what the padded boxes leave to it.
    static constexpr float kQuadSlack = 1e-6f;
    static_assert(std::is_trivially_destructible_v<vxRay>, "a walk's line is never destroyed");
    struct QuadState
    {
        QuadState() {}

#if defined(__AVX2__) && defined(__FMA__)
        // By axis: the reciprocal of the direction and the start times it, in the four lanes of the
        // sides the segment enters boxes by, negated in the four of those it leaves them by, so that
        // one maximum serves both.
        __m256 inv[3];
        __m256 startInv[3];
        // The rows of a record's steps the segment enters and leaves by, axis by axis.
        __m256i rows;
        // Where a test's maximum starts: the segment's start, then its end at the latest hit, negated.
        __m256 reach;
#else
        Floats inv[3];
        Floats startInv[3];
        // Where in a box's sides the segment enters and leaves it on each axis.
        int nearRow[3];
        int farRow[3];
#endif
        int octant;
        // The walk's whole segment, for the client's screening of items. Made by QuadBegin, not with
        // the walk: a ray made by default costs a single query a dozen stores.
        union
        {
            vxRay line;
        };
        vxVector origin;
        vxVector along;
        double alongSq;
        float tEnd;
        int32_t hits;
        // The planes of the quad (or the line of the wide record) at each depth of the path walked, and
        // the slot taken there.
        int32_t planesAt[kMaxQuadDepth];
        int8_t taken[kMaxQuadDepth];
        Waiting todo[kMostWaiting];
        // For wide records: by axis, the reciprocal and the start times it, the rows of steps the
        // segment enters and leaves by, and all bits set where the segment does not run up the axis.
#if defined(__AVX2__) && defined(__FMA__)
        // In all lanes, read as operands rather than spread again at every record.
        __m256 wideInvLanes[3];
        __m256 wideStartInvLanes[3];
#else
        float wideInv[3];
        float wideStartInv[3];
#endif
        // Where those rows begin in a record's steps: word-sized, so that no visit widens or scales them.
        std::ptrdiff_t nearRowAt[3];
        std::ptrdiff_t farRowAt[3];
        unsigned downAxis[3];
        // By axis, the direction of travel as Heading gives it for the whole segment.
        double ahead[3];
        // Binary levels a record of the walk spans, and those a wide walk counts above the root, where its
        // record's span begins (its depths, and the stack's, are the binary ones plus these).
        int levels;
        int shift;
        // Where a walk that gives way stands: the record next, its depth, the waiting slots and the
        // records that hold; at a leaf whose data is on its way, the items it admits.
        Waiting cur;
        int depth;
        int top;
        int valid;
        unsigned admitted;
        bool atLeaf;
    } qs;
    // In a batch: the walk whose turn follows this one's, and this one's slot.
    Walker* nextTurn = nullptr;
    int32_t turnSlot = 0;

    void SetQuadEnd(float tEnd)
    {
        qs.tEnd = tEnd;
#if defined(__AVX2__) && defined(__FMA__)
        qs.reach =
            _mm256_setr_ps(-kQuadSlack, -kQuadSlack, -kQuadSlack, -kQuadSlack, -tEnd, -tEnd, -tEnd, -tEnd);
#endif
    }

    // The root's segment is stacked at depth rootLevel.
    void QuadBegin(int rootLevel = 0)
    {
        // All three axes at once; the fourth lanes are never stored. The probe's reciprocals are of the
        // same extents: a segment the quads serve is plain, so it has one on every axis.
        Lanes const extent = p1.v - p0.v;
        FloatLanes const inv = __builtin_convertvector(probe.Inverses(), FloatLanes);
        FloatLanes const startInv = __builtin_convertvector(p0.v, FloatLanes) * inv;
        auto const up = extent > Broadcast(0.0);
#if defined(__AVX2__) && defined(__FMA__)
        __m256 const leaving = _mm256_setr_ps(0.0f, 0.0f, 0.0f, 0.0f, -0.0f, -0.0f, -0.0f, -0.0f);
        for (int k = 0; k < 3; ++k)
        {
            __m256i const axis = _mm256_set1_epi32(k);
            __m256 const lanes = _mm256_permutevar8x32_ps(_mm256_castps128_ps256(__m128(inv)), axis);
            __m256 const startLanes =
                _mm256_permutevar8x32_ps(_mm256_castps128_ps256(__m128(startInv)), axis);
            qs.wideInvLanes[k] = lanes;
            qs.wideStartInvLanes[k] = startLanes;
            qs.inv[k] = _mm256_xor_ps(lanes, leaving);
            qs.startInv[k] = _mm256_xor_ps(startLanes, leaving);
        }
        // By axis, all bits set where the reciprocal is below zero, so that the segment enters boxes by
        // their upper sides (rows 3 to 5) and leaves them by the lower ones.
        __m256i const falling =
            _mm256_cvtepi32_epi64(_mm_castps_si128(_mm_cmplt_ps(__m128(inv), _mm_setzero_ps())));
        __m256i const across = _mm256_and_si256(falling, _mm256_set1_epi64x(3 * kWideSlots));
        StoreThree(qs.nearRowAt,
                   _mm256_add_epi64(_mm256_setr_epi64x(0, kWideSlots, 2 * kWideSlots, 0), across));
        StoreThree(
            qs.farRowAt,
            _mm256_sub_epi64(_mm256_setr_epi64x(3 * kWideSlots, 4 * kWideSlots, 5 * kWideSlots, 0), across));
        // Near then far row of each axis; sign extension spread each axis's mask over its pair.
        qs.rows = _mm256_add_epi32(_mm256_setr_epi32(0, 3, 1, 4, 2, 5, 0, 0),
                                   _mm256_and_si256(falling, _mm256_setr_epi32(3, -3, 3, -3, 3, -3, 0, 0)));
        StoreThree(qs.ahead, _mm256_blendv_pd(_mm256_set1_pd(-1.0), _mm256_set1_pd(1.0), __m256d(up)));
        __m128i const down = _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(
            _mm256_xor_si256(__m256i(up), _mm256_set1_epi32(-1)), _mm256_setr_epi32(0, 2, 4, 6, 0, 0, 0, 0)));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(qs.downAxis), down);
        qs.downAxis[2] = unsigned(_mm_extract_epi32(down, 2));
#else
        for (int k = 0; k < 3; ++k)
        {
            float const i = inv[k];
            float const si = startInv[k];
            int const nearRow = i >= 0.0f ? k : k + 3;
            int const farRow = i >= 0.0f ? k + 3 : k;
            qs.wideInv[k] = i;
            qs.wideStartInv[k] = si;
            qs.inv[k] = Floats{i, i, i, i};
            qs.startInv[k] = Floats{si, si, si, si};
            qs.nearRow[k] = nearRow;
            qs.farRow[k] = farRow;
            qs.nearRowAt[k] = std::ptrdiff_t(nearRow) * kWideSlots;
            qs.farRowAt[k] = std::ptrdiff_t(farRow) * kWideSlots;
            qs.downAxis[k] = up[k] != 0 ? 0u : ~0u;
            qs.ahead[k] = up[k] != 0 ? 1.0 : -1.0;
        }
#endif
#if defined(__AVX__)
        qs.octant = ~_mm256_movemask_pd(__m256d(up)) & 7;
#else
        qs.octant = int(!up[0]) | int(!up[1]) << 1 | int(!up[2]) << 2;
#endif
        qs.origin = p0.Vector();
        qs.along = p1.Vector() - qs.origin;
        std::construct_at(&qs.line, qs.origin, p1.Vector(), 0);
        qs.alongSq = qs.along.Dot(qs.along);
        SetQuadEnd(1.0f);
        Slot& rootRecord = stack[rootLevel];
        rootRecord.start = p0.v;
        rootRecord.end = p1.v;
        rootRecord.hitsBefore = 0;
        qs.hits = 0;
        qs.cur = {0, 0, 0.0f};
        qs.depth = 0;
        qs.top = 0;
        qs.valid = 1;
        qs.atLeaf = false;
        qs.levels = 2;
        qs.shift = 0;
    }

    // The walk by wide records starts as by quads.
    void WideBegin()
    {
        int const shift = bih->wideShift;
        QuadBegin(shift);
        qs.levels = kWideLevels;
        qs.shift = shift;
        qs.valid = shift + 1;
    }

    // Which of a wide record's boxes the segment, ended at the latest hit, may meet: a bit each, and in
    // enters where it enters each. The same test as by quads, slot by slot.
    unsigned MeetsWide(WideRecord const& q, float* enters) const
    {
        constexpr int kW = kWideSlots;
#if defined(__AVX2__) && defined(__FMA__)
        static_assert(kW == 16 || kW == 8, "whole groups of eight lanes");
        constexpr int kGroups = kW / 8;
        __m256 enter[kGroups];
        __m256 leave[kGroups];
        for (int g = 0; g < kGroups; ++g)
        {
            enter[g] = _mm256_set1_ps(-kQuadSlack);
            leave[g] = _mm256_set1_ps(qs.tEnd);
        }
        for (int k = 0; k < 3; ++k)
        {
            __m256 const inv = qs.wideInvLanes[k];
            __m256 const base =
                _mm256_fmsub_ps(_mm256_broadcast_ss(&q.origin[k]), inv, qs.wideStartInvLanes[k]);
            __m256 const slope = _mm256_mul_ps(_mm256_broadcast_ss(&q.scale[k]), inv);
            uint8_t const* const nearRow = &q.steps[0][0] + qs.nearRowAt[k];
            uint8_t const* const farRow = &q.steps[0][0] + qs.farRowAt[k];
            for (int g = 0; g < kGroups; ++g)
            {
                __m256 const nearAt = _mm256_cvtepi32_ps(
                    _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<__m128i const*>(nearRow + 8 * g))));
                __m256 const farAt = _mm256_cvtepi32_ps(
                    _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<__m128i const*>(farRow + 8 * g))));
                enter[g] = _mm256_max_ps(_mm256_fmadd_ps(nearAt, slope, base), enter[g]);
                leave[g] = _mm256_min_ps(_mm256_fmadd_ps(farAt, slope, base), leave[g]);
            }
        }
        unsigned bits = 0;
        for (int g = 0; g < kGroups; ++g)
            _mm256_storeu_ps(enters + 8 * g, enter[g]);
        for (int g = 0; g < kGroups; ++g)
            bits |= unsigned(_mm256_movemask_ps(_mm256_cmp_ps(
                        enter[g], _mm256_add_ps(leave[g], _mm256_set1_ps(kQuadSlack)), _CMP_LE_OQ)))
                    << (8 * g);
        return bits;
#else
        unsigned bits = 0;
        for (int slot = 0; slot < kW; ++slot)
        {
            float enter = -kQuadSlack;
            float leave = qs.tEnd;
            for (int k = 0; k < 3; ++k)
            {
                float const inv = qs.wideInv[k];
                float const along = q.scale[k] * inv;
                float const from = std::fma(q.origin[k], inv, -qs.wideStartInv[k]);
                float const a = std::fma(float((&q.steps[0][0])[qs.nearRowAt[k] + slot]), along, from);
                float const b = std::fma(float((&q.steps[0][0])[qs.farRowAt[k] + slot]), along, from);
                enter = a > enter ? a : enter;
                leave = b < leave ? b : leave;
            }
            enters[slot] = enter;
            if (enter <= leave + kQuadSlack)
                bits |= 1u << slot;
        }
        return bits;
#endif
    }

    // The place of a slot in the order the binary walk comes to the slots, given near (bit i: binary
    // node i of the record enters its right child first): the slot's bits, each flipped by the near side
    // of the node on its path at that level.
    static int WidePlace(unsigned near, int slot)
    {
        int flip = 0;
        for (int level = 0; level < kWideLevels; ++level)
            flip |= int(near >> ((1 << level) - 1 + (slot >> (kWideLevels - level))) & 1)
                    << (kWideLevels - 1 - level);
        return slot ^ flip;
    }

    // WidePlace for the slots of one visit: the near sides are spread over all slots at once, four bits
    // of flips a slot.
#ifdef __BMI2__
    struct WideOrder
    {
        static_assert(kWideLevels == 4, "four bits a slot");
        uint64_t flips;

        // Node 0 flips the top bit of every slot, a node of level l bit 3 - l of the slots below it.
        explicit WideOrder(uint64_t near)
            : flips((near & 1) * 0x8888888888888888ull |
                    _pdep_u64(near >> 1 & 3, 0x0000000400000004ull) * 0x11111111ull |
                    _pdep_u64(near >> 3 & 15, 0x0002000200020002ull) * 0x1111ull |
                    _pdep_u64(near >> 7 & 255, 0x0101010101010101ull) * 0x11ull)
        {
        }
        int Place(int slot) const { return slot ^ int(flips >> (4 * slot) & 15); }
    };
#else
    struct WideOrder
    {
        unsigned near;

        explicit WideOrder(unsigned n) : near(n) {}
        int Place(int slot) const { return WidePlace(near, slot); }
    };
#endif

    // As QuadWalk, by wide records. A batched walk that gives way hands its turn straight to the next
    // walk (nextTurn) where that one walks by wide records too, so that a pause costs no return and
    // call; it returns where the next does not, or where the walk whose turn it is ends, leaving turn
    // at that walk.
    template <bool kYield> Status WideWalk(Walker** turn = nullptr)
    {
        constexpr int kW = kWideSlots;
        constexpr int kL = kWideLevels;
        Walker* w = this;
        vxBIH const& owner = *w->bih;
        Line const* const lines = owner.wideLines.data();
        WidePath const* const paths = owner.widePaths.data();
        // Read once: the walk's stores could alias it.
        int const rootLevel = owner.wideShift;
        Waiting cur = w->qs.cur;
        int depth = w->qs.depth;
        int top = w->qs.top;
        int valid = w->qs.valid;
        // Stores where the walk stands and takes up the next walk's; false where that one is to run
        // from the batch.
        auto const giveWay = [&]
        {
            w->Pause(cur, depth, top, valid);
            Walker* const next = w->nextTurn;
            if (!next->byQuads)
                return false;
            w = next;
            *turn = next;
            cur = w->qs.cur;
            depth = w->qs.depth;
            top = w->qs.top;
            valid = w->qs.valid;
            return true;
        };
        auto const recordAt = [&](int32_t line) { return reinterpret_cast<WideRecord const*>(lines + line); };
        // The planes on the path from record q to its slot.
        // The planes on the path from record q to a slot that holds a wide record.
        auto const pathOf = [&](WideRecord const& q, int slot)
        { return paths + q.planes + __builtin_popcount(unsigned(q.inner) & ((1u << slot) - 1)); };
        for (;;)
        {
            if (cur.ref >= 0)
            {
                WideRecord const& q = *recordAt(cur.ref);
                w->qs.planesAt[depth] = cur.ref;
                unsigned const inner = q.inner;
                unsigned const leaves = q.leaves;
                float enterOf[kW];
                unsigned const passed = w->MeetsWide(q, enterOf) & (inner | leaves);
                // By slot, the line of a passing wide record, or the word where a passing leaf begins,
                // complemented, worked out once.
                int32_t refOf[kW];
                // Every passing slot's record comes in while the walk orders the slots. A walk on its
                // own also asks for each passing slot's path, which it replays on coming back to the
                // slot too soon for the line to arrive if asked for only then, and for the first lines
                // below each passing wide record, a level ahead; a batched walk has others to run
                // meanwhile, and asks for the paths at the leaves it tests.
                // A slot's path is at the count of slots before it that hold something.
                WidePath const* const recordPaths = paths + q.planes;
                // A leaf is named by its place in words of the lines, from where the record's leaves
                // begin.
                int32_t const leafWords = q.leafWords;
                for (unsigned p = passed; p != 0; p &= p - 1)
                {
                    int const slot = __builtin_ctz(p);
                    unsigned const before = (1u << slot) - 1;
                    int const innerBefore = __builtin_popcount(inner & before);
                    if ((inner >> slot & 1) != 0)
                    {
                        if constexpr (!kYield)
                            __builtin_prefetch(recordPaths + innerBefore, 0, 3);
                        int32_t const line = q.first + kWideLines * innerBefore;
                        char const* const at = reinterpret_cast<char const*>(lines + line);
                        refOf[slot] = line;
                        for (int k = 0; k < kWideLines; ++k)
                            __builtin_prefetch(at + k * sizeof(Line), 0, 3);
                        if constexpr (!kYield)
                        {
                            char const* const below =
                                reinterpret_cast<char const*>(lines + q.below + q.starts[slot]);
                            for (int k = 0; k < kWideAheadLines; ++k)
                                __builtin_prefetch(below + k * sizeof(Line), 0, 3);
                        }
                    }
                    else
                    {
                        int32_t const word = leafWords + q.starts[slot];
                        refOf[slot] = ~word;
                        // With its path and its items' corners, it may end two lines on.
                        char const* const at = reinterpret_cast<char const*>(lines) + 4 * std::size_t(word);
                        __builtin_prefetch(at, 0, 3);
                        __builtin_prefetch(at + WideLeaf::MostBytes(false) - 1, 0, 3);
                        if (owner.itemCorners)
                            __builtin_prefetch(at + WideLeaf::MostBytes(true) - 1, 0, 3);
                    }
                }
                if (passed != 0)
                {
                    int32_t const depthBits = depth << 8;
                    auto const waitingOf = [&](int slot) {
                        return Waiting{refOf[slot], depthBits | slot, enterOf[slot]};
                    };
                    if ((passed & (passed - 1)) == 0)
                        // Nothing to order, and nothing waits.
                        cur = waitingOf(__builtin_ctz(passed));
                    else
                    {
                        unsigned const near = (q.onAxis[0] & w->qs.downAxis[0]) |
                                              (q.onAxis[1] & w->qs.downAxis[1]) |
                                              (q.onAxis[2] & w->qs.downAxis[2]);
                        unsigned const later = passed & (passed - 1);
                        if ((later & (later - 1)) == 0)
                        {
                            // Two slots, as often: the near side of the node where their paths part
                            // puts them in order, without placing every slot.
                            int const low = __builtin_ctz(passed);
                            int const high = __builtin_ctz(later);
                            int const level = kL - 32 + __builtin_clz(unsigned(low ^ high));
                            bool const highFirst =
                                (near >> ((1 << level) - 1 + (low >> (kL - level))) & 1) != 0;
                            w->qs.todo[top++] = waitingOf(highFirst ? low : high);
                            cur = waitingOf(highFirst ? high : low);
                        }
                        else
                        {
                            WideOrder const order(near);
                            int8_t slotAt[kW];
                            unsigned placed = 0;
                            for (unsigned p = passed; p != 0; p &= p - 1)
                            {
                                int const slot = __builtin_ctz(p);
                                int const place = order.Place(slot);
                                placed |= 1u << place;
                                slotAt[place] = int8_t(slot);
                            }
                            cur = w->Enter(placed, top, [&](int place) { return waitingOf(slotAt[place]); });
                        }
                    }
                    if constexpr (!kYield)
                        if (cur.ref >= 0)
                        {
                            char const* const below =
                                reinterpret_cast<char const*>(lines + q.below + q.starts[cur.at & (kW - 1)]);
                            for (int k = kWideAheadLines; k < kNearestAheadLines; ++k)
                                __builtin_prefetch(below + k * sizeof(Line), 0, 3);
                        }
                    w->qs.taken[depth] = int8_t(cur.at & (kW - 1));
                    valid = std::min(valid, std::max(kL * depth, rootLevel) + 1);
                    ++depth;
                    if constexpr (kYield)
                        if (depth >= owner.warmWideLevels && !giveWay())
                            return Status::Walking;
                    continue;
                }
            }
            else
            {
                WideLeaf const& leaf = *reinterpret_cast<WideLeaf const*>(
                    reinterpret_cast<char const*>(lines) + 4 * std::size_t(~cur.ref));
                int const leafAt = cur.at >> 8;
                bool const resumed = kYield && w->qs.atLeaf;
                w->qs.atLeaf = false;
                // The record that holds the leaf is still the one walked at its depth.
                WideRecord const& holder = *recordAt(w->qs.planesAt[leafAt]);
                unsigned admitted = resumed ? w->qs.admitted : w->LeafAdmits(leaf, holder);
                int const leafSlot = cur.at & (kW - 1);
                int const leafLevels = int(holder.levels >> (2 * leafSlot) & 3);
                if (admitted != 0 && !resumed && owner.itemCorners)
                    admitted = w->ScreenedByCorners(leaf, holder, admitted);
                if (admitted != 0 && !resumed)
                {
                    if constexpr (kYield)
                        for (int k = (valid - 1) / kL; k < leafAt; ++k)
                            __builtin_prefetch(pathOf(*recordAt(w->qs.planesAt[k]), w->qs.taken[k]), 0, 3);
                    w->PrefetchLeafItems(leaf, admitted);
                    if constexpr (kYield)
                    {
                        w->qs.admitted = admitted;
                        w->qs.atLeaf = true;
                        if (!giveWay())
                            return Status::Walking;
                        continue;
                    }
                }
                // Items their corners kept go to their tests unscreened: the client's own screen would
                // seldom rule out more, and a test of an item it rules out misses anyway.
                if (!owner.itemCorners)
                    admitted = w->Screened(leaf.item, leaf.steps[0][3], admitted);
                if (admitted != 0)
                {
                    int const leafDepth = kL * leafAt + 1 + leafLevels;
                    // The replay asks for the depths one after the other.
                    struct
                    {
                        QuadState const& qs;
                        decltype(recordAt) const& recordOf;
                        decltype(pathOf) const& pathTo;
                        // The leaf's own record and path.
                        unsigned leafAt;
                        double const* leafPath;
                        double const* path = nullptr;
                        // The split axes of the path's levels from the one asked for next, lowest first.
                        uint32_t axes = 0;
                        int slot = 0;
                        int level = kL - 1;

                        PathPlane operator()(int d)
                        {
                            static_assert((kL & (kL - 1)) == 0, "levels a record by shifts");
                            // The first depth asked for, or a record's first level.
                            if (level == kL - 1)
                            {
                                unsigned const at = unsigned(d) / kL;
                                level = int(unsigned(d) % kL);
                                slot = qs.taken[at];
                                WideRecord const& q = *recordOf(qs.planesAt[at]);
                                path = at == leafAt ? leafPath : pathTo(q, slot)->planes;
                                axes = PathAxes(q.axes, slot) >> (2 * level);
                            }
                            else
                            {
                                ++level;
                                axes >>= 2;
                            }
                            int const side = slot >> (kL - 1 - level) & 1;
                            return PathPlane{int(axes & 3), side, path[level]};
                        }
                    } path{w->qs, recordAt, pathOf, unsigned(leafAt), leaf.Planes(owner.itemCorners)};
                    int32_t const hitsBefore = w->qs.hits;
                    Status const status = w->ReplayToLeaf(leaf, admitted, leafDepth, valid, path);
                    if (status != Status::Walking)
                        return status;
                    if (w->qs.hits != hitsBefore)
                        top = w->KeepWithinHit(top);
                }
            }
            if (top == 0)
                return w->qs.hits > 0 ? Status::Hit : Status::Missed;
            cur = w->qs.todo[--top];
            int const at = cur.at >> 8;
            int const slot = cur.at & (kW - 1);
            int const before = w->qs.taken[at];
            w->qs.taken[at] = int8_t(slot);
            // The records down to the last binary node the two slots' paths share still hold.
            int const shared = kL - 32 + __builtin_clz(unsigned(slot ^ before));
            valid = std::min(valid, kL * at + 1 + shared);
            depth = at + 1;
        }
    }

    // Which of a record's four boxes the segment, ended at the latest hit, may meet: a bit each.
    unsigned Meets(QuadNode const& q) const
    {
        static_assert(offsetof(QuadNode, steps) + 32 <= sizeof(QuadNode), "the steps load as one");
        return MeetsLanes(&q.steps[0][0], q.origin, q.scale);
    }
    // The same for four boxes given as six rows of four steps of a frame, from which 32 bytes can be read.
    unsigned MeetsLanes(uint8_t const* steps, float const* origin, float const* scale) const
    {
#if defined(__AVX2__) && defined(__FMA__)
        // All six rows of steps, those the segment enters by first on each axis.
        __m256i const rows =
            _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<__m256i const*>(steps)), qs.rows);
        __m128i const xy = _mm256_castsi256_si128(rows);
        __m128i const byAxis[3] = {xy, _mm_unpackhi_epi64(xy, xy), _mm256_extracti128_si256(rows, 1)};
        __m256 reach = qs.reach;
        for (int k = 0; k < 3; ++k)
        {
            __m256 const base = _mm256_fmsub_ps(_mm256_broadcast_ss(&origin[k]), qs.inv[k], qs.startInv[k]);
            __m256 const slope = _mm256_mul_ps(_mm256_broadcast_ss(&scale[k]), qs.inv[k]);
            __m256 const at = _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(byAxis[k]));
            reach = _mm256_max_ps(_mm256_fmadd_ps(at, slope, base), reach);
        }
        __m128 const enter = _mm256_castps256_ps128(reach);
        __m128 const leave = _mm_sub_ps(_mm_set1_ps(kQuadSlack), _mm256_extractf128_ps(reach, 1));
        return unsigned(_mm_movemask_ps(_mm_cmple_ps(enter, leave)));
#else
        float const tEnd = qs.tEnd;
        Floats enter = Floats{-kQuadSlack, -kQuadSlack, -kQuadSlack, -kQuadSlack};
        Floats leave = Floats{tEnd, tEnd, tEnd, tEnd};
        for (int k = 0; k < 3; ++k)
        {
            float const inv = qs.inv[k][0];
            float const along = scale[k] * inv;
            float const from = std::fma(origin[k], inv, -qs.startInv[k][0]);
            using Steps = uint8_t __attribute__((vector_size(4)));
            Steps nearSteps;
            Steps farSteps;
            std::memcpy(&nearSteps, steps + 4 * qs.nearRow[k], sizeof nearSteps);
            std::memcpy(&farSteps, steps + 4 * qs.farRow[k], sizeof farSteps);
            Floats const nearAt = __builtin_convertvector(nearSteps, Floats);
            Floats const farAt = __builtin_convertvector(farSteps, Floats);
            Floats a;
            Floats b;
            for (int lane = 0; lane < 4; ++lane)
            {
                a[lane] = std::fma(nearAt[lane], along, from);
                b[lane] = std::fma(farAt[lane], along, from);
            }
            enter = a > enter ? a : enter;
            leave = b < leave ? b : leave;
        }
        auto const m = enter <= leave + kQuadSlack;
        return unsigned((m[0] != 0 ? 1 : 0) | (m[1] != 0 ? 2 : 0) | (m[2] != 0 ? 4 : 0) |
                        (m[3] != 0 ? 8 : 0));
#endif
    }

    // The side taken below the node at binary depth d on the path walked.
    int SideAt(int d) const
    {
        return qs.taken[d / qs.levels] >> (qs.levels - 1 - d % qs.levels) & 1;
    }

    // The walk by quads. It comes to the leaves in the order the binary walk does (by the signs of the
    // segment's direction), culls by float boxes with the segment ended at the latest hit, and works
    // out a leaf's segment and the binary walk's plane tests from the deepest node whose record still
    // holds. Each record (in stack, by binary depth) holds what the binary walk would have stacked at
    // that node. Should a node's exact segment head the other way along its axis than the whole one,
    // which only rounding on a vanishing extent can make it do, the binary walk takes over at that
    // node: nothing below it has been tried yet. A quad's first passing slot is entered at once, the
    // others wait. With kYield the walk gives way after each step down and once at a leaf whose items
    // it tests, while what it needs next comes in from memory.
    template <bool kYield> Status QuadWalk()
    {
        vxBIH const& owner = *bih;
        QuadNode const* const quads = owner.quads.data();
        QuadPlanes const* const quadPlanes = owner.quadPlanes.data();
        int const octant = qs.octant;
        uint16_t const* const orders = kSlotOrders[octant];
        Waiting cur = qs.cur;
        // The quad depth of cur, for a quad.
        int depth = qs.depth;
        int top = qs.top;
        // Records (by binary depth) that still hold for the path walked.
        int valid = qs.valid;
        auto const pause = [&] { return Pause(cur, depth, top, valid); };
        for (;;)
        {
            if (cur.ref >= 0)
            {
                QuadNode const& q = quads[cur.ref];
                qs.planesAt[depth] = q.inner.planes;
                // A leaf below that the segment may meet needs the planes of every quad on its path, and
                // a walk on its own comes to it too soon after for them to arrive if asked for only
                // there. A batched walk gives way at the leaf, so asks for them there.
                if constexpr (!kYield)
                    __builtin_prefetch(quadPlanes + q.inner.planes, 0, 3);
                unsigned const kinds = q.inner.kinds;
                unsigned const passed = Meets(q) & kinds;
                {
                    // The records below the quads that pass are asked for a level ahead: four lines
                    // from where each one's begin, as many as a quad has children, which costs less
                    // than counting them (lines past a quad's own are its neighbours', or nothing's).
                    std::uintptr_t const below =
                        reinterpret_cast<std::uintptr_t>(quads + q.inner.below) - sizeof(QuadNode);
                    unsigned const starts = q.inner.starts;
                    unsigned quadsPassed = passed & ~(kinds >> 4);
                    while (quadsPassed != 0)
                    {
                        int const slot = __builtin_ctz(quadsPassed);
                        quadsPassed &= quadsPassed - 1;
                        std::uintptr_t const at = below + (starts >> (4 * slot) & 15) * sizeof(QuadNode);
                        for (int k = 1; k <= 4; ++k)
                            __builtin_prefetch(reinterpret_cast<void const*>(at + k * sizeof(QuadNode)), 0,
                                               3);
                    }
                }
                if (passed != 0)
                {
                    unsigned const shaped = orders[q.inner.shape];
                    unsigned const order = shaped & 255;
                    // The passing slots by their place in the order.
                    unsigned placed = kPlacedSlots.placed[order][passed];
                    int32_t const first = q.inner.first;
                    int32_t const depthBits = depth << 3;
                    unsigned const grandchild = shaped >> 8;
                    auto const waitingAt = [&](int k)
                    {
                        int const slot = order >> (2 * k) & 3;
                        int32_t const record = first + __builtin_popcount(kinds & 15 & ((1u << slot) - 1));
                        int32_t const ref = (kinds >> (4 + slot) & 1) != 0 ? ~record : record;
                        return Waiting{ref, depthBits | int32_t(grandchild >> slot & 1) << 2 | slot, 0.0f};
                    };
                    cur = Enter(placed, top, waitingAt);
                    qs.taken[depth] = int8_t(cur.at & 3);
                    valid = std::min(valid, 2 * depth + 1);
                    ++depth;
                    if constexpr (kYield)
                        if (depth >= bih->warmQuadLevels)
                            return pause();
                    continue;
                }
            }
            else
            {
                QuadNode const& leaf = quads[~cur.ref];
                bool const resumed = kYield && qs.atLeaf;
                qs.atLeaf = false;
                unsigned admitted = resumed ? qs.admitted : LeafAdmits(leaf);
                if (admitted != 0 && !resumed)
                {
                    // What the records down to the leaf and its tests need comes in together.
                    if constexpr (kYield)
                        for (int k = (valid - 1) >> 1; k <= (cur.at >> 3); ++k)
                            __builtin_prefetch(quadPlanes + qs.planesAt[k], 0, 3);
                    PrefetchLeafItems(leaf, admitted);
                    if constexpr (kYield)
                        return PauseAtLeaf(admitted, cur, depth, top, valid);
                }
                admitted = Screened(leaf.leaf.item, leaf.leaf.count, admitted);
                if (admitted != 0)
                {
                    // The records down to the leaf, then its own segment.
                    int const leafDepth = 2 * (cur.at >> 3) + 1 + (cur.at >> 2 & 1);
                    Status const status =
                        ReplayToLeaf(leaf, admitted, leafDepth, valid,
                                     [&](int d)
                                     {
                                         int const slot = qs.taken[d >> 1];
                                         bool const lower = (d & 1) != 0;
                                         QuadPlanes const& qp = quadPlanes[qs.planesAt[d >> 1]];
                                         int const which = lower ? 1 + (slot >> 1) : 0;
                                         int const side = lower ? slot & 1 : slot >> 1;
                                         return PathPlane{qp.axis[which], side, qp.planes[which][side]};
                                     });
                    if (status != Status::Walking)
                        return status;
                }
            }
            if (top == 0)
                return qs.hits > 0 ? Status::Hit : Status::Missed;
            cur = qs.todo[--top];
            int const at = cur.at >> 3;
            int const slot = cur.at & 3;
            // Every quad a waiting slot names has had a slot taken.
            int const before = qs.taken[at];
            qs.taken[at] = int8_t(slot);
            valid = std::min(valid, before >> 1 == slot >> 1 ? 2 * at + 2 : 2 * at + 1);
            depth = at + 1;
        }
    }

    // Of the top waiting slots of a wide walk, those whose boxes the segment, ended at the latest hit,
    // still meets, in order: each record's test would drop the others now, as nothing below them can
    // be nearer. Returns how many are kept.
    int KeepWithinHit(int top)
    {
        float const reach = qs.tEnd + kQuadSlack;
        int kept = 0;
        for (int k = 0; k < top; ++k)
            if (qs.todo[k].enter <= reach)
                qs.todo[kept++] = qs.todo[k];
        return kept;
    }

    // Where a walk by float boxes that gives way stands.
    Status Pause(Waiting cur, int depth, int top, int valid)
    {
        qs.cur = cur;
        qs.depth = depth;
        qs.top = top;
        qs.valid = valid;
        return Status::Walking;
    }
    // At a leaf whose data is on its way, with the items it admits.
    Status PauseAtLeaf(unsigned admitted, Waiting cur, int depth, int top, int valid)
    {
        qs.admitted = admitted;
        qs.atLeaf = true;
        return Pause(cur, depth, top, valid);
    }

    // Of the passing slots by place in the order (bit k: the k-th), the first is entered and the others
    // wait, last first; waitingAt(k) names the k-th.
    template <class WaitingAt> Waiting Enter(unsigned placed, int& top, WaitingAt const& waitingAt)
    {
        int const nearest = __builtin_ctz(placed);
        placed &= placed - 1;
        while (placed != 0)
        {
            int const k = 31 - __builtin_clz(placed);
            placed &= ~(1u << k);
            qs.todo[top++] = waitingAt(k);
        }
        return waitingAt(nearest);
    }

    // Which items of a leaf's record the segment may meet, a bit each; all bits where the record keeps
    // only the leaf's box.
    unsigned LeafAdmits(QuadNode const& leaf) const
    {
        int32_t const count = leaf.leaf.count;
        return count > kInlineItems ? (Meets(leaf) & 1) * ~0u : Meets(leaf) & ((1u << count) - 1);
    }

    // The admitted items' data comes in together rather than one test after the other.
    void PrefetchLeafItems(QuadNode const& leaf, unsigned admitted) const
    {
        int32_t const count = leaf.leaf.count;
        if (count <= kInlineItems)
            for (int k = 0; k < count; ++k)
                if (admitted >> k & 1)
                    client->PrefetchItem(leaf.leaf.item[k]);
    }
    void PrefetchLeafItems(WideLeaf const& leaf, unsigned admitted) const
    {
        int const count = leaf.steps[0][3];
        if (count != WideLeaf::kRun)
            for (int k = 0; k < count; ++k)
                if (admitted >> k & 1)
                    client->PrefetchItem(leaf.item[k]);
    }

    // Of the admitted items of a leaf that names count of them (more than kInlineItems: a run, kept
    // whole), those the client does not rule out for the walk's whole segment, which every segment the
    // replay cuts lies on.
    unsigned Screened(int32_t const* named, int32_t count, unsigned admitted) const
    {
        if (count > kInlineItems)
            return admitted;
        for (unsigned left = admitted; left != 0; left &= left - 1)
        {
            int const k = __builtin_ctz(left);
            if (!client->MayMeetItem(named[k], qs.line))
                admitted &= ~(1u << k);
        }
        return admitted;
    }

    // Of the admitted items of a leaf under the wide record frame, those the client does not rule out
    // by their corners for the walk's whole segment; all of a run's.
    unsigned ScreenedByCorners(WideLeaf const& leaf, WideRecord const& frame, unsigned admitted) const
    {
        int const count = leaf.steps[0][3];
        if (count == WideLeaf::kRun)
            return admitted;
        CornerFrame const corners(frame);
        uint16_t const* const steps = leaf.Corners();
        static_assert(kInlineItems <= vxAcceleratorClient::kNearItems, "a leaf's items at once");
        // Each corner is stored as four lanes, the fourth overwritten by the next corner's x, or by
        // nothing that is read.
        vxVector near[3 * kInlineItems + 1];
        for (unsigned left = admitted; left != 0; left &= left - 1)
        {
            // Unsigned, so that no index is widened by sign.
            unsigned const k = unsigned(__builtin_ctz(left));
            for (unsigned c = 0; c < 3; ++c)
            {
                Lanes const p = corners.At(steps + WideLeaf::kCornerSteps * k + 3 * c);
                std::memcpy(&near[3 * k + c], &p, sizeof p);
            }
        }
        return client->MayMeetNearCorners(leaf.item, near, admitted, corners.slack, qs.line);
    }

    // Which items of a leaf under the wide record frame the segment, ended at the latest hit, may meet,
    // a bit each; all bits where the leaf keeps only its own box.
    unsigned LeafAdmits(WideLeaf const& leaf, WideRecord const& frame) const
    {
        int const count = leaf.steps[0][3];
        unsigned const met = MeetsLanes(&leaf.steps[0][0], frame.origin, frame.scale);
        return count == WideLeaf::kRun ? (met & 1) * ~0u : met & ((1u << count) - 1);
    }

    // The split axes of the binary nodes on the path from a wide record's node to slot, two bits a level
    // from the record's own, taken from the record's axes (numbered as in onAxis), so that a replay
    // steps along them by shifts.
    static uint32_t PathAxes(uint32_t axes, int slot)
    {
        constexpr int kL = kWideLevels;
#ifdef __BMI2__
        static constexpr auto kMasks = []
        {
            std::array<uint32_t, kWideSlots> masks{};
            for (int s = 0; s < kWideSlots; ++s)
                for (int level = 0; level < kL; ++level)
                    masks[std::size_t(s)] |= 3u << (2 * ((1 << level) - 1 + (s >> (kL - level))));
            return masks;
        }();
        return _pext_u32(axes, kMasks[std::size_t(slot)]);
#else
        uint32_t path = 0;
        for (int level = 0; level < kL; ++level)
            path |= (axes >> (2 * ((1 << level) - 1 + (slot >> (kL - level)))) & 3) << (2 * level);
        return path;
#endif
    }

    // What a walk by float boxes reads of the binary node at a depth of its path: the split axis, the
    // side taken and the node's plane on that side.
    struct PathPlane
    {
        int axis;
        int side;
        double bound;
    };

    // The binary nodes' exact segments from the deepest record that still holds (valid - 1) down to the
    // leaf at leafDepth, each stored as the binary walk would stack it, then the leaf's admitted items
    // if the segment reaches it. plane(d) names the node at depth d on the path walked. Walking: the
    // walk goes on.
    template <class Leaf, class Plane>
    [[gnu::always_inline]] inline Status ReplayToLeaf(Leaf const& leaf, unsigned admitted, int leafDepth,
                                                      int& valid, Plane&& plane)
    {
        int const octant = qs.octant;
        // Read once: the compiler cannot tell the records' stores from it.
        int32_t const hitsNow = qs.hits;
        int d = valid - 1;
        // The axes the segment does not head the whole one's way along, worked out again only where a
        // step moves it: most steps leave it as it is.
        unsigned against = Against(stack[d].start, stack[d].end, octant);
        // Stepped along with d: an index scaled by the slot's size at every read costs more.
        Slot* at = stack + d;
        for (;;)
        {
            Slot const& r = *at;
            PathPlane const node = plane(d);
            int const a = node.axis;
            // The near side is the whole segment's (what Heading would give it), or the binary walk
            // takes over.
            if ((against >> a & 1) != 0)
                return Resume(d);
            int const nearSide = octant >> a & 1;
            double const p0a = r.start[a];
            double const p1a = r.end[a];
            int const side = node.side;
            double const bound = node.bound;
            double const ahead = qs.ahead[a];
            Lanes start;
            Lanes end;
            bool moved;
            if (side == nearSide)
            {
                if (!(ahead * bound > ahead * p0a))
                    return Status::Walking;
                start = r.start;
                moved = !(ahead * bound >= ahead * p1a);
                end = Crossed<true>(r.start, r.end, a, bound, ahead);
            }
            else
            {
                bool const cut = hitsNow > r.hitsBefore;
                if (!(ahead * (cut ? hit->point(a) : p1a) > ahead * bound))
                    return Status::Walking;
                end = cut ? Point::Of(hit->point).v : r.end;
                moved = cut || !(ahead * bound <= ahead * p0a);
                start = Crossed<false>(r.start, r.end, a, bound, ahead);
            }
            if (moved)
                against = Against(start, end, octant);
            if (++d == leafDepth)
            {
                if (TestLeaf(leaf, admitted, start, end))
                {
                    if (vxStopsAtFirstHit(*hit))
                        return Status::Hit;
                    ++qs.hits;
                    SetQuadEnd(float((hit->point - qs.origin).Dot(qs.along) / qs.alongSq));
                }
                return Status::Walking;
            }
            Slot& next = *++at;
            next.start = start;
            next.end = end;
            next.hitsBefore = hitsNow;
            valid = d + 1;
        }
    }

    // Bit k: the segment's extent along axis k heads the other way than octant has it (its bit k set for
    // not up the axis), as Heading would judge it.
    static unsigned Against(Lanes const& start, Lanes const& end, int octant)
    {
        auto const up = end - start > Broadcast(0.0);
#if defined(__AVX__)
        unsigned const upAxes = unsigned(_mm256_movemask_pd(__m256d(up)));
#else
        unsigned const upAxes = unsigned(up[0] != 0) | unsigned(up[1] != 0) << 1 | unsigned(up[2] != 0) << 2;
#endif
        return (~upAxes ^ unsigned(octant)) & 7u;
    }

    bool TestLeaf(QuadNode const& record, unsigned admitted, Lanes start, Lanes end)
    {
        return TestNamedItems(record.leaf.item, record.leaf.count, admitted, start, end);
    }
    bool TestLeaf(WideLeaf const& leaf, unsigned admitted, Lanes start, Lanes end)
    {
        return TestNamedItems(leaf.item, leaf.Count(), admitted, start, end);
    }
    // A leaf's admitted items in order, each with a fresh ray from start to the nearest hit so far: up
    // to kInlineItems named, or more in a run of the index from the first named.
    bool TestNamedItems(int32_t const* named, int32_t count, unsigned admitted, Lanes start, Lanes end)
    {
        vxRay segment(vxVector(start[0], start[1], start[2]), vxVector(end[0], end[1], end[2]), 0);
        bool found = false;
        int32_t const* const index = bih->itemIndex.data();
        // Tests an item, with a copy of the segment unless it is the last (nothing reads the segment
        // after); true where the walk may stop.
        auto const test = [&](int32_t item, bool later)
        {
            bool met;
            if (later)
            {
                vxRay ray = segment;
                met = client->IntersectItem(item, ray, *hit, state);
            }
            else
                met = client->IntersectItem(item, segment, *hit, state);
            if (!met)
                return false;
            found = true;
            if (vxStopsAtFirstHit(*hit))
                return true;
            // Only a later item's ray needs the shortened segment.
            if (later)
                segment.EndAt(hit->point);
            return false;
        };
        // A leaf that names its items goes by the admitted ones alone, one step each.
        if (count <= kInlineItems)
        {
            for (unsigned left = admitted; left != 0;)
            {
                int const k = __builtin_ctz(left);
                left &= left - 1;
                if (test(named[k], left != 0))
                    return true;
            }
        }
        else
            for (int32_t k = 0; k < count; ++k)
                if (test(index[named[0] + k], k + 1 < count))
                    return true;
        return found;
    }

    // The binary walk goes on from the node of record d as just entered, with the far children of the
    // nodes above it whose near side the path took waiting.
    Status Resume(int d)
    {
        // The binary walk counts depths from the root.
        int const shift = qs.shift;
        if (shift != 0)
            std::memmove(static_cast<void*>(stack), stack + shift, sizeof(Slot) * std::size_t(d - shift + 1));
        d -= shift;
        auto const sideAt = [&](int k) { return SideAt(k + shift); };
        int32_t const hitsSoFar = qs.hits;
        FlatNode const* const nodes = bih->flat.data();
        StoreRootFrame();
        double const* box = rootFrame;
        int32_t node = 0;
        for (int k = 0; k < d; ++k)
        {
            stack[k].node = node;
            ChildBoxes(box, nodes[node].boxes, false).Store(stack[k].boxes);
            box = stack[k].boxes + 2 * sideAt(k);
            node = nodes[node].Children() + sideAt(k);
        }
        if (d == 0)
            frame = rootFrame;
        else
        {
            std::memcpy(resumeFrame, stack[d - 1].boxes, sizeof resumeFrame);
            frame = resumeFrame + 2 * sideAt(d - 1);
        }
        p0 = {stack[d].start};
        p1 = {stack[d].end};
        at = node;
        int waiting = 0;
        for (int k = 0; k < d; ++k)
        {
            Slot const& r = stack[k];
            int const a = nodes[r.node].Axis();
            if (sideAt(k) == Heading(r.end[a] - r.start[a]).nearSide)
            {
                if (waiting != k)
                    stack[waiting] = r;
                ++waiting;
            }
        }
        depth = waiting;
        hits = hitsSoFar;
        probe.SetChildLanes();
        return bih->fetchAhead ? Walk<false, true, true>() : Walk<false, true, false>();
    }

    // Which items of a leaf that keeps their boxes the segment may meet, one bit each; kAllItems for a
    // leaf that does not keep them.
    static constexpr uint32_t kAllItems = ~0u;
    // Out of line: inlined, it grows the binary walk past the size at which the compiler still inlines
    // its steps' box tests there.
    [[gnu::noinline]] uint32_t Admitted(FlatNode const& leaf, LaneBox const& leafFrame, vxVector const& start,
                                        vxVector const& end) const
    {
        int32_t const count = leaf.ItemCount();
        if (count > kInlineItems)
            return kAllItems;
        SegmentProbe const segmentProbe(start, end - start);
        uint32_t mask = 0;
        for (int32_t k = 0; k < count; ++k)
            if (segmentProbe.MayMeet(Dequantize(leafFrame, InlineItemBox(leaf, k)), kItemSlack))
                mask |= 1u << k;
        return mask;
    }

    // Tests the items the box tests admit in order, each with a fresh ray from start to the nearest hit
    // so far.
    template <class Admits>
    bool TestItems(FlatNode const& leaf, Admits const& admits, vxVector const& start, vxVector const& end)
    {
        int32_t const count = leaf.ItemCount();
        int32_t k = 0;
        while (k < count && !admits(k))
            ++k;
        if (k == count)
            return false;
        // Copying the prepared ray gives each item the same fresh ray as building it anew, and a client
        // that changes its ray cannot disturb the next item's test.
        vxRay segment(start, end, 0);
        bool found = false;
        for (; k < count; ++k)
        {
            if (!admits(k))
                continue;
            vxRay ray = segment;
            if (client->IntersectItem(leaf.Item(k, bih->itemIndex.data()), ray, *hit, state))
            {
                // A shadow ray that may stop at any hit is answered: it is blocked.
                if (vxStopsAtFirstHit(*hit))
                    return true;
                found = true;
                if (k + 1 < count)
                    segment.EndAt(hit->point);
            }
        }
        return found;
    }

    bool TestAdmitted(FlatNode const& leaf, uint32_t mask, vxVector const& start, vxVector const& end)
    {
        return TestItems(
            leaf, [&](int32_t k) { return (mask >> k & 1) != 0; }, start, end);
    }

    // The admitted items' data comes in together rather than one test after the other.
    void PrefetchAdmitted(FlatNode const& leaf, uint32_t mask) const
    {
        for (int32_t k = 0; k < kInlineItems; ++k)
            if (mask >> k & 1)
                client->PrefetchItem(leaf.Item(k, bih->itemIndex.data()));
    }

    bool Leaf(FlatNode const& leaf, LaneBox const& leafFrame, vxVector const& start, vxVector const& end)
    {
        uint32_t const mask = Admitted(leaf, leafFrame, start, end);
        if (mask != kAllItems)
        {
            if (mask == 0)
                return false;
            PrefetchAdmitted(leaf, mask);
            return TestAdmitted(leaf, mask, start, end);
        }
        SegmentProbe const segmentProbe(start, end - start);
        float const* const boxes = &bih->itemBoxes[std::size_t(leaf.run.first) * kBoxFloats];
        auto const admits = [&](int32_t k)
        { return segmentProbe.MayMeet(LoadBox(boxes + std::size_t(k) * kBoxFloats), kItemSlack); };
        return TestItems(leaf, admits, start, end);
    }
};

namespace
{
// The client measured t on the last stretch of segment it was given.
void EndRayAtHit(vxRay& ray, vxIntersection& hit)
{
    hit.t = (hit.point - ray.origin).Dot(ray.direction) * ray.InvLengthSq();
    ray.EndAt(hit.point);
}
} // namespace

bool vxBIH::IntersectRay(vxAcceleratorClient const* client, vxRay& ray, vxIntersection& hit,
                         vxRenderState* state) const
{
    if (!client)
        return false;
    Walker walker;
    if (!walker.Begin(*this, *client, ray, hit, state))
        return false;
    Walker::Status status;
    if (!walker.QuadsServe())
    {
        walker.BinaryBegin();
        status = walker.Run<false>();
    }
    else if (!wideLines.empty())
    {
        walker.WideBegin();
        status = walker.WideWalk<false>();
    }
    else
    {
        walker.QuadBegin();
        status = walker.QuadWalk<false>();
    }
    if (status != Walker::Status::Hit)
        return false;
    EndRayAtHit(ray, hit);
    return true;
}

void vxBIH::IntersectRays(vxAcceleratorClient const* client, vxRay* rays, vxIntersection* hits, bool* found,
                          int count, vxRenderState* state) const
{
    // Enough walks in turn that each node asked for has arrived by the time its walk runs again. Since
    // leaves screen their items by their corners, fewer walks wait on items' data, and more walks in
    // turn than this cost more in cache than they save.
    constexpr int kInFlight = 6;
    for (int i = 0; i < count; ++i)
        found[i] = false;
    if (!client || count <= 0)
        return;
    // Walks are large; slots point to them, so that a finished walk is replaced without copying one.
    std::unique_ptr<Walker[]> walkers(new Walker[kInFlight]);
    Walker* walkerAt[kInFlight];
    int rayOf[kInFlight];
    bool const byWide = !wideLines.empty();
    for (int k = 0; k < kInFlight; ++k)
        walkerAt[k] = &walkers[k];
    int active = 0;
    int next = 0;
    // Gives slot the next ray that has something to walk.
    auto start = [&](int slot)
    {
        while (next < count)
        {
            int const i = next++;
            Walker& walker = *walkerAt[slot];
            if (walker.Begin(*this, *client, rays[i], hits[i], state))
            {
                rayOf[slot] = i;
                walker.byQuads = walker.QuadsServe();
                if (!walker.byQuads)
                    walker.BinaryBegin();
                else if (byWide)
                    walker.WideBegin();
                else
                    walker.QuadBegin();
                return true;
            }
        }
        return false;
    };
    while (active < kInFlight && start(active))
        ++active;
    // The walks take turns in the order of their slots.
    auto const link = [&]
    {
        for (int k = 0; k < active; ++k)
        {
            walkerAt[k]->nextTurn = walkerAt[k + 1 < active ? k + 1 : 0];
            walkerAt[k]->turnSlot = k;
        }
    };
    link();
    while (active > 0)
    {
        for (int slot = 0; slot < active;)
        {
            Walker& walker = *walkerAt[slot];
            Walker::Status status;
            if (!walker.byQuads)
                status = walker.Run<true>();
            else if (byWide)
            {
                Walker* turn = &walker;
                status = walker.WideWalk<true>(&turn);
                slot = turn->turnSlot;
            }
            else
                status = walker.QuadWalk<true>();
            if (status == Walker::Status::Walking)
            {
                ++slot;
                continue;
            }
            int const i = rayOf[slot];
            if (status == Walker::Status::Hit)
            {
                found[i] = true;
                EndRayAtHit(rays[i], hits[i]);
            }
            if (!start(slot))
            {
                // The last slot's walk moves into this one.
                --active;
                std::swap(walkerAt[slot], walkerAt[active]);
                rayOf[slot] = rayOf[active];
                link();
            }
        }
    }
}
