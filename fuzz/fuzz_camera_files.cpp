#include "vxFuzzFile.h"

#include "kxlib/nodes/HeightfieldLoad.h"
#include "kxlib/nodes/nuCameraImport.h"
#include "kxlib/nodes/nuNullNode.h"
#include "kxlib/nodes/tests/nuTestCamera.h"

#include "vxlib/core/vxBase.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    vxFuzzQuiet();
    return 0;
}

// The application's text readers: a camera channel file and another program's motion file, a camera
// script, a scene maker's motion file and a world file, each given the same bytes.
extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, std::size_t size)
{
    static std::string const chan = vxFuzzScratchPath(".chan");
    static std::string const other = vxFuzzScratchPath(".mov");
    if (!vxFuzzWriteFile(chan, data, size) || !vxFuzzWriteFile(other, data, size))
        return 0;
    nuTestCamera camera;
    for (std::string const& path : {chan, other})
    {
        camera.SetParam("import_filename", vxString(path.c_str()), vxWhoSystem);
        nuImportCameraMotionFile(camera);
    }
    nuTestProject project;
    vxBase render;
    nuImportScriptIntoCamera(&project, &render, &camera, vxString(chan.c_str()));
    nuNullNode null;
    null.SetParam("import_motion_filename", vxString(other.c_str()), vxWhoSystem);
    null.ImportMotionFile();
    double values[6];
    HeightfieldLoad::ReadWorldFile(vxString(other.c_str()), values);
    std::remove(chan.c_str());
    std::remove(other.c_str());
    return 0;
}
