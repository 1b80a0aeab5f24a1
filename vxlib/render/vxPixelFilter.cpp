#include "vxlib/render/vxPixelFilter.h"

#include "vxlib/core/vxColor.h"
#include "vxlib/core/vxFastExp.h"
#include "vxlib/core/vxMessages.h"
#include "vxlib/scene/vxImage.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>
#ifdef __AVX2__
#include <immintrin.h>
#endif

namespace
{
// Base of the bloom fall-off per pixel of distance.
constexpr float kBloomBase = 0.07f;
constexpr float kBloomReach = 2.5f;

bool SamplesInRange(int samplesX, int samplesY)
{
    return samplesX >= 1 && samplesX <= vxMaxAntiAliasing && samplesY >= 1 && samplesY <= vxMaxAntiAliasing;
}

void ReportAntiAliasing(int samplesX, int samplesY)
{
    vxError(("vxPixelFilter: anti-aliasing " + std::to_string(samplesX) + " x " + std::to_string(samplesY) +
             " is outside 1 to " + std::to_string(vxMaxAntiAliasing))
                .c_str());
}

// Half-width of the kernel in pixels.
double FilterRadius(int type)
{
    if (type == 0)
        return 0.5;
    if (type == 1 || type == 2)
        return 1.0;
    return 2.0;
}

// Box weights are counted in sub-samples so that exactly the pixel's own sub-samples take part.
float BoxWeight(int index, int size, int samples)
{
    int const first = (size - samples) / 2;
    return index - first >= 0 && index - first < samples ? 1.0f : 0.0f;
}

void Normalise(vxFilterTable* table)
{
    double sum = 0.0;
    for (float const weight : table->weights)
        sum += weight;
    if (!(sum > 0.0))
        return;
    for (float& weight : table->weights)
        weight = static_cast<float>(weight / sum);
}

void Clear(vxFilterTable* table)
{
    table->width = 0;
    table->height = 0;
    table->weights.clear();
}

struct Rect
{
    int left, top, right, bottom;
};

Rect Intersect(Rect const& a, Rect const& b)
{
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

bool Contains(Rect const& r, int x, int y)
{
    return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
}

// An image without pixels has an empty extent.
Rect Extent(vxImage const& image)
{
    if (!image.HasPixels())
        return {0, 0, -1, -1};
    return {image.OffsetX(), image.OffsetY(), image.OffsetX() + image.Width() - 1,
            image.OffsetY() + image.Height() - 1};
}

// Number of three-float colour groups per pixel.
int ColourGroups(vxImage const* image)
{
    if (!image || !image->HasPixels() || image->BytesPerChannel() != 4)
        return 0;
    return image->NumChannels() / 3;
}

float const* FloatsAt(vxImage const& image, int x, int y)
{
    return reinterpret_cast<float const*>(image.PixelOffset(x, y));
}

float* FloatsAt(vxImage& image, int x, int y)
{
    return reinterpret_cast<float*>(image.PixelOffset(x, y));
}

void Report(Rect const& r, int* left, int* top, int* right, int* bottom)
{
    if (left)
        *left = r.left;
    if (top)
        *top = r.top;
    if (right)
        *right = r.right;
    if (bottom)
        *bottom = r.bottom;
}

int ListCount(int count)
{
    return std::clamp(count, 0, vxMaxListImages);
}

// Steps of one resolve; holds the fast exponential, whose state must start fresh for every call.
class Resolver
{
public:
    Resolver(vxResolveSettings const& settings, vxBucketPixels const& bucket)
        : settings(settings), bucket(bucket), normal(*settings.pixelFilter),
          bright(settings.bloomFilter && settings.bloomFilter->width == normal.width &&
                         settings.bloomFilter->height == normal.height
                     ? *settings.bloomFilter
                     : normal),
          dimShare(BrightShare(0.0))
    {
    }

    void Filter(int image, double exposure, Rect const& rect, vxFImage* target)
    {
        bool const split = bucket.alphaSplit && image == 1;
        if (bucket.drawn)
            FilterDrawn(split, image, exposure, rect, target);
        else if (split)
            FilterAs<true>(image, exposure, rect, target);
        else
            FilterAs<false>(image, exposure, rect, target);
    }
    void Bloom(int image, Rect const& rect, vxFImage& target);

private:
    // kSplit: the image is alpha of samples that keep its first float alone (see vxBucketPixels).
    // kDrawn: only the samples of pixels marked drawn are read, whatever the table.
    template <bool kSplit, bool kDrawn = false>
    void FilterAs(int image, double exposure, Rect const& rect, vxFImage* target);
    // Whether the pixels whose samples the window covers include one marked drawn.
    bool ReachesDrawn(Rect const& window, Rect const& sampleArea, std::size_t stride) const
    {
        int const sX = settings.samplesX;
        int const sY = settings.samplesY;
        std::size_t const left = static_cast<std::size_t>((window.left - sampleArea.left) / sX);
        std::size_t const right = static_cast<std::size_t>((window.right - sampleArea.left) / sX);
        std::size_t const top = static_cast<std::size_t>((window.top - sampleArea.top) / sY);
        std::size_t const bottom = static_cast<std::size_t>((window.bottom - sampleArea.top) / sY);
        for (std::size_t row = top; row <= bottom; ++row)
            for (std::size_t column = left; column <= right; ++column)
                if (bucket.drawn[row * stride + column])
                    return true;
        return false;
    }
    // Out of line, so that the resolve of buckets without marks is compiled as it was without them.
    [[gnu::noinline]] void FilterDrawn(bool split, int image, double exposure, Rect const& rect,
                                       vxFImage* target)
    {
        if (split)
            FilterAs<true, true>(image, exposure, rect, target);
        else
            FilterAs<false, true>(image, exposure, rect, target);
    }
    // A place of the table: its weights and the weight of a sample no brighter than 1 there, whose bright
    // share is always the same; skip marks weights both 0.
    struct Place
    {
        double dim, normal, bright;
        bool skip;
    };
#ifdef __AVX2__
    // FilterAs for count pixels side by side, each a window of rows x columns samples from places (none of
    // them skipped) and from sample, the first pixel's first, the next pixel's a pixelStep of floats on;
    // columns is kColumns where that is not 0, the loop then unrolled. Out of line, so that it keeps its few
    // values in registers.
    template <bool kSplit, std::size_t kColumns>
    [[gnu::noinline]] void FilterRun(float const* sample, std::size_t pixelStep, float* pixel,
                                     std::size_t outStep, int count, int rows, std::size_t columns,
                                     Place const* places, std::size_t tableWidth, std::size_t sampleRowStep,
                                     std::size_t sampleStep, double exposure);
#endif
    // Filter for tables of one weight, as at one sample a pixel, whose window is at most one sample. Out of
    // line, so that the loops over larger windows keep their registers.
    template <bool kSplit>
    [[gnu::noinline]] void FilterOne(int image, double exposure, Rect const& rect, vxFImage* target);

    // The three floats of a sample (pointing at its image's first), put together in spare when the
    // sample keeps alpha split.
    template <bool kSplit> [[gnu::always_inline]] float const* Floats(float const* sample, float* spare) const
    {
        if constexpr (!kSplit)
            return sample;
        else
        {
            std::size_t const i = static_cast<std::size_t>(
                                      sample - reinterpret_cast<float const*>(bucket.samples->Pixels()) - 3) /
                                  4;
            spare[0] = sample[0];
            spare[1] = bucket.alphaSplit[i] ? bucket.alphaRest[2 * i] : sample[0];
            spare[2] = bucket.alphaSplit[i] ? bucket.alphaRest[2 * i + 1] : sample[0];
            return spare;
        }
    }

    // A sample's weight for a channel of value v (exposed): a value no brighter than 1 takes dim, the
    // weight whose bright share is always the same.
    [[gnu::always_inline]] double Weight(double v, double dim, double wN, double wB)
    {
        if (v > 1.0)
        {
            double const b = BrightShare(v);
            return wB * b + wN * (1.0 - b);
        }
        return dim;
    }

    // Three channels' sums, each with the arithmetic it would have alone: in lanes 0 to 2 where the processor
    // has them.
    struct Sums
    {
#ifdef __AVX2__
        __m256d lanes = _mm256_setzero_pd();
#else
        double channel[3] = {0.0, 0.0, 0.0};
#endif
    };
    // Adds a sample's three floats to the sums, each times its weight for its value exposed; weights() gives
    // the normal and bright weights, which only a channel brighter than 1 needs.
    template <class Weights>
    [[gnu::always_inline]] void Add(Sums& sums, float const* sample, double exposure, double dim,
                                    Weights weights)
    {
#ifdef __AVX2__
        // The fourth float is not read: it may lie past the buffer.
        __m256d const lanes = _mm256_cvtps_pd(_mm_maskload_ps(sample, _mm_setr_epi32(-1, -1, -1, 0)));
        __m256d const v = _mm256_mul_pd(_mm256_set1_pd(exposure), lanes);
        if (_mm256_movemask_pd(_mm256_cmp_pd(v, _mm256_set1_pd(1.0), _CMP_GT_OQ)) == 0)
        {
            sums.lanes = _mm256_add_pd(sums.lanes, _mm256_mul_pd(_mm256_set1_pd(dim), lanes));
            return;
        }
        alignas(32) double sum[4];
        _mm256_store_pd(sum, sums.lanes);
#else
        double* const sum = sums.channel;
#endif
        auto const [wN, wB] = weights();
        for (int c = 0; c < 3; ++c)
            sum[c] += Weight(exposure * sample[c], dim, wN, wB) * sample[c];
#ifdef __AVX2__
        sums.lanes = _mm256_load_pd(sum);
#endif
    }
    // A pixel's three floats: the sums times the exposure.
    static void Write(float* pixel, Sums const& sums, double exposure)
    {
#ifdef __AVX2__
        __m128 const values = _mm256_cvtpd_ps(_mm256_mul_pd(_mm256_set1_pd(exposure), sums.lanes));
        _mm_storel_pi(reinterpret_cast<__m64*>(pixel), values);
        _mm_store_ss(pixel + 2, _mm_movehl_ps(values, values));
#else
        for (int c = 0; c < 3; ++c)
            pixel[c] = static_cast<float>(exposure * sums.channel[c]);
#endif
    }

#ifdef __AVX2__
    // FilterRun's sum of a window with a sample brighter than 1, each sample with its weights. Out of line,
    // so that the run's loop keeps its registers.
    template <bool kSplit>
    [[gnu::noinline]] Sums SumInFull(float const* sample, int rows, std::size_t columns, Place const* places,
                                     std::size_t tableWidth, std::size_t sampleRowStep,
                                     std::size_t sampleStep, double exposure);
#endif
    // The share of a value that lies above 1, through the fast exponential because it runs per sample.
    double BrightShare(double value)
    {
        double const over = value > 1.0 ? value - 1.0 : 0.0;
        return 1.0 - fastExp(-over);
    }

    vxResolveSettings const& settings;
    vxBucketPixels const& bucket;
    vxFilterTable const& normal;
    vxFilterTable const& bright;
    // The fast exponential answers by its argument alone (its low half stays 0).
    vxFastExp fastExp;
    double dimShare;
};

template <bool kSplit>
void Resolver::FilterOne(int image, double exposure, Rect const& rect, vxFImage* target)
{
    vxImage const& samples = *bucket.samples;
    Rect const sampleArea = Extent(samples);
    // With a bloom kernel the result waits in the bloom buffer for the second step.
    bool const toBloom = settings.bloomKernel != nullptr;
    vxImage* const out = toBloom ? bucket.bloomBuffer : target;
    Rect const area = Intersect(rect, out ? Extent(*out) : Rect{0, 0, -1, -1});
    if (area.left > area.right)
        return;
    int const shiftX = (normal.width - settings.samplesX) / 2;
    int const shiftY = (normal.height - settings.samplesY) / 2;
    double const wN = normal.At(0, 0);
    double const wB = bright.At(0, 0);
    double const share = dimShare;
    // The weight of a sample no brighter than 1, whose bright share is always the same.
    double const dim = wB * share + wN * (1.0 - share);
    // Weights of 0 take no sample, so that an infinite one cannot turn into NaN.
    bool const weighed = !(wN == 0.0 && wB == 0.0);
    std::size_t const sampleStep = static_cast<std::size_t>(samples.BytesPerPixel()) / sizeof(float);
    std::size_t const outStep = static_cast<std::size_t>(out->BytesPerPixel()) / sizeof(float);
    for (int y = area.top; y <= area.bottom; ++y)
    {
        int const row = y * settings.samplesY - shiftY;
        bool const sampled = weighed && row >= sampleArea.top && row <= sampleArea.bottom;
        float const* const samplesRow =
            sampled ? FloatsAt(samples, sampleArea.left, row) + 3 * image : nullptr;
        // The bloom buffer holds every image's channels, a target only its own.
        float* pixel = FloatsAt(*out, area.left, y) + (toBloom ? 3 * image : 0);
        for (int x = area.left; x <= area.right; ++x, pixel += outStep)
        {
            int const column = x * settings.samplesX - shiftX;
            if (sampled && column >= sampleArea.left && column <= sampleArea.right)
            {
                // This pixel and those after it whose samples lie in the row too, each a step of the samples
                // on, in a loop that holds its few values in registers. The count is FilterAs's runs' count
                // for a window one sample across.
                int const count =
                    std::min(area.right - x, (sampleArea.right - column) / settings.samplesX) + 1;
                std::size_t const step = static_cast<std::size_t>(settings.samplesX) * sampleStep;
                float const* next =
                    samplesRow + static_cast<std::size_t>(column - sampleArea.left) * sampleStep;
                for (int i = 1;; ++i)
                {
                    Sums sums;
                    alignas(16) float spare[4];
                    Add(sums, Floats<kSplit>(next, spare), exposure, dim,
                        [wN, wB] {
                            return std::pair{wN, wB};
                        });
                    Write(pixel, sums, exposure);
                    if (i == count)
                        break;
                    next += step;
                    pixel += outStep;
                }
                x += count - 1;
                continue;
            }
            Write(pixel, Sums{}, exposure);
        }
    }
}

#ifdef __AVX2__
template <bool kSplit, std::size_t kColumns>
void Resolver::FilterRun(float const* sample, std::size_t pixelStep, float* pixel, std::size_t outStep,
                         int count, int rows, std::size_t columns, Place const* places,
                         std::size_t tableWidth, std::size_t sampleRowStep, std::size_t sampleStep,
                         double exposure)
{
    for (int i = 0; i < count; ++i, sample += pixelStep, pixel += outStep)
    {
        // Nearly every window holds no sample brighter than 1: each sample takes its place's dim weight, as
        // Add gives it, and the window is summed again in full where one is found. A window with rows has
        // columns, so each row takes at least one sample.
        Sums sums;
        __m256d over = _mm256_setzero_pd();
        Place const* rowPlaces = places;
        float const* rowSample = sample;
        for (int row = 0;;)
        {
            float const* next = rowSample;
            Place const* const end = rowPlaces + (kColumns != 0 ? kColumns : columns);
            for (Place const* p = rowPlaces; p != end; ++p, next += sampleStep)
            {
                alignas(16) float spare[4];
                __m256d const lanes = _mm256_cvtps_pd(
                    _mm_maskload_ps(Floats<kSplit>(next, spare), _mm_setr_epi32(-1, -1, -1, 0)));
                over = _mm256_or_pd(over, _mm256_cmp_pd(_mm256_mul_pd(_mm256_set1_pd(exposure), lanes),
                                                        _mm256_set1_pd(1.0), _CMP_GT_OQ));
                sums.lanes = _mm256_add_pd(sums.lanes, _mm256_mul_pd(_mm256_broadcast_sd(&p->dim), lanes));
            }
            if (++row == rows)
                break;
            rowPlaces += tableWidth;
            rowSample += sampleRowStep;
        }
        if (_mm256_movemask_pd(over) != 0)
            sums = SumInFull<kSplit>(sample, rows, columns, places, tableWidth, sampleRowStep, sampleStep,
                                     exposure);
        Write(pixel, sums, exposure);
    }
}

template <bool kSplit>
Resolver::Sums Resolver::SumInFull(float const* sample, int rows, std::size_t columns, Place const* places,
                                   std::size_t tableWidth, std::size_t sampleRowStep, std::size_t sampleStep,
                                   double exposure)
{
    Sums sums;
    for (int row = 0; row < rows; ++row, places += tableWidth, sample += sampleRowStep)
    {
        float const* next = sample;
        for (std::size_t column = 0; column < columns; ++column, next += sampleStep)
        {
            alignas(16) float spare[4];
            Place const* const p = places + column;
            Add(sums, Floats<kSplit>(next, spare), exposure, p->dim,
                [p] {
                    return std::pair{p->normal, p->bright};
                });
        }
    }
    return sums;
}
#endif

template <bool kSplit, bool kDrawn>
void Resolver::FilterAs(int image, double exposure, Rect const& rect, vxFImage* target)
{
    // A table of one weight sums as a wider one would: its one sample counts as the whole window.
    if (!kDrawn && normal.width == 1 && normal.height == 1)
    {
        FilterOne<kSplit>(image, exposure, rect, target);
        return;
    }
    vxImage const& samples = *bucket.samples;
    Rect const sampleArea = Extent(samples);
    Rect const bloomArea = settings.bloomKernel ? Extent(*bucket.bloomBuffer) : Rect{0, 0, -1, -1};
    Rect const targetArea = target ? Extent(*target) : Rect{0, 0, -1, -1};
    int const shiftX = (normal.width - settings.samplesX) / 2;
    int const shiftY = (normal.height - settings.samplesY) / 2;
    // Along a window's row, each sample's weights and floats are a step on from the last, not found again
    // from the tables and the image; the bright table is as wide as the normal one.
    std::size_t const tableWidth = static_cast<std::size_t>(normal.width);
    std::size_t const sampleStep = static_cast<std::size_t>(samples.BytesPerPixel()) / sizeof(float);
    std::size_t const sampleRowStep = static_cast<std::size_t>(samples.Width()) * sampleStep;
    std::size_t const drawnStride = static_cast<std::size_t>(bucket.right - bucket.left + 1);
    // Kept in locals, so that they are not read again after each bright sample's call.
    double const share = dimShare;
    double const rest = 1.0 - share;
    auto place = [share, rest](double wN, double wB) -> Place {
        return {wB * share + wN * rest, wN, wB, wN == 0.0 && wB == 0.0};
    };
    // Worked out once here rather than at every pixel whose window reaches them, where most pixels sum their
    // windows; small tables, as most are, stay on the stack. Most pixels of a pre pass reach no drawn pixel,
    // and take their places as they sum.
    std::array<Place, 64> inlinePlaces;
    std::vector<Place> heapPlaces;
    Place* places = inlinePlaces.data();
    // Whether any place takes no sample: where none does, a window's samples no brighter than 1 are summed
    // without a test of each.
    bool skips = false;
    if constexpr (!kDrawn)
    {
        std::size_t const placeCount = tableWidth * static_cast<std::size_t>(normal.height);
        if (placeCount > inlinePlaces.size())
        {
            heapPlaces.resize(placeCount);
            places = heapPlaces.data();
        }
        for (std::size_t i = 0; i < placeCount; ++i)
        {
            places[i] = place(normal.weights[i], bright.weights[i]);
            skips = skips || places[i].skip;
        }
    }
    // With a bloom kernel the result waits in the bloom buffer for the second step.
    bool const toBloom = settings.bloomKernel != nullptr;
    // The pixels written, each row's windows' rows and the pointers a row's pixels step from, found once a
    // row.
    Rect const area = Intersect(rect, toBloom ? bloomArea : targetArea);
    vxImage* const out = toBloom ? bucket.bloomBuffer : target;
    std::size_t const outStep = out ? static_cast<std::size_t>(out->BytesPerPixel()) / sizeof(float) : 0;
#ifdef __AVX2__
    // Three columns, the window of three samples a pixel across, with their loop unrolled.
    auto const run = tableWidth == 3 ? &Resolver::FilterRun<kSplit, 3> : &Resolver::FilterRun<kSplit, 0>;
#endif
    for (int y = area.top; y <= area.bottom; ++y)
    {
        int const row0 = y * settings.samplesY - shiftY;
        int const windowTop = std::max(row0, sampleArea.top);
        int const windowBottom = std::min(row0 + normal.height - 1, sampleArea.bottom);
        float const* const samplesRow =
            windowTop <= windowBottom ? FloatsAt(samples, sampleArea.left, windowTop) + 3 * image : nullptr;
        float* pixel =
            area.left <= area.right ? FloatsAt(*out, area.left, y) + (toBloom ? 3 * image : 0) : nullptr;
#ifdef __AVX2__
        // Where no place is skipped, the pixels whose windows lie whole in the samples are summed in runs.
        bool const runs = !kDrawn && !skips && windowTop <= windowBottom;
#endif
        for (int x = area.left; x <= area.right; ++x, pixel += outStep)
        {
            int const column0 = x * settings.samplesX - shiftX;
#ifdef __AVX2__
            if constexpr (!kDrawn)
                if (runs && column0 >= sampleArea.left && column0 + normal.width - 1 <= sampleArea.right)
                {
                    int const count =
                        std::min(area.right - x,
                                 (sampleArea.right - (column0 + normal.width - 1)) / settings.samplesX) +
                        1;
                    (this->*run)(samplesRow +
                                     static_cast<std::size_t>(column0 - sampleArea.left) * sampleStep,
                                 static_cast<std::size_t>(settings.samplesX) * sampleStep, pixel, outStep,
                                 count, windowBottom - windowTop + 1, tableWidth,
                                 places + static_cast<std::size_t>(windowTop - row0) * tableWidth, tableWidth,
                                 sampleRowStep, sampleStep, exposure);
                    x += count - 1;
                    pixel += static_cast<std::size_t>(count - 1) * outStep;
                    continue;
                }
#endif
            Rect window{std::max(column0, sampleArea.left), windowTop,
                        std::min(column0 + normal.width - 1, sampleArea.right), windowBottom};
            Sums sums;
            // A window without columns has no first sample to point at.
            if (window.left > window.right)
                window.bottom = window.top - 1;
            // Most pixels of a pre pass reach no drawn pixel: those sum nothing.
            if (kDrawn && window.top <= window.bottom && !ReachesDrawn(window, sampleArea, drawnStride))
                window.bottom = window.top - 1;
            std::size_t first = static_cast<std::size_t>(window.top - row0) * tableWidth +
                                static_cast<std::size_t>(window.left - column0);
            float const* sampleRow =
                window.top <= window.bottom
                    ? samplesRow + static_cast<std::size_t>(window.left - sampleArea.left) * sampleStep
                    : nullptr;
#ifdef __AVX2__
            // A window reaching past the samples, as a run of one pixel.
            if constexpr (!kDrawn)
                if (!skips && window.top <= window.bottom)
                {
                    FilterRun<kSplit, 0>(sampleRow, 0, pixel, outStep, 1, window.bottom - window.top + 1,
                                         static_cast<std::size_t>(window.right - window.left + 1),
                                         places + first, tableWidth, sampleRowStep, sampleStep, exposure);
                    continue;
                }
#endif
            for (int row = window.top; row <= window.bottom; ++row, first += tableWidth)
            {
                // An index rather than a pointer: a pre pass fills no places, and its window may reach
                // past the inline ones.
                std::size_t placeAt = first;
                float const* normalWeight = normal.weights.data() + first;
                float const* brightWeight = bright.weights.data() + first;
                float const* next = sampleRow;
                if (row < window.bottom)
                    sampleRow += sampleRowStep;
                // The marks of the window's pixels along this row: the sample's pixel, and the sample's
                // place in it.
                uint8_t const* mark = nullptr;
                int within = 0;
                if constexpr (kDrawn)
                {
                    int const offsetX = window.left - sampleArea.left;
                    mark =
                        bucket.drawn +
                        static_cast<std::size_t>((row - sampleArea.top) / settings.samplesY) * drawnStride +
                        static_cast<std::size_t>(offsetX / settings.samplesX);
                    within = offsetX % settings.samplesX;
                }
                for (int column = window.left; column <= window.right;
                     ++column, ++placeAt, ++normalWeight, ++brightWeight, next += sampleStep)
                {
                    if constexpr (kDrawn)
                    {
                        bool const drawn = *mark != 0;
                        if (++within == settings.samplesX)
                        {
                            within = 0;
                            ++mark;
                        }
                        if (!drawn)
                            continue;
                    }
                    alignas(16) float spare[4];
                    float const* const sample = Floats<kSplit>(next, spare);
                    Place drawnPlace;
                    Place const* p = &drawnPlace;
                    if constexpr (kDrawn)
                        drawnPlace = place(*normalWeight, *brightWeight);
                    else
                        p = places + placeAt;
                    // Skipped so that an infinite sample outside the kernel cannot turn into NaN.
                    if (p->skip)
                        continue;
                    Add(sums, sample, exposure, p->dim, [p] { return std::pair{p->normal, p->bright}; });
                }
            }
            Write(pixel, sums, exposure);
        }
    }
}

void Resolver::Bloom(int image, Rect const& rect, vxFImage& target)
{
    vxFilterTable const& kernel = *settings.bloomKernel;
    vxImage const& buffer = *bucket.bloomBuffer;
    Rect const bufferArea = Extent(buffer);
    Rect const targetArea = Extent(target);
    int const centreX = kernel.width / 2;
    int const centreY = kernel.height / 2;
    for (int y = rect.top; y <= rect.bottom; ++y)
    {
        for (int x = rect.left; x <= rect.right; ++x)
        {
            if (!Contains(bufferArea, x, y) || !Contains(targetArea, x, y))
                continue;
            float const* own = FloatsAt(buffer, x, y) + 3 * image;
            double sum[3] = {0.0, 0.0, 0.0};
            for (int i = 0; i < kernel.height; ++i)
            {
                for (int j = 0; j < kernel.width; ++j)
                {
                    int const nx = x + j - centreX;
                    int const ny = y + i - centreY;
                    double const weight = kernel.At(j, i);
                    if (weight == 0.0 || !Contains(bufferArea, nx, ny))
                        continue;
                    float const* neighbour = FloatsAt(buffer, nx, ny) + 3 * image;
                    for (int c = 0; c < 3; ++c)
                    {
                        double const b = neighbour[c] > 1.0f ? BrightShare(neighbour[c]) : dimShare;
                        sum[c] += weight * (b * neighbour[c] + (1.0 - b) * own[c]);
                    }
                }
            }
            *target.FPixelOffset(x, y) =
                vxFCol(static_cast<float>(sum[0]), static_cast<float>(sum[1]), static_cast<float>(sum[2]));
        }
    }
}

// Out of line, so that its loop keeps its registers whatever the filters around its call hold.
template <typename ToByte>
[[gnu::noinline]] void ConvertToBytes(vxFImage& source, vxBImage& target, Rect const& rect,
                                      ToByte const& toByte)
{
    Rect const area = Intersect(Extent(source), Extent(target));
    Rect const r = Intersect(rect, area);
    if (r.left > r.right)
        return;
    std::size_t const fromStep = static_cast<std::size_t>(source.BytesPerPixel());
    std::size_t const toStep = static_cast<std::size_t>(target.BytesPerPixel());
    for (int y = r.top; y <= r.bottom; ++y)
    {
        // A row's pixels are found from its first, and each pixel's bytes are all worked out before any is
        // written: for all the compiler knows, a byte written could change the images or the tone map.
        unsigned char* from = reinterpret_cast<unsigned char*>(source.FPixelOffset(r.left, y));
        unsigned char* to = reinterpret_cast<unsigned char*>(target.BPixelOffset(r.left, y));
        for (int x = r.left; x <= r.right; ++x, from += fromStep, to += toStep)
        {
            vxFCol const colour = *reinterpret_cast<vxFCol const*>(from);
            uint8_t const red = toByte(colour.r);
            uint8_t const green = toByte(colour.g);
            uint8_t const blue = toByte(colour.b);
            vxBCol* out = reinterpret_cast<vxBCol*>(to);
            out->red = red;
            out->green = green;
            out->blue = blue;
        }
    }
}

void ConvertToBytes(vxFImage& source, vxBImage& target, vxBImageList const& list, int n, Rect const& rect,
                    vxToneMap const* map)
{
    double const m = list.multiplier[n];
    double const s = list.softClip[n];
    double const c = list.contrast[n];
    double const g = list.gamma[n];
    if (map && map->Stepped() && map->Matches(m, s, c, g))
        ConvertToBytes(source, target, rect, [map](float v) { return map->SteppedByte(v); });
    else
        ConvertToBytes(source, target, rect, [=](float v) { return vxToneMappedByte(v, m, s, c, g); });
}

uint32_t BitsOf(float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

float FloatOf(uint32_t bits)
{
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Bit patterns of the positive floats, the least denormal to infinity: in this range the patterns
// order as the values do.
constexpr uint32_t kLeastPositive = 1;
constexpr uint32_t kInfinityBits = 0x7f800000u;

// Zero, negative values and NaN share the byte of zero.
bool TakesZerosByte(uint32_t bits)
{
    return bits - kLeastPositive >= kInfinityBits;
}
} // namespace

int vxBoundedAntiAliasing(int requested)
{
    if (requested > vxMaxAntiAliasing)
    {
        vxWarning(("Anti-aliasing " + std::to_string(requested) +
                   " is more than the renderer supports; using " + std::to_string(vxMaxAntiAliasing))
                      .c_str());
        return vxMaxAntiAliasing;
    }
    return std::max(requested, 1);
}

float vxPixelFilterWeight(int type, float distance)
{
    float a = std::fabs(distance);
    // Every kernel ends by 2 pixels; a NaN lands there too.
    if (!(a < 2.0f))
        a = 2.0f;
    float const a2 = a * a;
    float const a3 = a2 * a;
    switch (type)
    {
    case 0:
        return a < 0.5f ? 1.0f : 0.0f;
    case 1:
        return std::max(0.0f, 1.0f - a);
    case 2:
        return a <= 1.0f ? 1.0f - 3.0f * a2 + 2.0f * a3 : 0.0f;
    case 3:
        if (a <= 1.0f)
            return (3.0f * a3 - 6.0f * a2 + 4.0f) / 6.0f;
        return (-a3 + 6.0f * a2 - 12.0f * a + 8.0f) / 6.0f;
    case 5:
        if (a <= 1.0f)
            return (9.0f * a3 - 15.0f * a2 + 6.0f) / 6.0f;
        return (-3.0f * a3 + 15.0f * a2 - 24.0f * a + 12.0f) / 6.0f;
    default:
        if (a <= 1.0f)
            return (7.0f * a3 - 12.0f * a2 + 16.0f / 3.0f) / 6.0f;
        return (-7.0f / 3.0f * a3 + 12.0f * a2 - 20.0f * a + 32.0f / 3.0f) / 6.0f;
    }
}

int vxFilterTableSize(int samplesX, int samplesY, int type, bool bloom, int* width, int* height)
{
    if (!SamplesInRange(samplesX, samplesY))
        return 0;
    double const radius = bloom ? 2.0 : FilterRadius(type) - 0.5;
    *width = samplesX + 2 * static_cast<int>(std::ceil(samplesX * radius));
    *height = samplesY + 2 * static_cast<int>(std::ceil(samplesY * radius));
    return 1;
}

int vxBuildFilterTable(vxFilterTable* table, int width, int height, int samplesX, int samplesY, int type,
                       bool bloom)
{
    Clear(table);
    if (!SamplesInRange(samplesX, samplesY))
    {
        ReportAntiAliasing(samplesX, samplesY);
        return 0;
    }
    if (width < 1 || height < 1 || width > vxMaxFilterTableSize || height > vxMaxFilterTableSize)
    {
        vxError(("vxPixelFilter: filter table of " + std::to_string(width) + " x " + std::to_string(height) +
                 " is outside 1 to " + std::to_string(vxMaxFilterTableSize))
                    .c_str());
        return 0;
    }
    std::vector<float> distanceX(width);
    std::vector<float> weightX(width);
    for (int k = 0; k < width; ++k)
    {
        distanceX[k] = (k + 0.5f - width / 2.0f) / samplesX;
        weightX[k] = type == 0 ? BoxWeight(k, width, samplesX) : vxPixelFilterWeight(type, distanceX[k]);
    }
    table->width = width;
    table->height = height;
    table->weights.resize(std::size_t(width) * height);
    for (int i = 0; i < height; ++i)
    {
        float const my = (i + 0.5f - height / 2.0f) / samplesY;
        float const weightY = type == 0 ? BoxWeight(i, height, samplesY) : vxPixelFilterWeight(type, my);
        for (int k = 0; k < width; ++k)
        {
            float const mx = distanceX[k];
            float weight = weightY * weightX[k];
            if (bloom && std::fabs(mx) <= kBloomReach && std::fabs(my) <= kBloomReach)
                weight = std::max(weight, std::pow(kBloomBase, std::sqrt(mx * mx + my * my)));
            table->weights[std::size_t(i) * width + k] = weight;
        }
    }
    Normalise(table);
    return 1;
}

void vxBuildBloomKernel(vxFilterTable* table)
{
    int const half = vxBloomKernelSize / 2;
    table->width = vxBloomKernelSize;
    table->height = vxBloomKernelSize;
    table->weights.assign(std::size_t(vxBloomKernelSize) * vxBloomKernelSize, 0.0f);
    for (int i = 0; i < vxBloomKernelSize; ++i)
    {
        for (int j = 0; j < vxBloomKernelSize; ++j)
        {
            float const y = static_cast<float>(i - half);
            float const x = static_cast<float>(j - half);
            float& weight = table->weights[std::size_t(i) * vxBloomKernelSize + j];
            if (x == 0.0f && y == 0.0f)
                weight = 1.0f;
            else if (std::fabs(x) > kBloomReach || std::fabs(y) > kBloomReach)
                weight = std::pow(kBloomBase, std::max(0.0f, std::sqrt(x * x + y * y) - 0.5f));
        }
    }
    Normalise(table);
}

int vxMakeFilterTables(int samplesX, int samplesY, int type, bool bloom, vxFilterTable** pixelFilter,
                       vxFilterTable** bloomFilter, vxFilterTable** bloomKernel)
{
    *pixelFilter = nullptr;
    *bloomFilter = nullptr;
    *bloomKernel = nullptr;
    int width = 0;
    int height = 0;
    if (!vxFilterTableSize(samplesX, samplesY, type, bloom, &width, &height))
    {
        ReportAntiAliasing(samplesX, samplesY);
        return 0;
    }
    auto normal = std::make_unique<vxFilterTable>();
    auto bright = std::make_unique<vxFilterTable>();
    if (!vxBuildFilterTable(normal.get(), width, height, samplesX, samplesY, type, false) ||
        !vxBuildFilterTable(bright.get(), width, height, samplesX, samplesY, type, bloom))
        return 0;
    std::unique_ptr<vxFilterTable> kernel;
    if (bloom)
    {
        kernel = std::make_unique<vxFilterTable>();
        vxBuildBloomKernel(kernel.get());
    }
    *pixelFilter = normal.release();
    *bloomFilter = bright.release();
    *bloomKernel = kernel.release();
    return 1;
}

uint8_t vxToneMappedByte(float value, double multiplier, double softClip, double contrast, double gamma)
{
    double v = value > 0.0f ? value * multiplier : 0.0;
    if (softClip != 0.0)
        v = std::pow(1.0 - std::exp(-std::pow(v, 1.0 / softClip)), softClip);
    if (contrast != 1.0)
    {
        if (v > 1.0)
            v = 1.0;
        else if (v < 0.0)
            v = 0.0;
        else if (v < 0.5)
            v = 0.5 * std::pow(2.0 * v, contrast);
        else
            v = 1.0 - 0.5 * std::pow(2.0 * (1.0 - v), contrast);
    }
    v = std::pow(v, 1.0 / gamma);
    // Limited before the conversion: NaN and huge values have no integer.
    double const scaled = v * 255.0 + 0.5;
    if (!(scaled >= 1.0))
        return 0;
    if (scaled >= 255.0)
        return 255;
    return static_cast<uint8_t>(scaled);
}

void vxToneMap::Build(double multiplier_, double softClip_, double contrast_, double gamma_)
{
    built = true;
    stepped = false;
    multiplier = multiplier_;
    softClip = softClip_;
    contrast = contrast_;
    gamma = gamma_;
    zeroByte = vxToneMappedByte(0.0f, multiplier, softClip, contrast, gamma);
    // Settings under which every stage rises with the value (NaN fails each test): elsewhere the
    // bisection could miss a dip, and the exact function serves.
    if (!(multiplier >= 0.0 && softClip >= 0.0 && contrast >= 0.0 && gamma > 0.0))
        return;
    int const lowByte = Exact(kLeastPositive);
    int const highByte = Exact(kInfinityBits);
    if (lowByte > highByte)
        return;
    for (int k = 0; k < 256; ++k)
        steps[k] = k <= lowByte ? 0 : UINT32_MAX;
    steps[256] = UINT32_MAX;
    if (lowByte < highByte && !FindSteps(kLeastPositive, lowByte, kInfinityBits, highByte))
        return;
    unsigned k = 0;
    for (uint32_t i = 0; i < std::size(coarse); ++i)
    {
        uint32_t const bits = i << kCoarseShift;
        while (steps[k + 1] <= bits)
            ++k;
        coarse[i] = static_cast<uint8_t>(k);
    }
    stepped = Verify();
}

bool vxToneMap::Matches(double multiplier_, double softClip_, double contrast_, double gamma_) const
{
    return built && multiplier == multiplier_ && softClip == softClip_ && contrast == contrast_ &&
           gamma == gamma_;
}

uint8_t vxToneMap::Byte(float value) const
{
    uint32_t const bits = BitsOf(value);
    if (TakesZerosByte(bits))
        return zeroByte;
    return stepped ? Stepwise(bits) : Exact(bits);
}

uint8_t vxToneMap::SteppedByte(float value) const
{
    uint32_t const bits = BitsOf(value);
    if (TakesZerosByte(bits))
        return zeroByte;
    return Stepwise(bits);
}

uint8_t vxToneMap::Exact(uint32_t bits) const
{
    return vxToneMappedByte(FloatOf(bits), multiplier, softClip, contrast, gamma);
}

uint8_t vxToneMap::Stepwise(uint32_t bits) const
{
    // The number of steps at or below bits, from those at or below the coarse pattern under it, nearly always
    // the same; the search beyond steps a pointer alone, which steps[256] stops.
    unsigned const k = coarse[bits >> kCoarseShift];
    if (steps[k + 1] > bits)
        return static_cast<uint8_t>(k);
    uint32_t const* above = steps + k + 2;
    while (*above <= bits)
        ++above;
    return static_cast<uint8_t>(above - steps - 1);
}

// Between low and high (low < high, lowByte < highByte) the exact function is taken to rise with the
// value; where it does not, Verify fails.
bool vxToneMap::FindSteps(uint32_t low, int lowByte, uint32_t high, int highByte)
{
    if (high - low == 1)
    {
        for (int k = lowByte + 1; k <= highByte; ++k)
            steps[k] = high;
        return true;
    }
    uint32_t const middle = low + (high - low) / 2;
    int const middleByte = Exact(middle);
    if (middleByte < lowByte || middleByte > highByte)
        return false;
    if (middleByte > lowByte && !FindSteps(low, lowByte, middle, middleByte))
        return false;
    return middleByte == highByte || FindSteps(middle, middleByte, high, highByte);
}

bool vxToneMap::Verify() const
{
    auto agrees = [this](uint32_t bits) { return Exact(bits) == Stepwise(bits); };
    uint32_t previous = kLeastPositive;
    for (int k = 1; k <= 256; ++k)
    {
        // Past the last step, the run up to infinity.
        uint32_t const step = k < 256 && steps[k] <= kInfinityBits ? steps[k] : kInfinityBits;
        // Steps below the least positive float, or of more than one byte at once, were checked.
        if (step <= previous)
            continue;
        // Points spread through the run since the previous step.
        for (uint32_t i = 1; i < 8; ++i)
            if (!agrees(previous + uint32_t(uint64_t(step - previous) * i / 8)))
                return false;
        uint32_t const first = step - std::min(step - kLeastPositive, kWindow);
        uint32_t const last = step + std::min(kInfinityBits - step, kWindow);
        for (uint32_t bits = first; bits <= last; ++bits)
            if (!agrees(bits))
                return false;
        if (step == kInfinityBits)
            break;
        previous = step;
    }
    return true;
}

void vxDirtyRect::Reset()
{
    *this = vxDirtyRect();
}

int vxResolveDirtyPixels(vxResolveSettings const& settings, vxBucketPixels const& bucket, vxDirtyRect& dirty,
                         int* left, int* top, int* right, int* bottom)
{
    if (!dirty.dirty)
    {
        Report({0, 0, -1, -1}, left, top, right, bottom);
        return 0;
    }
    Rect const grown{bucket.left, bucket.top, bucket.right, bucket.bottom};
    Rect const proper{grown.left + bucket.margin, grown.top + bucket.margin, grown.right - bucket.margin,
                      grown.bottom - bucket.margin};
    Rect rect =
        Intersect({dirty.left, dirty.top, dirty.right, dirty.bottom}, settings.bloomKernel ? grown : proper);

    vxFImageList const* floats = settings.floatImages;
    vxBImageList const* bytes = settings.byteImages;
    if (floats && bytes && settings.pixelFilter && SamplesInRange(settings.samplesX, settings.samplesY))
    {
        int const groups = ColourGroups(bucket.samples);
        // A split alpha's first float shares the colour's group.
        int count = std::min(ListCount(floats->count), bucket.alphaSplit && groups == 1 ? 2 : groups);
        if (settings.bloomKernel)
            count = std::min(count, ColourGroups(bucket.bloomBuffer));
        Resolver resolver(settings, bucket);
        for (int i = 0; i < count; ++i)
            resolver.Filter(i, floats->exposure[i], rect, floats->images[i]);
        rect = Intersect(rect, proper);
        int const byteCount = ListCount(bytes->count);
        for (int n = 0; n < count; ++n)
        {
            vxFImage* image = floats->images[n];
            if (!image)
                continue;
            if (settings.bloomKernel)
                resolver.Bloom(n, rect, *image);
            if (n < byteCount && bytes->images[n])
                ConvertToBytes(*image, *bytes->images[n], *bytes, n, rect,
                               settings.toneMaps ? &settings.toneMaps[n] : nullptr);
        }
    }
    // Only the bucket proper is ever written; a grown rectangle could reach outside the picture.
    Report(Intersect(rect, proper), left, top, right, bottom);
    dirty.Reset();
    return 1;
}
