#pragma once

#include "vxlib/core/vxColor.h"
#include "vxlib/core/vxFile.h"
#include "vxlib/core/vxHints.h"
#include "vxlib/core/vxVector.h"
#include "vxlib/scene/vxImage.h"
#include "vxlib/scene/vxShader.h"

#include <memory>
#include <mutex>

// Displaces a planet by Mars elevation tiles: the direction of the geometry normal gives a latitude
// and a longitude, the chosen data set the tile that holds them, and the tile's sample the height
// along the shading normal. Tiles are read on first use into a cache of at most four, shared by all
// render threads; the covered surface is painted white.
class MOLAMapShader : public vxSurfaceShader
{
public:
    static constexpr int kSlots = 16;
    static constexpr int kMaxResident = 4;

    // The tile that holds a place: 1 with its slot, file name and extents in degrees, 0 when no tile
    // of the set covers it. Latitudes run from -90 to 90, longitudes from 0 to 360 east.
    using Layout = long (*)(double latitude, double longitude, int& index, char const*& name, double& latMin,
                            double& longMin, double& latMax, double& longMax);
    static long WhichTile016(double latitude, double longitude, int& index, char const*& name, double& latMin,
                             double& longMin, double& latMax, double& longMax);
    static long WhichTile032(double latitude, double longitude, int& index, char const*& name, double& latMin,
                             double& longMin, double& latMax, double& longMax);
    static long WhichTile064(double latitude, double longitude, int& index, char const*& name, double& latMin,
                             double& longMin, double& latMax, double& longMax);
    static long WhichTile128(double latitude, double longitude, int& index, char const*& name, double& latMin,
                             double& longMin, double& latMax, double& longMax);

    // Where a geometry normal points, in degrees: latitude in [-90, 90], longitude in [0, 360) with 0
    // along -z and 90 along +x.
    static void LatitudeLongitude(vxVector const& normal, double& latitude, double& longitude);

    MOLAMapShader();
    ~MOLAMapShader() override;

    long OnCreate() override;
    long OnFirstCreate() override;
    void OnParamChanged(long index, vxBase* who) override;
    long Displace(vxRenderState& state) override;
    uint32_t DisplacementReads() const override;
    long Shade(vxRenderState& state) override;
    uint32_t ShadingReads() const override;
    bool HasDisplacement() override;
    bool HasShade() override;
    bool LeavesOpaque() const override { return InputLeavesOpaque(); }

    // How many tiles are in memory now.
    int ResidentTiles() const;

    vxFileForRead imageFilename;
    long dataSet;
    unsigned char flipEW;
    unsigned char flipSN;
    unsigned char positionCenter;
    unsigned char positionLowerLeft;
    vxVector position;
    vx2Vector size;
    double heightMultiplier;
    unsigned char smoothInterpolation;
    double borderBlending;
    unsigned char blendByShader;
    vxShaderLink blendingShader;
    unsigned char invertBlendshader;

private:
    // Where a point falls: covered when it lies inside the image of its tile.
    struct TileHit
    {
        int slot = -1;
        double x = 0.0;
        double y = 0.0;
        bool covered = false;
        vxShader* blender = nullptr;
    };

    // Both run under the cache lock and release it on every way out; the blending shader is evaluated
    // by the callers afterwards, so that a network holding this shader cannot deadlock on the lock.
    long DisplaceCriticalSection(vxRenderState& state, double& height, TileHit& hit);
    long ShadeCriticalSection(vxRenderState& state, TileHit& hit);
    // Cache lock held.
    long LocateOnTile(vxRenderState const& state, TileHit& hit);
    long GetImage(long, int slot, char const* tileName);
    // Outside the lock: the blend colour of a covered point, (0, 0, 0) when the shader blends it away.
    vxFCol BlendColour(vxRenderState& state, TileHit const& hit);
    void ResetCache();

    vxIntHint m_dataSetHint;

    // Guards everything below.
    mutable std::mutex m_cacheLock;
    std::unique_ptr<vxImage> m_tiles[kSlots];
    bool m_tried[kSlots] = {};
    int m_resident = 0;
    // Slots in load order; m_ringPosition is the oldest.
    int m_ring[kMaxResident] = {};
    int m_ringPosition = 0;
    Layout m_layout;
};
