/*
 * Loads each input as a Targa image and, if it is accepted, reads the whole pixel store.
 */
#include "vxFuzzFile.h"

#include "vxlib/scene/vxImage.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    vxFuzzQuiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, std::size_t size)
{
    static std::string const path = vxFuzzScratchPath(".tga");
    if (!vxFuzzWriteFile(path, data, size))
        return 0;
    vxImage image;
    if (image.ReadTGA(path.c_str()))
    {
        // Being volatile, the sum keeps the compiler from dropping the reads.
        volatile unsigned sink = 0;
        for (std::size_t i = 0; i < image.SizeInBytes(); ++i)
            sink = sink + image.Pixels()[i];
    }
    std::remove(path.c_str());
    return 0;
}
