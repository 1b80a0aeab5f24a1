#pragma once

#include <FreeImage.h>

// The image library's functions that the readers use, from the library loaded and initialised by the
// first call that asks, so that a program that reads no such file does not load the library and the
// many decoders it links. Null when the library is not installed.
struct vxFreeImageApi
{
    decltype(&FreeImage_ConvertTo24Bits) ConvertTo24Bits;
    decltype(&FreeImage_ConvertTo32Bits) ConvertTo32Bits;
    decltype(&FreeImage_ConvertToGreyscale) ConvertToGreyscale;
    decltype(&FreeImage_FIFSupportsNoPixels) FIFSupportsNoPixels;
    decltype(&FreeImage_FIFSupportsReading) FIFSupportsReading;
    decltype(&FreeImage_GetBPP) GetBPP;
    decltype(&FreeImage_GetColorType) GetColorType;
    decltype(&FreeImage_GetFIFFromFilename) GetFIFFromFilename;
    decltype(&FreeImage_GetFileType) GetFileType;
    decltype(&FreeImage_GetHeight) GetHeight;
    decltype(&FreeImage_GetImageType) GetImageType;
    decltype(&FreeImage_GetScanLine) GetScanLine;
    decltype(&FreeImage_GetWidth) GetWidth;
    decltype(&FreeImage_HasPixels) HasPixels;
    decltype(&FreeImage_IsTransparent) IsTransparent;
    decltype(&FreeImage_Load) Load;
    decltype(&FreeImage_Unload) Unload;
};

vxFreeImageApi const* vxFreeImageLibrary();
