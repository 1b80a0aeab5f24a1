#include "vxlib/core/vxSafeFile.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int (*vxSafeFileStat)(char const* path, struct stat* info) = ::stat;

namespace
{
constexpr std::size_t kStreamBufferBytes = 64 * 1024;

// Temporary files a termination signal must not leave behind. A handler may only read what is
// complete, so an entry's path is filled before it is marked ready.
struct CleanupEntry
{
    enum : int
    {
        kFree,
        kFilling,
        kReady
    };
    std::atomic<int> state{kFree};
    char path[4096];
};

CleanupEntry g_cleanup[32];

void RemoveTemporariesAndDie(int signal)
{
    for (CleanupEntry& entry : g_cleanup)
        if (entry.state.load(std::memory_order_acquire) == CleanupEntry::kReady)
            ::unlink(entry.path);
    // The handler was reset on entry; the signal is delivered again, now to the default action, once
    // this returns.
    ::raise(signal);
}

// Only where the program left the default action: its own handlers stay as they are.
void InstallCleanupHandlers()
{
    static std::once_flag once;
    std::call_once(once,
                   []
                   {
                       for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
                       {
                           struct sigaction old
                           {
                           };
                           if (::sigaction(signal, nullptr, &old) != 0 || (old.sa_flags & SA_SIGINFO) ||
                               old.sa_handler != SIG_DFL)
                               continue;
                           struct sigaction action
                           {
                           };
                           action.sa_handler = RemoveTemporariesAndDie;
                           sigemptyset(&action.sa_mask);
                           action.sa_flags = SA_RESETHAND;
                           ::sigaction(signal, &action, nullptr);
                       }
                   });
}

int ListForCleanup(std::string const& path)
{
    if (path.size() >= sizeof(CleanupEntry::path))
        return -1;
    InstallCleanupHandlers();
    for (int i = 0; i < int(std::size(g_cleanup)); ++i)
    {
        int expected = CleanupEntry::kFree;
        if (!g_cleanup[i].state.compare_exchange_strong(expected, CleanupEntry::kFilling))
            continue;
        std::memcpy(g_cleanup[i].path, path.c_str(), path.size() + 1);
        g_cleanup[i].state.store(CleanupEntry::kReady, std::memory_order_release);
        return i;
    }
    return -1;
}

void Unlist(int& slot)
{
    if (slot >= 0)
        g_cleanup[slot].state.store(CleanupEntry::kFree, std::memory_order_release);
    slot = -1;
}

// The path with every symbolic link along its last component followed; a dangling link gives the path
// it points to, which is then created.
bool FollowLinks(std::string path, std::string& target, int& error)
{
    for (int hops = 0;; ++hops)
    {
        struct stat info
        {
        };
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
        {
            target = path;
            return true;
        }
        if (hops >= 40)
        {
            error = ELOOP;
            return false;
        }
        std::vector<char> text(std::size_t(info.st_size > 0 ? info.st_size : 255) + 1);
        ssize_t const length = ::readlink(path.c_str(), text.data(), text.size());
        if (length <= 0 || std::size_t(length) >= text.size())
        {
            error = length < 0 ? errno : ENAMETOOLONG;
            return false;
        }
        std::string next(text.data(), std::size_t(length));
        if (next[0] != '/')
        {
            std::size_t const slash = path.rfind('/');
            next = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + next;
        }
        path = next;
    }
}
} // namespace

vxSafeFileWriter::~vxSafeFileWriter()
{
    Discard();
}

bool vxSafeFileWriter::Fail(int code)
{
    return Fail(std::strerror(code));
}

bool vxSafeFileWriter::Fail(char const* text)
{
    if (m_error.empty())
        m_error = text;
    return false;
}

std::FILE* vxSafeFileWriter::Open(char const* path)
{
    Discard();
    m_error.clear();
    m_inPlace = false;
    if (!path || !*path)
    {
        Fail("no file name was given");
        return nullptr;
    }
    int error = 0;
    if (!FollowLinks(path, m_target, error))
    {
        Fail(error);
        return nullptr;
    }
    struct stat info
    {
    };
    if (vxSafeFileStat(m_target.c_str(), &info) != 0)
    {
        if (errno != ENOENT)
        {
            Fail(errno);
            return nullptr;
        }
        return OpenBeside(nullptr);
    }
    if (S_ISDIR(info.st_mode))
    {
        Fail("it is a folder, not a file");
        return nullptr;
    }
    if (S_ISFIFO(info.st_mode) || S_ISCHR(info.st_mode))
        return OpenInPlace(S_ISFIFO(info.st_mode));
    if (!S_ISREG(info.st_mode))
    {
        Fail("it is not a regular file");
        return nullptr;
    }
    // Refused exactly where opening the file itself would be; nothing is truncated by asking.
    int const probe = ::open(m_target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (probe < 0)
    {
        Fail(errno);
        return nullptr;
    }
    ::close(probe);
    return OpenBeside(&info);
}

std::FILE* vxSafeFileWriter::OpenInPlace(bool pipe)
{
    // A pipe nobody reads would block the open for ever.
    int const fd = ::open(m_target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | (pipe ? O_NONBLOCK : 0));
    if (fd < 0)
    {
        if (pipe && errno == ENXIO)
            Fail("no program is reading from the pipe");
        else
            Fail(errno);
        return nullptr;
    }
    if (pipe)
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    m_file = ::fdopen(fd, "wb");
    if (!m_file)
    {
        Fail(errno);
        ::close(fd);
        return nullptr;
    }
    m_inPlace = true;
    return m_file;
}

std::FILE* vxSafeFileWriter::OpenBeside(struct stat const* existing)
{
    static std::atomic<unsigned> serial{0};
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt)
    {
        m_temporary = m_target + ".vxtmp" + std::to_string(::getpid()) + "-" + std::to_string(serial++);
        // Private until it holds the replaced file's mode.
        fd = ::open(m_temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, existing ? 0600 : 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
    {
        Fail(errno);
        m_temporary.clear();
        return nullptr;
    }
    m_cleanupSlot = ListForCleanup(m_temporary);
    if (existing)
    {
        if (existing->st_uid != ::geteuid() || existing->st_gid != ::getegid())
            (void)::fchown(fd, existing->st_uid, existing->st_gid);
        (void)::fchmod(fd, existing->st_mode & 07777);
    }
    m_file = ::fdopen(fd, "wb");
    if (!m_file)
    {
        Fail(errno);
        ::close(fd);
        Discard();
        return nullptr;
    }
    // The stream's own 4 KB buffer writes an image in hundreds of system calls and small extents,
    // which the flush to disk in Commit then pays for again. Without the memory the stream keeps its own.
    if (!m_buffer)
        m_buffer.reset(new (std::nothrow) char[kStreamBufferBytes]);
    if (m_buffer)
        std::setvbuf(m_file, m_buffer.get(), _IOFBF, kStreamBufferBytes);
    return m_file;
}

bool vxSafeFileWriter::Commit()
{
    if (!m_file)
        return Fail(EBADF);
    if (std::ferror(m_file))
        Fail(EIO);
    if (std::fflush(m_file) != 0)
        Fail(errno);
    if (!m_inPlace && ::fsync(::fileno(m_file)) != 0 && errno != EINVAL)
        Fail(errno);
    std::FILE* const closing = m_file;
    m_file = nullptr;
    if (std::fclose(closing) != 0)
        Fail(errno);
    if (m_error.empty() && !m_temporary.empty() && std::rename(m_temporary.c_str(), m_target.c_str()) != 0)
        Fail(errno);
    if (!m_error.empty())
    {
        Discard();
        return false;
    }
    m_temporary.clear();
    Unlist(m_cleanupSlot);
    return true;
}

void vxSafeFileWriter::Discard()
{
    if (m_file)
    {
        std::fclose(m_file);
        m_file = nullptr;
    }
    if (!m_temporary.empty())
    {
        ::unlink(m_temporary.c_str());
        m_temporary.clear();
    }
    Unlist(m_cleanupSlot);
}
