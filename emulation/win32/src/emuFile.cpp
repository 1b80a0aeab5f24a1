/*
 * Carries out Win32 file calls with POSIX ones: names pass through emu::PosixPath, and failures
 * are reported through SetLastError. An open file is a FileObject whose address serves as the
 * handle; CreateFileA registers it in a set, and the other handle calls look it up there. One
 * mutex guards that set and is also held during reads, writes and flushes, so these run one at a
 * time for all handles. Where a call consults emu::InjectedFailure, it does so first, before any
 * file is touched.
 */
#include "emulation/win32/src/emuInternal.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// Has no destructor that closes the descriptor; CloseHandle does that explicitly so that it can
// report a failure.
struct FileObject
{
    int descriptor = -1;
};

// The handles CreateFileA gave out and not yet closed; any other is refused.
std::mutex fileLock;
std::set<FileObject*> files;

// The caller must hold fileLock. Only the address is compared, so a closed or foreign handle gives
// null without being dereferenced.
FileObject* FindFile(HANDLE handle)
{
    auto* object = static_cast<FileObject*>(handle);
    return files.count(object) ? object : nullptr;
}

// Returns false so that a caller can set the error and return in one statement; in the BOOL
// functions it becomes FALSE.
bool Fail(DWORD error)
{
    SetLastError(error);
    return false;
}

// Call it straight after the failed call, before anything else can change errno. Callers for which
// a missing name means a missing folder pass ERROR_PATH_NOT_FOUND.
bool FailFromErrno(DWORD notFound = ERROR_FILE_NOT_FOUND)
{
    return Fail(emu::ErrorFromErrno(errno, notFound));
}

// write may accept fewer bytes than asked: if 60 of 100 are taken, the loop goes on with the other
// 40. A call interrupted by a signal is repeated. On false, errno holds the reason and part of the
// data may already be written.
bool WriteAll(int descriptor, char const* data, size_t size)
{
    while (size > 0)
    {
        ssize_t const written = write(descriptor, data, size);
        if (written < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= size_t(written);
    }
    return true;
}

// Copies through a hidden file beside the target that takes the target's name only once it is
// whole: a full disk or a crash leaves the old target as it was.
bool CopyContents(std::string const& from, std::string const& to, bool failIfExists)
{
    int const source = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (source < 0)
        return FailFromErrno();
    struct stat st;
    // POSIX lets a folder be opened for reading, so it has to be refused here.
    if (fstat(source, &st) != 0 || S_ISDIR(st.st_mode))
    {
        close(source);
        return Fail(ERROR_ACCESS_DENIED);
    }
    struct stat existing;
    // Spares the copying when the target is already there. lstat also counts a symbolic link whose
    // own target is missing.
    if (failIfExists && lstat(to.c_str(), &existing) == 0)
    {
        close(source);
        return Fail(ERROR_FILE_EXISTS);
    }
    // Placed in the target's folder because link and rename work only within one file system.
    // mkostemp replaces the X characters with a unique ending.
    std::string temporary = to + ".copy-XXXXXX";
    int const target = mkostemp(temporary.data(), O_CLOEXEC);
    if (target < 0)
    {
        close(source);
        return FailFromErrno(ERROR_PATH_NOT_FOUND);
    }
    bool ok = true;
    char buffer[65536];
    for (;;)
    {
        ssize_t const got = read(source, buffer, sizeof(buffer));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
        {
            // A read of 0 bytes is the end of the file and means success; a negative result is an
            // error.
            ok = got == 0;
            break;
        }
        if (!WriteAll(target, buffer, size_t(got)))
        {
            ok = false;
            break;
        }
    }
    // Kept now, because the calls that follow may overwrite errno.
    int const error = ok ? 0 : errno;
    // mkostemp creates the file for its owner only, so the source's permission bits are copied.
    // fsync runs before the file gets its final name, so that name does not point to data still
    // unwritten after a crash.
    ok = ok && fchmod(target, st.st_mode & 07777) == 0 && fsync(target) == 0;
    // close stands first so that it runs even when ok is already false; its own failure also fails
    // the copy.
    ok = close(target) == 0 && ok;
    close(source);
    if (ok)
    {
        // Linking refuses an existing name, so "fail if exists" holds even against a racing writer.
        ok = failIfExists ? link(temporary.c_str(), to.c_str()) == 0
                          : rename(temporary.c_str(), to.c_str()) == 0;
    }
    // Read before unlink, which may change errno.
    int const finalError = ok ? 0 : (error ? error : errno);
    // Needed after link, which leaves the file with two names, and after a failure, to remove the
    // partial copy. After rename the name is already gone and the call does nothing.
    unlink(temporary.c_str());
    if (!ok)
    {
        errno = finalError;
        return finalError == EEXIST   ? Fail(ERROR_FILE_EXISTS)
               : finalError == ENOSPC ? Fail(ERROR_DISK_FULL)
                                      : FailFromErrno();
    }
    return true;
}

// Follows symbolic links and returns false on any stat failure, not only for a missing file. The
// contents of st count only when it returns true.
bool Exists(std::string const& path, struct stat& st)
{
    return stat(path.c_str(), &st) == 0;
}

bool EndsWithSeparator(std::string const& s)
{
    return !s.empty() && (s.back() == '/' || s.back() == '\\');
}

} // namespace

HANDLE WINAPI CreateFileA(LPCSTR lpFileName, DWORD dwDesiredAccess, DWORD, LPSECURITY_ATTRIBUTES,
                          DWORD dwCreationDisposition, DWORD, HANDLE)
{
    if (emu::InjectedFailure("CreateFileA"))
        return INVALID_HANDLE_VALUE;
    if (!lpFileName || !*lpFileName)
    {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    std::string const path = emu::PosixPath(lpFileName);
    bool const reads = (dwDesiredAccess & GENERIC_READ) != 0;
    // Generic write, generic all, or write data (which full access holds).
    bool const writes = (dwDesiredAccess & (GENERIC_WRITE | 0x10000000u | 0x2u)) != 0;
    // A request for neither reading nor writing still opens read-only, since open needs an access
    // mode.
    int flags = O_CLOEXEC | (writes ? (reads ? O_RDWR : O_WRONLY) : O_RDONLY);
    struct stat st;
    // Has to be asked before open, which may create the file; the ERROR_ALREADY_EXISTS report at
    // the end relies on it.
    bool const existed = Exists(path, st);
    switch (dwCreationDisposition)
    {
    case CREATE_NEW:
        // O_EXCL makes the check and the creation one step, so of two callers racing for a name
        // only one succeeds.
        flags |= O_CREAT | O_EXCL;
        break;
    case CREATE_ALWAYS:
        flags |= O_CREAT | O_TRUNC;
        break;
    case OPEN_EXISTING:
        break;
    case OPEN_ALWAYS:
        flags |= O_CREAT;
        break;
    case TRUNCATE_EXISTING:
        if (!writes)
        {
            SetLastError(ERROR_INVALID_PARAMETER);
            return INVALID_HANDLE_VALUE;
        }
        flags |= O_TRUNC;
        break;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    if ((flags & O_TRUNC) && !writes)
        flags = (flags & ~(O_RDONLY | O_WRONLY | O_RDWR)) | O_WRONLY;
    // A folder would open for reading under POSIX; here it is refused whatever access was asked
    // for.
    if (existed && S_ISDIR(st.st_mode))
    {
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    int const descriptor = open(path.c_str(), flags, 0644);
    if (descriptor < 0)
    {
        SetLastError(errno == EEXIST ? DWORD(ERROR_FILE_EXISTS)
                                     : emu::ErrorFromErrno(errno, ERROR_FILE_NOT_FOUND));
        // When the call may create the file, a missing name can only mean a missing folder on the
        // way to it, so the error names the path instead of the file.
        if (errno == ENOENT && dwCreationDisposition != OPEN_EXISTING &&
            dwCreationDisposition != TRUNCATE_EXISTING)
            SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    // The unique_ptr owns the object until it is registered; release then hands it to the caller
    // as the handle, and CloseHandle takes it back.
    auto object = std::make_unique<FileObject>();
    object->descriptor = descriptor;
    std::lock_guard<std::mutex> guard(fileLock);
    files.insert(object.get());
    // Opening an existing file where it may be created tells the caller so.
    SetLastError((existed && (dwCreationDisposition == OPEN_ALWAYS || dwCreationDisposition == CREATE_ALWAYS))
                     ? ERROR_ALREADY_EXISTS
                     : ERROR_SUCCESS);
    return object.release();
}

BOOL WINAPI ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead, LPDWORD lpNumberOfBytesRead,
                     LPVOID)
{
    std::lock_guard<std::mutex> guard(fileLock);
    FileObject* file = FindFile(hFile);
    // Cleared before the checks, so the count is 0 after a failure.
    if (lpNumberOfBytesRead)
        *lpNumberOfBytesRead = 0;
    if (!file)
        return Fail(ERROR_INVALID_HANDLE);
    ssize_t got;
    // One successful read is enough and may deliver fewer bytes than asked. At the end of the file
    // the call succeeds with a count of 0, which is how callers notice the end.
    do
        got = read(file->descriptor, lpBuffer, nNumberOfBytesToRead);
    while (got < 0 && errno == EINTR);
    if (got < 0)
        return FailFromErrno();
    if (lpNumberOfBytesRead)
        *lpNumberOfBytesRead = DWORD(got);
    return TRUE;
}

BOOL WINAPI WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite,
                      LPDWORD lpNumberOfBytesWritten, LPVOID)
{
    if (emu::InjectedFailure("WriteFile"))
        return FALSE;
    std::lock_guard<std::mutex> guard(fileLock);
    FileObject* file = FindFile(hFile);
    if (lpNumberOfBytesWritten)
        *lpNumberOfBytesWritten = 0;
    if (!file)
        return Fail(ERROR_INVALID_HANDLE);
    if (!WriteAll(file->descriptor, static_cast<char const*>(lpBuffer), nNumberOfBytesToWrite))
        return errno == ENOSPC ? Fail(ERROR_DISK_FULL) : FailFromErrno();
    // Reached only when everything was written, so the reported count is either the whole request
    // or 0.
    if (lpNumberOfBytesWritten)
        *lpNumberOfBytesWritten = nNumberOfBytesToWrite;
    return TRUE;
}

BOOL WINAPI FlushFileBuffers(HANDLE hFile)
{
    std::lock_guard<std::mutex> guard(fileLock);
    FileObject* file = FindFile(hFile);
    if (!file)
        return Fail(ERROR_INVALID_HANDLE);
    return fsync(file->descriptor) == 0 ? TRUE : FailFromErrno();
}

BOOL WINAPI CloseHandle(HANDLE hObject)
{
    // The object leaves the set under the lock and is closed after the lock is released, so a slow
    // close does not hold up other files. Once it is erased no other call can find it, and the
    // handle is gone even if close fails.
    std::unique_ptr<FileObject> object;
    {
        std::lock_guard<std::mutex> guard(fileLock);
        FileObject* file = FindFile(hObject);
        if (!file)
            return Fail(ERROR_INVALID_HANDLE);
        files.erase(file);
        object.reset(file);
    }
    return close(object->descriptor) == 0 ? TRUE : FailFromErrno();
}

BOOL WINAPI CopyFileA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, BOOL bFailIfExists)
{
    if (emu::InjectedFailure("CopyFileA"))
        return FALSE;
    if (!lpExistingFileName || !lpNewFileName)
        return Fail(ERROR_INVALID_PARAMETER);
    return CopyContents(emu::PosixPath(lpExistingFileName), emu::PosixPath(lpNewFileName),
                        bFailIfExists != 0);
}

BOOL WINAPI ReplaceFileA(LPCSTR lpReplacedFileName, LPCSTR lpReplacementFileName, LPCSTR lpBackupFileName,
                         DWORD, LPVOID, LPVOID)
{
    if (emu::InjectedFailure("ReplaceFileA"))
        return FALSE;
    if (!lpReplacedFileName || !lpReplacementFileName)
        return Fail(ERROR_INVALID_PARAMETER);
    std::string const replaced = emu::PosixPath(lpReplacedFileName);
    std::string const replacement = emu::PosixPath(lpReplacementFileName);
    struct stat st;
    // Both files must exist before anything is changed, and each has its own error.
    if (!Exists(replaced, st))
        return FailFromErrno();
    if (!Exists(replacement, st))
        return Fail(ERROR_UNABLE_TO_MOVE_REPLACEMENT);
    if (lpBackupFileName && *lpBackupFileName)
    {
        std::string const backup = emu::PosixPath(lpBackupFileName);
        // link refuses an existing name, so an older backup has to go first.
        unlink(backup.c_str());
        // The backup is a second name for the old file, so the replaced name never disappears in
        // between. If linking fails, the file to be replaced is still untouched.
        if (link(replaced.c_str(), backup.c_str()) != 0)
            return Fail(ERROR_UNABLE_TO_REMOVE_REPLACED);
    }
    // Takes over the name in one step; the old contents live on under the backup name if one was
    // given.
    if (rename(replacement.c_str(), replaced.c_str()) != 0)
        return Fail(ERROR_UNABLE_TO_MOVE_REPLACEMENT);
    return TRUE;
}

BOOL WINAPI MoveFileA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName)
{
    if (emu::InjectedFailure("MoveFileA"))
        return FALSE;
    if (!lpExistingFileName || !lpNewFileName)
        return Fail(ERROR_INVALID_PARAMETER);
    std::string const from = emu::PosixPath(lpExistingFileName);
    std::string const to = emu::PosixPath(lpNewFileName);
    // Moving never overwrites.
    struct stat st;
    // rename would silently overwrite an existing file, so the name is checked first. lstat counts
    // a dangling symbolic link as taken too.
    if (lstat(to.c_str(), &st) == 0)
        return Fail(ERROR_ALREADY_EXISTS);
    if (rename(from.c_str(), to.c_str()) != 0)
        return FailFromErrno();
    return TRUE;
}

BOOL WINAPI DeleteFileA(LPCSTR lpFileName)
{
    if (emu::InjectedFailure("DeleteFileA"))
        return FALSE;
    if (!lpFileName)
        return Fail(ERROR_INVALID_PARAMETER);
    std::string const path = emu::PosixPath(lpFileName);
    struct stat st;
    // Gives folders one fixed error, since the errno of unlink for a folder differs between
    // systems. With lstat, a symbolic link to a folder is not refused, and the link itself is
    // removed.
    if (lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return Fail(ERROR_ACCESS_DENIED);
    return unlink(path.c_str()) == 0 ? TRUE : FailFromErrno();
}

BOOL WINAPI CreateDirectoryA(LPCSTR lpPathName, LPSECURITY_ATTRIBUTES)
{
    if (emu::InjectedFailure("CreateDirectoryA"))
        return FALSE;
    if (!lpPathName || !*lpPathName)
        return Fail(ERROR_PATH_NOT_FOUND);
    if (mkdir(emu::PosixPath(lpPathName).c_str(), 0755) == 0)
        return TRUE;
    // mkdir creates only the last folder, so a missing name here means a missing parent.
    return errno == EEXIST ? Fail(ERROR_ALREADY_EXISTS) : FailFromErrno(ERROR_PATH_NOT_FOUND);
}

BOOL WINAPI RemoveDirectoryA(LPCSTR lpPathName)
{
    if (emu::InjectedFailure("RemoveDirectoryA"))
        return FALSE;
    if (!lpPathName)
        return Fail(ERROR_INVALID_PARAMETER);
    if (rmdir(emu::PosixPath(lpPathName).c_str()) == 0)
        return TRUE;
    // POSIX allows either errno for a folder that still has entries.
    return errno == ENOTEMPTY || errno == EEXIST ? Fail(ERROR_DIR_NOT_EMPTY)
                                                 : FailFromErrno(ERROR_PATH_NOT_FOUND);
}

DWORD WINAPI GetFileAttributesA(LPCSTR lpFileName)
{
    if (!lpFileName || !*lpFileName)
    {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_FILE_ATTRIBUTES;
    }
    std::string path = emu::PosixPath(lpFileName);
    struct stat st;
    if (stat(path.c_str(), &st) != 0)
    {
        SetLastError(emu::ErrorFromErrno(errno, ERROR_FILE_NOT_FOUND));
        return INVALID_FILE_ATTRIBUTES;
    }
    // A trailing separator names a folder only.
    if (EndsWithSeparator(path) && !S_ISDIR(st.st_mode))
    {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_FILE_ATTRIBUTES;
    }
    DWORD attributes = 0;
    if (S_ISDIR(st.st_mode))
        attributes |= FILE_ATTRIBUTE_DIRECTORY;
    // Looks at the owner's write bit alone, not at whether the current user could write.
    if (!(st.st_mode & S_IWUSR))
        attributes |= FILE_ATTRIBUTE_READONLY;
    // Trailing separators are cut to reach the last name: "/a/.b/" becomes "/a/.b" and then ".b",
    // which counts as hidden. The size check keeps the root "/" whole.
    std::string trimmed = path;
    while (trimmed.size() > 1 && trimmed.back() == '/')
        trimmed.pop_back();
    std::string::size_type const slash = trimmed.rfind('/');
    std::string const name = slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
    // A leading dot marks a hidden file, but "." and ".." are folder references and do not count.
    if (name.size() > 1 && name[0] == '.' && name != "..")
        attributes |= FILE_ATTRIBUTE_HIDDEN;
    // FILE_ATTRIBUTE_NORMAL is valid only alone, so it is returned just when no other attribute
    // was set.
    return attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
}

DWORD WINAPI GetTempPathA(DWORD nBufferLength, LPSTR lpBuffer)
{
    if (emu::InjectedFailure("GetTempPathA"))
        return 0;
    std::string folder;
    // The first variable that is set and not empty wins, in this order.
    for (char const* name : {"TMPDIR", "TMP", "TEMP"})
    {
        char const* value = std::getenv(name);
        if (value && *value)
        {
            folder = value;
            break;
        }
    }
    if (folder.empty())
        folder = "/tmp";
    if (!EndsWithSeparator(folder))
        folder += '/';
    DWORD const length = DWORD(folder.size());
    // A buffer that is too small gets the needed size including the terminator, while success
    // returns the length without it. For "/tmp/" a buffer of 5 returns 6 and stays untouched; a
    // buffer of 6 is filled and returns 5.
    if (!lpBuffer || nBufferLength <= length)
        return length + 1;
    std::memcpy(lpBuffer, folder.c_str(), folder.size() + 1);
    return length;
}

// Reports that there are no drives: an empty list and a length of 0.
DWORD WINAPI GetLogicalDriveStringsA(DWORD nBufferLength, LPSTR lpBuffer)
{
    if (lpBuffer && nBufferLength > 0)
        lpBuffer[0] = '\0';
    return 0;
}
