/*
 * Fills the height grid on demand from a terrain file, from an image or as a flat field.
 * HfOperateImp is the entry: it returns at once while the grid is valid, otherwise it runs the
 * source that the two switches select and then validates. Each source has a tried flag and a
 * result flag, which outlive a single call, so that an attempt is not repeated until
 * OnParamChanged or a changed file name clears them. The corner settings reach the base class only
 * through ApplyCorners.
 */
#include "kxlib/nodes/HeightfieldLoad.h"

#include "kxlib/nodes/nuAngles.h"
#include "kxlib/nodes/nuTextLines.h"

#include "vxlib/core/vxGuiHint.h"
#include "vxlib/core/vxMessages.h"
#include "vxlib/scene/vxImage.h"

#include <cmath>
#include <cstring>

namespace
{
vxString const kLoading("Loading heightfield: ");
// Turns the degrees of a world file into lengths: one degree is 6378000 * pi / 180, about 111317.
constexpr double kPlanetRadius = 6378000.0;
// A new heightfield's size comes from a project: bounded like the grids of the heightfield operators,
// so that a stored number cannot ask for more memory than any terrain needs.
constexpr double kMaxPointsPerSide = 65536.0;
// Bounds the product as well as the sides: 16384 by 16384 or 65536 by 4096 just fit, while 65536
// by 65536 passes the limit per side and fails here.
constexpr double kMaxPoints = 268435456.0;

// Makes a divisor usable: only an exact zero is replaced, other values pass unchanged.
double Guarded(double d)
{
    return d == 0.0 ? 1e-12 : d;
}
} // namespace

HeightfieldLoad::HeightfieldLoad()
{
    // The destructor frees terrain.altmap, so the record must be initialised even if no file is
    // ever loaded.
    Terrain_Init(&terrain);
    filename.SetIsHidden();
    Gui(vxGuiSeparator);
    Param(readFromFile, "read_from_file", 1);
    Gui(vxGuiSameRow);
    Gui(vxGuiIndent);
    Gui(vxGuiNoLabel);
    Param(filename, "filename", vxString(""));
    Gui(vxGuiOutdent);
    Gui(vxGuiSeparator);
    Param(georeference, "georeference", 0);
    Gui(vxGuiSameRowShared);
    Param(autoGeoreferenceFromFile, "auto_georeference_from_file", 1);
    // In each corner x is the latitude and y the longitude. The defaults span one degree each way
    // from 0, 0.
    Param(nwCorner, "NW_corner_lat_long", vx2Vector(1.0, 0.0));
    Param(neCorner, "NE_corner_lat_long", vx2Vector(1.0, 1.0));
    Param(seCorner, "SE_corner_lat_long", vx2Vector(0.0, 1.0));
    Param(swCorner, "SW_corner_lat_long", vx2Vector(0.0, 0.0));
    Gui(vxGuiSeparator);
    Param(newHeightfield, "new_heightfield", 0);
    Gui(vxGuiSameRow);
    Gui(vxGuiNoLabel);
    Param(sizeInPixels, "size_in_pixels", vx2Vector(1000.0, 1000.0));
    Param(sizeInMetres, "size_in_metres", vx2Vector(10000.0, 10000.0));
}

HeightfieldLoad::~HeightfieldLoad()
{
    delete[] terrain.altmap;
}

void HeightfieldLoad::ReleaseGrid()
{
    vxFloatMap::Cleanup();
}

void HeightfieldLoad::ApplyCorners()
{
    HfSetLatLongEnabled(georeference != 0);
    HfSetLatLongCorners(nwCorner.x, nwCorner.y, neCorner.x, neCorner.y, seCorner.x, seCorner.y, swCorner.x,
                        swCorner.y);
}

// Keeps the two sources exclusive and the flags in step with the settings. A corner edited by the
// user, directly or indirectly, turns automatic georeferencing off, so that the next load does not
// overwrite it. LoadImageFile writes the corners with this node as who, which leaves the setting
// on.
void HeightfieldLoad::OnParamChanged(long index, vxBase* who)
{
    // The parameter is recognised by the address of its storage, so the branches do not depend on
    // the order of declaration.
    void* const storage = ParamPtr(index);
    if (storage == &readFromFile)
    {
        if (readFromFile)
            SetParam("new_heightfield", static_cast<unsigned char>(0), this);
        else if (loadOK)
        {
            // Only a successful load has a grid to drop. After a failed one the flags stay, so
            // switching the source off and on does not try the same file again.
            ReleaseGrid();
            loadOK = loadTried = false;
        }
    }
    else if (storage == &newHeightfield)
    {
        if (newHeightfield)
            SetParam("read_from_file", static_cast<unsigned char>(0), this);
        else if (createOK)
        {
            ReleaseGrid();
            createOK = createTried = false;
        }
    }
    else if (storage == &sizeInPixels || storage == &sizeInMetres)
    {
        // A failed creation is tried again with the new size too.
        if (createOK)
            ReleaseGrid();
        createOK = createTried = false;
    }
    else if ((who == vxWhoUser || who == vxWhoUserIndirect) &&
             (storage == &nwCorner || storage == &neCorner || storage == &seCorner || storage == &swCorner))
        SetParam("auto_georeference_from_file", static_cast<unsigned char>(0), this);
    // Runs for every parameter, so that the base class already has the current corners when it
    // handles the change.
    ApplyCorners();
    vxHeightfield::OnParamChanged(index, who);
}

long HeightfieldLoad::HfOperateImp()
{
    if (HfIsValid())
        return 1;
    // Only loadTried needs clearing, because the next attempt overwrites loadOK. The change is
    // accepted here so that it is acted on once.
    if (filename.HasChanged())
    {
        loadTried = false;
        filename.AcceptChange();
    }
    if (readFromFile)
    {
        // A node that was invalidated after a good load skips this and is validated again with the
        // grid it already has.
        if (!loadTried)
        {
            loadOK = LoadFile() != 0;
            loadTried = true;
        }
        if (!loadOK)
            return 0;
    }
    if (newHeightfield)
    {
        if (!createTried)
        {
            createOK = MakeNewHeightfield() != 0;
            createTried = true;
        }
        if (!createOK)
            return 0;
    }
    HfValidate();
    return 1;
}

long HeightfieldLoad::LoadFile()
{
    vxString path = filename.FullPath();
    // An empty name fails without a message, unlike a file that cannot be located.
    if (path.Length() == 0)
        return 0;
    // The callback gets the address of path and can replace it, so the ending is tested only
    // afterwards. An unset callback counts as a file not found.
    if (!vxCallBackLoadUserResource || !vxCallBackLoadUserResource(&path))
    {
        vxError(Name().Humanized() + " : Cannot locate file " + path);
        return 0;
    }
    if (path.EndsWith(".ter", false))
        return LoadTerFile(path);
    return LoadImageFile(path);
}

// Opens the file twice: the first pass supplies the size for the allocation, the second fills the
// altitudes. They are then copied into the grid, and every exit shrinks the terrain record to one
// point so that no second full copy stays in memory.
long HeightfieldLoad::LoadTerFile(vxString const& path)
{
    vxString const progress = kLoading + path;
    ReportProgress(progress, 0.0f, -1.0f);
    // The module reads a header only when the file holds the altitudes its size asks for, so the grid
    // is never larger than what the file backs.
    if (!Terrain_OpenFile(&terrain, terrain.altmap, path.chars, 0) ||
        !Terrain_Allocate(&terrain, terrain.xpts, terrain.ypts) ||
        !Terrain_OpenFile(&terrain, terrain.altmap, path.chars, 1))
    {
        Terrain_Allocate(&terrain, 1, 1);
        ReportProgress(progress, 1.0f, -1.0f);
        return 0;
    }
    ReportProgress(progress, 0.5f, -1.0f);
    // The range has to be taken while the record still holds all altitudes, before it is shrunk
    // below.
    Terrain_FindZRange(&terrain, terrain.altmap);
    int const w = terrain.xpts;
    int const h = terrain.ypts;
    if (!vxFloatMap::Init(0, 0, w, h))
    {
        Terrain_Allocate(&terrain, 1, 1);
        ReportProgress(progress, 1.0f, -1.0f);
        return 0;
    }
    // The record's rows are packed, w floats each, while the grid's row address is asked for each
    // time. The offset is computed in size_t, so that it cannot overflow an int.
    for (int y = 0; y < h; ++y)
        std::memcpy(FPixelRaw(0, y), terrain.altmap + std::size_t(y) * std::size_t(w), sizeof(float) * w);
    HfSetMinZ(terrain.zmin);
    HfSetMaxZ(terrain.zmax);
    HfSetScaleEnabled(true);
    // The vertical scale is the file's second value: older files store the third inconsistently.
    HfSetScale(terrain.xscale, terrain.yscale, terrain.yscale);
    Terrain_Allocate(&terrain, 1, 1);
    ReportProgress(progress, 1.0f, -1.0f);
    return 1;
}

vxString HeightfieldLoad::WorldFilePath(vxString const& imagePath)
{
    if (!imagePath.EndsWith(".tif", true))
        return vxString("");
    // Swaps the last four characters: "dem.tif" has 7, keeps 3 and becomes "dem.tfw".
    return imagePath.SubString(0, int(imagePath.Length() - 4)) + ".tfw";
}

// Takes the first token of each of six lines. On false the array may be filled in part, so the
// caller must not use it.
bool HeightfieldLoad::ReadWorldFile(vxString const& path, double values[6])
{
    nuFile file = nuOpenText(path.chars);
    if (!file)
        return false;
    char line[1024];
    int count = 0;
    while (count < 6 && std::fgets(line, sizeof line, file.get()))
    {
        std::vector<std::string> const tokens = nuTokens(line, 1);
        if (tokens.empty())
            return false;
        values[count++] = nuLeadingNumber(tokens[0]);
    }
    return count == 6;
}

long HeightfieldLoad::LoadImageFile(vxString const& path)
{
    vxString const progress = kLoading + path;
    ReportProgress(progress, 0.0f, -1.0f);
    {
        // The enclosing block ends the image's life once its pixels are copied, before the range
        // search and the georeferencing.
        vxImage image;
        if (!image.ReadFile(path.chars))
        {
            ReportProgress(vxString("Loading heightfield"), 1.0f, -1.0f);
            return 0;
        }
        ReportProgress(progress, 0.5f, -1.0f);
        int const w = image.Width();
        int const h = image.Height();
        if (!vxFloatMap::Init(0, 0, w, h))
        {
            ReportProgress(progress, 1.0f, -1.0f);
            return 0;
        }
        // The red channel is the height. With fewer than four bytes per channel it is multiplied
        // by 256, so 0.5 becomes 128; four-byte channels are taken as they are.
        float const scale = image.BytesPerChannel() < 4 ? 256.0f : 1.0f;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                *FPixelRaw(x, y) = image.FColFromPixel(image.PixelRaw(x, y)).r * scale;
    }
    HfFindZRange();
    // Back to unit scale without georeference, so that nothing of an earlier file remains when
    // this image has no world file.
    HfSetScaleEnabled(false);
    HfSetScale(1.0, 1.0, 1.0);
    HfSetLatLongEnabled(false);

    double v[6];
    vxString const worldFile = WorldFilePath(path);
    if (worldFile.Length() > 0 && ReadWorldFile(worldFile, v))
    {
        // In a world file a and e are the steps per pixel in x and y, and c and f the position of
        // the upper left pixel, here longitude and latitude. The second and third values are not
        // used.
        double const a = v[0], e = v[3], c = v[4], f = v[5];
        HfSetScaleEnabled(true);
        // A degree of longitude shrinks with the cosine of the latitude, taken at f for the whole
        // grid. With a = 0.001, e = -0.001 and f = 60, the x scale is about 55.7 and the y scale
        // 111.3. The absolute value is needed because e is normally negative.
        HfSetScale(std::fabs(a * kNuPi / 180.0) * kPlanetRadius * std::cos(f * kNuPi / 180.0),
                   std::fabs(e * kNuPi / 180.0) * kPlanetRadius, 1.0);
        if (autoGeoreferenceFromFile)
        {
            double const X = double(HfXSize());
            double const Y = double(HfYSize());
            // With c = 10, f = 60, steps of 0.001 and -0.001 and both sizes 1000, the east edge
            // lies at 11 and the south edge at 59.
            SetParam("georeference", static_cast<unsigned char>(1), this);
            SetParam("NW_corner_lat_long", vx2Vector(f, c), this);
            SetParam("NE_corner_lat_long", vx2Vector(f, c + X * a), this);
            SetParam("SE_corner_lat_long", vx2Vector(f + Y * e, c + X * a), this);
            SetParam("SW_corner_lat_long", vx2Vector(f + Y * e, c), this);
        }
    }
    // Needed without a world file too: lat-long was disabled above and comes back here if
    // georeference is set.
    ApplyCorners();
    ReportProgress(progress, 1.0f, -1.0f);
    return 1;
}

long HeightfieldLoad::MakeNewHeightfield()
{
    // Rounds halves up: 999.5 gives 1000 points, while 0.4 gives 0 and is refused.
    double const px = std::floor(sizeInPixels.x + 0.5);
    double const py = std::floor(sizeInPixels.y + 0.5);
    // Tested as doubles before the casts to int. The negated form also refuses NaN, for which
    // every comparison is false.
    if (!(px >= 1.0 && py >= 1.0 && px <= kMaxPointsPerSide && py <= kMaxPointsPerSide &&
          px * py <= kMaxPoints))
    {
        vxError(Name() + ": A new heightfield needs 1 to 65536 points along each axis and at most 268435456 "
                         "points in all.");
        return 0;
    }
    if (!vxFloatMap::Init(0, 0, int(px), int(py)))
        return 0;
    Fill(0.0f);
    double const xs = sizeInMetres.x / Guarded(double(HfXSize()));
    double const ys = sizeInMetres.y / Guarded(double(HfYSize()));
    HfSetMinZ(0.0f);
    HfSetMaxZ(0.0f);
    HfSetScaleEnabled(true);
    // The vertical scale is the geometric mean of the other two: 10 and 2.5 give 5.
    HfSetScale(xs, ys, std::sqrt(xs * ys));
    return 1;
}
