#pragma once

#include "Brummock/framework/details/BRPixelBitmapImp.h"
#include "Brummock/framework/details/BRPosixFileImps.h"

#include <string>

namespace BrummTest
{

using namespace Brumm;
using namespace Brumm::details;

// Real pixels; counts the image files read, so that tests see what the cache saved.
class CountingBitmapImp : public BRPixelBitmapImp
{
public:
    explicit CountingBitmapImp(BRBitmap* bitmap) : BRPixelBitmapImp(bitmap) {}

    bool GetImageResource(std::string const& path) override
    {
        ++reads;
        return BRPixelBitmapImp::GetImageResource(path);
    }
    bool GetImageResourceForOpenGL(std::string const& path) override
    {
        ++openGLReads;
        return BRPixelBitmapImp::GetImageResourceForOpenGL(path);
    }

    static inline int reads = 0;
    static inline int openGLReads = 0;
};

// The real file system, with the separator the test sets and temporary files in the test's folder.
class RecordingFileManagerImp : public BRPosixFileManagerImp
{
public:
    explicit RecordingFileManagerImp(BRFileManager* manager);

    void GetPathSeparator(std::string& separator) override;
    long ExchangeFiles(BRFile& first, BRFile& second) override;

    static inline int exchanges = 0;
};

} // namespace BrummTest
