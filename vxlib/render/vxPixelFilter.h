#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

class vxBImageList;
class vxFImageList;
class vxImage;

// The largest anti-aliasing the renderer accepts on either axis: the polygon engine keeps shutter
// times for 1024 sub-sample slots per pixel, that is 32 x 32.
inline constexpr int vxMaxAntiAliasing = 32;
// Widest filter table: anti-aliasing 32 with the bloom radius of 2 pixels on both sides.
inline constexpr int vxMaxFilterTableSize = 5 * vxMaxAntiAliasing;
inline constexpr int vxBloomKernelSize = 7;

// Weights over one pixel's sub-sample window, row-major, normally summing to 1.
struct vxFilterTable
{
    int width = 0;
    int height = 0;
    std::vector<float> weights;

    float At(int column, int row) const { return weights[std::size_t(row) * width + column]; }
};

// The anti-aliasing setting as the renderer uses it: below 1 counts as 1 (silently), above
// vxMaxAntiAliasing is lowered to it with a warning.
int vxBoundedAntiAliasing(int requested);

// Reconstruction weight of filter type 1..5 (any other type but 0 is type 4) at a distance in pixels,
// in single precision; a NaN distance counts as 2. Type 0 gives 1 inside half a pixel, else 0.
float vxPixelFilterWeight(int type, float distance);

// Size of the pixel and bloom filter tables. 0 and no size when the sub-sample counts lie outside
// 1..vxMaxAntiAliasing.
int vxFilterTableSize(int samplesX, int samplesY, int type, bool bloom, int* width, int* height);

// 1 with the table built; 0, with an error reported and the table left empty, when the sub-sample
// counts or the size are out of range.
int vxBuildFilterTable(vxFilterTable* table, int width, int height, int samplesX, int samplesY, int type,
                       bool bloom);
void vxBuildBloomKernel(vxFilterTable* table);

// The renderer's three tables, made with new; the bloom kernel only with bloom. On failure all three
// are null and 0 is returned.
int vxMakeFilterTables(int samplesX, int samplesY, int type, bool bloom, vxFilterTable** pixelFilter,
                       vxFilterTable** bloomFilter, vxFilterTable** bloomKernel);

// One linear channel through multiplier, soft clip, contrast and gamma to a byte. NaN gives 0.
uint8_t vxToneMappedByte(float value, double multiplier, double softClip, double contrast, double gamma);

// vxToneMappedByte for one set of tone settings, read from the floats at which its byte steps up: the
// exact function takes up to three pow and an exp a channel. The steps are found by bisection over the
// float bit patterns and kept only when the exact function gives the same bytes as the steps at every
// float of a window around each step and at points between them; otherwise every value takes the exact
// function. Zero, negative values and NaN all give the byte of zero, as in the exact function.
class vxToneMap
{
public:
    // Some thousand exact evaluations.
    void Build(double multiplier, double softClip, double contrast, double gamma);
    // Built for exactly these settings.
    bool Matches(double multiplier, double softClip, double contrast, double gamma) const;
    // Whether the steps are in use rather than the exact function.
    bool Stepped() const { return stepped; }
    uint8_t Byte(float value) const;
    // Byte for a map whose steps are in use.
    uint8_t SteppedByte(float value) const;

    // Floats checked on either side of a step.
    static constexpr uint32_t kWindow = 16;

private:
    uint8_t Exact(uint32_t bits) const;
    uint8_t Stepwise(uint32_t bits) const;
    bool FindSteps(uint32_t low, int lowByte, uint32_t high, int highByte);
    bool Verify() const;

    bool built = false;
    bool stepped = false;
    double multiplier = 0.0;
    double softClip = 0.0;
    double contrast = 0.0;
    double gamma = 0.0;
    uint8_t zeroByte = 0;
    // steps[k]: the lowest bit pattern of a positive float whose byte is at least k; 0 where even the
    // least positive float reaches k, and above every float where none does. steps[0] is 0, and steps[256]
    // lies above every float, so that a search up the steps stops by itself.
    uint32_t steps[257] = {};
    // The byte of each bit pattern that is a whole multiple of 1 << kCoarseShift, up to infinity's: a
    // pattern's byte lies a few steps above that of the multiple below it, nearly always none or one: every
    // step a lookup takes is a compare a channel.
    static constexpr int kCoarseShift = 17;
    uint8_t coarse[(0x7f800000u >> kCoarseShift) + 1] = {};
};

// Inclusive pixel bounds of what changed in a bucket; (0, 0, -1, -1) when nothing did.
struct vxDirtyRect
{
    bool dirty = false;
    int left = 0;
    int top = 0;
    int right = -1;
    int bottom = -1;

    // Inline: every drawn piece grows two of these.
    void Grow(int l, int t, int r, int b)
    {
        if (!dirty)
        {
            dirty = true;
            left = l;
            top = t;
            right = r;
            bottom = b;
            return;
        }
        left = std::min(left, l);
        top = std::min(top, t);
        right = std::max(right, r);
        bottom = std::max(bottom, b);
    }
    void Reset();
};

// What resolving reads from the renderer. Either image list may be null; without both nothing is
// written. A missing bloom filter means the pixel filter serves for both.
struct vxResolveSettings
{
    int samplesX = 1;
    int samplesY = 1;
    vxFilterTable const* pixelFilter = nullptr;
    vxFilterTable const* bloomFilter = nullptr;
    vxFilterTable const* bloomKernel = nullptr;
    vxFImageList const* floatImages = nullptr;
    vxBImageList const* byteImages = nullptr;
    // One per byte image, or null; a map built for other settings than the image's is not used.
    vxToneMap const* toneMaps = nullptr;
};

// One bucket's buffers in frame coordinates: samples at sub-sample resolution and, with a bloom kernel,
// the bloom buffer at pixel resolution, each with 3 floats per float image (but see alphaSplit).
struct vxBucketPixels
{
    vxImage const* samples = nullptr;
    vxImage* bloomBuffer = nullptr;
    // The bucket grown by margin on every side, inclusive.
    int left = 0;
    int top = 0;
    int right = -1;
    int bottom = -1;
    int margin = 0;
    // With colour and alpha, samples of four floats may keep alpha's first channel alone: alphaSplit
    // then marks, for each sample in the samples' order, those whose other two channels differ from it
    // in any bit, kept in alphaRest (two floats a sample, read only where marked). Alpha's channels are
    // nearly always equal, and the other two would take a third of the samples' memory.
    uint8_t const* alphaSplit = nullptr;
    float const* alphaRest = nullptr;
    // One mark a pixel of the grown bucket, rows from the top, or null when any pixel may have been
    // written; the samples then start at (left, top) times the anti-aliasing. A pixel marked 0 keeps the
    // zeros its samples were set up with, which add nothing to a sum: they are never read, so that a
    // resolve maps no page that nothing was drawn into.
    uint8_t const* drawn = nullptr;
};

// Filters the dirty part of a bucket into the float images and converts it into the byte images.
// Reports the resolved rectangle (any output may be null), clears `dirty` and returns whether it was
// set. The caller holds the bucket's pixel mutex throughout, so that nothing drawn during the call
// is lost when the rectangle is cleared.
int vxResolveDirtyPixels(vxResolveSettings const& settings, vxBucketPixels const& bucket, vxDirtyRect& dirty,
                         int* left, int* top, int* right, int* bottom);
