#pragma once

#include <cstdint>

// The directory of an icon file and the header of its first image, which is the one the image library
// reads. Its decoder overruns its buffers on images whose headers disagree with the data they sit in.
struct vxIconHeader
{
    // True when the first image is a PNG, or a bitmap whose colour table, colour rows and mask rows all
    // lie inside both its directory entry and the file.
    bool Read(char const* path);
};
