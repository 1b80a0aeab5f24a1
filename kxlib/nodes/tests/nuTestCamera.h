#pragma once

// A node with what the camera imports ask of a camera node and nothing more, and a project's frame
// range; shared by the import tests and the readers' fuzz target.

#include "vxlib/core/vxBase.h"

class nuTestCamera : public vxBase
{
public:
    nuTestCamera()
    {
        Param(position, "position", vxVector(0.0, 0.0, 0.0));
        Param(rotation, "rotation", vxVector(0.0, 0.0, 0.0));
        Param(perspective, "perspective", 0);
        Param(useHorizontalFov, "use_horizontal_fov", 1);
        Param(horizontalFov, "horizontal_fov", 60.0);
        Param(useVerticalFov, "use_vertical_fov", 0);
        Param(verticalFov, "vertical_fov", 40.0);
        Param(importFilename, "import_filename", vxString());
        Param(importZUp, "import_Z_up", 0);
    }
    vxVector position, rotation;
    unsigned char perspective, useHorizontalFov, useVerticalFov, importZUp;
    double horizontalFov, verticalFov;
    vxFileForRead importFilename;
};

class nuTestProject : public vxBase
{
public:
    nuTestProject()
    {
        Param(currentFrame, "current_frame", 0.0);
        Param(startFrame, "start_frame", 0.0);
        Param(endFrame, "end_frame", 0.0);
    }
    double currentFrame, startFrame, endFrame;
};
