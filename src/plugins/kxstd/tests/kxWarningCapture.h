/*
 * Routes the library's warnings into one list shared by the whole program. Captures must not
 * overlap, since each new one empties that list and the first to end removes the callback.
 */
#pragma once

#include "vxlib/core/vxMessages.h"

#include <string>
#include <vector>

// Collects the warnings given while it lives.
class kxWarningCapture
{
public:
    kxWarningCapture()
    {
        texts().clear();
        vxDoDlgBoxes = 1;
        vxCallBackWarning = [](char const* text, vxErrorWarningData*) { texts().push_back(text); };
    }
    ~kxWarningCapture() { vxCallBackWarning = nullptr; }
    kxWarningCapture(kxWarningCapture const&) = delete;
    kxWarningCapture& operator=(kxWarningCapture const&) = delete;

    static std::vector<std::string>& texts()
    {
        static std::vector<std::string> list;
        return list;
    }
};
