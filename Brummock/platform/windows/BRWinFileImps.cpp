#include "Brummock/platform/windows/BRWinFileImps.h"

#include "Brummock/framework/BRFile.h"
#include "Brummock/framework/BRFileFilterItem.h"
#include "Brummock/framework/BRMessageBox.h"

#include <windows.h>

#include <commdlg.h>
#include <rpc.h>
#include <shellapi.h>
#include <shlobj.h>

#include <cctype>
#include <cstring>
#include <iostream>

namespace Brumm::details
{

namespace
{

constexpr std::size_t kMaxFilePath = 260;
constexpr std::size_t kMaxFolderPath = 248;
constexpr std::size_t kDialogBuffer = 3000;
// The longest path the system takes at all; longer persistent blocks are refused.
constexpr unsigned long kMaxPersistentPath = 32767;
// Folder walks stop descending here, so a link cycle ends.
constexpr int kMaxDepth = 64;

std::string PathOf(BRFile& file)
{
    std::string path;
    file.GetFullPath(path);
    return path;
}

bool Exists(std::string const& path)
{
    return !path.empty() && GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool IsFolder(std::string const& path)
{
    DWORD const attributes = path.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string Join(std::string folder, std::string const& name)
{
    if (folder.empty() || (folder.back() != '/' && folder.back() != '\\'))
        folder += '/';
    return folder + name;
}

// Sets the file's path; false when it has no Windows implementation.
bool SetPath(BRFile& file, std::string const& path)
{
    BRWinFileImp* imp = BRWinFileImp::Of(file);
    if (!imp)
        return false;
    imp->m_path = path;
    return true;
}

bool NewUuidText(std::string& out)
{
    UUID id;
    RPC_STATUS const made = UuidCreate(&id);
    if (made != RPC_S_OK && made != RPC_S_UUID_LOCAL_ONLY)
        return false;
    RPC_CSTR text = nullptr;
    if (UuidToStringA(&id, &text) != RPC_S_OK || !text)
        return false;
    out = reinterpret_cast<char const*>(text);
    RpcStringFreeA(&text);
    return true;
}

bool CopyBlock(std::string const& path, void*& data, unsigned long& length)
{
    if (path.empty())
        return false;
    auto* block = new char[path.size()];
    std::memcpy(block, path.data(), path.size());
    data = block;
    length = static_cast<unsigned long>(path.size());
    return true;
}

// The block comes from outside: bounded, and no zero byte inside the path.
bool ReadBlock(void const* data, unsigned long length, std::string& path)
{
    if (!data || length == 0 || length > kMaxPersistentPath)
        return false;
    std::string const read(static_cast<char const*>(data), length);
    if (read.find('\0') != std::string::npos)
        return false;
    path = read;
    return true;
}

long NameItem(std::string const& path, BRFile& out, unsigned char create, bool folder)
{
    BRWinFileImp* imp = BRWinFileImp::Of(out);
    if (!imp)
        return kBRStatusNoImplementation;
    if (!folder && !path.empty() && (path.back() == '\\' || path.back() == '/'))
        return kBRStatusPathEndsWithSeparator;
    imp->m_path = path;
    if (!create || Exists(path))
        return kBRStatusSuccess;
    if (path.size() > (folder ? kMaxFolderPath : kMaxFilePath))
        return kBRStatusPathTooLong;
    if (folder)
        return CreateDirectoryA(path.c_str(), nullptr) ? kBRStatusSuccess : kBRStatusSystemCallFailed;
    HANDLE const made = CreateFileA(path.c_str(), 0, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (made == INVALID_HANDLE_VALUE)
        return kBRStatusSystemCallFailed;
    CloseHandle(made);
    return kBRStatusSuccess;
}

long NameChild(BRFile& parent, std::string const& name, BRFile& out, unsigned char create, bool folder)
{
    if (!BRWinFileImp::Of(out))
        return kBRStatusNoImplementation;
    std::string base;
    if (!parent.GetFullPath(base))
        return kBRStatusSystemCallFailed;
    return NameItem(Join(base, name), out, create, folder);
}

bool RunFileDialog(bool saving, std::string const& prompt, std::string const& initial,
                   std::string const& defaultExtension, std::vector<BRFileFilterItem> const& filters,
                   std::string& chosen)
{
    std::string const filter = BRWinFileManagerImp::FilterText(filters);
    std::vector<char> file(kDialogBuffer, '\0');
    std::vector<char> title(512, '\0');
    if (initial.size() >= file.size())
        return false;
    std::memcpy(file.data(), initial.c_str(), initial.size());
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = GetForegroundWindow();
    ofn.lpstrFilter = filter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = DWORD(file.size());
    ofn.lpstrFileTitle = title.data();
    ofn.nMaxFileTitle = DWORD(title.size());
    ofn.lpstrTitle = prompt.c_str();
    if (saving)
    {
        ofn.Flags = OFN_OVERWRITEPROMPT | OFN_CREATEPROMPT;
        ofn.lpstrDefExt = defaultExtension.empty() ? nullptr : defaultExtension.c_str();
        if (!GetSaveFileNameA(&ofn))
        {
            CommDlgExtendedError();
            return false;
        }
    }
    else
    {
        ofn.Flags = OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
        if (GetOpenFileNameA(&ofn) != 1)
            return false;
    }
    file.back() = '\0';
    chosen = file.data();
    return !chosen.empty();
}

long AskQuestion(std::string const& title, std::string const& message, std::string const& first,
                 std::string const& third, long firstAnswer)
{
    BRMessageBox box(BRMessageBox::kInformation, title, message, first, BRMessageBox::kDefaultTextForButton,
                     third, BRMessageBox::kFirstButton, BRMessageBox::kSecondButton);
    switch (box.Show())
    {
    case BRMessageBox::kFirstButton:
        return firstAnswer;
    case BRMessageBox::kThirdButton:
        return kBRDiscardChanges;
    default:
        return kBRCancelSaveChanges;
    }
}

} // namespace

bool BRWinIsDriveRoot(std::string const& path)
{
    if (path == "/" || path == "\\")
        return true;
    if (path.size() > 3 || path.empty())
        return false;
    char drives[512] = {};
    DWORD const length = GetLogicalDriveStringsA(sizeof(drives) - 1, drives);
    if (length == 0 || length >= sizeof(drives))
        return false;
    for (char const* root = drives; *root; root += std::strlen(root) + 1)
    {
        std::string const r(root);
        if (r.size() == path.size() && std::equal(r.begin(), r.end(), path.begin(),
                                                  [](char a, char b) {
                                                      return std::tolower(static_cast<unsigned char>(a)) ==
                                                             std::tolower(static_cast<unsigned char>(b));
                                                  }))
            return true;
    }
    return false;
}

// ---- BRWinFileImp

BRWinFileImp* BRWinFileImp::Of(BRFile& file)
{
    return dynamic_cast<BRWinFileImp*>(file.GetImplementation());
}

BRFileImp& BRWinFileImp::operator=(BRFileImp const& other)
{
    if (auto const* win = dynamic_cast<BRWinFileImp const*>(&other))
        return operator=(*win);
    return *this;
}

BRWinFileImp& BRWinFileImp::operator=(BRWinFileImp const& other)
{
    if (this != &other)
    {
        BRFileImp::operator=(other);
        m_path = other.m_path;
    }
    return *this;
}

bool BRWinFileImp::DoYouExist()
{
    std::string path = m_path;
    if (path.size() > 1 && (path.back() == '/' || path.back() == '\\') && IsFolder(path) &&
        !BRWinIsDriveRoot(path))
        path.pop_back();
    return Exists(path);
}

bool BRWinFileImp::AreYouAFolder()
{
    return DoYouExist() && IsFolder(m_path);
}

bool BRWinFileImp::DoYouMatch(BRFile& other)
{
    std::string path;
    return other.GetFullPath(path) && path == m_path;
}

bool BRWinFileImp::GetFileName(std::string& name)
{
    std::string::size_type const slash = m_path.find_last_of("/\\");
    if (slash == std::string::npos)
        return false;
    name = m_path.substr(slash + 1);
    return true;
}

bool BRWinFileImp::GetDisplayName(std::string& name)
{
    if (m_path.empty())
        return false;
    SHFILEINFOA info{};
    if (!SHGetFileInfoA(m_path.c_str(), 0, &info, sizeof(info), SHGFI_DISPLAYNAME))
        return false;
    info.szDisplayName[MAX_PATH - 1] = '\0';
    name = info.szDisplayName;
    return true;
}

bool BRWinFileImp::GetFilePath(std::string& path)
{
    std::string::size_type const slash = m_path.find_last_of("/\\");
    if (slash == std::string::npos)
        return false;
    std::string const withSlash = m_path.substr(0, slash + 1);
    path = BRWinIsDriveRoot(withSlash) ? withSlash : m_path.substr(0, slash);
    return true;
}

bool BRWinFileImp::GetFullPath(std::string& path)
{
    if (m_path.empty())
        return false;
    path = m_path;
    return true;
}

long BRWinFileImp::GetParentFolder(BRFile& parent)
{
    if (!DoYouExist())
        return kBRStatusDoesNotExist;
    std::string path;
    if (!GetFilePath(path))
        return kBRStatusSystemCallFailed;
    return BRSingleton<BRFileManager>::GetInstance()->CreateFolderFromPath(path, parent, 0);
}

bool BRWinFileImp::GetPersistentRepresentation(void*& data, unsigned long& length)
{
    return CopyBlock(m_path, data, length);
}

bool BRWinFileImp::SetupFromPersistentRepresentation(void* data, unsigned long length)
{
    return ReadBlock(data, length, m_path);
}

// ---- BRWinPersistentFileImp

BRPersistentFileImp& BRWinPersistentFileImp::operator=(BRPersistentFileImp const& other)
{
    if (auto const* win = dynamic_cast<BRWinPersistentFileImp const*>(&other); win && win != this)
        m_path = win->m_path;
    return *this;
}

bool BRWinPersistentFileImp::DoYouExist()
{
    return Exists(m_path);
}

bool BRWinPersistentFileImp::CreateFromFile(BRFile& file)
{
    m_path.clear();
    if (!file.DoYouExist())
        return false;
    return file.GetFullPath(m_path);
}

bool BRWinPersistentFileImp::CreateFileFrom(BRFile& file)
{
    return SetPath(file, m_path) && Exists(m_path);
}

bool BRWinPersistentFileImp::GetPersistentRepresentation(void*& data, unsigned long& length)
{
    return CopyBlock(m_path, data, length);
}

bool BRWinPersistentFileImp::SetupFromPersistentRepresentation(void* data, unsigned long length)
{
    return ReadBlock(data, length, m_path);
}

// ---- BRWinFolderScannerImp

long BRWinFolderScannerImp::ScanFolder(BRFolderScannerFlags flags, BRFile& folder,
                                       std::function<unsigned char(BRFile*)> visitor)
{
    m_flags = flags;
    m_visitor = std::move(visitor);
    if (!folder.DoYouExist() || !folder.AreYouAFolder())
        return kBRStatusDoesNotExist;
    std::string path;
    if (!folder.GetFullPath(path))
        return kBRStatusSystemCallFailed;
    if (path.size() > 1 && (path.back() == '/' || path.back() == '\\') && !BRWinIsDriveRoot(path))
        path.pop_back();
    Walk(path, 0);
    return kBRStatusSuccess;
}

bool BRWinFolderScannerImp::Walk(std::string const& path, int depth)
{
    WIN32_FIND_DATAA entry;
    HANDLE const search = FindFirstFileA(Join(path, "*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE)
        return false;
    bool goOn = true;
    do
    {
        std::string const name = entry.cFileName;
        bool const isFolder = (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        if (name == "." || name == ".." || ((m_flags & 2) && !isFolder) ||
            (!(m_flags & 4) && (entry.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN)))
            continue;
        std::string const itemPath = Join(path, name);
        bool const isLink = (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
        if (isFolder && (m_flags & 1) && !isLink && depth < kMaxDepth && !Walk(itemPath, depth + 1))
        {
            goOn = false;
            break;
        }
        BRFile item;
        if (!SetPath(item, itemPath) || !m_visitor || m_visitor(&item) != 1)
        {
            goOn = false;
            break;
        }
    } while (FindNextFileA(search, &entry));
    FindClose(search);
    return goOn;
}

// ---- BRWinFileManagerImp

std::string BRWinFileManagerImp::FilterText(std::vector<BRFileFilterItem> const& filters)
{
    std::string text;
    for (BRFileFilterItem const& item : filters)
    {
        if (item.extensions.empty())
            continue;
        std::string shown;
        std::string pattern;
        for (std::size_t i = 0; i < item.extensions.size(); ++i)
        {
            bool const last = i + 1 == item.extensions.size();
            shown += "*." + item.extensions[i] + (last ? "" : "; ");
            pattern += "*." + item.extensions[i] + (last ? "" : ";");
        }
        text += item.description + " (" + shown + ")";
        text += '\0';
        text += pattern;
        text += '\0';
    }
    if (text.empty())
    {
        text = "All Files (*.*)";
        text += '\0';
        text += "*.*";
        text += '\0';
    }
    text += '\0';
    return text;
}

bool BRWinFileManagerImp::GetFileForOpening(std::string const& prompt, std::vector<BRFileFilterItem>& filters,
                                            BRFile& file, unsigned char& cancelled)
{
    std::string chosen;
    cancelled = !(RunFileDialog(false, prompt, "", "", filters, chosen) && SetPath(file, chosen));
    return true;
}

bool BRWinFileManagerImp::GetFileForSaving(std::string const& prompt, std::string const& suggestedName,
                                           std::string const& defaultExtension,
                                           std::vector<BRFileFilterItem>& filters, BRFile& file,
                                           unsigned char& cancelled, BRFileExtendedInfo*)
{
    std::string initial = suggestedName.empty() ? std::string("Untitled") : suggestedName;
    // The portable manager hands the name with its extension already.
    std::string const dotted = "." + defaultExtension;
    bool const hasExtension = initial.size() > dotted.size() &&
                              initial.compare(initial.size() - dotted.size(), dotted.size(), dotted) == 0;
    if (!defaultExtension.empty() && !hasExtension)
        initial += dotted;
    std::string chosen;
    cancelled =
        !(RunFileDialog(true, prompt, initial, defaultExtension, filters, chosen) && SetPath(file, chosen));
    return true;
}

bool BRWinFileManagerImp::ChooseFolder(std::string const& prompt, BRFile& folder, unsigned char& cancelled)
{
    cancelled = 1;
    OleInitialize(nullptr);
    char name[MAX_PATH] = {};
    BROWSEINFOA info{};
    info.hwndOwner = GetForegroundWindow();
    info.pszDisplayName = name;
    info.lpszTitle = prompt.c_str();
    info.ulFlags = BIF_NEWDIALOGSTYLE | BIF_EDITBOX;
    PIDLIST_ABSOLUTE item = SHBrowseForFolderA(&info);
    if (!item)
        return false;
    char path[MAX_PATH] = {};
    bool const got = SHGetPathFromIDListA(item, path) != 0;
    IMalloc* shellMalloc = nullptr;
    if (SUCCEEDED(SHGetMalloc(&shellMalloc)) && shellMalloc)
    {
        shellMalloc->Free(item);
        shellMalloc->Release();
    }
    path[MAX_PATH - 1] = '\0';
    if (!got || !path[0] || !SetPath(folder, path))
        return false;
    cancelled = 0;
    return true;
}

long BRWinFileManagerImp::CreateFileFromPath(std::string const& path, BRFile& file, unsigned char create)
{
    return NameItem(path, file, create, false);
}

long BRWinFileManagerImp::CreateFileWithParent(BRFile& folder, std::string name, BRFile& file,
                                               unsigned char create)
{
    return NameChild(folder, name, file, create, false);
}

long BRWinFileManagerImp::CreateFolderFromPath(std::string const& path, BRFile& folder, unsigned char create)
{
    return NameItem(path, folder, create, true);
}

long BRWinFileManagerImp::CreateFolderWithParent(BRFile& parent, std::string name, BRFile& folder,
                                                 unsigned char create)
{
    return NameChild(parent, name, folder, create, true);
}

bool BRWinFileManagerImp::CreateTempFile(std::string const& name, std::string const& extension, BRFile& file)
{
    if (!BRWinFileImp::Of(file))
        return false;
    std::vector<char> folder(kDialogBuffer, '\0');
    DWORD const length = GetTempPathA(DWORD(folder.size()), folder.data());
    if (length == 0 || length >= folder.size())
        return false;
    std::string fileName = name;
    if (fileName.empty())
    {
        // No predictable fallback name: without an identifier there is no temporary file.
        std::string id;
        if (!NewUuidText(id))
            return false;
        fileName = "tempFile-" + id;
    }
    if (!extension.empty())
        fileName += "." + extension;
    return SetPath(file, std::string(folder.data(), length) + fileName);
}

long BRWinFileManagerImp::CopyFileToFolder(BRFile& file, BRFile& folder, std::string const& newName,
                                           unsigned char replace)
{
    if (!file.DoYouExist() || !folder.DoYouExist())
        return kBRStatusDoesNotExist;
    std::string source;
    std::string target;
    std::string name = newName;
    if (!file.GetFullPath(source) || (name.empty() && !file.GetFileName(name)) || !folder.GetFullPath(target))
        return kBRStatusSystemCallFailed;
    target = Join(target, name);
    if (CopyFileA(source.c_str(), target.c_str(), replace == 0))
        return kBRStatusSuccess;
    std::cout << "Error = " << GetLastError() << std::endl;
    return kBRStatusSystemCallFailed;
}

long BRWinFileManagerImp::ExchangeFiles(BRFile& first, BRFile& second)
{
    BRFile firstFolder;
    BRFile secondFolder;
    long status = first.GetParentFolder(firstFolder);
    if (status != kBRStatusSuccess)
        return status;
    status = second.GetParentFolder(secondFolder);
    if (status != kBRStatusSuccess)
        return status;
    std::string firstName;
    std::string secondName;
    std::string suffix;
    std::string firstPath;
    std::string secondPath;
    if (!first.GetFileName(firstName) || !second.GetFileName(secondName) || !first.GetFullPath(firstPath) ||
        !second.GetFullPath(secondPath) || !NewUuidText(suffix))
        return kBRStatusSystemCallFailed;
    suffix = ".exchange-" + suffix;

    // Both copies are made and checked before either file changes.
    BRFile firstCopy;
    BRFile secondCopy;
    status = CopyFileToFolder(first, secondFolder, firstName + suffix, 0);
    if (status == kBRStatusSuccess)
        status = CreateFileWithParent(secondFolder, firstName + suffix, firstCopy, 0);
    if (status == kBRStatusSuccess)
        status = CopyFileToFolder(second, firstFolder, secondName + suffix, 0);
    if (status == kBRStatusSuccess)
        status = CreateFileWithParent(firstFolder, secondName + suffix, secondCopy, 0);
    std::string const firstCopyPath = PathOf(firstCopy);
    std::string const secondCopyPath = PathOf(secondCopy);
    bool keepSecondCopy = false;
    if (status == kBRStatusSuccess)
    {
        status = kBRStatusSystemCallFailed;
        DWORD const flags = REPLACEFILE_WRITE_THROUGH | REPLACEFILE_IGNORE_MERGE_ERRORS;
        if (ReplaceFileA(secondPath.c_str(), firstCopyPath.c_str(), nullptr, flags, nullptr, nullptr))
        {
            if (ReplaceFileA(firstPath.c_str(), secondCopyPath.c_str(), nullptr, flags, nullptr, nullptr))
                status = kBRStatusSuccess;
            // The second file already holds the first's contents: its own come back from the copy.
            else if (!ReplaceFileA(secondPath.c_str(), secondCopyPath.c_str(), nullptr, flags, nullptr,
                                   nullptr))
            {
                keepSecondCopy = true;
                std::cout << "ExchangeFiles: the contents of " << secondPath << " are kept in "
                          << secondCopyPath << std::endl;
            }
        }
    }
    if (!firstCopyPath.empty())
        DeleteFileA(firstCopyPath.c_str());
    if (!secondCopyPath.empty() && !keepSecondCopy)
        DeleteFileA(secondCopyPath.c_str());
    return status;
}

long BRWinFileManagerImp::DeleteFile(BRFile& file)
{
    if (!file.DoYouExist())
        return kBRStatusDoesNotExist;
    std::string path;
    if (!file.GetFullPath(path) || !DeleteFileA(path.c_str()))
        return kBRStatusSystemCallFailed;
    return kBRStatusSuccess;
}

long BRWinFileManagerImp::DeleteFolder(BRFile& folder)
{
    if (!folder.DoYouExist())
        return kBRStatusDoesNotExist;
    std::string path;
    if (!folder.GetFullPath(path))
        return kBRStatusSystemCallFailed;
    // A drive root is never deleted whole.
    if (BRWinIsDriveRoot(path))
        return kBRStatusSystemCallFailed;
    std::string list = path;
    list.append(2, '\0');
    SHFILEOPSTRUCTA operation{};
    operation.wFunc = FO_DELETE;
    operation.pFrom = list.c_str();
    operation.fFlags = FOF_NOCONFIRMATION | FOF_SILENT;
    return SHFileOperationA(&operation) == 0 ? kBRStatusSuccess : kBRStatusSystemCallFailed;
}

void BRWinFileManagerImp::GetPathSeparator(std::string& separator)
{
    separator.assign(1, '/');
}

long BRWinFileManagerImp::GetApplicationFolder(BRFile& folder)
{
    char buffer[MAX_PATH] = {};
    DWORD const length = GetModuleFileNameA(nullptr, buffer, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return kBRStatusSystemCallFailed;
    std::string const program(buffer, length);
    std::string::size_type const slash = program.find_last_of("/\\");
    if (slash == std::string::npos)
        return kBRStatusSystemCallFailed;
    std::string const withSlash = program.substr(0, slash + 1);
    return SetPath(folder, BRWinIsDriveRoot(withSlash) ? withSlash : program.substr(0, slash))
               ? kBRStatusSuccess
               : kBRStatusSystemCallFailed;
}

long BRWinFileManagerImp::GetSpecialFolder(BRFileManager::SpecialFolder kind,
                                           BRFileManager::UserDomain domain, unsigned char, BRFile& folder)
{
    if (kind != BRFileManager::kApplicationSupportFolder || !BRWinFileImp::Of(folder))
        return kBRStatusSystemCallFailed;
    int csidl = 0;
    if (domain == BRFileManager::kUserDomain)
        csidl = CSIDL_APPDATA;
    else if (domain == BRFileManager::kLocalDomain)
        csidl = CSIDL_COMMON_APPDATA;
    else
        return kBRStatusSystemCallFailed;
    char buffer[MAX_PATH] = {};
    HRESULT const result =
        SHGetFolderPathA(nullptr, csidl | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, buffer);
    if (result != S_OK)
        return kBRStatusSystemCallFailed;
    buffer[MAX_PATH - 1] = '\0';
    SetPath(folder, buffer);
    return kBRStatusSuccess;
}

long BRWinFileManagerImp::AskReviewChanges()
{
    return AskQuestion(
        "Review Unsaved Changes",
        "You have several documents with unsaved changes. Would you like to review these changes "
        "before quitting?",
        "Review Changes...", "Discard Changes", kBRReviewChanges);
}

long BRWinFileManagerImp::AskSaveChanges(std::string const&)
{
    return AskQuestion("Save Changes", "Do you want to save the changes you've made to this document?",
                       "Save", "Don't Save", kBRSaveChanges);
}

bool BRWinFileManagerImp::RevealFile(BRFile& file)
{
    std::string path;
    if (file.AreYouAFolder() ? !file.GetFullPath(path) : !file.GetFilePath(path))
        return false;
    // Only an existing folder goes to the shell, so nothing but a folder is ever opened.
    if (!IsFolder(path))
        return false;
    ShellExecuteA(nullptr, "explore", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    return true;
}

} // namespace Brumm::details
