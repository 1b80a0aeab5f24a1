/*
 * Turns the surface normal into a latitude and longitude, finds the map tile that covers them, and
 * uses it to push the surface along its normal or to lay white over its colour. Displace and Shade
 * share one path: under m_cacheLock, LocateOnTile asks the current layout for a slot, has GetImage
 * load the tile if needed, and records the pixel in a TileHit. The blending shader runs after the
 * lock is released, and its colour weighs the effect. ResetCache empties the slots and picks the
 * layout again, since a slot number has meaning only within one data set.
 */
#include "src/plugins/kxstd/heightfield/MOLAMapShader.h"

#include "src/plugins/kxstd/surface/SurfaceSupport.h"
#include "src/plugins/kxstd/terrain/TerrainShaderSupport.h"

#include "vxlib/core/vxGuiHint.h"
#include "vxlib/render/vxRenderState.h"

#include <cmath>

namespace
{
constexpr double kPi = 3.14159265358979323846;
constexpr double kDegrees = 57.29577951308238;

// A divisor too close to zero is replaced by a tiny one of the same sign, so the quotient becomes
// huge instead of dividing by zero; LocateOnTile's pixel test can then turn it away.
double GuardedQuotient(double n, double d)
{
    if (std::fabs(d) > 1e-12)
        return n / d;
    return n / (d < 0.0 ? -1e-12 : 1e-12);
}

char const* const kTile016 = "megt90n000eb.img";
char const* const kTile032 = "megt90n000fb.img";
char const* const kTiles064[4] = {"megt00n000gb.img", "megt00n180gb.img", "megt90n000gb.img",
                                  "megt90n180gb.img"};

// The order must match the index that WhichTile computes: columns of rising longitude within a
// row, and rows from the south upwards.
char const* const kTiles128[16] = {
    "megt44s000hb.img", "megt44s090hb.img", "megt44s180hb.img", "megt44s270hb.img",
    "megt00n000hb.img", "megt00n090hb.img", "megt00n180hb.img", "megt00n270hb.img",
    "megt44n000hb.img", "megt44n090hb.img", "megt44n180hb.img", "megt44n270hb.img",
    "megt88n000hb.img", "megt88n090hb.img", "megt88n180hb.img", "megt88n270hb.img",
};

// Tiles of one extent side by side from (latOrigin, 0).
struct TileGrid
{
    double latOrigin;
    double latExtent;
    double longExtent;
    int columns;
    int rows;
    char const* const* names;
};

TileGrid const kWhole016{-90.0, 180.0, 360.0, 1, 1, &kTile016};
TileGrid const kWhole032{-90.0, 180.0, 360.0, 1, 1, &kTile032};
TileGrid const kGrid064{-90.0, 90.0, 180.0, 2, 2, kTiles064};
// Four rows of 44 degrees reach from -88 to 88, so the caps around both poles lie on no tile of
// this grid.
TileGrid const kGrid128{-88.0, 44.0, 90.0, 4, 4, kTiles128};

// The bounds are tested before the conversion, so that a NaN or a huge place never becomes an index.
long WhichTile(TileGrid const& g, double latitude, double longitude, int& index, char const*& name,
               double& latMin, double& longMin, double& latMax, double& longMax)
{
    // A grid with a single column or row takes index 0 there for any place and leaves the range
    // check to LocateOnTile. For latitude -30 and longitude 100 in the 4 by 4 grid, fc is 1 and fd
    // is floor(58 / 44) = 1, so the index is 5 and the tile spans -44 to 0 and 90 to 180.
    double const fc = g.columns == 1 ? 0.0 : std::floor(longitude / g.longExtent);
    double const fd = g.rows == 1 ? 0.0 : std::floor((latitude - g.latOrigin) / g.latExtent);
    if (!(fc >= 0.0 && fc <= double(g.columns - 1) && fd >= 0.0 && fd <= double(g.rows - 1)))
        return 0;
    int const c = int(fc), d = int(fd);
    index = c + g.columns * d;
    name = g.names[index];
    latMin = g.latOrigin + g.latExtent * d;
    longMin = g.longExtent * c;
    latMax = latMin + g.latExtent;
    longMax = longMin + g.longExtent;
    return 1;
}

// The data set a chosen tile or label file belongs to, by the ending of its name; -1 for none.
long DataSetOfFile(vxString const& path)
{
    // The position in this table is the answer, so its order must stay that of the data_set values
    // handled in ResetCache.
    static char const* const kEndings[4][2] = {
        {"eb.img", "eb.lbl"}, {"fb.img", "fb.lbl"}, {"gb.img", "gb.lbl"}, {"hb.img", "hb.lbl"}};
    for (long n = 0; n < 4; ++n)
        if (path.EndsWith(vxString(kEndings[n][0]), true) || path.EndsWith(vxString(kEndings[n][1]), true))
            return n;
    return -1;
}

// The folder of a file path, with its final separator; "./" for a bare name.
vxString FolderOf(vxString const& path)
{
    long cut = -1;
    for (long i = 0; i < path.Length(); ++i)
        if (path.chars[i] == '/' || path.chars[i] == '\\')
            cut = i;
    if (cut < 0)
        return vxString("./");
    // The separator is kept because GetImage appends the tile name directly to the folder.
    return path.SubString(0, int(cut + 1));
}
} // namespace

long MOLAMapShader::WhichTile016(double latitude, double longitude, int& index, char const*& name,
                                 double& latMin, double& longMin, double& latMax, double& longMax)
{
    return WhichTile(kWhole016, latitude, longitude, index, name, latMin, longMin, latMax, longMax);
}

long MOLAMapShader::WhichTile032(double latitude, double longitude, int& index, char const*& name,
                                 double& latMin, double& longMin, double& latMax, double& longMax)
{
    return WhichTile(kWhole032, latitude, longitude, index, name, latMin, longMin, latMax, longMax);
}

long MOLAMapShader::WhichTile064(double latitude, double longitude, int& index, char const*& name,
                                 double& latMin, double& longMin, double& latMax, double& longMax)
{
    return WhichTile(kGrid064, latitude, longitude, index, name, latMin, longMin, latMax, longMax);
}

long MOLAMapShader::WhichTile128(double latitude, double longitude, int& index, char const*& name,
                                 double& latMin, double& longMin, double& latMax, double& longMax)
{
    return WhichTile(kGrid128, latitude, longitude, index, name, latMin, longMin, latMax, longMax);
}

void MOLAMapShader::LatitudeLongitude(vxVector const& normal, double& latitude, double& longitude)
{
    double const l = normal.Length();
    double const inv = std::fabs(l) > 1e-12 ? 1.0 / l : (l < 0.0 ? -1e12 : 1e12);
    vxVector const n = normal * inv;
    double const r = std::sqrt(n.x * n.x + n.z * n.z);
    longitude = 0.0;
    if (r != 0.0)
    {
        // The arcsine alone covers only the half with z at or below 0; the other half is mirrored
        // and negative angles are wrapped. Longitude is thus 0 towards -z, 90 towards +x, 180
        // towards +z and 270 towards -x. On the vertical axis r is 0 and the longitude stays 0.
        double a = std::asin(n.x / r);
        if (n.z > 0.0)
            a = kPi - a;
        if (a < 0.0)
            a += 2.0 * kPi;
        longitude = a * kDegrees;
    }
    latitude = 0.0;
    double const big = std::sqrt(n.y * n.y + r * r);
    if (big != 0.0)
    {
        double b = std::asin(n.y / big);
        if (b < 0.0)
            b += 2.0 * kPi;
        latitude = b * kDegrees;
        // Only the southern half comes out near 360; the pole itself may round a hair above 90.
        if (latitude > 180.0)
            latitude -= 360.0;
    }
}

// The starting layout belongs to data set 2, the default declared below; the two must be changed
// together.
MOLAMapShader::MOLAMapShader() : m_layout(&MOLAMapShader::WhichTile064)
{
    kxSurface::SetMenu(m_dataSetHint,
                       {"MEGT016 megt90n000eb.img (32 Mb)", "MEGT032 megt90n000fb.img (128 Mb)",
                        "MEGT064 megt------gb.img (512 Mb)",
                        "MEGT128 megt------hb.img (512 Mb + file access, slow!)"});
    Gui(vxGuiSeparator);
    Param(imageFilename, "image_filename", vxString(""));
    imageFilename.SetIsHidden();
    Param(dataSet, "data_set", 2L, &m_dataSetHint);
    Gui(vxGuiHideFollowing);
    Gui(vxGuiSeparator);
    Param(flipEW, "flip_E-W", 0);
    kxSurface::GuiRepeat(*this, vxGuiIndent, 4);
    Gui(vxGuiSameRow);
    Param(flipSN, "flip_S-N", 0);
    kxSurface::GuiRepeat(*this, vxGuiOutdent, 4);
    Param(positionCenter, "position_center", 0);
    kxSurface::GuiRepeat(*this, vxGuiIndent, 4);
    Gui(vxGuiSameRow);
    Param(positionLowerLeft, "position_lower_left", 1);
    kxSurface::GuiRepeat(*this, vxGuiOutdent, 4);
    Param(position, "position", vxVector(0.0, 0.0, 0.0));
    Param(size, "size", vx2Vector(1.0, 1.0));
    Gui(vxGuiShowFollowing);
    Gui(vxGuiSeparator);
    Param(heightMultiplier, "height_multiplier", 1.0);
    Param(smoothInterpolation, "smooth_interpolation", 1);
    Gui(vxGuiHideFollowing);
    Param(borderBlending, "border_blending", 0.0);
    Gui(vxGuiShowFollowing);
    Param(blendByShader, "blend_by_shader", 0);
    Gui(vxGuiSameRow);
    Gui(vxGuiNoLabel);
    Param(blendingShader, "blending_shader", vxString(""));
    kxSurface::GuiRepeat(*this, vxGuiIndent, 5);
    Param(invertBlendshader, "invert_blendshader", 0);
    kxSurface::GuiRepeat(*this, vxGuiOutdent, 5);
}

MOLAMapShader::~MOLAMapShader() = default;

long MOLAMapShader::OnCreate()
{
    return 1;
}

long MOLAMapShader::OnFirstCreate()
{
    return 1;
}

bool MOLAMapShader::HasDisplacement()
{
    return true;
}

bool MOLAMapShader::HasShade()
{
    return true;
}

int MOLAMapShader::ResidentTiles() const
{
    std::lock_guard<std::mutex> hold(m_cacheLock);
    return m_resident;
}

void MOLAMapShader::ResetCache()
{
    // Taken here too, so that a change during a render never frees a tile a thread is sampling.
    std::lock_guard<std::mutex> hold(m_cacheLock);
    // Clearing the tried flags gives tiles that failed before another chance. The ring's old
    // entries may stay, because with the count at 0 each is overwritten before an eviction reads
    // it.
    for (int i = 0; i < kSlots; ++i)
    {
        m_tiles[i].reset();
        m_tried[i] = false;
    }
    m_resident = 0;
    m_ringPosition = 0;
    switch (dataSet)
    {
    case 0:
        m_layout = &MOLAMapShader::WhichTile016;
        break;
    case 1:
        m_layout = &MOLAMapShader::WhichTile032;
        break;
    case 2:
        m_layout = &MOLAMapShader::WhichTile064;
        break;
    case 3:
        m_layout = &MOLAMapShader::WhichTile128;
        break;
    // An unknown data set keeps the layout that was in force.
    default:
        break;
    }
}

void MOLAMapShader::OnParamChanged(long index, vxBase* who)
{
    vxShader::OnParamChanged(index, who);
    vxString const name = ParamName(index);
    bool const file = name == vxString("image_filename");
    if (file || name == vxString("data_set"))
        ResetCache();
    if (file && (who == vxWhoUser || who == vxWhoUserIndirect))
    {
        // A chosen tile or label file picks its data set; the tiles are then found in its folder.
        vxString const path = imageFilename.FullPath();
        long const set = DataSetOfFile(path);
        if (set >= 0)
        {
            // Both calls name this shader as the source, which fails the user test above, so the
            // folder that replaces the chosen file is not itself examined as a chosen file. The
            // path was copied beforehand, as the second call overwrites it.
            SetParam("data_set", set, this);
            SetParam("image_filename", FolderOf(path), this);
        }
    }
    // Switching one position mode on switches the other off. Switching one off leaves the other
    // alone, so both may be off.
    if (name == vxString("position_center") && positionCenter)
        SetParam("position_lower_left", static_cast<unsigned char>(0), this);
    if (name == vxString("position_lower_left") && positionLowerLeft)
        SetParam("position_center", static_cast<unsigned char>(0), this);
}

// Must be called with m_cacheLock held. The result is 1 whether or not a tile was loaded; the
// caller learns that from m_tiles[slot]. A slot that failed is not tried again until ResetCache
// clears its flag.
long MOLAMapShader::GetImage(long, int slot, char const* tileName)
{
    if (m_tiles[slot] || m_tried[slot])
        return 1;
    if (imageFilename.FileStringR().Length() == 0)
    {
        m_tried[slot] = true;
        return 1;
    }
    // The ring holds slots in the order they were loaded, and once it is full m_ringPosition
    // points at the oldest. That tile is freed before the new one is read, and its flag is cleared
    // so it can return later. If the read then fails, the position does not move and the next tile
    // that loads takes the free place.
    if (m_resident == kMaxResident)
    {
        int const oldest = m_ring[m_ringPosition];
        m_tiles[oldest].reset();
        m_tried[oldest] = false;
        --m_resident;
    }
    auto image = std::make_unique<vxImage>();
    vxString const path = imageFilename.FullPath() + tileName;
    m_tried[slot] = true;
    // The reader reports its own failures, once: the tried flag keeps the tile from being read again.
    if (!image->ReadMOLA(path.chars))
        return 1;
    m_tiles[slot] = std::move(image);
    m_ring[m_ringPosition] = slot;
    m_ringPosition = (m_ringPosition + 1) % kMaxResident;
    ++m_resident;
    return 1;
}

// Needs m_cacheLock held by the caller. Returns 0 when the tile or a requested blending shader
// cannot be had; returns 1 with hit.covered false when the place simply lies on no tile.
long MOLAMapShader::LocateOnTile(vxRenderState const& state, TileHit& hit)
{
    hit = TileHit();
    double latitude = 0.0, longitude = 0.0;
    LatitudeLongitude(state.normalInGeometry, latitude, longitude);
    int slot = 0;
    char const* tileName = nullptr;
    double latMin = 0.0, longMin = 0.0, latMax = 0.0, longMax = 0.0;
    if (!m_layout(latitude, longitude, slot, tileName, latMin, longMin, latMax, longMax))
        return 1;
    GetImage(0, slot, tileName);
    vxImage const* tile = m_tiles[slot].get();
    if (!tile)
        return 0;
    double const w = tile->Width(), h = tile->Height();
    if (w == 0.0 || h == 0.0)
        return 1;
    // Pixels are measured from the tile's western and southern edges. On a tile from 90 to 180
    // degrees that is 900 pixels wide, longitude 100 gives x = 900 * 10 / 90 = 100.
    double const x = w * GuardedQuotient(longitude - longMin, longMax - longMin);
    double const y = h * GuardedQuotient(latitude - latMin, latMax - latMin);
    if (blendByShader && !(hit.blender = kxLinkedShader(blendingShader)))
        return 0;
    // The upper bounds are excluded because pixel w or h would lie past the last one; a NaN fails
    // as well.
    if (!(x >= 0.0 && x < w && y >= 0.0 && y < h))
        return 1;
    hit.slot = slot;
    hit.x = x;
    hit.y = y;
    hit.covered = true;
    return 1;
}

long MOLAMapShader::DisplaceCriticalSection(vxRenderState& state, double& height, TileHit& hit)
{
    // Sampling stays under the lock, since another thread's GetImage could otherwise evict the
    // tile between finding and reading it. Without cover, height keeps the caller's value.
    std::lock_guard<std::mutex> hold(m_cacheLock);
    if (!LocateOnTile(state, hit))
        return 0;
    if (hit.covered)
    {
        vxFCol const c = m_tiles[hit.slot]->FColLookupSmooth(hit.x, hit.y, 0, 0);
        height = heightMultiplier * double(c.LuminanceLinear()) * 65536.0;
    }
    return 1;
}

long MOLAMapShader::ShadeCriticalSection(vxRenderState& state, TileHit& hit)
{
    // Shading reads no pixel, but finding the tile may load one and evict another, so the lock is
    // needed here too.
    std::lock_guard<std::mutex> hold(m_cacheLock);
    return LocateOnTile(state, hit);
}

// Runs without the lock, so a blending shader that leads back to this one cannot deadlock on it.
// For the same reason it uses only covered and blender from the hit: the tile in hit.slot may be
// gone by now.
vxFCol MOLAMapShader::BlendColour(vxRenderState& state, TileHit const& hit)
{
    if (!hit.covered)
        return vxFCol(0.0f, 0.0f, 0.0f);
    if (!hit.blender)
        return vxFCol(1.0f, 1.0f, 1.0f);
    vxFCol const c = state.CallShaderCd(hit.blender, nullptr, nullptr);
    if (invertBlendshader)
        return vxFCol(1.0f - c.r, 1.0f - c.g, 1.0f - c.b);
    return c;
}

long MOLAMapShader::Displace(vxRenderState& state)
{
    // The input runs first and even when this shader is disabled, so the height is added to the
    // position it leaves. A zero multiplier returns before any tile is read.
    kxDisplaceInput(*this, state);
    if (!IsEnabled() || heightMultiplier == 0.0)
        return 1;
    double h = 0.0;
    TileHit hit;
    if (!DisplaceCriticalSection(state, h, hit))
        return 0;
    vxFCol const b = BlendColour(state, hit);
    if (kxSurface::IsBlack(b))
        return 1;
    // The blend acts as a single weight here: a height of 2000 with a blend luminance of 0.25
    // moves the point 500 along the normal.
    state.position = state.position + state.normal * (h * double(b.LuminanceLinear()));
    return 1;
}

uint32_t MOLAMapShader::DisplacementReads() const
{
    return vxReadsTexture | vxReadsGeometryPosition | InputDisplacementReads() |
           kxBlendReads(blendByShader, blendingShader);
}

uint32_t MOLAMapShader::ShadingReads() const
{
    // The tile is found by the geometric normal, which every shading is given.
    return InputShadingReads() | kxBlendReads(blendByShader, blendingShader);
}

long MOLAMapShader::Shade(vxRenderState& state)
{
    kxShadeInput(*this, state);
    if (!IsEnabled() || !state.doDiffuseColour)
        return 1;
    TileHit hit;
    if (!ShadeCriticalSection(state, hit))
        return 0;
    vxFCol const b = BlendColour(state, hit);
    if (kxSurface::IsBlack(b))
        return 1;
    vxFCol const c(1.0f, 1.0f, 1.0f);
    // The highlight fades by the same weight with which white covers the surface, channel by
    // channel; a full blend removes it.
    if (state.doSpecular)
    {
        vxFCol& s = state.specularColour;
        s = vxFCol(s.r * (1.0f - b.r), s.g * (1.0f - b.g), s.b * (1.0f - b.b));
    }
    vxFCol& d = state.diffuseColour;
    // Each channel moves towards white by its own share of the blend: 0.2 with a blend of 0.5
    // becomes 0.6.
    d = vxFCol(d.r + (c.r - d.r) * b.r, d.g + (c.g - d.g) * b.g, d.b + (c.b - d.b) * b.b);
    if (!state.doLighting)
        return 1;
    vxFCol const light = state.DiffuseIllumination(vxFCol(0.0f, 0.0f, 0.0f));
    vxFCol& f = state.finalColour;
    // The lit colour is mixed towards white under the diffuse light, so light already gathered by
    // the input survives where the blend is partial: 0.4 with light 0.8 and blend 0.25 becomes
    // 0.5.
    f = vxFCol(f.r + (c.r * light.r - f.r) * b.r, f.g + (c.g * light.g - f.g) * b.g,
               f.b + (c.b * light.b - f.b) * b.b);
    return 1;
}
