#include "vxlib/scene/vxImage.h"

int vxImage::WriteThroughWriterClass(char const* /*className*/, char const* /*path*/)
{
    return 0;
}
