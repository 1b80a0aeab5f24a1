#pragma once

#include "vxlib/core/vxString.h"

class vxBase;

// The camera imports work on what a camera node declares: "position" and "rotation" (vectors,
// rotation as pitch, heading and bank in degrees), "horizontal_fov" and "vertical_fov" (degrees),
// the bools "perspective", "use_horizontal_fov" and "use_vertical_fov", and for motion files the file
// parameter "import_filename" with the bool "import_Z_up".

// Replaces the camera's motion by the file that "import_filename" names: a channel file (".chan",
// any case: seven columns, or eight with the frame first) or another program's motion file (six or
// seven columns). 1 when read to its end, 0 on any failure; rows before a bad line stay applied.
long nuImportCameraMotionFile(vxBase& camera);

// Plays a camera script of the earlier version into the camera, and sets the project's frame range
// to the frames it read. Without a render node or a camera it says which is missing and opens
// nothing. 1 when the file was read, 0 otherwise.
long nuImportScriptIntoCamera(vxBase* project, vxBase* renderNode, vxBase* camera, vxString const& path);
