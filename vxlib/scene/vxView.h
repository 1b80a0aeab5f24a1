#pragma once

#include "vxlib/core/vxBoundingBox.h"
#include "vxlib/core/vxVector.h"
#include "vxlib/scene/vxProjectionMode.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <ostream>
#include <string>

class vxRenderTri;

// What the cull of TriVisibility makes of a piece before the crop window enters. Regions of one render
// see the same camera through different windows, and most of them drop a given scene triangle: they
// can tell from this alone, before taking a copy.
struct vxCropCull
{
    enum Kind : uint8_t
    {
        kDroppedEverywhere,
        kNeverDropped,
        // Dropped where the window misses the bounds grown by grow.
        kWindow
    };
    Kind kind = kNeverDropped;
    // Bounds that meet the window as they are keep the piece (a margin that is not negative).
    bool meetsKeeps = false;
    double minX = 0.0, minY = 0.0, maxX = 0.0, maxY = 0.0;
    double grow = 0.0;
};

// The camera of a render: where it is, where it looks, the image it makes and how it projects, with
// optional copies of itself for the opening and closing of the shutter. A value type; copies are deep.
// Render threads share views read-only.
//
// Screen space: x and y in pixels, z a depth that is positive only for points that project.
class vxView
{
public:
    // Entries of the renderer's random table that edge jitter reads.
    static constexpr uint32_t kJitterTableSize = 16384;

    vxView();
    vxView(vxView const& other);
    vxView(vxView&& other) noexcept;
    vxView& operator=(vxView const& other);
    vxView& operator=(vxView&& other) noexcept;
    ~vxView();

    // Angles in radians. Resets the crop window to the whole image and drops the restriction box
    // flag and the shutter views. Always 1.
    int Init(vxVector position, double heading, double pitch, double bank, int width, int height,
             double zoomX, double zoomY, vxProjectionMode mode);
    // The other view's camera with another image size.
    int Init(vxView const& other, double width, double height);

    vxVector Pos() const { return position; }
    vxVector Dir() const { return direction; }
    int ImageWidth() const { return width; }
    int ImageHeight() const { return height; }
    double ImageZoomX() const { return zoomX; }
    double ImageZoomY() const { return zoomY; }

    // Clipped to the image.
    void SetCrop(int x, int y, int w, int h);
    void SetCropUnBounded(int x, int y, int w, int h);

    bool HasBoundingBox() const { return hasRestrictionBox; }
    vxBoundingBox BoundingBox() const { return restrictionBox; }
    // These two reach the shutter views as well.
    void SetBoundingBox(vxBoundingBox const& box);
    void RemoveBoundingBox();

    void SetT0(vxView const& view);
    void SetT1(vxView const& view);
    // The shutter views; none when absent.
    vxView const* T0() const { return viewT0.get(); }
    vxView const* T1() const { return viewT1.get(); }

    vxVector ViewSpaceFromWorldSpace(vxVector const& p) const;
    vxVector WorldSpaceFromViewSpace(vxVector const& v) const;

    // With world null the view-space points are read from view. A coordinate that does not project
    // keeps what screen held, and its depth becomes -1.
    void WPos2SPos(vxVector const* world, vxVector* view, vxVector* screen, int count) const;
    // WPos2SPos of one point with every array, for the callers that project a point at a time: a split
    // projects its midpoint so.
    [[gnu::noinline]] void ProjectPoint(vxVector const& world, vxVector& view, vxVector& screen) const;
    // Through the shutter view when there is one, else through this view.
    void WPos2SPos_T0(vxVector const* world, vxVector* view, vxVector* screen, int count) const;
    void WPos2SPos_T1(vxVector const* world, vxVector* view, vxVector* screen, int count) const;
    // Both of the above. Without shutter views nothing moves, so the second time is a copy of the
    // first: the same as projecting it again when screen1 starts out as screen0 does.
    void WPos2SPos_Shutter(vxVector const* world, vxVector* view0, vxVector* screen0, vxVector* view1,
                           vxVector* screen1, int count) const;
    bool Moves() const { return viewT0 || viewT1; }

    // Screen extent of a world-space size at a position; depth -1 where it does not project.
    void WSize2SSize(vxVector const* position, vxVector const* size, vxVector* viewSize, vxVector* screenSize,
                     int count) const;
    // The same measured between the two projected ends of the size, centred on the position.
    void WSize2SSize_test(vxVector const* position, vxVector const* size, vxVector* viewSize,
                          vxVector* screenSize, int count) const;

    // A screen point grown by a half size against the crop window, or against the whole image.
    int Visibility(vxVector const& screenPos, vxVector const& screenHalfSize) const;
    int VisibilityTotal(vxVector const& screenPos, vxVector const& screenHalfSize) const;
    int BoxVisibility(vxBoundingBox const& box) const;
    bool IsDegenerate() const;
    static int BfcVisibility(int cull, double a, double b);
    // Whether a piece with these view-space corners faces the camera: its normal, (c2 - c0) x
    // (c1 - c0) normalised, points away from the direction to it (the viewing axis when orthographic)
    // or along neither. NaN counts as facing away.
    bool Faces(vxVector const corners[3]) const;
    // The same, defined in vxViewVisibility.h for callers that ask it of every piece.
    [[gnu::always_inline]] inline bool InlineFaces(vxVector const corners[3]) const;

    // Whether and where a micro-triangle splits: below 1 it is dropped, 1 drawn as it is, above 1 split
    // along edge (edge[0], edge[1]) with the excess as the split's need. Measures the triangle's
    // edgeLength entries on the way. jitterTable holds kJitterTableSize values in [0, 1]; none means
    // no jitter.
    // jitterFreeBelow, JitterFreeBelow(blend) or 0, settles an edge whose screen size times detail lies
    // below it with one compare; jitterBelow, JitterBounds of jitterTable at the blend or none, settles
    // one below the entry of its jitter. For a caller to which every need above split->needCap is alike,
    // split->above (JitterSplitBounds of jitterTable at the blend and that cap) settles an edge whose
    // sizes on the screen and in the scene both lie at or above the entry of its jitter as needing
    // needCap + 1, without the logarithm. split->sizeLog2 keeps the logarithms of screen sizes taken
    // last, which the edge between two pieces, of the same size seen from either, reads the second time.
    struct SizeLog2
    {
        // The size's bits; +0, which no size looked up has, for none.
        uint64_t size = 0;
        double log2 = 0.0;
    };
    static constexpr uint32_t kSizeLog2Slots = 256;
    struct SplitBounds
    {
        float const* above = nullptr;
        double needCap = 0.0;
        // By a hash of the size. Written by the one thread that holds these bounds, whose pass asks them.
        mutable SizeLog2 sizeLog2[kSizeLog2Slots] = {};
    };
    double TriVisibility(vxRenderTri& tri, vxVector const& screenMin, vxVector const& screenMax,
                         double margin, int, double, double detail, double blend, double, int* edge,
                         unsigned char noCull, float const* jitterTable, double jitterFreeBelow = 0.0,
                         float const* jitterBelow = nullptr, SplitBounds const* split = nullptr) const;
    // What TriVisibility makes of its blend and jitterFreeBelow, the same for every piece: a caller that
    // tests many pieces alike keeps it rather than have each piece work it out again.
    struct BlendTerms
    {
        double blend = 0.0;
        bool blends = false;
        // Whether the rough bounds are taken: a blend of at most 1e6.
        bool roughly = true;
        // The rough logarithm's bound below the octaves where an edge's need stops being positive.
        double roughLimit = 0.5;
        double freeBelow = 0.0;
    };
    // Defined in vxViewVisibility.h.
    [[gnu::always_inline]] static inline BlendTerms BlendTermsOf(double blend, double jitterFreeBelow);
    // TriVisibility with the terms of its blend, defined in vxViewVisibility.h for callers that run it
    // for every piece.
    [[gnu::always_inline]] inline double
    InlineTriVisibility(vxRenderTri& tri, vxVector const& screenMin, vxVector const& screenMax, double margin,
                        double detail, BlendTerms const& terms, int* edge, unsigned char noCull,
                        float const* jitterTable, float const* jitterBelow = nullptr,
                        SplitBounds const* split = nullptr) const;
    // The screen size times detail below which an edge needs no split at this blend, whatever its
    // jitter and its size in the scene; 0 where that is left to the full arithmetic.
    static double JitterFreeBelow(double blend);
    // For each of the kJitterTableSize entries of jitterTable, the screen size times detail below which
    // an edge with that jitter needs no split at this blend, whatever its size in the scene (rounded down
    // to float); all 0 where that is left to the full arithmetic.
    static void JitterBounds(float const* jitterTable, double blend, float* bounds);
    // For each entry, the size (screen size times detail, and size in the scene alike) from which an edge
    // with that jitter surely needs more than needCap at this blend (rounded up to float); all infinite
    // where that is left to the full arithmetic (needCap below 0 among them).
    static void JitterSplitBounds(float const* jitterTable, double blend, double needCap, float* bounds);
    // The part of TriVisibility's answer for the same piece and arguments that does not depend on the
    // crop window: any view that differs from this one in its window alone gives the same.
    vxCropCull CropCullOf(vxRenderTri const& tri, vxVector const& screenMin, vxVector const& screenMax,
                          double margin, unsigned char noCull) const;
    // Whether TriVisibility drops that piece in this view's window.
    bool DropsInCrop(vxCropCull const& cull) const;
    // The jitter of the edge between two geometry corners: the same whichever way round they are given.
    static double EdgeJitter(vxVector const& a, vxVector const& b, float const* jitterTable);
    // The hash of a geometry corner that picks the jitter of the edges it ends; CornerHashes gives
    // the same of a piece's three corners at once.
    static uint32_t CornerHash(vxVector const& p);
    static void CornerHashes(vxVector const corners[3], uint32_t hashes[3]);
    // What the hash adds to x, y and z, then scales them by, in every form of it: a piece keeps the hashes
    // one form made and another compares them, so they must agree to the bit.
    static constexpr float kCornerHashOffset[3] = {1.953953f, 1.346346f, 1.7387738f};
    static constexpr float kCornerHashScale[3] = {0.82762825f, 0.25583625f, 0.73624676f};

    std::string ToString() const;

    vxVector position{0.0, 0.0, 0.0};
    // Unit; maps to (0, 0, 1) in view space.
    vxVector direction{0.0, 0.0, 1.0};
    double heading = 0.0, sinNegHeading = 0.0, cosHeading = 1.0;
    double pitch = 0.0, sinNegPitch = 0.0, cosPitch = 1.0;
    double bank = 0.0, sinNegBank = 0.0, cosBank = 1.0;
    // Both in units of the image width.
    double zoomX = 0.0, zoomY = 0.0;
    int32_t width = 0, height = 0;
    double halfWidth = 0.0, halfHeight = 0.0;
    double pixelZoomX = 0.0, pixelZoomY = 0.0;
    // Half-open: [cropX0, cropX1) x [cropY0, cropY1).
    int32_t cropX0 = 0, cropY0 = 0, cropX1 = 0, cropY1 = 0;
    vxProjectionMode projectionMode = vxProjectionPerspective;
    // Limits what the view can see, in world space, while hasRestrictionBox is set.
    vxBoundingBox restrictionBox;
    bool hasRestrictionBox = false;
    std::unique_ptr<vxView> viewT0;
    std::unique_ptr<vxView> viewT1;

private:
    // Derived from the fields above by Init: FocalScale(), the logarithm that scales perspective
    // depths and ReachScale().
    double focalScale = 0.0;
    double depthLogScale = std::numeric_limits<double>::infinity();
    double reachScale = 0.1;

    void SetDerived();
    // Defined in vxView.cpp and inline in ProjectPoint and ProjectPoints, its only callers.
    [[gnu::always_inline]] inline void ProjectOne(vxVector const& v, vxVector& screen) const;
    // WPos2SPos of any count.
    [[gnu::noinline]] void ProjectPoints(vxVector const* world, vxVector* view, vxVector* screen,
                                         int count) const;
    // Screen size of viewSize at view-space depth z; false in hemispherical mode, which has none.
    bool ScreenSize(vxVector const& viewSize, double z, vxVector& screenSize) const;
    double FocalScale() const { return focalScale; }
    // What a corner's squared distance is scaled by for the squared reach that tells a near piece.
    double ReachScale() const { return reachScale; }
    int VisibilityIn(vxVector const& p, vxVector const& s, double x0, double y0, double x1, double y1) const;
    // The cull of TriVisibility, step by step: a piece whose bounds meet the window is kept; one
    // whose bounds, grown by the margin's screen size, miss it is dropped, and so is one outside the
    // restriction box grown by the margin.
    bool MeetsCrop(double minX, double minY, double maxX, double maxY) const
    {
        return cropX0 <= maxX && cropY0 <= maxY && minX < cropX1 && minY < cropY1;
    }
    // Whether the window is empty, and the same for bounds whose x and y lie side by side: from the
    // window's corners in vector lanes where the processor can.
    void CropTests(vxVector const& min, vxVector const& max, bool& empty, bool& meets) const;
    bool MissesCrop(double minX, double minY, double maxX, double maxY, double grow) const
    {
        return cropX0 > maxX + grow || cropY0 > maxY + grow || minX - grow >= cropX1 || minY - grow >= cropY1;
    }
    double MarginGrow(vxRenderTri const& tri, double margin, double longestViewEdge) const;
    bool OutsideRestriction(vxRenderTri const& tri, double margin, double longestViewEdge) const;
};

inline void PrintTo(vxView const& view, std::ostream* os)
{
    *os << view.ToString();
}
