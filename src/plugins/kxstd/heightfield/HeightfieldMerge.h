#pragma once

#include "vxlib/core/vxFile.h"
#include "vxlib/core/vxHints.h"
#include "vxlib/scene/vxHeightfield.h"

// Combines the input point by point with a second heightfield, "heightfield_A", in one of eight modes,
// blended with the input by the mix amount. Without a usable second heightfield it passes its input
// through.
class HeightfieldMerge : public vxHeightfield
{
public:
    // The stored values of "merge_mode"; any other value mixes.
    enum Mode : long
    {
        kMix = 0,
        kAdd = 1,
        kSubtract = 2,
        kDifference = 3,
        kHighest = 4,
        kLowest = 5,
        kMultiply = 6,
        kScreen = 7,
    };

    HeightfieldMerge();
    ~HeightfieldMerge() override;
    void OnParamChanged(long index, vxBase* who) override;
    long HfOperateImp() override;
    long Merge();

    vxIntHint modeHint;
    vxHeightfieldLink heightfieldA;
    double mixAmount;
    long mergeMode;

private:
    vxHeightfield* SecondField() const;
};
