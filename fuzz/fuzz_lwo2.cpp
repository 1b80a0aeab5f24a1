/*
 * Hands each input to the LWO2 loader as a scratch file, then prepares the scene whatever the
 * loader returned, so partly read objects are covered too.
 */
#include "vxFuzzFile.h"

#include "kxlib/formats/LightWaveLWO2.h"

#include "vxlib/scene/vxMaterial.h"
#include "vxlib/scene/vxScene.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    vxFuzzQuiet();
    return 0;
}

// A LightWave object, read and prepared as a render would.
extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, std::size_t size)
{
    static std::string const path = vxFuzzScratchPath(".lwo");
    if (!vxFuzzWriteFile(path, data, size))
        return 0;
    vxScene scene;
    scene.Init();
    // An odd input length turns flipping on.
    LoadLWO2Object(scene, path.c_str(), vxMaterial(), size % 2 == 1);
    scene.PrepForRender();
    std::remove(path.c_str());
    return 0;
}
