#pragma once

#include "src/plugins/kxstd/terrain/PowerFractalShaderV3.h"

#include "vxlib/core/vxFile.h"
#include "vxlib/core/vxGuiPushButton.h"
#include "vxlib/core/vxHints.h"
#include "vxlib/core/vxVector.h"
#include "vxlib/scene/vxHeightfield.h"

class vxShader;

class HeightfieldGenerate_GenerateButton : public vxGuiPushButton
{
public:
    HeightfieldGenerate_GenerateButton();
    void OnClick() override;
};

class HeightfieldGenerate_RandomiseButton : public vxGuiPushButton
{
public:
    HeightfieldGenerate_RandomiseButton();
    void OnClick() override;
};

// Makes a heightfield by sampling a shader's displacement over a grid: by default a power fractal the
// node owns and sets from its own few parameters, else the shader that "shader" names. The grid is
// the node's own size, or the grid and scales of its input.
class HeightfieldGenerate : public vxHeightfield
{
public:
    HeightfieldGenerate();
    ~HeightfieldGenerate() override;
    void OnParamChanged(long index, vxBase* who) override;
    long HfOperateImp() override;

    // Allocates the new grid of zeros with its scales; 0 when the size is refused or cannot be
    // allocated.
    long MakeNew();
    void UnmakeNew();
    // 1 when sampled or when there is nothing to sample; 0 when stopped or the grid is missing.
    long FromShader();
    long OperateNow();

    vxDoubleHint featureScaleHint;
    vxDoubleHint variationHint;
    vxDoubleHint buoyancyHint;
    vxIntHint variationMethodHint;
    vxShaderLink shader;
    HeightfieldGenerate_GenerateButton generateButton;
    HeightfieldGenerate_RandomiseButton randomiseButton;
    PowerFractalShaderV3 fractal;

    unsigned char newHeightfield;
    vx2Vector sizeInPixels;
    vx2Vector sizeInMetres;
    double featureScale;
    double featureSteepness;
    double roughness;
    long seed;
    double variation;
    long variationMethod;
    double buoyancyFromVariation;
    unsigned char positionCenter;
    unsigned char positionLowerLeft;
    vx2Vector position;
    unsigned char autoGenerate;

private:
    // Sets the owned fractal from this node's parameters for a grid of the given spacing.
    void ConfigureFractal(double xs, double ys);
    // The MakeNew of an operation, once per discard.
    long Prepare();

    vxShader* m_shaderInUse = nullptr;
    bool m_prepared = false;
    bool m_preparedOk = false;
};
