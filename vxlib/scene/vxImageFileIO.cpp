/*
 * Provides a size check, frame-numbered paths, and a reader and a writer over stdio streams. The
 * reader learns the file size in Open and checks seeks against it. The writer takes its stream
 * from a vxSafeFileWriter and remembers the first failure, so a caller runs Open, any number of
 * Write calls, then Commit for the verdict.
 */
#include "vxlib/scene/vxImageFileIO.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool vxImageFitsReadLimit(uint64_t width, uint64_t height, uint64_t bytesPerPixel)
{
    if (width == 0 || height == 0 || bytesPerPixel == 0)
        return false;
    uint64_t bytes = 0;
    // Overflow in either product counts as too large. The limit itself passes: 16384 x 16384 x 4
    // is exactly 1 << 30 bytes.
    return !__builtin_mul_overflow(width, height, &bytes) &&
           !__builtin_mul_overflow(bytes, bytesPerPixel, &bytes) && bytes <= vxImageReadLimitBytes;
}

vxString vxImageFilePath(char const* pattern, long const* frame)
{
    vxString path(pattern ? pattern : "");
    return frame ? path.WithFrameNumber(*frame) : path;
}

vxImageFileReader::~vxImageFileReader()
{
    if (file)
        std::fclose(file);
}

bool vxImageFileReader::Open(char const* path)
{
    if (file || !path)
        return false;
    file = std::fopen(path, "rb");
    if (!file)
        return false;
    struct stat info;
    // Only regular files have a size worth trusting; a directory or a pipe is refused here.
    if (fstat(fileno(file), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0)
    {
        std::fclose(file);
        // Cleared so that the destructor does not close the stream again.
        file = nullptr;
        return false;
    }
    size = uint64_t(info.st_size);
    return true;
}

bool vxImageFileReader::Seek(uint64_t offset)
{
    return file && offset <= size && fseeko(file, off_t(offset), SEEK_SET) == 0;
}

bool vxImageFileReader::Read(void* buffer, std::size_t length)
{
    return file && std::fread(buffer, 1, length, file) == length;
}

vxImageFileWriter::~vxImageFileWriter() = default;

bool vxImageFileWriter::Open(char const* path)
{
    if (file)
    {
        // A second Open also spoils the write in progress: Commit will then discard it.
        Fail(EINVAL);
        return false;
    }
    file = safe.Open(path);
    if (!file)
    {
        failed = true;
        error = safe.ErrorText();
        return false;
    }
    return true;
}

void vxImageFileWriter::Write(void const* data, std::size_t length)
{
    if (!file || failed)
        return;
    if (std::fwrite(data, 1, length, file) != length)
        Fail(errno ? errno : EIO);
}

bool vxImageFileWriter::Commit()
{
    if (!file)
    {
        Fail(EBADF);
        return false;
    }
    // The stream belongs to safe, so it is dropped here, not closed. A later Write does nothing
    // and a second Commit fails.
    file = nullptr;
    if (failed)
    {
        safe.Discard();
        return false;
    }
    if (!safe.Commit())
    {
        failed = true;
        error = safe.ErrorText();
        return false;
    }
    return true;
}

void vxImageFileWriter::Fail(int code)
{
    // After a failed Open, Commit's EBADF therefore does not replace the text explaining why.
    if (!failed)
        error = std::strerror(code);
    failed = true;
}
