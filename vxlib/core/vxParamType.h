#pragma once

#include <cstdint>

// The type of a node parameter, stored in each entry of a node's parameter table. Layout hints take
// vxParamTypeGuiHint plus the hint's vxGuiHint value.
enum vxParamType : int32_t
{
    vxParamTypeNone = -1,
    vxParamTypeLong = 0,
    vxParamTypeDouble = 1,
    vxParamTypeVector = 2,
    vxParamTypeFCol = 3,
    vxParamTypeString = 4,
    vxParamTypePtr = 5,
    vxParamTypeBool = 6,
    vxParamTypeFile = 7,
    vxParamType2Vector = 8,
    vxParamTypePushButton = 1000,
    vxParamTypeTab = 1001,
    vxParamTypeGuiHint = 2000,
};
