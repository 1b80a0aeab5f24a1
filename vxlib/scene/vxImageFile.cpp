/*
 * Turns a path pattern and an optional frame number into a path, then picks a reader or writer by
 * the path's ending. Reading first needs a callback to locate the file, while writing uses the
 * path as built. TIFF and EXR output goes through writer nodes created by class name.
 */
#include "vxlib/core/vxMessages.h"
#include "vxlib/core/vxString.h"
#include "vxlib/scene/vxImage.h"
#include "vxlib/scene/vxImageFileIO.h"

int vxImage::ReadFile(char const* pathPattern, long* frame)
{
    vxString path = vxImageFilePath(pathPattern, frame);
    vxOutMsg(vxString("vxImage attempting to read file ") + path);
    // Without a callback every read fails. It gets the path's address and may rewrite it, so the
    // endings below are tested on the located name.
    bool (*const locate)(vxString*) = vxCallBackLoadUserResource;
    if (!locate || !locate(&path))
    {
        vxError(vxString("vxImage : Cannot locate file ") + path);
        return 0;
    }
    // "gba" catches ".rgba", whose last three letters are not "rgb".
    for (char const* sgi : {".bw", "sgi", "rgb", "gba"})
        if (path.EndsWith(sgi, false))
            return ReadSGI(path.chars);
    if (path.EndsWith("img", false))
        return ReadMOLA(path.chars);
    return ReadFreeImage(path.chars);
}

int vxBImage::WriteFile(char const* pathPattern, long* frame)
{
    if (!HasPixels())
        return 0;
    vxString const path = vxImageFilePath(pathPattern, frame);
    if (path.EndsWith(".bmp", false))
        return WriteBMP(path.chars);
    if (path.EndsWith(".tif", false) || path.EndsWith(".tiff", false))
        return WriteTIFF(path.chars);
    return WriteSGIRGB(path.chars);
}

int vxFImage::WriteFile(char const* pathPattern, long* frame)
{
    if (!HasPixels())
        return 0;
    // The temporary path lives until WriteEXR returns, so its characters stay valid throughout the
    // call.
    return WriteEXR(vxImageFilePath(pathPattern, frame).chars);
}

int vxFloatMap::WriteFile(char const* pathPattern, long* frame)
{
    if (!HasPixels())
        return 0;
    return WriteEXR(vxImageFilePath(pathPattern, frame).chars);
}

int vxBImage::WriteTIFF(char const* path)
{
    return WriteThroughWriterClass("image_writer_tiff", path);
}

int vxFImage::WriteEXR(char const* path)
{
    return WriteThroughWriterClass("image_writer_exr", path);
}

int vxFloatMap::WriteEXR(char const* path)
{
    return WriteThroughWriterClass("image_writer_exr", path);
}
