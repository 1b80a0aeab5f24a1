#pragma once

#include "vxlib/core/vxBase.h"
#include "vxlib/core/vxString.h"
#include "vxlib/scene/vxImage.h"

#include <memory>

struct vxHeightfieldPrivate;

// Eight doubles kept in the order they are given; the heightfield loader stores the latitude and
// longitude of the north-west, north-east, south-east and south-west corners.
struct vxLatLongCorners
{
    double values[8] = {};
};

class vxHeightfield;

// What a heightfield's accessors answer from its chain, found with one walk up it for a run of lookups
// (a shader's, at every displaced point) instead of a walk at every call. It holds while the chain, its
// grids and scales stay as they are, as they do during a render.
struct vxHeightfieldChain
{
    // Answers the lookups as the heightfield asked would: its data source when that holds a grid.
    vxHeightfield const* lookup = nullptr;
    // That grid, or none.
    vxFloatMap const* grid = nullptr;
    // HfXSize and HfYSize.
    long xSize = 0;
    long ySize = 0;
    // HfXScale, HfYScale and HfZScale.
    double scale[3] = {1.0, 1.0, 1.0};
    // HfLatLongCorners: those of the heightfield that has them, or none. Pointed at rather than
    // copied, so that the chain stays small enough to clear cheaply at every displaced point.
    bool latLong = false;
    vxLatLongCorners const* corners = nullptr;

    // HfZLookupLinear without the normal.
    double ZLookupLinear(double x, double y) const;
};

// A grid of heights that is also a node: row y, column x of the float map, grid point (i, j) at
// coordinates (i, j). Operators derive from it and chain through "input_node"; a heightfield without a
// grid of its own answers from the first heightfield up its input chain that has one.
//
// HfOperateTS serialises the operator's work on one heightfield; lookups and the size, scale and range
// accessors take no lock and must not run while the grid is being rebuilt.
class vxHeightfield : public vxFloatMap, public vxBase
{
public:
    vxHeightfield();
    ~vxHeightfield() override;

    // Both bases have an Init: the node's places it in the tree, the map's allocates the grid.
    using vxBase::Init;
    using vxFloatMap::Init;

    // Relinks every node that takes this heightfield as an input to this heightfield's own input.
    long OnUserDestroy() override;
    void OnParamChanged(long index, vxBase* who) override;
    // Invalidates unless the parameter is the name, the network view's position, or a link that its
    // renamed target rewrote.
    void OnParamChanged(long index, vxBase* who, unsigned char invalidate);
    using vxBase::SetParamFromString;
    // Also takes "input_heightfield", the older name of "input_node".
    long SetParamFromString(char const* name, vxString const& text, vxBase* who) override;

    // The operator's work: fills the map from the input, finds the range, sets scale and corners,
    // validates. Reached only through HfOperateTS.
    virtual long HfOperateImp();

    long HfIsValid() const;
    void HfValidate();
    // Invalidates this heightfield and every heightfield downstream of it.
    void HfInvalidate();
    // Holds this heightfield's recursive lock around HfOperateImp, so an operator may call it again.
    long HfOperateTS();
    // The linked node when it is a heightfield, else none.
    vxHeightfield* HfInput() const;

    // From the data source.
    vxFloatMap* HfImage();
    vxFloatMap const* HfImage() const;
    long HfXPnts() const;
    long HfYPnts() const;
    // Intervals, not points; 0 for an empty grid.
    long HfXSize() const;
    long HfYSize() const;
    // None for a row outside the grid.
    float* HfScanlineRaw(int row);
    float HfMinZ() const;
    float HfMaxZ() const;

    // Over this heightfield's own pixels; 0 and 0 without any. NaN heights are skipped.
    void HfFindZRange();
    void HfSetMinZ(float z);
    void HfSetMaxZ(float z);

    void HfChain(vxHeightfieldChain& out) const;

    // From the scale source.
    void HfSetScaleEnabled(bool enabled);
    bool HfIsScaleEnabled() const;
    void HfSetScale(double const& x, double const& y, double const& z);
    double HfXScale() const;
    double HfYScale() const;
    double HfZScale() const;
    double HfScaledX(double const& v) const;
    double HfScaledY(double const& v) const;
    double HfScaledXSize() const;
    double HfScaledYSize() const;

    // This node's own offset, never walked.
    void HfSetHeightOffset(double const& offset);
    double HfHeightOffset() const;
    double HfHeightFromZ(double const& z) const;
    double HfHeightFromZ(float z) const;
    double HfMinHeight() const;
    double HfMaxHeight() const;
    // 0 at the minimum, 1 at the maximum of the data source's range.
    double Hf01FromZ(double const& z) const;

    void HfSetLatLongEnabled(bool enabled);
    bool HfIsLatLongEnabled() const;
    void HfSetLatLongCorners(double const& v0, double const& v1, double const& v2, double const& v3,
                             double const& v4, double const& v5, double const& v6, double const& v7);
    void HfSetLatLongCorners(vxLatLongCorners const& corners);
    // False, out untouched, when no heightfield up the chain has its corners enabled.
    bool HfLatLongCorners(vxLatLongCorners* out) const;

    // Heights at a column x and row y in grid units; coordinates beyond the grid repeat its edges, and
    // a chain without a grid gives 0. Linear and smooth also write the unit normal (three doubles, grid
    // units) when normal is given; cubic and Catmull-Rom never touch it.
    double HfZLookupLinear(double const& x, double const& y, double* normal) const;
    double HfZLookupSmooth(double const& x, double const& y, double* normal) const;
    double HfZLookupCubic(double const& x, double const& y, double* normal) const;
    double HfZLookupCatmullRom(double const& x, double const& y, double* normal) const;

private:
    // The first heightfield from here up the chain that has a grid, else the end of the chain.
    vxHeightfield const* DataSource() const;
    // The data source's map when it holds a grid, else none.
    vxFloatMap const* Grid() const;
    vxHeightfield const* ScaleSource() const;
    bool HasGrid() const;
    // HfChain of a chain that the heightfield cannot answer alone; out of line, so that the usual
    // answer saves nothing on the stack.
    [[gnu::noinline]] void WalkChain(vxHeightfieldChain& out) const;

    std::unique_ptr<vxHeightfieldPrivate> m_hf;
};
