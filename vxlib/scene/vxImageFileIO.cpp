#include "vxlib/scene/vxImageFileIO.h"

#include <atomic>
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

vxImageFileWriter::~vxImageFileWriter()
{
    Discard();
}

bool vxImageFileWriter::Open(char const* path)
{
    if (file || !path || !*path)
    {
        Fail(EINVAL);
        return false;
    }
    static std::atomic<unsigned> serial{0};
    target = path;
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        temporary = target + ".vxtmp" + std::to_string(getpid()) + "-" + std::to_string(serial++);
        int const fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0)
        {
            if (errno == EEXIST)
                continue;
            Fail(errno);
            temporary.clear();
            return false;
        }
        file = fdopen(fd, "wb");
        if (!file)
        {
            Fail(errno);
            close(fd);
            Discard();
            return false;
        }
        return true;
    }
    Fail(EEXIST);
    temporary.clear();
    return false;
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
    if (!failed && std::fflush(file) != 0)
        Fail(errno);
    if (!failed && fsync(fileno(file)) != 0 && errno != EINVAL)
        Fail(errno);
    std::FILE* const closing = file;
    file = nullptr;
    if (std::fclose(closing) != 0 && !failed)
        Fail(errno);
    if (!failed && std::rename(temporary.c_str(), target.c_str()) != 0)
        Fail(errno);
    if (failed)
    {
        Discard();
        return false;
    }
    temporary.clear();
    return true;
}

void vxImageFileWriter::Fail(int code)
{
    if (!failed)
        error = std::strerror(code);
    failed = true;
}

void vxImageFileWriter::Discard()
{
    if (file)
    {
        std::fclose(file);
        file = nullptr;
    }
    if (!temporary.empty())
    {
        std::remove(temporary.c_str());
        temporary.clear();
    }
}
