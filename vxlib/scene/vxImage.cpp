/*
 * Owns the pixel storage of an image, fills rectangles of it and samples it with smooth filtering.
 * Storage comes zeroed from either the C allocator or a mapping of its own, and the capacity in
 * bytes decides which way it is given back. Init replaces the block, while the Reuse calls keep it
 * as long as the new frame fits. The untouched flag records that the block is still all zeros,
 * which lets clears and black fills be skipped. Lookups turn raw channels into float colours and
 * blend sixteen neighbouring pixels.
 */
#include "vxlib/scene/vxImage.h"

#include "vxlib/core/vxMessages.h"
#include "vxlib/core/vxString.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <utility>

namespace
{
constexpr float kWordToFloat = 1.5259022e-05f; // 1/65535 as a 32-bit float

// Reads one channel as a float. The bytes are copied out with memcpy because a pixel need not be
// aligned for its type. Only 16-bit channels heed isSigned: the bits 0xFFFF give about 1 unsigned
// and about -0.000015 signed. Four bytes are taken as a float unchanged, and other widths give 0.
float ChannelValue(unsigned char const* p, int bytesPerChannel, bool isSigned)
{
    switch (bytesPerChannel)
    {
    case 1:
        return float(*p) * vxByteToFloat;
    case 2:
    {
        uint16_t v;
        std::memcpy(&v, p, 2);
        return isSigned ? float(int16_t(v)) * kWordToFloat : float(v) * kWordToFloat;
    }
    case 4:
    {
        float f;
        std::memcpy(&f, p, 4);
        return f;
    }
    default:
        return 0.0f;
    }
}

// Weight of a pixel at distance d along one axis. Both branches give 0.25 at d = 1, so the curve
// has no step, and the weights of four neighbours in a row add up to 1. For NaN both comparisons
// fail and the weight is 0.
double SmoothWeight(double d)
{
    if (d < 1.0)
        return 0.5 - d * d / 4.0;
    if (d <= 2.0)
        return (2.0 - d) * (2.0 - d) / 4.0;
    return 0.0;
}

// Far enough outside any image that clamping and wrapping still see the right side, and small enough that
// the neighbour arithmetic cannot overflow. NaN stays NaN and so gets zero weights.
constexpr double kCoordinateLimit = 4.0e15;

double LimitCoordinate(double v)
{
    return v > kCoordinateLimit ? kCoordinateLimit : (v < -kCoordinateLimit ? -kCoordinateLimit : v);
}

long long FloorIndex(double v)
{
    // NaN is the only value unequal to itself; it gets index 0 because converting it to an integer
    // is undefined.
    return v == v ? (long long)std::floor(v) : 0;
}

// Brings an index into 0 to size - 1: with size 4, index -1 becomes 3 when wrapping and 0 when
// clamping. The size must be above zero, since wrapping divides by it.
int EdgeIndex(long long i, int size, bool wrap)
{
    if (wrap)
    {
        // The remainder takes the sign of i, so negative indices need size added once.
        long long m = i % size;
        return int(m < 0 ? m + size : m);
    }
    return int(i < 0 ? 0 : (i >= size ? size - 1 : i));
}

void Accumulate(vxFCol& sum, vxFCol const& c, float w)
{
    sum.r += w * c.r;
    sum.g += w * c.g;
    sum.b += w * c.b;
}

// Maps from this size are mapped from the system on their own, so that their pages are always fresh
// zeros: the allocator may hand out a reused block, or one a forked process shares with its parent,
// and then clears it page by page before the map is filled anyway.
constexpr std::size_t kOwnMappingBytes = std::size_t(1) << 20;
// Whole huge pages of a map are asked for as such: a 4 kB page's first touch costs some microseconds
// in the system, and a large heightfield is filled from one thread.
constexpr std::size_t kHugePage = std::size_t(2) << 20;

// Rounds up to whole pages: with 4096-byte pages, 1048577 bytes become 1052672. AllocateZeroed and
// Release both go through here, so the length unmapped is the length mapped.
std::size_t MappedLength(std::size_t bytes)
{
    std::size_t const page = std::size_t(sysconf(_SC_PAGESIZE));
    return (bytes + page - 1) / page * page;
}

unsigned char* AllocateZeroed(std::size_t bytes)
{
    if (bytes < kOwnMappingBytes)
        return static_cast<unsigned char*>(std::calloc(bytes, 1));
    std::size_t const length = MappedLength(bytes);
    // Placed on a huge page's boundary, the slack before and after given back at once.
    std::size_t const slack = length >= kHugePage ? kHugePage : 0;
    // The slack guarantees an aligned start somewhere inside. If 4 MB plus 2 MB of slack lands at
    // 3 MB, start becomes 4 MB, and the 1 MB before it and the 1 MB after 8 MB are unmapped, which
    // leaves exactly the length that Release will later unmap.
    void* const p = mmap(nullptr, length + slack, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        return nullptr;
    uintptr_t const mapped = reinterpret_cast<uintptr_t>(p);
    uintptr_t const start = slack ? (mapped + kHugePage - 1) & ~uintptr_t(kHugePage - 1) : mapped;
    if (start > mapped)
        munmap(p, start - mapped);
    if (std::size_t const after = mapped + length + slack - (start + length); after > 0)
        munmap(reinterpret_cast<void*>(start + length), after);
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // Only a hint, so its result is ignored: on failure the map simply keeps ordinary pages. The
    // tail short of a whole huge page is left out.
    if (std::size_t const whole = length / kHugePage * kHugePage; whole > 0)
        madvise(reinterpret_cast<void*>(start), whole, MADV_HUGEPAGE);
#endif
    return reinterpret_cast<unsigned char*>(start);
}

// The capacity must be the byte count the block was allocated with, not the size of a smaller
// frame reusing it, because it selects between munmap and free. A null pointer ends in free, which
// accepts it.
void Release(unsigned char* pixels, std::size_t capacity)
{
    if (pixels && capacity >= kOwnMappingBytes)
        munmap(pixels, MappedLength(capacity));
    else
        std::free(pixels);
}

void Accumulate(vxF4Col& sum, vxF4Col const& c, float w)
{
    sum.r += w * c.r;
    sum.g += w * c.g;
    sum.b += w * c.b;
    sum.a += w * c.a;
}
} // namespace

vxImage::vxImage() = default;

vxImage::vxImage(int channels_, int bytesPerChannel_)
    : channels(channels_), bytesPerChannel(bytesPerChannel_), bytesPerPixel(channels_ * bytesPerChannel_)
{
}

// Pixels belong to one image alone, so destroying it gives the block back.
vxImage::~vxImage()
{
    Release(pixels, capacity);
}

vxImage::vxImage(vxImage&& other) noexcept
    : xOffset(other.xOffset), yOffset(other.yOffset), width(other.width), height(other.height),
      channels(other.channels), bytesPerChannel(other.bytesPerChannel), bytesPerPixel(other.bytesPerPixel),
      isSigned(other.isSigned), untouched(other.untouched.load(std::memory_order_relaxed)),
      pixels(std::exchange(other.pixels, nullptr)), capacity(other.capacity),
      writeMultiplier(other.writeMultiplier), writeOffset(other.writeOffset)
{
    // The pixels pointer was already exchanged for null, so this frees nothing and only leaves the
    // source empty, with its channel layout intact.
    other.Cleanup();
}

vxImage& vxImage::operator=(vxImage&& other) noexcept
{
    // Without this test a self-move would release the very block it is about to keep.
    if (this != &other)
    {
        // Must come before capacity is overwritten, as the old capacity tells how the old block is
        // freed.
        Release(pixels, capacity);
        xOffset = other.xOffset;
        yOffset = other.yOffset;
        width = other.width;
        height = other.height;
        channels = other.channels;
        bytesPerChannel = other.bytesPerChannel;
        bytesPerPixel = other.bytesPerPixel;
        isSigned = other.isSigned;
        untouched.store(other.untouched.load(std::memory_order_relaxed), std::memory_order_relaxed);
        pixels = std::exchange(other.pixels, nullptr);
        capacity = other.capacity;
        writeMultiplier = other.writeMultiplier;
        writeOffset = other.writeOffset;
        other.Cleanup();
    }
    return *this;
}

// Returns 1 on success and 0 after reporting an error. A channel count or channel size of zero or
// less keeps the current one. A frame of zero area succeeds without any pixels.
int vxImage::Init(int xOffset_, int yOffset_, int width_, int height_, int channels_, int bytesPerChannel_,
                  bool isSigned_)
{
    // The old block goes first, so the two are never held together; the price is that a failed
    // Init leaves the image empty rather than as it was.
    Cleanup();
    if (channels_ > 0)
        channels = channels_;
    if (bytesPerChannel_ > 0)
        bytesPerChannel = bytesPerChannel_;
    long long const pixelBytes = (long long)channels * bytesPerChannel;
    // Multiplied in 64 bits and set to 0 when it does not fit an int, so that the test below
    // rejects it.
    bytesPerPixel = pixelBytes > 0 && pixelBytes <= INT32_MAX ? int(pixelBytes) : 0;
    isSigned = isSigned_;
    if (bytesPerPixel <= 0)
    {
        vxError("vxImage: unable to allocate pixelmap with zero bytes per pixel");
        return 0;
    }

    std::size_t bytes = 0;
    // Each product is checked as it is formed. A frame of 65536 by 65536 at 16 bytes needs 2^36
    // bytes, which would wrap to 0 in 32 bits. Negative sides are refused before the casts could
    // turn them into huge ones.
    bool fits = width_ >= 0 && height_ >= 0 &&
                !__builtin_mul_overflow(std::size_t(width_), std::size_t(height_), &bytes) &&
                !__builtin_mul_overflow(bytes, std::size_t(bytesPerPixel), &bytes) &&
                bytes <= std::size_t(PTRDIFF_MAX);
    unsigned char* allocated = nullptr;
    if (fits && bytes > 0)
    {
        // Zeroed by the allocator or the system, which know fresh pages are zero already: a map that
        // is filled or drawn into next is not written twice over.
        allocated = AllocateZeroed(bytes);
        fits = allocated != nullptr;
    }
    if (!fits)
    {
        // Worked out in doubles, so the message can give a size even when the byte count
        // overflowed.
        double const megabytes = double(width_) * double(height_) * double(bytesPerPixel) / 1048576.0;
        vxString text("vxImage: unable to allocate pixelmap: size ");
        vxString size;
        size.SetDouble(megabytes, "%.3g");
        vxError(text + size + " Mb");
        return 0;
    }
    pixels = allocated;
    capacity = bytes;
    // Set only once the new block is in place, since Cleanup lowered it. FillRectanglePixels and
    // ReuseStorage skip clearing while it is set, so it may stay up only as long as nothing has
    // been written to the block.
    untouched.store(true, std::memory_order_relaxed);
    Place(xOffset_, yOffset_, width_, height_);
    return 1;
}

int vxImage::Init(int xOffset_, int yOffset_, int width_, int height_, int channels_, int bytesPerChannel_)
{
    return Init(xOffset_, yOffset_, width_, height_, channels_, bytesPerChannel_, false);
}

int vxImage::Init(int xOffset_, int yOffset_, int width_, int height_)
{
    // The two zeros keep the channel layout the image already has.
    return Init(xOffset_, yOffset_, width_, height_, 0, 0, false);
}

int vxImage::Reuse(int xOffset_, int yOffset_, int width_, int height_, int channels_, int bytesPerChannel_)
{
    return ReuseStorage(xOffset_, yOffset_, width_, height_, channels_, bytesPerChannel_, true);
}

int vxImage::ReuseUncleared(int xOffset_, int yOffset_, int width_, int height_, int channels_,
                            int bytesPerChannel_)
{
    return ReuseStorage(xOffset_, yOffset_, width_, height_, channels_, bytesPerChannel_, false);
}

// Fits a new frame into the existing block when it can, and falls back to Init when it cannot. A
// block of 65536 bytes, from 64 by 64 at 16 bytes, takes 32 by 32 at 12 bytes (12288) without
// allocating. Capacity keeps its old value, so a later, larger frame can still use the whole
// block.
int vxImage::ReuseStorage(int xOffset_, int yOffset_, int width_, int height_, int channels_,
                          int bytesPerChannel_, bool clear)
{
    int const c = channels_ > 0 ? channels_ : channels;
    int const b = bytesPerChannel_ > 0 ? bytesPerChannel_ : bytesPerChannel;
    long long const pixelBytes = (long long)c * b;
    std::size_t bytes = 0;
    bool const fits = pixels && pixelBytes > 0 && pixelBytes <= INT32_MAX && width_ >= 0 && height_ >= 0 &&
                      !__builtin_mul_overflow(std::size_t(width_), std::size_t(height_), &bytes) &&
                      !__builtin_mul_overflow(bytes, std::size_t(pixelBytes), &bytes) && bytes > 0 &&
                      bytes <= capacity;
    // Also taken for an image without pixels and for an empty frame, which gives up the block.
    // Init hands out zeroed storage, so the clear request is met here too; the last argument is
    // the signedness, not the clear flag.
    if (!fits)
        return Init(xOffset_, yOffset_, width_, height_, channels_, bytesPerChannel_, false);
    channels = c;
    bytesPerChannel = b;
    bytesPerPixel = int(pixelBytes);
    isSigned = false;
    Place(xOffset_, yOffset_, width_, height_);
    // Fresh pages are mapped by whoever first draws into them, not here: a render thread reuses its
    // first bucket's buffers under the render mutex, which every other thread then waits for.
    if (clear && !untouched.load(std::memory_order_relaxed))
        std::memset(pixels, 0, bytes);
    // The flag is not raised after a clear, because only the new frame's bytes were zeroed and
    // older data may remain beyond them, up to capacity.
    return 1;
}

// Sets the frame without touching storage, so callers must have made sure that the block is large
// enough. The write scale and offset return to identity with each new frame.
void vxImage::Place(int xOffset_, int yOffset_, int width_, int height_)
{
    xOffset = xOffset_;
    yOffset = yOffset_;
    width = width_;
    height = height_;
    writeMultiplier = 1.0;
    writeOffset = 0.0;
}

// The channel layout survives on purpose of Init, which falls back on it when given zeros. Release
// has to run while capacity still describes the block. Calling this on an empty image is harmless.
void vxImage::Cleanup()
{
    Release(pixels, capacity);
    pixels = nullptr;
    capacity = 0;
    untouched.store(false, std::memory_order_relaxed);
    xOffset = yOffset = width = height = 0;
}

void vxImage::Clear()
{
    // Covers the current frame, which may be smaller than the block.
    if (pixels)
        std::memset(pixels, 0, SizeInBytes());
}

std::size_t vxImage::SizeInBytes() const
{
    return pixels ? std::size_t(width) * std::size_t(height) * std::size_t(bytesPerPixel) : 0;
}

void vxImage::FillPixels(void const* value, int valueBytes)
{
    FillRectanglePixels(xOffset, yOffset, xOffset + width, yOffset + height, value, valueBytes);
}

// The corners are in the same coordinates as the image's offsets, with x1 and y1 exclusive. With
// xOffset 10 and width 100, x from 0 to 20 covers columns 0 to 9. A value whose size differs from
// a pixel's writes nothing.
void vxImage::FillRectanglePixels(int x0, int y0, int x1, int y1, void const* value, int valueBytes)
{
    if (!pixels || valueBytes != bytesPerPixel)
        return;
    // Clipped in 64 bits so that rectangles far outside the frame cannot wrap around.
    long long const left = std::max<long long>((long long)x0 - xOffset, 0);
    long long const right = std::min<long long>((long long)x1 - xOffset, width);
    long long const bottom = std::max<long long>((long long)y0 - yOffset, 0);
    long long const top = std::min<long long>((long long)y1 - yOffset, height);
    // Black, the fill of every render's start, is cleared row by row instead of pixel by pixel.
    auto const* bytes = static_cast<unsigned char const*>(value);
    bool const zero = std::all_of(bytes, bytes + valueBytes, [](unsigned char b) { return b == 0; });
    // Writing zeros over zeros would only make the system map fresh pages, so the fill ends before
    // touching any.
    if (zero && untouched.load(std::memory_order_relaxed))
        return;
    for (long long y = bottom; y < top; ++y)
    {
        unsigned char* p = PixelRaw(int(left), int(y));
        if (zero && right > left)
        {
            std::memset(p, 0, std::size_t(right - left) * std::size_t(bytesPerPixel));
            continue;
        }
        for (long long x = left; x < right; ++x, p += bytesPerPixel)
            std::memcpy(p, value, std::size_t(bytesPerPixel));
    }
}

// One channel becomes a colour from that single value; three and four give their first three
// channels, leaving alpha to F4ColFromPixel. Other counts, two included, give the colour built
// from 0.
vxFCol vxImage::FColFromPixel(void const* pixel) const
{
    auto const* p = static_cast<unsigned char const*>(pixel);
    switch (channels)
    {
    case 1:
        return vxFCol(ChannelValue(p, bytesPerChannel, isSigned));
    case 3:
    case 4:
        return vxFCol(ChannelValue(p, bytesPerChannel, isSigned),
                      ChannelValue(p + bytesPerChannel, bytesPerChannel, isSigned),
                      ChannelValue(p + 2 * bytesPerChannel, bytesPerChannel, isSigned));
    default:
        return vxFCol(0.0f);
    }
}

vxF4Col vxImage::F4ColFromPixel(void const* pixel) const
{
    // Images without a fourth channel count as fully opaque.
    float const alpha = channels == 4
                            ? ChannelValue(static_cast<unsigned char const*>(pixel) + 3 * bytesPerChannel,
                                           bytesPerChannel, isSigned)
                            : 1.0f;
    return vxF4Col(FColFromPixel(pixel), alpha);
}

// Blends the 4 by 4 pixels around a point. An image without pixels gives zero, and so does a NaN
// coordinate, since its weights are all 0.
template <class Col> Col vxImage::LookupSmooth(double const& x, double const& y, bool wrapX, bool wrapY) const
{
    Col sum;
    if constexpr (std::is_same_v<Col, vxFCol>)
        sum = vxFCol(0.0f);
    else
        sum = vxF4Col(0.0f, 0.0f);
    if (!pixels || width <= 0 || height <= 0)
        return sum;

    double const xs = LimitCoordinate(x + 0.5);
    double const ys = LimitCoordinate(y + 0.5);
    long long const ix = FloorIndex(xs);
    long long const iy = FloorIndex(ys);
    double wx[4], wy[4];
    int columns[4], rows[4];
    for (int k = 0; k < 4; ++k)
    {
        long long const c = ix - 1 + k;
        long long const r = iy - 1 + k;
        // Distances use the index before wrapping or clamping; a neighbour wrapped to the far side
        // would otherwise seem a whole image away. At xs = 2.25, ix is 2 and columns 1 to 4 weigh
        // about 0.141, 0.484, 0.359 and 0.016.
        wx[k] = SmoothWeight(std::fabs(xs - double(c)));
        wy[k] = SmoothWeight(std::fabs(ys - double(r)));
        columns[k] = EdgeIndex(c, width, wrapX);
        rows[k] = EdgeIndex(r, height, wrapY);
    }
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i)
        {
            // The sixteen products add up to 1, so no division follows. At a clamped edge the same
            // pixel is simply added several times.
            float const w = float(wy[j] * wx[i]);
            if constexpr (std::is_same_v<Col, vxFCol>)
                Accumulate(sum, FColFromPixel(PixelRaw(columns[i], rows[j])), w);
            else
                Accumulate(sum, F4ColFromPixel(PixelRaw(columns[i], rows[j])), w);
        }
    return sum;
}

vxFCol vxImage::FColLookupSmooth(double const& x, double const& y, unsigned char wrapX,
                                 unsigned char wrapY) const
{
    return LookupSmooth<vxFCol>(x, y, wrapX != 0, wrapY != 0);
}

vxF4Col vxImage::F4ColLookupSmooth(double const& x, double const& y, unsigned char wrapX,
                                   unsigned char wrapY) const
{
    return LookupSmooth<vxF4Col>(x, y, wrapX != 0, wrapY != 0);
}

// Averages the pixels as one packed run of vxFCol, which is why any other pixel size is turned
// away with a zero colour, as is an empty image.
vxFCol vxFImage::MeanCol() const
{
    vxFCol sum(0.0f);
    if (!HasPixels() || Width() <= 0 || Height() <= 0 || BytesPerPixel() != int(sizeof(vxFCol)))
        return sum;
    auto const* p = reinterpret_cast<vxFCol const*>(Pixels());
    std::size_t const n = std::size_t(Width()) * std::size_t(Height());
    for (std::size_t i = 0; i < n; ++i)
        Accumulate(sum, p[i], 1.0f);
    // The sides are converted before multiplying, so a large image cannot overflow an int here.
    float const inverse = 1.0f / (float(Width()) * float(Height()));
    return vxFCol(sum.r * inverse, sum.g * inverse, sum.b * inverse);
}

// The constructors fill as many entries as count says, keeping the image pointers as given.
vxFImageList::vxFImageList(vxFImage* image, double exposure_) : count(1)
{
    images[0] = image;
    exposure[0] = exposure_;
}

vxFImageList::vxFImageList(vxFImage* image0, double exposure0, vxFImage* image1, double exposure1) : count(2)
{
    images[0] = image0;
    images[1] = image1;
    exposure[0] = exposure0;
    exposure[1] = exposure1;
}

// A lone image gets a gamma of 2.2, whereas the two-image form below takes one for each image; the
// other settings are the same in both.
vxBImageList::vxBImageList(vxBImage* image) : count(1)
{
    images[0] = image;
    multiplier[0] = 1.0;
    softClip[0] = 0.0;
    contrast[0] = 1.0;
    gamma[0] = 2.2;
}

vxBImageList::vxBImageList(vxBImage* image0, double gamma0, vxBImage* image1, double gamma1) : count(2)
{
    images[0] = image0;
    images[1] = image1;
    for (int i = 0; i < 2; ++i)
    {
        multiplier[i] = 1.0;
        softClip[i] = 0.0;
        contrast[i] = 1.0;
    }
    gamma[0] = gamma0;
    gamma[1] = gamma1;
}
