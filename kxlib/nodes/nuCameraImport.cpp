/*
 * Replaces a camera's position, rotation and field of view animation with keys read from a text
 * file, one line per frame. The file and the four parameters are looked up first, then the old
 * animation is recorded for undo and deleted. Each line is converted to the scene's axes, written
 * into the parameters' storage and keyed from there. At the end the parameters are brought back to
 * the frame that was current at the start.
 */
#include "kxlib/nodes/nuCameraImport.h"

#include "kxlib/nodes/nuAngles.h"
#include "kxlib/nodes/nuTextLines.h"

#include "vxlib/core/vxBase.h"
#include "vxlib/core/vxMessages.h"
#include "vxlib/core/vxUndo.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{
// The parameter's storage when it has the type; none otherwise.
template <class T> T* Storage(vxBase& node, long index, vxParamType type)
{
    return node.ParamType(index) == type ? static_cast<T*>(node.ParamPtr(index)) : nullptr;
}

struct CameraParams
{
    long position = 0;
    long rotation = 0;
    long horizontalFov = 0;
    long verticalFov = 0;
};

bool FindCameraParams(vxBase& camera, CameraParams& p, vxString const& context)
{
    for (auto [index, name] : {std::pair<long*, char const*>{&p.position, "position"},
                               {&p.rotation, "rotation"},
                               {&p.horizontalFov, "horizontal_fov"},
                               {&p.verticalFov, "vertical_fov"}})
        if (!camera.FindParam(*index, name))
        {
            vxError(context + "Invalid parameter name \"" + name + "\"");
            return false;
        }
    return true;
}
} // namespace

long nuImportCameraMotionFile(vxBase& camera)
{
    vxString const context("Camera: ImportFile: ");
    vxFile file;
    unsigned char zUp = 0;
    camera.GetParam("import_filename", file, vxWhoSystem);
    camera.GetParam("import_Z_up", zUp, vxWhoSystem);
    vxString const path = file.FullPath();
    bool const channels = path.EndsWith(".chan", false);
    nuFile in = nuOpenText(path.chars);
    if (!in)
    {
        vxError(context + "Cannot open file: \"" + path + "\"");
        return 0;
    }
    double const current = camera.GetCurrentFrame();
    CameraParams p;
    // Last exit before the camera is touched: the steps below change its settings and delete its
    // animation.
    if (!FindCameraParams(camera, p, context))
        return 0;
    long const order[4] = {p.position, p.rotation, p.horizontalFov, p.verticalFov};
    camera.SetParam("use_horizontal_fov", static_cast<unsigned char>(0), &camera);
    camera.SetParam("use_vertical_fov", static_cast<unsigned char>(1), &camera);
    // The record has to be made before the loop below deletes the animation it is meant to
    // restore. Without an undo handler installed the import goes ahead unrecorded.
    if (vxUndoGeneric)
    {
        vxReadParamFileDeleteParamAnimUndoData record(vxUndoReadParamFile, &camera);
        record.ParamIndices().assign(order, order + 4);
        vxUndoGeneric(record);
    }
    for (long index : order)
    {
        camera.DeleteParamAnim(index);
        camera.UpdateParamFromAnim(index, current);
    }
    vxVector* const position = Storage<vxVector>(camera, p.position, vxParamTypeVector);
    vxVector* const rotation = Storage<vxVector>(camera, p.rotation, vxParamTypeVector);
    double* const horizontal = Storage<double>(camera, p.horizontalFov, vxParamTypeDouble);
    double* const vertical = Storage<double>(camera, p.verticalFov, vxParamTypeDouble);
    if (!position || !rotation || !horizontal || !vertical)
    {
        vxError(context + "The camera's parameters do not have the types of a camera.");
        return 0;
    }

    // A longer line arrives in pieces, each read as a line of its own.
    char line[1024];
    long lineNumber = 0;
    while (std::fgets(line, sizeof line, in.get()))
    {
        ++lineNumber;
        std::vector<std::string> const tokens = nuTokens(line, 8);
        std::size_t const n = tokens.size();
        if (channels ? n < 7 : (n != 6 && n != 7))
        {
            vxError(channels ? context +
                                   ".chan files are expected to have 7 columns (Houdini) or 8 "
                                   "columns (Nuke):\n" +
                                   path
                             : context + "Maya .mov files are expected to have 6 or 7 columns:\n" + path);
            return 0;
        }
        // Only an eight-column .chan line starts with a frame number. Other lines are numbered by
        // their place in the file, so the first one is frame 1.
        std::size_t const first = channels && n == 8 ? 1 : 0;
        double const frame = first ? nuLeadingNumber(tokens[0]) : double(lineNumber);
        double v[7] = {};
        for (std::size_t i = first; i < n; ++i)
            v[i - first] = nuLeadingNumber(tokens[i]);
        // Six values are position and rotation; a seventh is the vertical field of view in
        // degrees. Without it, no field of view keys are set for the line.
        bool const hasFov = n - first == 7;
        if (hasFov)
        {
            double const radians = v[6] * kNuPi / 180.0;
            *vertical = radians * kNuDegreesPerRadian;
            // Works out to the tangent itself, so the horizontal angle equals the vertical one: 90
            // degrees gives a tangent of 1 and 90 degrees again.
            double const t = vxGuardedReciprocal(vxGuardedReciprocal(std::tan(radians * 0.5)));
            *horizontal = 2.0 * std::atan(t) * kNuDegreesPerRadian;
        }
        // A position of (1, 2, 3) becomes (1, 3, 2) for a Z-up file, where the last two axes swap,
        // and (1, 2, -3) otherwise. A rotation of (10, 20, 30) becomes (10, 30, -20) or (10, -20,
        // -30).
        if (zUp)
        {
            *position = vxVector(v[0], v[2], v[1]);
            *rotation = vxVector(v[3], v[5], -v[4]);
        }
        else
        {
            *position = vxVector(v[0], v[1], -v[2]);
            *rotation = vxVector(v[3], -v[4], -v[5]);
        }
        // No value is passed to SetParamKey, so the storage must already hold this line's values.
        camera.SetParamKey(p.position, frame, 1);
        camera.SetParamKey(p.rotation, frame, 1);
        if (hasFov)
        {
            camera.SetParamKey(p.horizontalFov, frame, 1);
            camera.SetParamKey(p.verticalFov, frame, 1);
        }
    }
    // The loop leaves the last line's values in the storage; this replaces them with the
    // animation's values at the current frame.
    for (long index : order)
        camera.UpdateParamFromAnim(index, current);
    vxOutMsg("Successfully imported camera chan file");
    return 1;
}
