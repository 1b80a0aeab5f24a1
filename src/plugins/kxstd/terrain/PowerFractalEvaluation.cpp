// Evaluation of the power fractal on render threads: the octave sum for displacement and colour.

#include "src/plugins/kxstd/surface/SurfaceLayer.h"
#include "src/plugins/kxstd/terrain/PowerFractalShaderV3Base.h"
#include "src/plugins/kxstd/terrain/PowerFractalShared.h"
#include "src/plugins/kxstd/terrain/TerrainShaderSupport.h"

#include "src/plugins/kxDisplacementDirection.h"

#include "vxlib/core/vxFastExp.h"
#include "vxlib/core/vxNoise.h"
#include "vxlib/render/vxRenderState.h"

#include <bit>
#include <cmath>
#include <cstdint>

#if defined(__AVX2__)
#include <immintrin.h>
#endif

namespace
{
constexpr double kOctaveStep = 1.92;
constexpr double kInvOctaveStep = 0.5208333333333334;

// Channels of the thread's noise table.
constexpr int kShadeWarpChannel = 2;
constexpr int kMainChannel = PowerFractalThreadNoise::kMainChannel;
constexpr int kModulatorChannel = PowerFractalThreadNoise::kModulatorChannel;
constexpr int kDisplaceWarpChannel = 7;

int32_t SeedBase(long seed)
{
    // Only the low byte of a seed selects its offset, so wrapping keeps the field.
    return int32_t(uint32_t(seed) + 65536u);
}

double Billow(double x)
{
    return (std::fabs(x) - 0.15) * 2.0;
}

double Ridge(double x)
{
    return (std::fabs(x) - 0.15) * -2.0;
}

// Half the gap between the two nearest cell points, around a fixed level.
double CellGap(vxVector const& q, int32_t seed)
{
    vxVector const p = q + vxNoff3(seed);
    double const c[3] = {p.x, p.y, p.z};
    vxVector nearest;
    vxVector second;
    vxVoronoi3(nearest, second, c);
    return 0.5 * (second.Length() - nearest.Length());
}

double Clamp(double x, double low, double high)
{
    return x < low ? low : (x > high ? high : x);
}

using OctaveNoise = PowerFractalOctaveNoise;

// The settings the octave loops test at every octave, copied out of the snapshot once an evaluation:
// the noise writes its cell caches through pointers that the compiler cannot tell from the snapshot's,
// so it would read them again at every octave.
struct OctaveLoop
{
    explicit OctaveLoop(PowerFractalSettings const& s)
        : perlin(s.noiseFlavour == PowerFractalShaderV3Base::kPerlin),
          wantModulator(s.variationMethod >= PowerFractalShaderV3Base::kMultiScaleModulator),
          reduceWarp(s.warp && s.lessWarpAtFeatureScale), reduceWarpAbove(10.0 * s.featureScale),
          variationMethod(s.variationMethod), noiseVariation(s.noiseVariation), clumpPull(s.clumpPull),
          featureScale(s.featureScale), buoyancy(s.buoyancy)
    {
    }

    bool perlin;
    bool wantModulator;
    bool reduceWarp;
    double reduceWarpAbove;
    long variationMethod;
    double noiseVariation;
    double clumpPull;
    double featureScale;
    double buoyancy;
};

// Forced inline, so that the noise inside it is inlined into the octave loops.
[[gnu::always_inline]] inline OctaveNoise SampleOctave(PowerFractalSettings const& s, OctaveLoop const& loop,
                                                       PowerFractalThreadNoise& noise, int i,
                                                       vxVector const& q)
{
    bool const wantModulator = loop.wantModulator;
    // The default flavour, at every octave of every point, without the call.
    if (loop.perlin)
    {
        OctaveNoise o;
        o.n = noise.At(kMainChannel, i).Noise3(q);
        o.c = wantModulator ? noise.At(kModulatorChannel, i).Noise3(q) : 0.0;
        return o;
    }
    return PowerFractalSampleOctave(s.noiseFlavour, s.seed, i, noise.At(kMainChannel, i),
                                    noise.At(kModulatorChannel, i), q, wantModulator);
}

// The variation accumulator across the octaves of one evaluation.
class Variation
{
public:
    Variation(PowerFractalSettings const& s, OctaveLoop const& loop) : m_s(s), m_loop(loop) {}

    // Clumping and the variation step for octave i at scale sc; leaves the accumulator for the weight.
    void Step(int i, double sc, OctaveNoise const& o)
    {
        double const v = m_loop.noiseVariation;
        if (m_loop.clumpPull != 1.0)
        {
            if (m_loop.featureScale > sc)
                acc = Clamp(m_saved + m_loop.clumpPull * (acc - m_saved), -v, v);
            else
            {
                acc = Clamp(acc, -v, v);
                m_saved = acc;
            }
        }
        double const ov = m_s.octaveVariation[i];
        if (m_loop.variationMethod == PowerFractalShaderV3Base::kClampedMultifractal)
            acc += std::fmin(0.0, 2.0 * o.n * ov);
        else if (m_loop.wantModulator)
            acc += o.c * ov;
        else
            acc += 2.0 * o.n * ov;
    }

    double acc = 0.0;

private:
    PowerFractalSettings const& m_s;
    OctaveLoop const m_loop;
    double m_saved = 0.0;
};

vxVector ScaledNoisePosition(PowerFractalSettings const& s, vxVector const& t)
{
    return vxVector(t.x * s.invStretch.x, t.y * s.invStretch.y, t.z * s.invStretch.z) * s.invLargestScale;
}

vxVector ScaledNoisePosition(PowerFractalSettings const& s, vxRenderState const& rs)
{
    return ScaledNoisePosition(s, rs.positionInTexture);
}

// The octave's factor of the displacement's octave loop for one value: the spike limit as that loop
// applies it, which may pull the value back.
double SpikeLimited(bool continueSpikeLimit, double t, double& acc)
{
    vxFastExp fastExp;
    if (acc < t)
        return fastExp(acc);
    if (!continueSpikeLimit)
        return fastExp(t) * (1.0 + acc - t);
    acc = t + std::log(1.0 + acc - t);
    return fastExp(acc);
}

bool HalvesWarpReference(PowerFractalSettings const& s)
{
    return s.noiseFlavour >= PowerFractalShaderV3Base::kPerlinBillows &&
           s.noiseFlavour <= PowerFractalShaderV3Base::kPerlinMix2;
}

// Near the feature scale the warped point is drawn back towards the unwarped one.
template <class Point> void ReduceWarp(OctaveLoop const& loop, double sc, Point const& p, Point& q)
{
    if (loop.reduceWarp && loop.reduceWarpAbove > sc)
        q = q + (p - q) * 0.1;
}

#if defined(__AVX2__)
// A point of the colour's octave loop in the lanes of one vector, x, y, z and a zero, with vxVector's
// arithmetic lane by lane, so that the noise takes it as it stands.
struct OctavePoint
{
    // Loaded as the noise cell loads its points: a zero written from a register may take an encoding that
    // valgrind cannot read.
    static OctavePoint Of(vxVector const& p)
    {
        double const c[3] = {p.x, p.y, p.z};
        return {_mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_loadu_pd(c)), _mm_load_sd(c + 2), 1)};
    }
    vxVector Vector() const
    {
        alignas(32) double c[4];
        _mm256_store_pd(c, lanes);
        return vxVector(c[0], c[1], c[2]);
    }
    OctavePoint operator+(OctavePoint o) const { return {_mm256_add_pd(lanes, o.lanes)}; }
    OctavePoint operator-(OctavePoint o) const { return {_mm256_sub_pd(lanes, o.lanes)}; }
    OctavePoint operator*(double k) const { return {_mm256_mul_pd(lanes, _mm256_set1_pd(k))}; }

    __m256d lanes;
};

[[gnu::always_inline]] inline double NoiseAt(vxNoiseInst& noise, OctavePoint p)
{
    return noise.Noise3(p.lanes);
}
#else
struct OctavePoint : vxVector
{
    OctavePoint(vxVector const& p) : vxVector(p) {}
    static OctavePoint Of(vxVector const& p) { return p; }
    vxVector Vector() const { return *this; }
};

[[gnu::always_inline]] inline double NoiseAt(vxNoiseInst& noise, OctavePoint const& p)
{
    return noise.Noise3(p);
}

[[gnu::always_inline]] inline double NoiseNear(vxNoiseInst& noise, OctavePoint const& p)
{
    return noise.Noise3(p);
}
#endif

#if defined(__AVX2__)
// Keeps the cells of the lanes of a vector, octaves i to i + 3, that `missed` marks, from their floors,
// and the origins of all four.
[[gnu::always_inline]] inline void KeepLaneCells(PowerFractalThreadNoise::LaneCells& kept, int i,
                                                 __m256d const (&cell)[3], int missed)
{
    alignas(16) int32_t floors[3][4];
    for (int a = 0; a < 3; ++a)
    {
        // Every lane's origins, since those of the lanes that kept theirs compare the same; the blend
        // reads the floors it is given, never these.
        _mm256_storeu_pd(kept.origin[a] + i, cell[a]);
        // The cells fit an int, so the 32-bit conversion's low byte is the cell's.
        _mm_store_si128(reinterpret_cast<__m128i*>(floors[a]), _mm256_cvttpd_epi32(cell[a]));
    }
    for (int left = missed; left; left &= left - 1)
    {
        int const lane = std::countr_zero(unsigned(left));
        auto byte = [&](int a) { return uint32_t(floors[a][lane]) & 255u; };
        double const* corner[8];
        vxNoiseCornerRows3(byte(0), byte(1), byte(2), corner);
        for (int k = 0; k < 8; ++k)
        {
            // A row's x and y in one load, each stored from its half: held in a register, or the compiler
            // splits the load again.
            __m128d xy = _mm_load_pd(corner[k]);
            asm("" : "+x"(xy));
            _mm_storel_pd(&kept.gradient[0][k][i + lane], xy);
            _mm_storeh_pd(&kept.gradient[1][k][i + lane], xy);
            kept.gradient[2][k][i + lane] = corner[k][2];
        }
    }
}

// The noise of four octaves i to i + 3 in lanes from their kept cells, once those of the lanes that `missed`
// marks are kept: each lane the arithmetic of vxNoise3LanesBlend.
[[gnu::always_inline]] inline __m256d KeptLanesNoise(PowerFractalThreadNoise::LaneCells& kept, int i,
                                                     vxNoiseLanesCells const& cells, int missed)
{
    if (missed)
        KeepLaneCells(kept, i, cells.cell, missed);
    __m256d const one = _mm256_set1_pd(1.0);
    __m256d const rx0 = _mm256_sub_pd(cells.t[0], cells.cell[0]),
                  ry0 = _mm256_sub_pd(cells.t[1], cells.cell[1]),
                  rz0 = _mm256_sub_pd(cells.t[2], cells.cell[2]);
    __m256d const rx1 = _mm256_sub_pd(rx0, one), ry1 = _mm256_sub_pd(ry0, one), rz1 = _mm256_sub_pd(rz0, one);
    __m256d const ex = vxNoiseNegatedEaseLanes(rx0), ey = vxNoiseNegatedEaseLanes(ry0),
                  ez = vxNoiseNegatedEaseLanes(rz0);
    // Corner k's offset dotted with its gradient, (rx g0 + ry g1) + rz g2.
    auto dot = [&](int k, __m256d ry, __m256d rz)
    {
        auto g = [&](int a) { return _mm256_loadu_pd(kept.gradient[a][k] + i); };
        __m256d const rx = k & 1 ? rx1 : rx0;
        return _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(rx, g(0)), _mm256_mul_pd(ry, g(1))),
                             _mm256_mul_pd(rz, g(2)));
    };
    // a (1 + e) - b e, the blend of the negated ease.
    auto lerp = [&](__m256d e, __m256d a, __m256d b)
    { return _mm256_sub_pd(_mm256_mul_pd(a, _mm256_add_pd(e, one)), _mm256_mul_pd(b, e)); };
    auto alongX = [&](int k, __m256d ry, __m256d rz) { return lerp(ex, dot(k, ry, rz), dot(k + 1, ry, rz)); };
    __m256d const nearSide = lerp(ey, alongX(0, ry0, rz0), alongX(2, ry1, rz0));
    __m256d const farSide = lerp(ey, alongX(4, ry0, rz1), alongX(6, ry1, rz1));
    return lerp(ez, nearSide, farSide);
}

// The main (n) and modulator (c) noise of the colour's octaves 0 .. octaves - 1 at q + e, q stepped as
// the octave loop steps it, with the bits Noise3Near gives, for points whose every octave's cell fits an
// int. The octaves before the first whole vector take their instances' kept cells; the rest go four to a
// vector, the first two vectors from cells kept by lane, which they mostly find again, and the finer
// octaves after them, which seldom do, from the lanes' hashing. n and c hold `octaves` values. Out of
// line, so that its loops hold their constants in registers, which in Shade they could not, and flattened,
// so that the hashing's blend stays in line beside the kept cells' one.
[[gnu::noinline, gnu::flatten]] void ColourNoiseNear(PowerFractalThreadNoise& noise, int octaves,
                                                     OctavePoint q, OctavePoint e, double* n, double* c)
{
    int const head = octaves % 4;
    int i = 0;
    for (; i < head; ++i)
    {
        __m256d const at = (q + e).lanes;
        n[i] = noise.At(kMainChannel, i).Noise3Near(at);
        c[i] = noise.At(kModulatorChannel, i).Noise3Near(at);
        q = q * kOctaveStep;
    }
    // A vector of four octaves from i on, from the kept cells or from the hashing: a loop for each way,
    // so that neither tests it and each has the registers to itself.
    auto vector = [&]<bool kKeep>() __attribute__((always_inline))
    {
        __m256d at[4];
        for (int k = 0; k < 4; ++k)
        {
            at[k] = (q + e).lanes;
            q = q * kOctaveStep;
        }
        __m256d const t0 = _mm256_unpacklo_pd(at[0], at[1]), t1 = _mm256_unpackhi_pd(at[0], at[1]);
        __m256d const t2 = _mm256_unpacklo_pd(at[2], at[3]), t3 = _mm256_unpackhi_pd(at[2], at[3]);
        __m256d const x = _mm256_permute2f128_pd(t0, t2, 0x20), y = _mm256_permute2f128_pd(t1, t3, 0x20),
                      z = _mm256_permute2f128_pd(t0, t2, 0x31);
        // Each channel in line, so that the points' vectors stay in registers for the second.
        auto channel = [&](int which, double* out) __attribute__((always_inline))
        {
            vxNoiseLanesCells const cells(_mm256_add_pd(x, _mm256_loadu_pd(noise.LaneOffsets(which, 0) + i)),
                                          _mm256_add_pd(y, _mm256_loadu_pd(noise.LaneOffsets(which, 1) + i)),
                                          _mm256_add_pd(z, _mm256_loadu_pd(noise.LaneOffsets(which, 2) + i)));
            if constexpr (kKeep)
            {
                PowerFractalThreadNoise::LaneCells& kept = noise.KeptCells(which);
                auto same = [&](int a)
                { return _mm256_cmp_pd(cells.cell[a], _mm256_loadu_pd(kept.origin[a] + i), _CMP_EQ_OQ); };
                int const missed =
                    ~_mm256_movemask_pd(_mm256_and_pd(_mm256_and_pd(same(0), same(1)), same(2))) & 0xf;
                _mm256_storeu_pd(out, KeptLanesNoise(kept, i, cells, missed));
            }
            else
            {
                __m128i const byte[3] = {_mm256_cvttpd_epi32(cells.cell[0]), _mm256_cvttpd_epi32(cells.cell[1]),
                                         _mm256_cvttpd_epi32(cells.cell[2])};
                __m256d lanes;
                // Every part ends in a jump the compiler must allow for but that is never taken and costs no
                // instruction, so that each part is blended before the next part's rows are loaded: after a
                // plain false it loaded them all first and spilled most of the gradients.
                auto partEnd = [](int) __attribute__((always_inline))
                {
                    asm goto("" : : : : never);
                    return false;
                never:
                    return true;
                };
                if (!vxNoise3LanesBlend(cells.t, cells.cell, byte, partEnd, lanes))
                    __builtin_unreachable();
                _mm256_storeu_pd(out, lanes);
            }
        };
        channel(0, n + i);
        channel(1, c + i);
    };
    // Kept by lane while all four octaves have room.
    for (; i < octaves && i + 4 <= PowerFractalThreadNoise::kKeptOctaves; i += 4)
        vector.template operator()<true>();
    for (; i < octaves; i += 4)
        vector.template operator()<false>();
}
#endif

// fastExp(x) for an object whose low half is 0, as a new one's is: within -20 .. 20, where NaN is not, by
// the lanes' form, in one test of the range where the object takes three.
[[gnu::always_inline]] inline double FreshFastExp(vxFastExp& fastExp, double x)
{
#if defined(__AVX2__)
    if (std::fabs(x) <= 20.0)
        return _mm256_cvtsd_f64(vxFastExp::FreshInRangeLanes(_mm256_set1_pd(x)));
#endif
    return fastExp(x);
}

// The colour's octave sum from p, the point the warp is drawn back to, and q, the warped one, with each
// octave's noise from sample(i, point) at q + e.
template <class Sample>
[[gnu::always_inline]] inline double ColourOctaves(PowerFractalSettings const& s, OctaveLoop const& loop,
                                                   double detailFactor, OctavePoint p, OctavePoint q,
                                                   OctavePoint e, Sample const& sample)
{
    double v = 0.0;
    double const buoyancy = loop.buoyancy;
    Variation variation(s, loop);
    vxFastExp fastExp;
    int const octaves = s.octaves;
    for (int i = 0; i < octaves; ++i)
    {
        OctaveNoise const o = sample(i, q + e);
        // The scales from the settings, which step them as this loop would, so that none is carried
        // through the octaves for the tests that seldom read them.
        variation.Step(i, s.octaveScale[i], o);
        double const g = FreshFastExp(fastExp, variation.acc);
        double amp = s.octaveColourAmp[i];
        if (detailFactor < 1.0)
            amp = std::fmin(1.0, std::pow(detailFactor * s.featureScale * s.octaveDetailScale[i],
                                          -s.invColourRoughness)) *
                  s.octaveColourBase[i];
        v += (g * (buoyancy + o.n) - buoyancy) * amp;
        if (loop.reduceWarp)
            p = p * kOctaveStep;
        q = q * kOctaveStep;
        ReduceWarp(loop, s.octaveScale[i + 1], p, q);
    }
    return v;
}
#if defined(__AVX2__)
// ColourOctaves' sum from each octave's main noise n and modulator noise c, for the modulator without
// clumping and at full detail, four octaves at a time: the products, exponentials and terms in lanes,
// each lane the arithmetic of that loop, and the sums in octave order.
double ColourSumModulated(PowerFractalSettings const& s, double const* n, double const* c)
{
    int const octaves = s.octaves;
    double const buoyancy = s.buoyancy;
    __m256d const buoyancyLanes = _mm256_set1_pd(buoyancy);
    double acc = 0.0;
    double v = 0.0;
    int i = 0;
    for (; i + 4 <= octaves; i += 4)
    {
        __m256d const p = _mm256_mul_pd(_mm256_loadu_pd(c + i), _mm256_loadu_pd(s.octaveVariation + i));
        __m128d const pLow = _mm256_castpd256_pd128(p), pHigh = _mm256_extractf128_pd(p, 1);
        double const a0 = acc + _mm_cvtsd_f64(pLow);
        double const a1 = a0 + _mm_cvtsd_f64(_mm_unpackhi_pd(pLow, pLow));
        double const a2 = a1 + _mm_cvtsd_f64(pHigh);
        double const a3 = a2 + _mm_cvtsd_f64(_mm_unpackhi_pd(pHigh, pHigh));
        acc = a3;
        __m256d const a = _mm256_setr_pd(a0, a1, a2, a3);
        __m256d const magnitude = _mm256_andnot_pd(_mm256_set1_pd(-0.0), a);
        __m256d g;
        if (_mm256_movemask_pd(_mm256_cmp_pd(magnitude, _mm256_set1_pd(20.0), _CMP_LE_OQ)) == 0xf)
            g = vxFastExp::FreshInRangeLanes(a);
        else
        {
            alignas(32) double av[4], gv[4];
            _mm256_store_pd(av, a);
            for (int k = 0; k < 4; ++k)
            {
                vxFastExp fastExp;
                gv[k] = fastExp(av[k]);
            }
            g = _mm256_load_pd(gv);
        }
        __m256d const term = _mm256_mul_pd(
            _mm256_sub_pd(_mm256_mul_pd(g, _mm256_add_pd(buoyancyLanes, _mm256_loadu_pd(n + i))),
                          buoyancyLanes),
            _mm256_loadu_pd(s.octaveColourAmp + i));
        __m128d const tLow = _mm256_castpd256_pd128(term), tHigh = _mm256_extractf128_pd(term, 1);
        v += _mm_cvtsd_f64(tLow);
        v += _mm_cvtsd_f64(_mm_unpackhi_pd(tLow, tLow));
        v += _mm_cvtsd_f64(tHigh);
        v += _mm_cvtsd_f64(_mm_unpackhi_pd(tHigh, tHigh));
    }
    vxFastExp fastExp;
    for (; i < octaves; ++i)
    {
        acc += c[i] * s.octaveVariation[i];
        double const g = FreshFastExp(fastExp, acc);
        v += (g * (buoyancy + n[i]) - buoyancy) * s.octaveColourAmp[i];
    }
    return v;
}

// The displacements of four points in lanes from their scaled noise positions, by axis: each
// lane the arithmetic of Displace's octave loop for the settings DisplaceFour takes, in its order. With
// the modulator the main noise is taken only where it is added, so that it is not held through the
// modulator's noise. A copy for each way of taking the variation, out of line, so that neither loop tests
// it and each has the registers to itself.
template <bool kModulated>
[[gnu::noinline]] __m256d DisplaceOctavesLanes(PowerFractalSettings const& s, PowerFractalThreadNoise& noise,
                                               __m256d qx, __m256d qy, __m256d qz)
{
    bool const continueSpikeLimit = s.continueSpikeLimit;
    __m256d const buoyancy = _mm256_set1_pd(s.buoyancy);
    __m256d const step = _mm256_set1_pd(kOctaveStep);
    __m256d const low = _mm256_set1_pd(-20.0);
    __m256d acc = _mm256_setzero_pd();
    __m256d d = _mm256_set1_pd(s.displacementOffset);
    int const octaves = s.octaves;
    for (int i = 0; i < octaves; ++i)
    {
        auto mainNoise = [&]() __attribute__((always_inline))
        {
            return noise.At(kMainChannel, i).Noise3Lanes(qx, qy, qz);
        };
        __m256d n = _mm256_setzero_pd();
        // The octave's variation is read once the noise is taken, so that it is not held through it.
        auto variation = [&]() { return _mm256_set1_pd(s.octaveVariation[i]); };
        if constexpr (kModulated)
        {
            __m256d const c = noise.At(kModulatorChannel, i).Noise3Lanes(qx, qy, qz);
            acc = _mm256_add_pd(acc, _mm256_mul_pd(c, variation()));
        }
        else
        {
            n = mainNoise();
            acc = _mm256_add_pd(acc, _mm256_mul_pd(_mm256_mul_pd(_mm256_set1_pd(2.0), n), variation()));
        }
        double const t = s.octaveLogSpikeLimit[i];
        // Below the limit and at most 20 in one compare; the test asks for every lane's sign bit.
        __m256d const plain =
            _mm256_and_pd(_mm256_cmp_pd(acc, _mm256_set1_pd(s.octavePlainBelow[i]), _CMP_LT_OQ),
                          _mm256_cmp_pd(acc, low, _CMP_GE_OQ));
        __m256d g;
        if (_mm256_testc_pd(plain, _mm256_set1_pd(-0.0)))
            g = vxFastExp::FreshInRangeLanes(acc);
        else
        {
            alignas(32) double a[4], e[4];
            _mm256_store_pd(a, acc);
            for (int k = 0; k < 4; ++k)
                e[k] = SpikeLimited(continueSpikeLimit, t, a[k]);
            acc = _mm256_load_pd(a);
            g = _mm256_load_pd(e);
        }
        if constexpr (kModulated)
            n = mainNoise();
        __m256d const amp = _mm256_set1_pd(s.octaveDisplacementAmp[i]);
        d = _mm256_add_pd(
            d, _mm256_mul_pd(_mm256_sub_pd(_mm256_mul_pd(g, _mm256_add_pd(buoyancy, n)), buoyancy), amp));
        qx = _mm256_mul_pd(qx, step);
        qy = _mm256_mul_pd(qy, step);
        qz = _mm256_mul_pd(qz, step);
    }
    return d;
}
#endif
} // namespace

PowerFractalOctaveNoise PowerFractalSampleOctave(long flavour, long seed, int i, vxNoiseInst& main,
                                                 vxNoiseInst& modulator, vxVector const& q,
                                                 bool wantModulator)
{
    OctaveNoise o;
    bool const even = (i & 1) == 0;
    switch (flavour)
    {
    case PowerFractalShaderV3Base::kPerlin:
        o.n = main.Noise3(q);
        o.c = wantModulator ? modulator.Noise3(q) : 0.0;
        break;
    case PowerFractalShaderV3Base::kPerlinBillows:
        o.n = Billow(main.Noise3(q));
        o.c = wantModulator ? Billow(modulator.Noise3(q)) : 0.0;
        break;
    case PowerFractalShaderV3Base::kPerlinRidges:
        o.n = Ridge(main.Noise3(q));
        o.c = wantModulator ? Ridge(modulator.Noise3(q)) : 0.0;
        break;
    case PowerFractalShaderV3Base::kPerlinMix1:
        o.n = even ? Ridge(main.Noise3(q)) : Billow(main.Noise3(q));
        o.c = !wantModulator ? 0.0 : even ? Billow(modulator.Noise3(q)) : Ridge(modulator.Noise3(q));
        break;
    case PowerFractalShaderV3Base::kPerlinMix2:
        o.n = even ? Billow(main.Noise3(q)) : Ridge(main.Noise3(q));
        o.c = !wantModulator ? 0.0 : even ? Billow(modulator.Noise3(q)) : Ridge(modulator.Noise3(q));
        break;
    case PowerFractalShaderV3Base::kVoronoiRidges:
    case PowerFractalShaderV3Base::kVoronoiValleys:
    {
        double const sign = flavour == PowerFractalShaderV3Base::kVoronoiRidges ? 1.0 : -1.0;
        int32_t const base = SeedBase(seed);
        o.n = sign * (CellGap(q, int32_t(uint32_t(base) + uint32_t(i))) - 0.1);
        o.c = wantModulator ? sign * (CellGap(q, int32_t(uint32_t(base) + uint32_t(i + 10))) - 0.1) : 0.0;
        break;
    }
    default:
        break;
    }
    return o;
}

bool PowerFractalBlend(vxRenderState& rs, bool blendByShader, vxShader* blender, bool fit, bool invert,
                       double featureScale, float& b, long& result)
{
    b = 1.0f;
    if (!blendByShader)
        return true;
    if (!blender)
    {
        result = 0;
        return false;
    }
    vxVector const fitted = rs.position * vxGuardedReciprocal(featureScale);
    vxFCol const colour = rs.CallShaderCd(blender, fit ? &fitted : nullptr, nullptr);
    b = colour.LuminanceLinear();
    if (invert)
        b = 1.0f - b;
    if (b == 0.0f)
    {
        result = 1;
        return false;
    }
    return true;
}

namespace
{
// Keeps the lighting for a layer above where `owner` is given and this ends its Shade.
void ApplyColour(vxRenderState& rs, double t, bool clampHigh, bool clampLow, bool applyHigh,
                 vxFCol const& high, bool applyLow, vxFCol const& low, float b, vxShader const* owner)
{
    // As std::fmin(1.0, t) and std::fmax(0.0, t) give them, NaN to the bound and -0 to +0, without their
    // calls.
    if (clampHigh)
        t = t < 1.0 ? t : 1.0;
    if (clampLow)
        t = t > 0.0 ? t : 0.0;
    float const tf = float(t);
    float w = 0.0f;
    vxFCol c(0.0f, 0.0f, 0.0f);
    if (applyHigh)
    {
        w += tf;
        c += high * tf;
    }
    if (applyLow)
    {
        w += 1.0f - tf;
        c += low * (1.0f - tf);
    }
    if (w == 0.0f)
        return;
    float const m = 1.0f - b * w;
    rs.emittedColour = rs.emittedColour * m;
    rs.diffuseColour = rs.diffuseColour * m + c * b;
    rs.specularColour = rs.specularColour * m;
    if (rs.doLighting)
    {
        vxFCol const light = rs.DiffuseIllumination(vxFCol(0.0f, 0.0f, 0.0f));
        rs.finalColour = rs.finalColour * m + light * c * b;
        if (owner)
            kxKeepLighting(*owner, rs, light);
    }
}
} // namespace

void PowerFractalApplyColour(vxRenderState& rs, double t, bool clampHigh, bool clampLow, bool applyHigh,
                             vxFCol const& high, bool applyLow, vxFCol const& low, float b)
{
    ApplyColour(rs, t, clampHigh, clampLow, applyHigh, high, applyLow, low, b, nullptr);
}

PowerFractalShaderV3Base::Slots::View PowerFractalShaderV3Base::ThreadView(vxRenderState& rs)
{
    if (!m_threadNoise)
        return {nullptr, nullptr};
    return m_threadNoise->ForThread(rs.thread,
                                    [](PowerFractalSettings const& s, PowerFractalThreadNoise& table)
                                    { table.SeedOctaves(SeedBase(s.seed), s.octaves); });
}

vxVector PowerFractalShaderV3Base::WarpVec(PowerFractalSettings const& s, PowerFractalThreadNoise& noise,
                                           int firstChannel, vxVector const& p, vxRenderState const& rs) const
{
    vxVector w = vxVector(noise.At(firstChannel, 0).Noise3(p), noise.At(firstChannel + 1, 0).Noise3(p),
                          noise.At(firstChannel + 2, 0).Noise3(p)) *
                 s.warpAmount;
    if (!s.allowVerticalWarp)
    {
        vxVector const& n = rs.normalInGeometry;
        w = w - n * w.Dot(n);
    }
    return w;
}

vxVector PowerFractalShaderV3Base::WarpVecAt(vxRenderState& rs, int firstChannel)
{
    Slots::View const view = ThreadView(rs);
    if (!view.settings)
        return vxVector(0.0, 0.0, 0.0);
    return WarpVec(*view.settings, *view.table, firstChannel, ScaledNoisePosition(*view.settings, rs), rs);
}

vxVector PowerFractalShaderV3Base::ComputeDisplaceWarpVec(vxRenderState& rs)
{
    return WarpVecAt(rs, kDisplaceWarpChannel);
}

vxVector PowerFractalShaderV3Base::ComputeShadeWarpVec(vxRenderState& rs)
{
    return WarpVecAt(rs, kShadeWarpChannel);
}

bool PowerFractalShaderV3Base::BlendByShader(PowerFractalSettings const& s, vxRenderState& rs, float& b,
                                             long& result)
{
    vxShader* const blender = s.blendByShader ? kxLinkedShader(blendingShader) : nullptr;
    return PowerFractalBlend(rs, s.blendByShader, blender, s.fitBlendShader, s.invertBlendShader,
                             s.featureScale, b, result);
}

long PowerFractalShaderV3Base::Displace(vxRenderState& rs)
{
    if (vxShader* input = InputShader())
        input->Displace(rs);
    Slots::View const view = ThreadView(rs);
    if (!view.settings || !view.settings->enabled || !view.settings->applyDisplacement)
        return 1;
    PowerFractalSettings const& s = *view.settings;
    PowerFractalThreadNoise& noise = *view.table;
    float b = 1.0f;
    long result = 1;
    if (!BlendFactor(s, rs, b, result))
        return result;

    double d = s.displacementOffset;
    if (std::fabs(s.displacementAmplitude) > 1e-12)
    {
        vxVector p = ScaledNoisePosition(s, rs);
        vxVector q = p;
        if (s.warp)
            q = q + WarpVec(s, noise, kDisplaceWarpChannel, p, rs);
        if (HalvesWarpReference(s))
            p = p * 0.5;
        double sc = s.largestScale;
        OctaveLoop const loop(s);
        bool const continueSpikeLimit = s.continueSpikeLimit;
        bool const adjustCoastline = s.adjustCoastline;
        double const buoyancy = loop.buoyancy;
        Variation variation(s, loop);
        int const octaves = s.octaves;
        for (int i = 0; i < octaves; ++i)
        {
            OctaveNoise const o = SampleOctave(s, loop, noise, i, q);
            variation.Step(i, sc, o);
            double& acc = variation.acc;
            double const g = SpikeLimited(continueSpikeLimit, s.octaveLogSpikeLimit[i], acc);
            double const amp = s.octaveDisplacementAmp[i];
            d += (g * (buoyancy + o.n) - buoyancy) * amp;
            if (adjustCoastline && s.coastlineAltitude > d)
            {
                double const below = (s.coastlineAltitude - d) / vxGuardedDivisor(amp) * s.coastlineSmoothing;
                acc -= below * below;
            }
            // The reference point is only read to draw the warp back.
            if (loop.reduceWarp)
                p = p * kOctaveStep;
            q = q * kOctaveStep;
            sc *= kInvOctaveStep;
            ReduceWarp(loop, sc, p, q);
        }
    }

    vxVector const direction = kxDisplacementVector(s.displacementDirection, rs);
    rs.position = rs.position + direction * (d * double(b));
    return 1;
}

bool PowerFractalShaderV3Base::DisplaceFour(vxRenderState& rs, vxVector const positionInTexture[4],
                                            vxVector position[4])
{
#if defined(__AVX2__)
    if (InputShader())
        return false;
    Slots::View const view = ThreadView(rs);
    if (!view.settings)
        return false;
    PowerFractalSettings const& s = *view.settings;
    // The lanes follow the common settings only; the rest displace one point at a time.
    if (!s.enabled || !s.applyDisplacement || s.blendByShader ||
        !(std::fabs(s.displacementAmplitude) > 1e-12) || s.warp || s.noiseFlavour != kPerlin ||
        s.clumpPull != 1.0 || s.adjustCoastline || s.variationMethod == kClampedMultifractal)
        return false;
    PowerFractalThreadNoise& noise = *view.table;
    // ScaledNoisePosition of each point, by axis in lanes: the twelve coordinates are three blocks of four,
    // x at 0, 3, 6 and 9, y one on and z two on, each axis taken from them by two blends and put in order
    // by a permutation.
    static_assert(sizeof(vxVector) == 3 * sizeof(double));
    double const* const c = &positionInTexture[0].x;
    __m256d const c0 = _mm256_loadu_pd(c), c1 = _mm256_loadu_pd(c + 4), c2 = _mm256_loadu_pd(c + 8);
    __m256d const x = _mm256_permute4x64_pd(_mm256_blend_pd(_mm256_blend_pd(c0, c1, 0b0100), c2, 0b0010),
                                            _MM_SHUFFLE(1, 2, 3, 0));
    __m256d const y = _mm256_permute4x64_pd(_mm256_blend_pd(_mm256_blend_pd(c1, c0, 0b0010), c2, 0b0100),
                                            _MM_SHUFFLE(2, 3, 0, 1));
    __m256d const z = _mm256_permute4x64_pd(_mm256_blend_pd(_mm256_blend_pd(c2, c1, 0b0010), c0, 0b0100),
                                            _MM_SHUFFLE(3, 0, 1, 2));
    __m256d const scale = _mm256_set1_pd(s.invLargestScale);
    auto scaled = [&](__m256d v, double stretch)
    { return _mm256_mul_pd(_mm256_mul_pd(v, _mm256_set1_pd(stretch)), scale); };
    __m256d const qx = scaled(x, s.invStretch.x), qy = scaled(y, s.invStretch.y),
                  qz = scaled(z, s.invStretch.z);
    __m256d const d = s.variationMethod >= kMultiScaleModulator
                          ? DisplaceOctavesLanes<true>(s, noise, qx, qy, qz)
                          : DisplaceOctavesLanes<false>(s, noise, qx, qy, qz);
    alignas(32) double sum[4];
    _mm256_store_pd(sum, d);
    // Without a blend the factor is one, as Displace finds it.
    double const b = 1.0f;
    vxVector const direction = kxDisplacementVector(s.displacementDirection, rs);
    for (int k = 0; k < 4; ++k)
        position[k] = position[k] + direction * (sum[k] * b);
    return true;
#else
    (void)rs;
    (void)positionInTexture;
    (void)position;
    return false;
#endif
}

uint32_t PowerFractalShaderV3Base::DisplacementReads() const
{
    // The noise is read at the texture position; a blend shades its shader.
    uint32_t const blend = kxBlendReads(blendByShader, blendingShader);
    return vxReadsTexture | InputDisplacementReads() | blend;
}

uint32_t PowerFractalShaderV3Base::ShadingReads() const
{
    // The colours' noise is read at the texture position, as the displacement's is.
    uint32_t const blend = kxBlendReads(blendByShader, blendingShader);
    return vxReadsTexture | InputShadingReads() | blend;
}

long PowerFractalShaderV3Base::Shade(vxRenderState& rs)
{
    kxDropLighting(*this, rs);
    PassInput const& links = m_passInputs.For(rs, [&](PassInput& found) { found.input = InputShader(); });
    if (vxShader* input = links.input)
        input->Shade(rs);
    if (!rs.doDiffuseColour)
        return 1;
    Slots::View const view = ThreadView(rs);
    if (!view.settings || !view.settings->enabled ||
        (!view.settings->applyHighColour && !view.settings->applyLowColour))
        return 1;
    PowerFractalSettings const& s = *view.settings;
    PowerFractalThreadNoise& noise = *view.table;
    float b = 1.0f;
    long result = 1;
    if (!BlendFactor(s, rs, b, result))
        return result;

    double v = 0.0;
    if (std::fabs(s.colourContrast) > 1e-12)
    {
        vxVector p = ScaledNoisePosition(s, rs);
        vxVector const e = s.distortByNormal ? (rs.normal - rs.normalInGeometry) * s.distortionByNormal
                                             : vxVector(0.0, 0.0, 0.0);
        vxVector q = p;
        if (s.warp)
            q = q + WarpVec(s, noise, kShadeWarpChannel, p, rs);
        if (HalvesWarpReference(s))
            p = p * 0.5;
        OctaveLoop const loop(s);
        double const detailFactor = rs.detailFactor;
        // The default flavour's loops, with or without the modulator, test neither at each octave.
        auto main = [&noise](int i, OctavePoint at)
        {
            OctaveNoise o;
            o.n = NoiseAt(noise.At(kMainChannel, i), at);
            return o;
        };
        auto modulated = [&noise](int i, OctavePoint at)
        {
            OctaveNoise o;
            o.n = NoiseAt(noise.At(kMainChannel, i), at);
            o.c = NoiseAt(noise.At(kModulatorChannel, i), at);
            return o;
        };
        // Each octave's point stays within 2^30 of the origin, and with the offsets, which lie within 0 ..
        // 2^24, and the lattice shift its cell fits an int: the cell caches need not ask. The sum of the
        // magnitudes, which a NaN makes NaN, bounds the largest.
        auto reach = [](vxVector const& v) { return std::fabs(v.x) + std::fabs(v.y) + std::fabs(v.z); };
        bool const near = !loop.reduceWarp && reach(q) * s.pointGrowth + reach(e) < 1073741824.0;
#if defined(__AVX2__)
        double n[PowerFractalThreadNoise::kOctaves], c[PowerFractalThreadNoise::kOctaves];
        auto modulatedNear = [&n, &c](int i, OctavePoint)
        {
            OctaveNoise o;
            o.n = n[i];
            o.c = c[i];
            return o;
        };
#else
        auto modulatedNear = [&noise](int i, OctavePoint at)
        {
            OctaveNoise o;
            o.n = NoiseNear(noise.At(kMainChannel, i), at);
            o.c = NoiseNear(noise.At(kModulatorChannel, i), at);
            return o;
        };
#endif
        auto any = [&](int i, OctavePoint at) { return SampleOctave(s, loop, noise, i, at.Vector()); };
        OctavePoint const from = OctavePoint::Of(p), warped = OctavePoint::Of(q), by = OctavePoint::Of(e);
        if (!loop.perlin)
            v = ColourOctaves(s, loop, detailFactor, from, warped, by, any);
#if defined(__AVX2__)
        else if (loop.wantModulator && near)
        {
            // Every octave's noise first, then the sum.
            ColourNoiseNear(noise, s.octaves, warped, by, n, c);
            if (loop.clumpPull == 1.0 && !(detailFactor < 1.0))
                v = ColourSumModulated(s, n, c);
            else
                v = ColourOctaves(s, loop, detailFactor, from, warped, by, modulatedNear);
        }
#else
        else if (loop.wantModulator && near)
            v = ColourOctaves(s, loop, detailFactor, from, warped, by, modulatedNear);
#endif
        else if (loop.wantModulator)
            v = ColourOctaves(s, loop, detailFactor, from, warped, by, modulated);
        else
            v = ColourOctaves(s, loop, detailFactor, from, warped, by, main);
    }

    // Last, so that the lighting it keeps still stands when this returns.
    ApplyColour(rs, v + s.colourOffset + 0.5, s.clampHighColour, s.clampLowColour, s.applyHighColour,
                s.highColour, s.applyLowColour, s.lowColour, b, this);
    return 1;
}
