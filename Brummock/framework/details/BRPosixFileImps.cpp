/*
 * Implements files, persistent file references, folder scanning and file management on POSIX calls
 * and std::filesystem. A file object is just a path string: SetPath stores it, and questions about
 * the item ask the disk at that moment, so an object may name something that does not exist. The
 * manager reaches the path of a portable BRFile through BRPosixFileImp::Of and answers
 * kBRStatusNoImplementation when that yields null. Persistent blocks go out through MakeBlock and
 * come back through ReadBlock, which must agree on the layout.
 */
#include "Brummock/framework/details/BRPosixFileImps.h"

#include "Brummock/framework/BRFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace Brumm::details
{

namespace
{

// A persistent block: "BRFP", the path's length as 32 bits little-endian, the path's bytes.
constexpr unsigned char kBlockMagic[4] = {'B', 'R', 'F', 'P'};
// Four bytes of magic and four of length; the path starts right behind them.
constexpr std::size_t kBlockHeader = 8;
// Applies to writing and reading alike, so each block MakeBlock produces passes the length test in
// ReadBlock.
constexpr std::size_t kMaxPath = 4096;

// On success the caller owns the block, which was allocated as an array of unsigned char and has
// to be released as one. For "/tmp" it is 12 bytes long, with the length bytes 4, 0, 0, 0. On
// failure both outputs stay untouched.
bool MakeBlock(std::string const& path, void*& data, unsigned long& length)
{
    if (path.empty() || path.size() > kMaxPath)
        return false;
    auto* block = new unsigned char[kBlockHeader + path.size()];
    std::memcpy(block, kBlockMagic, 4);
    auto const n = static_cast<std::uint32_t>(path.size());
    for (int i = 0; i < 4; ++i)
        block[4 + i] = static_cast<unsigned char>(n >> (8 * i));
    std::memcpy(block + kBlockHeader, path.data(), path.size());
    data = block;
    length = static_cast<unsigned long>(kBlockHeader + path.size());
    return true;
}

// Every byte may come from outside: the length must match the block exactly and the path must be
// an absolute path without zero bytes.
bool ReadBlock(void const* data, unsigned long length, std::string& path)
{
    // The smallest block is the header plus one path byte, 9 in all. Checking this first keeps the
    // reads below inside the block and the subtraction from length above zero.
    if (!data || length < kBlockHeader + 1 || length > kBlockHeader + kMaxPath)
        return false;
    auto const* bytes = static_cast<unsigned char const*>(data);
    if (std::memcmp(bytes, kBlockMagic, 4) != 0)
        return false;
    std::uint32_t n = 0;
    for (int i = 0; i < 4; ++i)
        n |= static_cast<std::uint32_t>(bytes[4 + i]) << (8 * i);
    if (n != length - kBlockHeader)
        return false;
    std::string const read(reinterpret_cast<char const*>(bytes + kBlockHeader), n);
    // The path has at least one byte here, as front() requires. A zero byte would cut the path
    // short in system calls, which would then act on a different item from the one stored.
    if (read.find('\0') != std::string::npos || read.front() != '/')
        return false;
    path = read;
    return true;
}

// stat follows links, so Exists and IsFolder answer for a link's target, and a link whose target
// is gone counts as not existing.
bool StatPath(std::string const& path, struct stat& info)
{
    return !path.empty() && ::stat(path.c_str(), &info) == 0;
}

bool Exists(std::string const& path)
{
    struct stat info;
    return StatPath(path, info);
}

bool IsFolder(std::string const& path)
{
    struct stat info;
    return StatPath(path, info) && S_ISDIR(info.st_mode);
}

// An empty result stands both for a foreign implementation and for a file without a path; the
// callers treat the two alike.
std::string PathOf(BRFile& file)
{
    BRPosixFileImp* imp = BRPosixFileImp::Of(file);
    return imp ? imp->GetPath() : std::string();
}

// Adds a separator only where one is lacking: "/" and "tmp" give "/tmp", not "//tmp". An empty
// folder counts as the root.
std::string Join(std::string folder, std::string const& name)
{
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder + name;
}

// Works in whole 32-bit words of 8 digits: 128 bits give 32 digits, and 100 bits would give 32 as
// well. The random device may throw when it has no source, which CreateTempFile catches.
std::string RandomHex(unsigned bits)
{
    std::random_device device;
    std::string text;
    char const* digits = "0123456789abcdef";
    for (unsigned done = 0; done < bits; done += 32)
    {
        std::uint32_t const word = device();
        for (int shift = 28; shift >= 0; shift -= 4)
            text += digits[(word >> shift) & 0xF];
    }
    return text;
}

// Creates the file only when nothing, not even a link, stands at the path.
bool CreateExclusively(std::string const& path, mode_t mode)
{
    // O_EXCL makes the test and the creation one step, so two processes cannot both succeed with
    // the same name. After a failure nothing else is called, because CreateTempFile still reads
    // errno.
    int const fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

// The path is set before the disk is touched, so the result names the item even when creation
// fails. An item already there counts as success and is left alone. mkdir makes one level, so the
// parent has to exist, and the process's umask narrows both modes.
long NameItem(std::string const& path, BRFile& result, unsigned char create, bool folder)
{
    BRPosixFileImp* imp = BRPosixFileImp::Of(result);
    if (!imp)
        return kBRStatusNoImplementation;
    if (path.empty())
        return kBRStatusSystemCallFailed;
    imp->SetPath(path);
    if (Exists(path) || !create)
        return kBRStatusSuccess;
    bool const made = folder ? ::mkdir(path.c_str(), 0777) == 0 : CreateExclusively(path, 0666);
    return made ? kBRStatusSuccess : kBRStatusCreationFailed;
}

} // namespace

BRFileImp& BRPosixFileImp::operator=(BRFileImp const& other)
{
    if (this == &other)
        return *this;
    BRFileImp::operator=(other);
    // An implementation of another kind has no path to take, so this one then keeps its own.
    if (auto const* posix = dynamic_cast<BRPosixFileImp const*>(&other))
        path = posix->path;
    return *this;
}

// Null when the file's implementation is of another kind or absent; callers have to test for it.
BRPosixFileImp* BRPosixFileImp::Of(BRFile& file)
{
    return dynamic_cast<BRPosixFileImp*>(file.GetImplementation());
}

// "/a/b//" becomes "/a/b" and "//" becomes "/". GetFileName and GetFilePath depend on this: with a
// separator left at the end, the name would be empty and the folder would be the item itself.
void BRPosixFileImp::SetPath(std::string p)
{
    // A trailing separator names the same folder; the root keeps its one.
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    path = std::move(p);
}

bool BRPosixFileImp::DoYouExist()
{
    return Exists(path);
}

bool BRPosixFileImp::AreYouAFolder()
{
    return IsFolder(path);
}

// Compares the text of the paths and not the items on disk, so two links to one file, or "/a/./b"
// and "/a/b", do not match.
bool BRPosixFileImp::DoYouMatch(BRFile& other)
{
    std::string theirs;
    return !path.empty() && other.GetFullPath(theirs) && theirs == path;
}

bool BRPosixFileImp::GetFileName(std::string& name)
{
    if (path.empty())
        return false;
    std::size_t const slash = path.rfind('/');
    // "/a/b" gives "b", a path without a separator is its own name, and the root gives an empty
    // name with a true result.
    name = slash == std::string::npos ? path : path.substr(slash + 1);
    return true;
}

bool BRPosixFileImp::GetDisplayName(std::string& name)
{
    return GetFileName(name);
}

bool BRPosixFileImp::GetFilePath(std::string& folder)
{
    std::size_t const slash = path.rfind('/');
    if (path.empty() || slash == std::string::npos)
        return false;
    // "/a/b" gives "/a", while "/a" gives "/" because cutting at position 0 would leave nothing.
    // The root is its own parent.
    folder = slash == 0 ? std::string("/") : path.substr(0, slash);
    return true;
}

bool BRPosixFileImp::GetFullPath(std::string& full)
{
    if (path.empty())
        return false;
    full = path;
    return true;
}

long BRPosixFileImp::GetParentFolder(BRFile& parent)
{
    BRPosixFileImp* imp = Of(parent);
    if (!imp)
        return kBRStatusNoImplementation;
    // The folder is worked out in a local string first, so the call also works when parent is the
    // very file being asked.
    std::string folder;
    if (!GetFilePath(folder))
        return kBRStatusDoesNotExist;
    imp->SetPath(folder);
    return kBRStatusSuccess;
}

bool BRPosixFileImp::GetPersistentRepresentation(void*& data, unsigned long& length)
{
    return MakeBlock(path, data, length);
}

bool BRPosixFileImp::SetupFromPersistentRepresentation(void* data, unsigned long length)
{
    // Reading into a local string keeps the present path when the block is refused.
    std::string read;
    if (!ReadBlock(data, length, read))
        return false;
    SetPath(read);
    return true;
}

BRPersistentFileImp& BRPosixPersistentFileImp::operator=(BRPersistentFileImp const& other)
{
    if (this == &other)
        return *this;
    BRPersistentFileImp::operator=(other);
    if (auto const* posix = dynamic_cast<BRPosixPersistentFileImp const*>(&other))
        path = posix->path;
    return *this;
}

bool BRPosixPersistentFileImp::DoYouExist()
{
    return Exists(path);
}

bool BRPosixPersistentFileImp::CreateFromFile(BRFile& file)
{
    // Clearing first means that a failed call leaves an empty reference, not the former file.
    path.clear();
    return file.DoYouExist() && file.GetFullPath(path);
}

bool BRPosixPersistentFileImp::CreateFileFrom(BRFile& file)
{
    BRPosixFileImp* imp = BRPosixFileImp::Of(file);
    if (!imp || path.empty())
        return false;
    // The file receives the stored path even when nothing stands there any more; the result alone
    // tells the caller whether the item still exists.
    imp->SetPath(path);
    return Exists(path);
}

bool BRPosixPersistentFileImp::GetPersistentRepresentation(void*& data, unsigned long& length)
{
    return MakeBlock(path, data, length);
}

bool BRPosixPersistentFileImp::SetupFromPersistentRepresentation(void* data, unsigned long length)
{
    return ReadBlock(data, length, path);
}

namespace
{

// The state of one scan, shared by all levels of the recursion. It refers to the visitor without
// owning it, so it must not outlive the ScanFolder call.
struct Scan
{
    BRFolderScannerFlags flags;
    std::function<unsigned char(BRFile*)>& visitor;
    // Every folder entered, by device and inode.
    std::set<std::pair<dev_t, ino_t>> entered;
    // Carries the visitor's refusal up through the recursion, so that each level ends and not just
    // the innermost.
    bool stopped = false;

    bool Report(std::string const& path)
    {
        // The item lives only for this call, so the visitor must copy what it wants to keep. A
        // zero answer from the visitor ends the scan.
        BRFile item;
        BRPosixFileImp* imp = BRPosixFileImp::Of(item);
        if (!imp)
            return false;
        imp->SetPath(path);
        return visitor(&item) != 0;
    }

    void Walk(std::string const& folder, struct stat const& folderInfo)
    {
        // Links can lead back to a folder above, and this test ends such a loop. A folder
        // reachable in two ways is walked once but reported under both paths. The device is part
        // of the key because inode numbers are unique only within one file system.
        if (!entered.emplace(folderInfo.st_dev, folderInfo.st_ino).second)
            return;
        // All names are collected and the folder closed before any visit, so deep trees do not use
        // up descriptors and a visitor may delete or rename items without disturbing readdir. A
        // folder that cannot be opened simply yields no names.
        std::vector<std::string> names;
        if (DIR* dir = ::opendir(folder.c_str()))
        {
            while (dirent* entry = ::readdir(dir))
            {
                std::string const name = entry->d_name;
                if (name == "." || name == "..")
                    continue;
                // Skipping here also keeps the scan out of hidden folders, not just from reporting
                // them.
                if (name.front() == '.' && !(flags & kBRScanInvisibleItems))
                    continue;
                names.push_back(name);
            }
            ::closedir(dir);
        }
        // readdir promises no order; sorting by byte value makes scans repeatable.
        std::sort(names.begin(), names.end());
        for (std::string const& name : names)
        {
            if (stopped)
                return;
            std::string const path = Join(folder, name);
            struct stat info;
            // A dangling link is reported as a file.
            bool const folderItem = ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
            if (folderItem && (flags & kBRScanSubfolders))
            {
                // The contents come before the folder itself, so a visitor that deletes what it is
                // given finds each folder already emptied.
                Walk(path, info);
                if (stopped)
                    return;
            }
            if (!folderItem && (flags & kBRScanFoldersOnly))
                continue;
            if (!Report(path))
                stopped = true;
        }
    }
};

} // namespace

// The starting folder itself is not reported. A scan that the visitor stops early still returns
// success, so a caller that needs to know must note it in the visitor.
long BRPosixFolderScannerImp::ScanFolder(BRFolderScannerFlags flags, BRFile& folder,
                                         std::function<unsigned char(BRFile*)> visitor)
{
    BRPosixFileImp* imp = BRPosixFileImp::Of(folder);
    if (!imp)
        return kBRStatusNoImplementation;
    struct stat info;
    if (!StatPath(imp->GetPath(), info) || !S_ISDIR(info.st_mode))
        return kBRStatusDoesNotExist;
    if (!visitor)
        return kBRStatusSuccess;
    Scan scan{flags, visitor, {}};
    scan.Walk(imp->GetPath(), info);
    return kBRStatusSuccess;
}

bool BRPosixFileManagerImp::GetFileForOpening(std::string const&, std::vector<BRFileFilterItem>&, BRFile&,
                                              unsigned char& cancelled)
{
    // No dialog is shown, so the answer is that of a user who cancelled; the other two choosers do
    // the same.
    cancelled = 1;
    return false;
}

bool BRPosixFileManagerImp::GetFileForSaving(std::string const&, std::string const&, std::string const&,
                                             std::vector<BRFileFilterItem>&, BRFile&,
                                             unsigned char& cancelled, BRFileExtendedInfo*)
{
    cancelled = 1;
    return false;
}

bool BRPosixFileManagerImp::ChooseFolder(std::string const&, BRFile&, unsigned char& cancelled)
{
    cancelled = 1;
    return false;
}

long BRPosixFileManagerImp::CreateFileFromPath(std::string const& path, BRFile& file, unsigned char create)
{
    // A trailing separator names a folder. It is refused here because SetPath would strip it and
    // "/tmp/x/" would quietly become the file "/tmp/x".
    if (!path.empty() && path.back() == '/')
        return kBRStatusPathEndsWithSeparator;
    return NameItem(path, file, create, false);
}

long BRPosixFileManagerImp::CreateFileWithParent(BRFile& folder, std::string name, BRFile& file,
                                                 unsigned char create)
{
    std::string parent;
    // GetFullPath fails for two reasons, and Of tells them apart: a folder of this kind without a
    // path, or a foreign implementation.
    if (!folder.GetFullPath(parent))
        return BRPosixFileImp::Of(folder) ? kBRStatusDoesNotExist : kBRStatusNoImplementation;
    return NameItem(Join(parent, name), file, create, false);
}

long BRPosixFileManagerImp::CreateFolderFromPath(std::string const& path, BRFile& folder,
                                                 unsigned char create)
{
    return NameItem(path, folder, create, true);
}

long BRPosixFileManagerImp::CreateFolderWithParent(BRFile& parent, std::string name, BRFile& folder,
                                                   unsigned char create)
{
    std::string base;
    if (!parent.GetFullPath(base))
        return BRPosixFileImp::Of(parent) ? kBRStatusDoesNotExist : kBRStatusNoImplementation;
    return NameItem(Join(base, name), folder, create, true);
}

std::string BRPosixFileManagerImp::TemporaryFolder() const
{
    // A folder set on the manager wins over the system's. The error-code overload does not throw
    // for an unusable temporary folder but leads to "/tmp".
    if (!temporaryFolder.empty())
        return temporaryFolder;
    std::error_code error;
    std::filesystem::path const system = std::filesystem::temp_directory_path(error);
    return error ? std::string("/tmp") : system.string();
}

// A given name is used exactly or not at all: an existing item means failure, and no other name is
// tried. Without a name, random ones are tried and extension plays no part. Mode 0600 keeps other
// users out of the file.
bool BRPosixFileManagerImp::CreateTempFile(std::string const& name, std::string const& extension,
                                           BRFile& file)
{
    BRPosixFileImp* imp = BRPosixFileImp::Of(file);
    if (!imp)
        return false;
    std::string const folder = TemporaryFolder();
    if (!name.empty())
    {
        std::string const path = Join(folder, extension.empty() ? name : name + "." + extension);
        if (name.find('/') != std::string::npos || !CreateExclusively(path, 0600))
            return false;
        imp->SetPath(path);
        return true;
    }
    // A name nobody can guess, taken only when no other item has it.
    for (int attempt = 0; attempt < 16; ++attempt)
    {
        std::string identifier;
        try
        {
            identifier = RandomHex(128);
        }
        catch (std::exception const&)
        {
            // Leaves the loop for the mkstemp path below.
            break;
        }
        std::string const path = Join(folder, "tempFile-" + identifier);
        if (CreateExclusively(path, 0600))
        {
            imp->SetPath(path);
            return true;
        }
        // Only a name already taken is worth another attempt; a missing folder or lacking
        // permission would fail in the same way each time.
        if (errno != EEXIST)
            return false;
    }
    // Without a random source the C library's own exclusive creation picks the name.
    std::string pattern = Join(folder, "tempXXXXXX");
    // mkstemp writes the chosen letters over the X characters, so pattern holds the real path
    // afterwards.
    int const fd = ::mkstemp(pattern.data());
    if (fd < 0)
        return false;
    ::close(fd);
    imp->SetPath(pattern);
    return true;
}

long BRPosixFileManagerImp::CopyFileToFolder(BRFile& file, BRFile& folder, std::string const& newName,
                                             unsigned char replace)
{
    std::string const source = PathOf(file);
    std::string const target = PathOf(folder);
    if (source.empty() || target.empty())
        return kBRStatusNoImplementation;
    if (!Exists(source) || !IsFolder(target))
        return kBRStatusDoesNotExist;
    // An empty new name keeps the file's own: "/a/b.txt" copied to "/c" becomes "/c/b.txt".
    // Without replace, an existing target makes copy_file report an error.
    std::string name = newName;
    if (name.empty())
        file.GetFileName(name);
    std::error_code error;
    auto const options =
        replace ? std::filesystem::copy_options::overwrite_existing : std::filesystem::copy_options::none;
    std::filesystem::copy_file(source, Join(target, name), options, error);
    return error ? kBRStatusSystemCallFailed : kBRStatusSuccess;
}

long BRPosixFileManagerImp::ExchangeFiles(BRFile& first, BRFile& second)
{
    std::string const a = PathOf(first);
    std::string const b = PathOf(second);
    if (a.empty() || b.empty())
        return kBRStatusNoImplementation;
    if (!Exists(a) || !Exists(b))
        return kBRStatusDoesNotExist;
#ifdef RENAME_EXCHANGE
    // Swaps both names in one step, so no moment exists when either is missing. EINVAL or ENOSYS
    // can mean that the file system or kernel lacks the operation, and only then do the separate
    // renames follow.
    if (::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0)
        return kBRStatusSuccess;
    if (errno != EINVAL && errno != ENOSYS)
        return kBRStatusSystemCallFailed;
#endif
    // Three renames through a name beside the first file that nothing else holds.
    std::string parking;
    // The parking name lies in the first file's folder, hence on the same file system, because
    // rename cannot move between file systems.
    for (int attempt = 0; attempt < 16 && parking.empty(); ++attempt)
    {
        std::string const candidate = a + ".exchange-" + RandomHex(64);
        if (!Exists(candidate))
            parking = candidate;
    }
    if (parking.empty() || std::rename(a.c_str(), parking.c_str()) != 0)
        return kBRStatusSystemCallFailed;
    if (std::rename(b.c_str(), a.c_str()) != 0)
    {
        // Only the first file has moved so far, so one rename back restores the start.
        std::rename(parking.c_str(), a.c_str());
        return kBRStatusSystemCallFailed;
    }
    if (std::rename(parking.c_str(), b.c_str()) != 0)
    {
        // At this point the second file's content stands under the first name and the first file
        // is parked. The second has to go back first, as restoring the parked file would otherwise
        // replace it.
        std::rename(a.c_str(), b.c_str());
        std::rename(parking.c_str(), a.c_str());
        return kBRStatusSystemCallFailed;
    }
    return kBRStatusSuccess;
}

long BRPosixFileManagerImp::DeleteFile(BRFile& file)
{
    std::string const path = PathOf(file);
    if (path.empty())
        return kBRStatusNoImplementation;
    if (!Exists(path))
        return kBRStatusDoesNotExist;
    // Folders have to go through DeleteFolder. A link to a folder is refused too, since IsFolder
    // looks at its target.
    if (IsFolder(path))
        return kBRStatusSystemCallFailed;
    return ::unlink(path.c_str()) == 0 ? kBRStatusSuccess : kBRStatusSystemCallFailed;
}

long BRPosixFileManagerImp::DeleteFolder(BRFile& folder)
{
    std::string const path = PathOf(folder);
    if (path.empty())
        return kBRStatusNoImplementation;
    if (!IsFolder(path))
        return kBRStatusDoesNotExist;
    // Links inside are removed, never followed.
    std::error_code error;
    // An error can come after part of the contents is already gone, so a failure does not mean the
    // folder is unchanged.
    std::filesystem::remove_all(path, error);
    return error ? kBRStatusSystemCallFailed : kBRStatusSuccess;
}

void BRPosixFileManagerImp::GetPathSeparator(std::string& separator)
{
    separator = "/";
}

long BRPosixFileManagerImp::GetApplicationFolder(BRFile& folder)
{
    BRPosixFileImp* imp = BRPosixFileImp::Of(folder);
    if (!imp)
        return kBRStatusNoImplementation;
    std::error_code error;
    // On Linux this link leads to the running program's file, independent of the working directory
    // and of how the program was started.
    std::filesystem::path const program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return kBRStatusSystemCallFailed;
    imp->SetPath(program.parent_path().string());
    return kBRStatusSuccess;
}

// Only temporary items and application support have a path here; other kinds and domains leave it
// empty and fail. Without create, success says nothing about whether the folder exists.
long BRPosixFileManagerImp::GetSpecialFolder(BRFileManager::SpecialFolder kind,
                                             BRFileManager::UserDomain domain, unsigned char create,
                                             BRFile& folder)
{
    BRPosixFileImp* imp = BRPosixFileImp::Of(folder);
    if (!imp)
        return kBRStatusNoImplementation;
    std::string path;
    if (kind == BRFileManager::kTemporaryItemsFolder)
        path = TemporaryFolder();
    else if (kind == BRFileManager::kApplicationSupportFolder && domain == BRFileManager::kLocalDomain)
        path = "/usr/local/share";
    else if (kind == BRFileManager::kApplicationSupportFolder && domain == BRFileManager::kUserDomain)
    {
        char const* data = std::getenv("XDG_DATA_HOME");
        char const* home = std::getenv("HOME");
        // A relative or empty value is passed over, so the next source is tried: with HOME at
        // "/home/u" the result is "/home/u/.local/share".
        if (data && data[0] == '/')
            path = data;
        else if (home && home[0] == '/')
            path = Join(home, ".local/share");
    }
    if (path.empty())
        return kBRStatusSystemCallFailed;
    if (create && !IsFolder(path))
    {
        std::error_code error;
        // Creates missing parents as well, which matters for a new home folder that has no
        // ".local" yet.
        std::filesystem::create_directories(path, error);
        if (error)
            return kBRStatusSystemCallFailed;
    }
    imp->SetPath(path);
    return kBRStatusSuccess;
}

long BRPosixFileManagerImp::AskReviewChanges()
{
    // Nobody can be asked, so the answer is to cancel, as in AskSaveChanges; neither saving nor
    // discarding is chosen on the user's behalf.
    return kBRCancelSaveChanges;
}

long BRPosixFileManagerImp::AskSaveChanges(std::string const&)
{
    return kBRCancelSaveChanges;
}

bool BRPosixFileManagerImp::RevealFile(BRFile&)
{
    return false;
}

} // namespace Brumm::details
