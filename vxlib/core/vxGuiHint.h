#pragma once

#include <cstdint>

// Layout hints a node declares between its parameters; the parameter view reads them in table order.
// The node core only stores them.
enum vxGuiHint : int32_t
{
    vxGuiIndent = 0,
    vxGuiOutdent = 1,
    vxGuiSameRow = 2,
    vxGuiSameRowShared = 3,
    vxGuiSeparator = 4,
    vxGuiSize5 = 5,
    vxGuiSize6 = 6,
    vxGuiSize7 = 7,
    vxGuiNoLabel = 8,
    vxGuiHideFollowing = 9,
    vxGuiShowFollowing = 10,
    vxGuiNotInTab = 11,
    vxGuiNoAnimButton = 12,
    vxGuiReservedFlag = 13,
    vxGuiEndTabs = 16,
    vxGuiBoolGroupBegin = 17,
    vxGuiBoolGroupEnd = 18,
    vxGuiStaticString = 19,
};
