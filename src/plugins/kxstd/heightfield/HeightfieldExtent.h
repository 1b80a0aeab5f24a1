#pragma once

#include "vxlib/core/vxVector.h"
#include "vxlib/scene/vxHeightfield.h"

// Operators that change the extent of their input rather than its heights. Each holds its result only
// while its switches ask for it, and passes its input through as soon as a switch drops it.

// Cuts a rectangle of points out of the input, optionally reaching beyond it with zeros.
class HeightfieldCrop : public vxHeightfield
{
public:
    HeightfieldCrop();
    ~HeightfieldCrop() override;
    void OnParamChanged(long index, vxBase* who) override;
    long HfOperateImp() override;
    long Crop();
    void Uncrop();

    unsigned char crop;
    vx2Vector bottomLeft;
    vx2Vector topRight;
    unsigned char includeTopRight;
    unsigned char padOutsideOriginal;

private:
    bool m_holdsCrop = false;
};

// Re-samples the input to a new number of points and/or gives it a new size in metres through its
// scales alone.
class HeightfieldResize : public vxHeightfield
{
public:
    HeightfieldResize();
    ~HeightfieldResize() override;
    long OnFirstCreate() override;
    void OnParamChanged(long index, vxBase* who) override;
    long HfOperateImp() override;
    // Keeps the size in metres; nearest points for a coarser grid, Catmull-Rom for one at least twice
    // as fine, a blend in between.
    long Resample();
    long Resize();
    // Each drops what its feature made and leaves the node on a copy of the chain's scales.
    void Unresample();
    void Unresize();

    unsigned char resamplePixels;
    vx2Vector sizeInPixels;
    unsigned char resizeInMetres;
    vx2Vector sizeInMetres;
    unsigned char rescaleVertical;

private:
    // Takes the chain's scales as this node's own.
    void CopyChainScales();

    bool m_holdsResample = false;
    bool m_holdsResize = false;
};
