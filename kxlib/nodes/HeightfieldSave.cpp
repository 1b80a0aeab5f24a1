/*
 * Writes the heights of the connected input to disk when the node is operated. HfOperateImp brings
 * the input up to date, and SaveFile then picks the format from the file name. Here valid means
 * saved: only a successful write validates the node, so a failed one is tried again on the next
 * call. The terrain format goes through a temporary copy in the terrain record, the EXR format
 * straight from the image that HfImage returns.
 */
#include "kxlib/nodes/HeightfieldLoad.h"

#include "vxlib/core/vxGuiHint.h"
#include "vxlib/core/vxMessages.h"

#include <cmath>
#include <cstring>

namespace
{
char const* const kNoInput = "Cannot save heightfield. No input is connected to the HeightfieldSave node!";
} // namespace

HeightfieldSave::HeightfieldSave()
{
    Terrain_Init(&terrain);
    filename.SetIsHidden();
    Gui(vxGuiSeparator);
    Param(writeAutomatically, "write_automatically", 0);
    Gui(vxGuiSameRow);
    Gui(vxGuiIndent);
    Gui(vxGuiNoLabel);
    Param(filename, "filename", vxString(""));
    Gui(vxGuiOutdent);
}

HeightfieldSave::~HeightfieldSave()
{
    delete[] terrain.altmap;
}

void HeightfieldSave::OnParamChanged(long index, vxBase* who)
{
    vxHeightfield::OnParamChanged(index, who);
}

long HeightfieldSave::HfOperateImp()
{
    if (HfIsValid())
        return 1;
    // A missing input passes this test on purpose of the order: the save functions below detect it
    // and show the message.
    if (vxHeightfield* const input = HfInput(); input && !input->HfOperateTS())
        return 0;
    if (!SaveFile())
        return 0;
    HfValidate();
    return 1;
}

long HeightfieldSave::SaveFile()
{
    vxString const path = filename.FullPath();
    if (path.EndsWith(".exr", false))
        return SaveEXRFile(path);
    return SaveTerFile(path);
}

long HeightfieldSave::SaveTerFile(vxString const& path)
{
    vxHeightfield* const input = HfInput();
    if (!input)
    {
        vxError(kNoInput);
        return 0;
    }
    // Unequal scales only bring up a notice; the save goes on.
    if (!(HfXScale() == HfYScale() && HfYScale() == HfZScale()))
        vxInfoMsg(
            "The X, Y and Z scaling are not equal in this heightfield.\n\nOlder versions of Vellmark and "
            "other software may not read this file correctly.");
    vxString const progress = vxString("Saving heightfield: ") + path;
    ReportProgress(progress, 0.0f, -1.0f);
    long const w = HfXPnts();
    long const h = HfYPnts();
    // The record needs its full size before the rows are copied into it.
    bool saved = Terrain_Allocate(&terrain, int(w), int(h)) != 0;
    if (saved)
    {
        terrain.xscale = float(HfXScale());
        terrain.yscale = float(HfYScale());
        // The geometric mean of the horizontal scales: 4 and 9 give 6. HeightfieldLoad takes its
        // vertical scale from yscale instead.
        terrain.zscale = float(std::sqrt(HfXScale() * HfYScale()));
        for (long y = 0; y < h && saved; ++y)
        {
            float const* const row = input->HfScanlineRaw(int(y));
            if (row)
                std::memcpy(terrain.altmap + y * w, row, sizeof(float) * std::size_t(w));
            // A row the input cannot deliver ends the loop and keeps Terrain_SaveFile from being
            // called, so no file is written from incomplete heights.
            saved = row != nullptr;
        }
        saved = saved && Terrain_SaveFile(&terrain, terrain.altmap, path.chars);
    }
    if (saved)
    {
        ReportProgress(progress, 0.75f, -1.0f);
        // The range must be read before the record is shrunk to one point below.
        HfSetMinZ(terrain.zmin);
        HfSetMaxZ(terrain.zmax);
        HfSetScaleEnabled(true);
    }
    // Reached after success and failure alike, so the large copy never outlives the call.
    Terrain_Allocate(&terrain, 1, 1);
    ReportProgress(progress, 1.0f, -1.0f);
    return saved ? 1 : 0;
}

long HeightfieldSave::SaveEXRFile(vxString const& path)
{
    if (!HfInput())
    {
        vxError(kNoInput);
        return 0;
    }
    vxString const progress = vxString("Saving heightfield image: ") + path;
    ReportProgress(progress, 0.0f, -1.0f);
    vxFloatMap* const map = HfImage();
    if (!map)
    {
        ReportProgress(progress, 1.0f, -1.0f);
        return 0;
    }
    // The scale and offset are handed to the map for writing, so its pixels need no change here.
    // Both must be set before WriteFile.
    map->SetValueMultiplierForWriteFile(HfZScale());
    map->SetValueOffsetForWriteFile(HfHeightOffset());
    long const written = map->WriteFile(path.chars, nullptr);
    ReportProgress(progress, 1.0f, -1.0f);
    // The writer's result is passed on and decides whether HfOperateImp validates the node.
    return written;
}
