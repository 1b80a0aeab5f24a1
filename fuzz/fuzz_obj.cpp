/*
 * Runs each input through the material reader first and then the OBJ loader, which receives the
 * table filled from the same bytes.
 */
#include "vxFuzzFile.h"

#include "kxlib/formats/WavefrontOBJ.h"

#include "vxlib/scene/vxMaterial.h"
#include "vxlib/scene/vxScene.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    vxFuzzQuiet();
    return 0;
}

// A Wavefront object read with every option, and the same bytes read as its material library.
extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, std::size_t size)
{
    static std::string const obj = vxFuzzScratchPath(".obj");
    static std::string const mtl = vxFuzzScratchPath(".mtl");
    if (!vxFuzzWriteFile(obj, data, size) || !vxFuzzWriteFile(mtl, data, size))
        return 0;
    OBJMaterialTable table;
    ReadMTLFile(table, mtl.c_str());
    // Pass 0 turns the three option arguments off and pass 1 turns them on. Each pass loads into a
    // fresh scene, but both share one material table.
    for (int options = 0; options < 2; ++options)
    {
        vxScene scene;
        scene.Init();
        LoadOBJFile(scene, obj.c_str(), vxMaterial(), options, options, options, table, false);
        scene.PrepForRender();
    }
    std::remove(obj.c_str());
    std::remove(mtl.c_str());
    return 0;
}
