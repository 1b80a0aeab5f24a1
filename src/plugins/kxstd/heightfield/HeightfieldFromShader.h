#pragma once

#include "vxlib/core/vxFile.h"
#include "vxlib/core/vxGuiPushButton.h"
#include "vxlib/core/vxVector.h"
#include "vxlib/scene/vxHeightfield.h"

class vxShader;

class HeightfieldFromShader_GenerateButton : public vxGuiPushButton
{
public:
    HeightfieldFromShader_GenerateButton();
    void OnClick() override;
};

// Replaces the heights of its input's grid by a linked shader's displacement on a plane; the input
// gives only the point counts and the scales.
class HeightfieldFromShader : public vxHeightfield
{
public:
    HeightfieldFromShader();
    ~HeightfieldFromShader() override;
    void OnParamChanged(long index, vxBase* who) override;
    long HfOperateImp() override;
    // 1 when sampled or when there is nothing to sample; 0 when stopped or the grid cannot be made.
    long FromShader();
    // 0 without an input, as for every other request.
    long OperateNow();

    vxShaderLink shader;
    HeightfieldFromShader_GenerateButton generateButton;
    unsigned char autoGenerate;
    unsigned char positionCenter;
    unsigned char positionLowerLeft;
    vx2Vector position;

private:
    vxShader* m_shaderInUse = nullptr;
};
