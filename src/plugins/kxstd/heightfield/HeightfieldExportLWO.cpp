/*
 * Passes a heightfield through unchanged and, on a button press, writes it to an LWO file. The
 * button first has the node operate, then ExportHeightfield checks the file name and WriteLWO
 * copies the input's rows into m_terrain, which the Terrain library exports. m_terrain is kept
 * between exports but holds full-size data only for the length of one.
 */
#include "src/plugins/kxstd/heightfield/HeightfieldExportLWO.h"

#include "src/plugins/kxstd/heightfield/HeightfieldOperatorFrame.h"

#include "vxlib/core/vxGuiHint.h"
#include "vxlib/core/vxMessages.h"

#include <algorithm>
#include <cmath>

HeightfieldExportLWO_Button::HeightfieldExportLWO_Button()
{
    label = "Export to file";
}

void HeightfieldExportLWO_Button::OnClick()
{
    if (!node)
        return;
    node->HfOperateTS();
    node->ExportHeightfield();
}

HeightfieldExportLWO::HeightfieldExportLWO()
{
    // Must come before anything else uses the record: the destructor deletes its altmap even if
    // nothing was ever exported.
    Terrain_Init(&m_terrain);
    filename.SetIsHidden();
    Gui(vxGuiSeparator);
    Gui(vxGuiNoLabel);
    Param(filename, "filename", vxString());
    Gui(vxGuiSameRow);
    PushButton(m_button, "export_button");
    m_button.node = this;
}

HeightfieldExportLWO::~HeightfieldExportLWO()
{
    delete[] m_terrain.altmap;
}

void HeightfieldExportLWO::OnParamChanged(long index, vxBase* who)
{
    vxHeightfield::OnParamChanged(index, who);
}

long HeightfieldExportLWO::HfOperateImp()
{
    if (HfIsValid())
        return 1;
    HfOperateScope scope(*this);
    if (!scope.Entered() || !HfOperateInputOf(*this))
        return 0;
    // The node makes no pixels of its own, so an input that has operated is all it needs to be
    // valid.
    HfValidate();
    return 1;
}

long HeightfieldExportLWO::ExportHeightfield()
{
    if (filename.FileStringR().Length() == 0)
        return 0;
    return WriteLWO(filename.FullPath().chars);
}

long HeightfieldExportLWO::WriteLWO(char const* path)
{
    vxHeightfield* input = HfInput();
    long const xpts = HfXPnts(), ypts = HfYPnts();
    vxString const text = vxString("Writing LWO file: ") + vxString(path);
    // The record counts points in 16 bits: a larger field is refused rather than cut.
    if (!input || xpts < 1 || ypts < 1 || xpts > kTerrainMaxPoints || ypts > kTerrainMaxPoints)
    {
        vxError("ExportLWO: the heightfield must have 1 to 32767 points along each axis");
        return 0;
    }
    ReportProgress(text, 0.0f, -1.0f);
    if (!Terrain_Allocate(&m_terrain, int(xpts), int(ypts)))
    {
        ReportProgress(text, 1.0f, -1.0f);
        return 0;
    }
    m_terrain.xscale = float(HfXScale());
    m_terrain.yscale = float(HfYScale());
    // The vertical scale is the geometric mean of the two spacings: 10 and 40 give 20.
    m_terrain.zscale = float(std::sqrt(HfXScale() * HfYScale()));
    for (long i = 0; i < ypts; ++i)
    {
        float const* row = input->HfScanlineRaw(int(i));
        if (row)
            std::copy(row, row + xpts, m_terrain.altmap + i * xpts);
    }
    if (!Terrain_ExportLWO(&m_terrain, m_terrain.altmap, path, 1))
    {
        ReportProgress(text, 1.0f, -1.0f);
        return 0;
    }
    ReportProgress(text, 0.75f, -1.0f);
    // The node passes its input through: its range and scale stay those of the chain.
    Terrain_Allocate(&m_terrain, 1, 1);
    ReportProgress(text, 1.0f, -1.0f);
    return 1;
}
