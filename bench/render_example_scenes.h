#pragma once

// Scenes built in code and a render loop stepped the way the application steps one, shared by the
// whole-render program and its smoke test so that both render exactly the same thing.

#include "vxlib/core/vxNoise.h"
#include "vxlib/core/vxNoiseTables.h"
#include "vxlib/core/vxRay.h"
#include "vxlib/render/vxRender.h"
#include "vxlib/render/vxRenderState.h"
#include "vxlib/scene/vxImage.h"
#include "vxlib/scene/vxMaterial.h"
#include "vxlib/scene/vxScene.h"
#include "vxlib/scene/vxSceneRecords.h"
#include "vxlib/scene/vxShader.h"
#include "vxlib/scene/vxView.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__AVX2__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <limits>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

namespace vxExample
{
class ConstantShader : public vxSurfaceShader
{
public:
    long Displace(vxRenderState&) override { return 0; }
    uint32_t DisplacementReads() const override { return 0; }
    bool DisplacesNothing() const override { return true; }
    long Shade(vxRenderState& state) override
    {
        state.finalColour = vxFCol(1.0f, 0.5f, 0.0f);
        state.emittedColour = vxFCol(1.0f, 0.5f, 0.0f);
        state.finalOpacity = vxFCol(1.0f, 1.0f, 1.0f);
        return 1;
    }
    bool LeavesOpaque() const override { return true; }
    bool HasDisplacement() override { return false; }
    bool HasShade() override { return true; }
};

// Diffuse only: the colour times the light arriving from the scene's lights.
class LitShader : public vxSurfaceShader
{
public:
    explicit LitShader(vxFCol const& c) : colour(c) {}
    long Displace(vxRenderState&) override { return 0; }
    uint32_t DisplacementReads() const override { return 0; }
    bool DisplacesNothing() const override { return true; }
    long Shade(vxRenderState& state) override
    {
        state.diffuseColour = colour;
        state.finalColour = colour * state.DiffuseIllumination(vxFCol(0.0f, 0.0f, 0.0f));
        state.emittedColour = vxFCol(0.0f, 0.0f, 0.0f);
        state.finalOpacity = vxFCol(1.0f, 1.0f, 1.0f);
        return 1;
    }
    // The lights see the point, its normal and its corners alone.
    uint32_t ShadingReads() const override { return 0; }
    bool LeavesOpaque() const override { return true; }
    bool HasDisplacement() override { return false; }
    bool HasShade() override { return true; }

private:
    vxFCol colour;
};

// Moves a point along the geometric normal by a height of the undisplaced point, so that a point moves
// the same way however often and in whatever order the renderer asks.
class HeightDisplacement : public vxSurfaceShader
{
public:
    long Displace(vxRenderState& state) override
    {
        Move(state, HeightAt(state.positionInGeometry));
        return 1;
    }
    long Shade(vxRenderState&) override { return 0; }
    // Only the undisplaced point and its geometric normal.
    uint32_t DisplacementReads() const override { return 0; }
    bool HasDisplacement() override { return true; }
    bool HasShade() override { return false; }

    virtual double HeightAt(vxVector const& p) const = 0;

protected:
    static void Move(vxRenderState& state, double height)
    {
        state.position += state.normalInGeometry * height;
    }
};

// Octaves of gradient noise.
class NoiseDisplacement : public HeightDisplacement
{
public:
    static constexpr int kOctaveCount = 6;
    struct Octave
    {
        double frequency;
        double amplitude;
        double shift[3];
    };
    // Made once, with the very operations a loop over the octaves would take at every point.
    static constexpr std::array<Octave, kOctaveCount> kOctaves = []
    {
        std::array<Octave, kOctaveCount> octaves{};
        double frequency = 0.18;
        double amplitude = 1.6;
        for (int i = 0; i < kOctaveCount; ++i)
        {
            // Shifted per octave so that the octaves' zeros at integer points do not line up (z down).
            octaves[std::size_t(i)] = {frequency, amplitude, {17.3 * i, 5.1 * i, 9.7 * i}};
            // Not a power of two, for the same reason.
            frequency *= 2.03;
            amplitude *= 0.5;
        }
        return octaves;
    }();

    // The tables are filled here and never emptied, so the height need not ask for them again.
    NoiseDisplacement() { vxNoiseInit(); }
    // The octaves' amplitudes times their noise at p times their frequency plus their shift, summed
    // octave by octave.
    double HeightAt(vxVector const& p) const override { return Height(p); }
    // The same move without asking the height through the table.
    long Displace(vxRenderState& state) final
    {
        Move(state, Height(state.positionInGeometry));
        return 1;
    }

private:
    [[gnu::always_inline]] static inline double Height(vxVector const& p)
    {
#if defined(__AVX2__)
        // The renderer displaces neighbouring points one after another, so each octave's point mostly
        // lies in the lattice cell of the one before: each keeps its last cell's gradients.
        thread_local OctaveCells cells;
        return cells.Height(p);
#else
        // As above, one octave at a time.
        thread_local vxNoise3Cell cells[kOctaveCount];
        double sum = 0.0;
        for (int i = 0; i < kOctaveCount; ++i)
        {
            Octave const& o = kOctaves[std::size_t(i)];
            double const q[3] = {p.x * o.frequency + o.shift[0], p.y * o.frequency + o.shift[1],
                                 p.z * o.frequency - o.shift[2]};
            sum += o.amplitude * cells[i].Ready(q);
        }
        return sum;
#endif
    }

#if defined(__AVX2__)
    // Octaves 0 to 3 side by side in the lanes of one group, each lane the arithmetic of
    // vxNoise3Cell::Ready for its octave; octaves 4 and 5 folded into a second group: lane j takes the
    // four corners of octave 4 + j at its cell's lower z, lane j + 2 the four at the upper z, and the
    // two halves meet in the last blend. Each octave keeps the corner gradients of its last cell.
    // A terrain asks points of one height after another, so what depends on y alone (the offsets, their
    // eases and the corners' y products) is kept until y changes.
    class OctaveCells
    {
        static_assert(kOctaveCount == 6, "four octaves side by side and two folded");
        static constexpr int kGroups = 2;
        static constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
        using Lanes = std::array<double, 4>;
        static constexpr Lanes kUnset = {kNaN, kNaN, kNaN, kNaN};

        struct Group
        {
            // Floors of the octave's coordinates plus 4096, axis by axis; not a number until the first
            // point.
            alignas(32) double origin[3][4] = {{kNaN, kNaN, kNaN, kNaN},
                                               {kNaN, kNaN, kNaN, kNaN},
                                               { kNaN,
                                                 kNaN,
                                                 kNaN,
                                                 kNaN }};
            // Component c of corner k's gradient in lane j: g[c][k][j], corner k's bits 0, 1 and 2 its
            // sides in x, y and z; the folded group's lane j + 2 holds corner k + 4 of lane j's octave.
            alignas(32) double g[3][8][4] = {};
            // Corner k's y offset times g[1][k], for the cells and the y held. Like the y offsets, their
            // eases and the y held, not a number until the first point: a thread's cells then need no
            // set-up, and stay true even for a y of the held bits.
            alignas(32) Lanes yProduct[8] = {kUnset, kUnset, kUnset, kUnset, kUnset, kUnset, kUnset, kUnset};
            // The lanes' offsets in y from their cells, less one, eased and one less eased.
            alignas(32) Lanes ry = kUnset;
            alignas(32) Lanes ry1 = kUnset;
            alignas(32) Lanes sy = kUnset;
            alignas(32) Lanes restY = kUnset;
            // vxNoiseCellByte of the y origins.
            int yByte[4] = {};
        };

        // Each lane's octave's frequency, amplitude and shifts; the z shift is subtracted.
        struct Constants
        {
            alignas(32) double frequency[kGroups][4];
            alignas(32) double amplitude[kGroups][4];
            alignas(32) double shift[3][kGroups][4];
        };
        static constexpr Constants kConstants = []
        {
            Constants c{};
            for (int i = 0; i < kOctaveCount; ++i)
            {
                Octave const& o = kOctaves[std::size_t(i)];
                int const g = i / 4;
                for (int lane = i % 4; lane < 4; lane += 2)
                {
                    c.frequency[g][lane] = o.frequency;
                    c.amplitude[g][lane] = o.amplitude;
                    for (int a = 0; a < 3; ++a)
                        c.shift[a][g][lane] = o.shift[a];
                    if (g == 0)
                        break;
                }
            }
            return c;
        }();

    public:
        [[gnu::always_inline]] inline double Height(vxVector const& p)
        {
            if (std::bit_cast<uint64_t>(p.y) != heldY) [[unlikely]]
                MoveY(p.y);
            __m256d const low = _mm256_mul_pd(_mm256_load_pd(kConstants.amplitude[0]), Blend4(p));
            __m128d const high = _mm_mul_pd(_mm_load_pd(kConstants.amplitude[1]), Blend2(p));
            __m128d const n01 = _mm256_castpd256_pd128(low), n23 = _mm256_extractf128_pd(low, 1);
            // Summed octave by octave, as one at a time would.
            double sum = 0.0 + _mm_cvtsd_f64(n01);
            sum += _mm_cvtsd_f64(_mm_unpackhi_pd(n01, n01));
            sum += _mm_cvtsd_f64(n23);
            sum += _mm_cvtsd_f64(_mm_unpackhi_pd(n23, n23));
            sum += _mm_cvtsd_f64(high);
            sum += _mm_cvtsd_f64(_mm_unpackhi_pd(high, high));
            return sum;
        }

    private:
        // The offsets of a group's lanes at p from the lanes' cells, in x and z.
        struct Offsets
        {
            __m256d x;
            __m256d z;
        };

        // The lanes' y offsets, their eases and the corners' y products at y. The lanes whose cell
        // changes in y are refilled at the next point: their x origin no longer matches any.
        void MoveY(double y)
        {
            heldY = std::bit_cast<uint64_t>(y);
            __m256d const one = _mm256_set1_pd(1.0);
            for (int g = 0; g < kGroups; ++g)
            {
                Group& group = groups[g];
                __m256d const ty = _mm256_add_pd(
                    _mm256_add_pd(_mm256_mul_pd(_mm256_set1_pd(y), _mm256_load_pd(kConstants.frequency[g])),
                                  _mm256_load_pd(kConstants.shift[1][g])),
                    _mm256_set1_pd(4096.0));
                __m256d const cy = _mm256_floor_pd(ty);
                unsigned const moved = unsigned(
                    _mm256_movemask_pd(_mm256_cmp_pd(cy, _mm256_load_pd(group.origin[1]), _CMP_NEQ_UQ)));
                _mm256_store_pd(group.origin[1], cy);
                for (int j = 0; j < 4; ++j)
                    group.yByte[j] = vxNoiseCellByte(group.origin[1][j]);
                for (int j = 0; j < 4; ++j)
                    if ((moved >> j) & 1u)
                        group.origin[0][j] = kNaN;
                __m256d const r = _mm256_sub_pd(ty, cy);
                __m256d const s = Ease(r);
                _mm256_store_pd(group.ry.data(), r);
                _mm256_store_pd(group.ry1.data(), _mm256_sub_pd(r, one));
                _mm256_store_pd(group.sy.data(), s);
                _mm256_store_pd(group.restY.data(), _mm256_sub_pd(one, s));
                TakeYProducts(group, g == 0 ? 8 : 4);
            }
        }

        // yProduct of the group's first corners, from the gradients and the y offsets held.
        static void TakeYProducts(Group& group, int corners)
        {
            __m256d const ry = _mm256_load_pd(group.ry.data()), ry1 = _mm256_load_pd(group.ry1.data());
            for (int k = 0; k < corners; ++k)
                _mm256_store_pd(group.yProduct[k].data(),
                                _mm256_mul_pd(k & 2 ? ry1 : ry, _mm256_load_pd(group.g[1][k])));
        }

        // The offsets of p in the cells of group g's lanes; the cells of the octaves that left them are
        // refilled.
        [[gnu::always_inline]] inline Offsets Locate(int g, vxVector const& p)
        {
            Group& group = groups[g];
            __m256d const f = _mm256_load_pd(kConstants.frequency[g]);
            __m256d const offset = _mm256_set1_pd(4096.0);
            __m256d const tx = _mm256_add_pd(
                _mm256_add_pd(_mm256_mul_pd(_mm256_set1_pd(p.x), f), _mm256_load_pd(kConstants.shift[0][g])),
                offset);
            __m256d const tz = _mm256_add_pd(
                _mm256_sub_pd(_mm256_mul_pd(_mm256_set1_pd(p.z), f), _mm256_load_pd(kConstants.shift[2][g])),
                offset);
            __m256d const cx = _mm256_floor_pd(tx), cz = _mm256_floor_pd(tz);
            // The y origins are those of the y held.
            __m256d const same =
                _mm256_and_pd(_mm256_cmp_pd(cx, _mm256_load_pd(group.origin[0]), _CMP_EQ_OQ),
                              _mm256_cmp_pd(cz, _mm256_load_pd(group.origin[2]), _CMP_EQ_OQ));
            // The folded group's upper lanes move with its lower ones.
            unsigned const missed = ~unsigned(_mm256_movemask_pd(same)) & (g == 0 ? 0xfu : 0x3u);
            if (missed != 0)
            {
                _mm256_store_pd(group.origin[0], cx);
                _mm256_store_pd(group.origin[2], cz);
                Refill(group, missed, g == 1, cx, cz);
                TakeYProducts(group, g == 0 ? 8 : 4);
            }
            return {_mm256_sub_pd(tx, cx), _mm256_sub_pd(tz, cz)};
        }

        // The gradients of the cells at the missed lanes' origins.
        static void Refill(Group& group, unsigned missed, bool folded, __m256d cx, __m256d cz)
        {
            // The x and z bytes in lanes: the 32-bit conversion gives INT_MIN for a cell beyond an int and
            // for NaN, and any other cell's low byte is that of vxNoiseCellByte. INT_MIN is the one int
            // whose magnitude is negative: lanes of it go the plain way, which finds the same byte for a
            // cell of INT_MIN itself. The bytes are masked as they are read.
            alignas(16) int bytes[2][4];
            __m128i const ix = _mm256_cvttpd_epi32(cx), iz = _mm256_cvttpd_epi32(cz);
            __m128i const lost = _mm_or_si128(_mm_abs_epi32(ix), _mm_abs_epi32(iz));
            if (_mm_movemask_ps(_mm_castsi128_ps(lost)) == 0) [[likely]]
            {
                _mm_store_si128(reinterpret_cast<__m128i*>(bytes[0]), ix);
                _mm_store_si128(reinterpret_cast<__m128i*>(bytes[1]), iz);
            }
            else
                for (int j = 0; j < 4; ++j)
                {
                    bytes[0][j] = vxNoiseCellByte(group.origin[0][j]);
                    bytes[1][j] = vxNoiseCellByte(group.origin[2][j]);
                }
            for (; missed != 0; missed &= missed - 1)
            {
                int const j = std::countr_zero(missed);
                double const* corner[8];
                vxNoiseCornerRows3(bytes[0][j] & 255, group.yByte[j], bytes[1][j] & 255, corner);
                // Each row in one load, its three components stored to their lane.
                for (int k = 0; k < 8; ++k)
                {
                    int const slot = folded ? k % 4 : k;
                    int const lane = folded ? j + 2 * (k / 4) : j;
                    __m256d const row = _mm256_load_pd(corner[k]);
                    __m128d const xy = _mm256_castpd256_pd128(row);
                    _mm_storel_pd(&group.g[0][slot][lane], xy);
                    _mm_storeh_pd(&group.g[1][slot][lane], xy);
                    _mm_storel_pd(&group.g[2][slot][lane], _mm256_extractf128_pd(row, 1));
                }
            }
        }

        [[gnu::always_inline]] static inline __m256d Ease(__m256d r)
        {
            return _mm256_mul_pd(_mm256_mul_pd(r, r),
                                 _mm256_sub_pd(_mm256_set1_pd(3.0), _mm256_mul_pd(_mm256_set1_pd(2.0), r)));
        }

        [[gnu::always_inline]] static inline __m256d Lerp(__m256d rest, __m256d w, __m256d a, __m256d b)
        {
            return _mm256_add_pd(_mm256_mul_pd(a, rest), _mm256_mul_pd(b, w));
        }

        // Corner k's gradient at the offsets, its y product as held.
        [[gnu::always_inline]] static inline __m256d At(Group const& group, int k, __m256d rx, __m256d rz)
        {
            __m256d const xy = _mm256_add_pd(_mm256_mul_pd(rx, _mm256_load_pd(group.g[0][k])),
                                             _mm256_load_pd(group.yProduct[k].data()));
            return _mm256_add_pd(xy, _mm256_mul_pd(rz, _mm256_load_pd(group.g[2][k])));
        }

        // vxNoise3Blend of each lane's offsets from its cell, in that form's order of operations.
        [[gnu::always_inline]] inline __m256d Blend4(vxVector const& p)
        {
            Group const& group = groups[0];
            Offsets const r = Locate(0, p);
            __m256d const one = _mm256_set1_pd(1.0);
            __m256d const rx1 = _mm256_sub_pd(r.x, one), rz1 = _mm256_sub_pd(r.z, one);
            __m256d const sx = Ease(r.x), sz = Ease(r.z);
            __m256d const sy = _mm256_load_pd(group.sy.data()), restY = _mm256_load_pd(group.restY.data());
            __m256d const restX = _mm256_sub_pd(one, sx), restZ = _mm256_sub_pd(one, sz);
            __m256d a = Lerp(restX, sx, At(group, 0, r.x, r.z), At(group, 1, rx1, r.z));
            __m256d b = Lerp(restX, sx, At(group, 2, r.x, r.z), At(group, 3, rx1, r.z));
            __m256d const near = Lerp(restY, sy, a, b);
            a = Lerp(restX, sx, At(group, 4, r.x, rz1), At(group, 5, rx1, rz1));
            b = Lerp(restX, sx, At(group, 6, r.x, rz1), At(group, 7, rx1, rz1));
            __m256d const far = Lerp(restY, sy, a, b);
            return Lerp(restZ, sz, near, far);
        }

        // The same for the folded group: the lower half's corners blend in lanes 0 and 1, the upper
        // half's in lanes 2 and 3, with the very operations of the unfolded form.
        [[gnu::always_inline]] inline __m128d Blend2(vxVector const& p)
        {
            Group const& group = groups[1];
            Offsets const r = Locate(1, p);
            __m256d const one = _mm256_set1_pd(1.0);
            __m256d const rx1 = _mm256_sub_pd(r.x, one);
            // The lower half at the offset, the upper one at the offset less one.
            __m256d const rz = _mm256_sub_pd(r.z, _mm256_setr_pd(0.0, 0.0, 1.0, 1.0));
            __m256d const sx = Ease(r.x), sz = Ease(r.z);
            __m256d const sy = _mm256_load_pd(group.sy.data()), restY = _mm256_load_pd(group.restY.data());
            __m256d const restX = _mm256_sub_pd(one, sx), restZ = _mm256_sub_pd(one, sz);
            __m256d const a = Lerp(restX, sx, At(group, 0, r.x, rz), At(group, 1, rx1, rz));
            __m256d const b = Lerp(restX, sx, At(group, 2, r.x, rz), At(group, 3, rx1, rz));
            __m256d const halves = Lerp(restY, sy, a, b);
            __m128d const near = _mm256_castpd256_pd128(halves), far = _mm256_extractf128_pd(halves, 1);
            return _mm_add_pd(_mm_mul_pd(near, _mm256_castpd256_pd128(restZ)),
                              _mm_mul_pd(far, _mm256_castpd256_pd128(sz)));
        }

        Group groups[kGroups];
        // The bits of the y the groups' y offsets are of.
        uint64_t heldY = std::bit_cast<uint64_t>(kNaN);
    };
#endif
};

// Where a displacement shader moves the point (x, 0, z) of an upward-facing plane; a bare render
// state is enough for shaders that only read the point and its normal.
inline vxVector DisplacedPoint(vxShader& displacement, double x, double z)
{
    vxRenderState state(nullptr);
    vxVector const p(x, 0.0, z);
    vxVector const up(0.0, 1.0, 0.0);
    state.position = state.positionInGeometry = state.positionInTexture = p;
    state.normal = state.normalInGeometry = state.normalInTexture = state.smoothNormal = up;
    displacement.Displace(state);
    return state.position;
}

// Where the example terrain and what lights it lie, for the scene below and for the side-by-side
// benchmark, which describes the same terrain to another renderer.
struct TerrainLayout
{
    // The plane: its corner and its two edges, along x and along z.
    static constexpr double kX0 = -20.0, kZ0 = -10.0, kSizeX = 40.0, kSizeZ = 36.0;
    // The ball rests where the terrain is at (kBallX, kBallZ), its centre kBallLift radii above it.
    static constexpr double kBallX = 0.0, kBallZ = -3.7, kBallRadius = 1.0, kBallLift = 0.85;
    // Looked down on at 35 degrees with a lens a unit wide at a unit's distance.
    static constexpr double kCameraX = 0.0, kCameraY = 5.0, kCameraZ = -10.0, kPitchDegrees = -35.0;
    static constexpr double kZoom = 1.0;
    // Towards the lights.
    static vxVector SunDirection() { return vxVector(-0.4, 1.0, -0.3); }
    static vxVector FillDirection() { return vxVector(0.8, 0.4, -0.3); }
    static vxFCol SunColour() { return vxFCol(1.0f, 0.95f, 0.85f); }
    static vxFCol FillColour() { return vxFCol(0.15f, 0.2f, 0.3f); }
    static vxFCol GroundColour() { return vxFCol(0.55f, 0.6f, 0.45f); }
    static vxFCol BallColour() { return vxFCol(0.9f, 0.35f, 0.2f); }
};

struct Settings
{
    int width = 640;
    int height = 480;
    int antiAliasing = 1;
    bool rayTrace = true;
    // "GI_relative_detail": above 0 a global-illumination pre pass runs at that many tenths of the
    // detail, and the lit scene gets a sky light for it to gather.
    int prePass = 0;
    // Alpha rendered beside the colour, as the application's extra outputs ask.
    bool alpha = false;
};

// A whole number of text from low to high.
inline bool ParseInt(char const* text, int low, int high, int& value)
{
    char* end = nullptr;
    long const v = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || v < low || v > high)
        return false;
    value = int(v);
    return true;
}

// The same for an option's value; a bad one leaves a message naming the option and its limits.
inline bool ParseIntOption(std::string const& option, char const* text, int low, int high, int& value,
                           std::string& problem)
{
    if (ParseInt(text, low, high, value))
        return true;
    problem = option + " takes a whole number from " + std::to_string(low) + " to " + std::to_string(high) +
              ", not \"" + text + "\"";
    return false;
}

// Why an image cannot be written to path, or nothing when it can. Checked before a render, so that a
// mistyped folder is reported at once rather than after the render; nothing is written here.
inline std::string OutputProblem(std::string const& path)
{
    if (path.empty() || path.back() == '/')
        return "\"" + path + "\" names no file";
    std::size_t const slash = path.rfind('/');
    std::string const folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    struct stat info
    {
    };
    if (stat(folder.c_str(), &info) != 0)
        return "the folder " + folder + " does not exist";
    if (!S_ISDIR(info.st_mode))
        return folder + " is not a folder";
    if (access(folder.c_str(), W_OK) != 0)
        return "the folder " + folder + " cannot be written to";
    if (stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
        return path + " is a folder";
    return {};
}

// The plug-in folder of the build this program belongs to: plugins/ beside bin/.
inline std::string DefaultPluginFolder(char const* argv0)
{
    std::string self(4096, '\0');
    ssize_t const n = readlink("/proc/self/exe", self.data(), self.size() - 1);
    self = n > 0 ? self.substr(0, std::size_t(n)) : std::string(argv0);
    std::size_t const slash = self.rfind('/');
    std::string const bin = slash == std::string::npos ? std::string(".") : self.substr(0, slash);
    return bin + "/../plugins/";
}

inline bool IsSceneName(std::string const& name)
{
    return name == "sphere" || name == "lit" || name == "terrain" || name == "surfaces";
}

// The scene and everything it points at, kept alive for the render.
class Scene
{
public:
    // "sphere", "lit" or "terrain"; the terrain is displaced by the given shader, else by the
    // program's own noise.
    bool Build(std::string const& name, Settings const& s, vxShader* terrainDisplacement = nullptr)
    {
        scene.Init();
        bool ok = false;
        if (name == "sphere")
            ok = BuildSphere(s);
        else if (name == "lit")
            ok = BuildLit(s);
        else if (name == "terrain")
            ok = BuildTerrain(s, terrainDisplacement ? *terrainDisplacement : noise);
        else if (name == "plane" && terrainDisplacement)
            ok = BuildDisplacedPlane(s, *terrainDisplacement);
        else if (name == "surfaces" && terrainSurface && waterSurface && imagedSurface)
            ok = BuildSurfaces(s);
        scene.PrepForRender();
        return ok;
    }

    vxScene scene;
    vxView view;
    // The surfaces of the "surfaces" scene: the terrain's, a water plane's and an image-mapped plane's.
    vxShader* terrainSurface = nullptr;
    vxShader* waterSurface = nullptr;
    vxShader* imagedSurface = nullptr;
    // Where ray-traced pieces subdivide to full detail (0 nowhere, 2 the whole image) and how far
    // beyond it, as a share of its size. Shadows of displaced terrain need the detail of what they
    // fall on.
    int rayDetailRegion = 0;
    float rayDetailPadding = 0.0f;
    bool backFaceCulling = false;

private:
    // A group whose triangles the ray tracer either subdivides and displaces or takes as they are.
    bool BeginGroup(bool subdivides)
    {
        int const group = scene.BeginGroup();
        if (group == 0)
            return false;
        scene.GetPGroup(group)->Scene()->SetAllowsTriSubdivision(subdivides);
        return true;
    }

    bool BuildSphere(Settings const& s)
    {
        if (!BeginGroup(false))
            return false;
        uint32_t const m = scene.AddMaterial(vxMaterial(nullptr, &constant, nullptr, 0.0f));
        bool const ok = scene.AddPolySphere(vxVector(0.0, 0.0, 0.0), 3.0, 64, 32, m) == 1;
        scene.EndGroup();
        view.Init(vxVector(0.0, 0.0, -10.0), 0.0, 0.0, 0.0, s.width, s.height, 0.5, 0.5,
                  vxProjectionPerspective);
        return ok;
    }

    void AddSun(vxVector const& direction)
    {
        vxLight sun;
        sun.SetCol(TerrainLayout::SunColour());
        sun.SetDir(direction);
        scene.AddLight(sun);
    }

    void AddLights(vxVector const& sunDirection)
    {
        AddSun(sunDirection);
        vxLight fill;
        fill.SetCol(TerrainLayout::FillColour());
        fill.SetDir(TerrainLayout::FillDirection());
        fill.SetDoShadows(0);
        scene.AddLight(fill);
    }

    bool BuildLit(Settings const& s)
    {
        if (!BeginGroup(false))
            return false;
        uint32_t const g = scene.AddMaterial(vxMaterial(nullptr, &ground, nullptr, 0.0f));
        uint32_t const b = scene.AddMaterial(vxMaterial(nullptr, &ball, nullptr, 0.0f));
        bool const ok = scene.AddPolyPlane(vxVector(-30.0, -1.5, -20.0), vxVector(60.0, 0.0, 0.0),
                                           vxVector(0.0, 0.0, 60.0), g) == 1 &&
                        scene.AddPolySphere(vxVector(0.0, 0.0, 0.0), 1.5, 96, 48, b) == 1;
        scene.EndGroup();
        AddLights(vxVector(-0.5, 1.0, -0.7));
        if (s.prePass > 0)
        {
            vxLight sky;
            sky.SetCol(vxFCol(0.3f, 0.35f, 0.45f));
            sky.SetDir(vxVector(0.2, 1.0, -0.3));
            sky.SetIsEnviroLight(1);
            scene.AddLight(sky);
        }
        view.Init(vxVector(0.0, 0.0, -8.0), 0.0, 0.0, 0.0, s.width, s.height, 0.5, 0.5,
                  vxProjectionPerspective);
        return ok;
    }

    // Looked down on at 35 degrees with a narrow lens, the plane fills the frame even where the
    // terrain dips, so that no bucket is empty sky.
    bool BuildTerrain(Settings const& s, vxShader& displacement)
    {
        bool ok = AddTerrainPlane(displacement);

        // Resting on the terrain, sunk a little so that no gap shows under it.
        using L = TerrainLayout;
        double const radius = L::kBallRadius;
        // In the middle of the frame, where four buckets share its cost.
        vxVector const foot = DisplacedPoint(displacement, L::kBallX, L::kBallZ);
        if (!BeginGroup(false))
            return false;
        uint32_t const b = scene.AddMaterial(vxMaterial(nullptr, &ball, nullptr, 0.0f));
        ok = ok &&
             scene.AddPolySphere(foot + vxVector(0.0, L::kBallLift * radius, 0.0), radius, 96, 48, b) == 1;
        scene.EndGroup();

        // High, so that shadow rays leave the terrain soon wherever they start.
        AddLights(L::SunDirection());
        // The ground faces up and the ball is closed: faces turned away are never seen.
        backFaceCulling = true;
        LookDownOnTerrain(s);
        return ok;
    }

    bool AddTerrainPlane(vxShader& displacement)
    {
        if (!BeginGroup(true))
            return false;
        uint32_t const g = scene.AddMaterial(vxMaterial(&displacement, &terrain, nullptr, 1.0f));
        using L = TerrainLayout;
        bool const ok = scene.AddPolyPlane(vxVector(L::kX0, 0.0, L::kZ0), vxVector(L::kSizeX, 0.0, 0.0),
                                           vxVector(0.0, 0.0, L::kSizeZ), g) == 1;
        scene.EndGroup();
        return ok;
    }

    void LookDownOnTerrain(Settings const& s)
    {
        rayDetailRegion = 2;
        rayDetailPadding = 0.2f;
        using L = TerrainLayout;
        double const pitch = L::kPitchDegrees * std::numbers::pi / 180.0;
        view.Init(vxVector(L::kCameraX, L::kCameraY, L::kCameraZ), 0.0, pitch, 0.0, s.width, s.height,
                  L::kZoom, L::kZoom, vxProjectionPerspective);
    }

    // The terrain's plane and view alone under one light, so that the render time is mostly the
    // displacement's.
    bool BuildDisplacedPlane(Settings const& s, vxShader& displacement)
    {
        bool const ok = AddTerrainPlane(displacement);
        AddSun(TerrainLayout::SunDirection());
        // The ground faces up: faces turned away are never seen.
        backFaceCulling = true;
        LookDownOnTerrain(s);
        return ok;
    }

    // The terrain under its surface shader, with a water plane across its lower parts and an image-mapped
    // plane standing upright in front.
    bool BuildSurfaces(Settings const& s)
    {
        using L = TerrainLayout;
        if (!BeginGroup(true))
            return false;
        uint32_t const t = scene.AddMaterial(vxMaterial(&noise, terrainSurface, nullptr, 1.0f));
        bool ok = scene.AddPolyPlane(vxVector(L::kX0, 0.0, L::kZ0), vxVector(L::kSizeX, 0.0, 0.0),
                                     vxVector(0.0, 0.0, L::kSizeZ), t) == 1;
        scene.EndGroup();
        if (!BeginGroup(false))
            return false;
        uint32_t const w = scene.AddMaterial(vxMaterial(nullptr, waterSurface, nullptr, 0.0f));
        uint32_t const i = scene.AddMaterial(vxMaterial(nullptr, imagedSurface, nullptr, 0.0f));
        vxVector const foot = DisplacedPoint(noise, L::kBallX, L::kBallZ);
        ok = ok &&
             scene.AddPolyPlane(vxVector(L::kX0, foot.y, L::kZ0), vxVector(L::kSizeX, 0.0, 0.0),
                                vxVector(0.0, 0.0, L::kSizeZ), w) == 1 &&
             scene.AddPolyPlane(foot - vxVector(L::kBallRadius, 0.0, 0.0),
                                vxVector(2.0 * L::kBallRadius, 0.0, 0.0),
                                vxVector(0.0, 2.0 * L::kBallRadius, 0.0), i) == 1;
        scene.EndGroup();
        AddLights(L::SunDirection());
        LookDownOnTerrain(s);
        return ok;
    }

    ConstantShader constant;
    LitShader ground{vxFCol(0.8f, 0.8f, 0.8f)};
    LitShader ball{TerrainLayout::BallColour()};
    LitShader terrain{TerrainLayout::GroundColour()};
    NoiseDisplacement noise;
};

struct Result
{
    bool ok = false;
    double seconds = 0.0;
    // Processor time of the whole process (every thread, user and system) over the same span: beside
    // the wall time it tells work done twice by several threads from time they spent waiting.
    double cpuSeconds = 0.0;
    uint64_t rays = 0;
    int microTris = 0;
    // Times the owner was told to fetch pixels before the end.
    int updates = 0;
    // Red, green, blue, row by row from the top.
    std::vector<uint8_t> pixels;
    // With alpha: its float image's bytes and its byte image's, row by row from the top.
    std::vector<uint8_t> alphaFloats;
    std::vector<uint8_t> alphaBytes;
};

inline double ProcessCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           1e-6 * double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

inline uint64_t RayNumbersUsed(std::vector<uint32_t> const& before)
{
    uint64_t sum = 0;
    for (int i = 0; i < vxRayIdentities::kSlotCount; ++i)
        sum += uint32_t(vxRayId[i] - before[std::size_t(i)]);
    return sum;
}

// Given the result once the image is written, before the render is taken down: a process that ends
// there leaves the freeing of the render's memory to the system.
using Written = std::function<void(Result const&)>;

// Renders with the given number of threads (0 steps the render on this thread) and, with a path,
// writes the image there as a BMP. The result holds a copy of the pixels unless told it need not.
inline Result Render(Scene& example, Settings const& s, int threads, char const* bmpPath = nullptr,
                     bool keepPixels = true, Written const& written = {})
{
    Result result;
    vxFImage image;
    image.Init(0, 0, s.width, s.height);
    vxBImage bytes;
    bytes.Init(0, 0, s.width, s.height);
    vxFImage alphaImage;
    vxBImage alphaBytes;
    if (s.alpha)
    {
        alphaImage.Init(0, 0, s.width, s.height);
        alphaBytes.Init(0, 0, s.width, s.height);
    }
    vxFImageList floats = s.alpha ? vxFImageList(&image, 1.0, &alphaImage, 1.0) : vxFImageList(&image, 1.0);
    vxBImageList byteList = s.alpha ? vxBImageList(&bytes, 2.2, &alphaBytes, 1.0) : vxBImageList(&bytes);
    vxRender render;

    std::vector<uint32_t> before(vxRayIdentities::kSlotCount);
    for (int i = 0; i < vxRayIdentities::kSlotCount; ++i)
        before[std::size_t(i)] = vxRayId[i];
    auto const start = std::chrono::steady_clock::now();
    double const cpuStart = ProcessCpuSeconds();
    // The subdivision cache is shared out between the threads; below 100 MB each the renderer warns.
    if (!render.Init(vxRenderContext::FinalRender, nullptr, &example.scene, &example.view, &floats, &byteList,
                     nullptr, nullptr, nullptr, example.backFaceCulling, s.antiAliasing, s.rayTrace, false,
                     false, example.rayDetailRegion, example.rayDetailPadding, 0, false, s.prePass, 1, 0, 1.0,
                     threads, threads, std::max(800, 100 * threads), false))
        return result;
    // The application steps a threaded render from a timer and shows what changed whenever the
    // render asks; spinning here would take a core from the render threads. The wait ends early where
    // a step is due: the threads' start, and the end of the pass.
    while (render.RenderMore())
    {
        if (render.IsUpdateNeeded())
        {
            render.GetDirtyPixels(nullptr, nullptr, nullptr, nullptr);
            ++result.updates;
        }
        if (threads > 0)
            render.AwaitStep(2);
    }
    render.PreFinish(false);
    render.GetDirtyPixels(nullptr, nullptr, nullptr, nullptr);
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.cpuSeconds = ProcessCpuSeconds() - cpuStart;
    // Two ray numbers are drawn per traced ray.
    result.rays = RayNumbersUsed(before) / 2;
    render.MicroTrisRendered(&result.microTris, nullptr, nullptr, nullptr);

    result.pixels.resize(keepPixels ? std::size_t(s.width) * std::size_t(s.height) * 3 : 0);
    uint8_t* to = result.pixels.data();
    for (int y = 0; keepPixels && y < s.height; ++y)
        for (int x = 0; x < s.width; ++x, to += 3)
        {
            vxBCol const c = *bytes.BPixelRaw(x, y);
            to[0] = c.red;
            to[1] = c.green;
            to[2] = c.blue;
        }
    for (int y = 0; s.alpha && y < s.height; ++y)
    {
        auto const* const f = reinterpret_cast<uint8_t const*>(alphaImage.FPixelRaw(0, y));
        result.alphaFloats.insert(result.alphaFloats.end(), f, f + std::size_t(s.width) * sizeof(vxFCol));
        auto const* const b = reinterpret_cast<uint8_t const*>(alphaBytes.BPixelRaw(0, y));
        result.alphaBytes.insert(result.alphaBytes.end(), b, b + std::size_t(s.width) * sizeof(vxBCol));
    }
    result.ok = !bmpPath || bytes.WriteBMP(bmpPath);
    if (written)
        written(result);
    return result;
}
} // namespace vxExample
