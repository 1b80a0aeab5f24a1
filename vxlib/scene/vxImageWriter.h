#pragma once

#include "vxlib/core/vxBase.h"

class vxImage;
class vxString;

// Base of the node classes that write image formats the library has no writer of its own for; they are
// created by class name for each file and destroyed after it.
class vxImageWriter : public vxBase
{
public:
    vxImageWriter();

    // Non-zero on success. The image carries its format, its pixels and the value multiplier and offset
    // for writing.
    virtual long WriteFile(vxImage const& image, vxString const& path) = 0;
};
