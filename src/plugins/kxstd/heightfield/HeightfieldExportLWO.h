#pragma once

#include "kxlib/heightfile/Terrain2.h"

#include "vxlib/core/vxFile.h"
#include "vxlib/core/vxGuiPushButton.h"
#include "vxlib/scene/vxHeightfield.h"

class HeightfieldExportLWO;

class HeightfieldExportLWO_Button : public vxGuiPushButton
{
public:
    HeightfieldExportLWO_Button();
    void OnClick() override;

    HeightfieldExportLWO* node = nullptr;
};

// Passes its input through; its button writes the input as LightWave tiles with a scene that loads them.
class HeightfieldExportLWO : public vxHeightfield
{
public:
    HeightfieldExportLWO();
    ~HeightfieldExportLWO() override;

    void OnParamChanged(long index, vxBase* who) override;
    long HfOperateImp() override;

    long ExportHeightfield();
    long WriteLWO(char const* path);

    vxFileForWrite filename;

private:
    HeightfieldExportLWO_Button m_button;
    TERRAIN2 m_terrain;
};
