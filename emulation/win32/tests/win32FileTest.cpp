#include "emulation/win32_test.h"

#include <commdlg.h>
#include <rpc.h>
#include <shellapi.h>
#include <shlobj.h>
#include <windows.h>

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

std::string ReadAll(std::string const& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteAll(std::string const& path, std::string const& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

class Win32File : public testing::Test
{
protected:
    void SetUp() override
    {
        emuResetHooks();
        char pattern[] = "/tmp/win32FileTest-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
    }
    void TearDown() override
    {
        emuResetHooks();
        SHFILEOPSTRUCTA op{};
        std::string const list = root + std::string(2, '\0');
        op.wFunc = FO_DELETE;
        op.pFrom = list.c_str();
        SHFileOperationA(&op);
    }
    // The same place written with backslashes, which the file functions take as well.
    std::string Win(std::string const& name) const
    {
        std::string path = root + "/" + name;
        for (char& c : path)
            c = c == '/' ? '\\' : c;
        return path;
    }
    std::string Host(std::string const& name) const { return root + "/" + name; }

    std::string root;
};

TEST_F(Win32File, CreationDispositionsAnswerAsThePlatform)
{
    std::string const path = Win("a.txt");
    HANDLE file =
        CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    EXPECT_TRUE(WriteFile(file, "hello", 5, &written, nullptr));
    EXPECT_EQ(written, 5u);
    EXPECT_TRUE(CloseHandle(file));
    EXPECT_FALSE(CloseHandle(file));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));

    EXPECT_EQ(CreateFileA(path.c_str(), 0, 0, nullptr, CREATE_NEW, 0, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_EXISTS));

    file = CreateFileA(path.c_str(), 0x1F01FF, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
    CloseHandle(file);
    EXPECT_EQ(ReadAll(Host("a.txt")), "hello");

    std::string const deep = Win("missing/b.txt");
    EXPECT_EQ(CreateFileA(deep.c_str(), 0x1F01FF, 0, nullptr, OPEN_ALWAYS, 0, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));
}

TEST_F(Win32File, CopyRefusesAnExistingTargetWhenAskedAndLeavesNoHalfFile)
{
    WriteAll(Host("a"), "first");
    WriteAll(Host("b"), "second");
    EXPECT_FALSE(CopyFileA(Win("a").c_str(), Win("b").c_str(), TRUE));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_EXISTS));
    EXPECT_EQ(ReadAll(Host("b")), "second");
    EXPECT_TRUE(CopyFileA(Win("a").c_str(), Win("b").c_str(), FALSE));
    EXPECT_EQ(ReadAll(Host("b")), "first");
    EXPECT_FALSE(CopyFileA(Win("none").c_str(), Win("c").c_str(), FALSE));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
    // Only the two files: no copy left behind.
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA(Win("*").c_str(), &data);
    std::set<std::string> names;
    do
        names.insert(data.cFileName);
    while (FindNextFileA(find, &data));
    FindClose(find);
    EXPECT_EQ(names, (std::set<std::string>{".", "..", "a", "b"}));
}

TEST_F(Win32File, ReplaceMovesTheReplacementOverAndKeepsABackup)
{
    WriteAll(Host("old"), "old");
    WriteAll(Host("new"), "new");
    EXPECT_TRUE(
        ReplaceFileA(Win("old").c_str(), Win("new").c_str(), Win("backup").c_str(), 0, nullptr, nullptr));
    EXPECT_EQ(ReadAll(Host("old")), "new");
    EXPECT_EQ(ReadAll(Host("backup")), "old");
    EXPECT_EQ(GetFileAttributesA(Win("new").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_FALSE(ReplaceFileA(Win("old").c_str(), Win("new").c_str(), nullptr, 0, nullptr, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_UNABLE_TO_MOVE_REPLACEMENT));
    EXPECT_EQ(ReadAll(Host("old")), "new");
}

TEST_F(Win32File, FoldersAttributesAndDeletion)
{
    std::string const folder = Win("sub");
    EXPECT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    EXPECT_FALSE(CreateDirectoryA(folder.c_str(), nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
    EXPECT_EQ(GetFileAttributesA(folder.c_str()), DWORD(FILE_ATTRIBUTE_DIRECTORY));
    EXPECT_EQ(GetFileAttributesA((folder + "\\").c_str()), DWORD(FILE_ATTRIBUTE_DIRECTORY));
    WriteAll(Host("sub/.hidden"), "x");
    EXPECT_TRUE(GetFileAttributesA(Win("sub/.hidden").c_str()) & FILE_ATTRIBUTE_HIDDEN);
    EXPECT_FALSE(DeleteFileA(folder.c_str()));
    EXPECT_FALSE(RemoveDirectoryA(folder.c_str()));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_DIR_NOT_EMPTY));
    EXPECT_TRUE(DeleteFileA(Win("sub/.hidden").c_str()));
    EXPECT_TRUE(RemoveDirectoryA(folder.c_str()));
    EXPECT_EQ(GetFileAttributesA(folder.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(Win32File, DeletingAFolderRemovesItsContentsButNotWhatALinkPointsAt)
{
    mkdir(Host("keep").c_str(), 0755);
    WriteAll(Host("keep/precious"), "x");
    mkdir(Host("gone").c_str(), 0755);
    mkdir(Host("gone/inner").c_str(), 0755);
    WriteAll(Host("gone/inner/f"), "y");
    ASSERT_EQ(symlink(Host("keep").c_str(), Host("gone/link").c_str()), 0);
    std::string const list = Win("gone") + std::string(2, '\0');
    SHFILEOPSTRUCTA op{};
    op.wFunc = FO_DELETE;
    op.pFrom = list.c_str();
    op.fFlags = FOF_NOCONFIRMATION | FOF_SILENT;
    EXPECT_EQ(SHFileOperationA(&op), 0);
    EXPECT_EQ(GetFileAttributesA(Win("gone").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(ReadAll(Host("keep/precious")), "x");
}

struct TempCase
{
    std::map<std::string, std::string> environment;
    std::string expected;
};

TEST_F(Win32File, TemporaryFolderComesFromTheEnvironment)
{
    char const* names[] = {"TMPDIR", "TMP", "TEMP"};
    std::map<std::string, std::string> saved;
    for (char const* name : names)
    {
        if (char const* value = std::getenv(name))
            saved[name] = value;
    }
    TempCase const cases[] = {
        {{{"TMPDIR", "/a/b"}, {"TMP", "/c"}, {"TEMP", "/d"}}, "/a/b/"},
        {{{"TMP", "/c/"}, {"TEMP", "/d"}}, "/c/"},
        {{{"TEMP", "/d"}}, "/d/"},
        {{}, "/tmp/"},
    };
    for (TempCase const& c : cases)
    {
        for (char const* name : names)
            unsetenv(name);
        for (auto const& [name, value] : c.environment)
            setenv(name.c_str(), value.c_str(), 1);
        char buffer[3000];
        DWORD const length = GetTempPathA(sizeof(buffer), buffer);
        EXPECT_EQ(std::string(buffer, length), c.expected);
        char tiny[2];
        EXPECT_EQ(GetTempPathA(sizeof(tiny), tiny), DWORD(c.expected.size() + 1));
    }
    for (char const* name : names)
        unsetenv(name);
    for (auto const& [name, value] : saved)
        setenv(name.c_str(), value.c_str(), 1);
}

TEST_F(Win32File, ApplicationDataLivesInTheXdgConfigFolderAndIsMadeOnRequest)
{
    char const* before = std::getenv("XDG_CONFIG_HOME");
    std::string const saved = before ? before : "";
    setenv("XDG_CONFIG_HOME", Host("config/deep").c_str(), 1);
    char path[MAX_PATH];
    EXPECT_FALSE(SHGetSpecialFolderPathA(nullptr, path, CSIDL_APPDATA, FALSE));
    EXPECT_TRUE(SHGetSpecialFolderPathA(nullptr, path, CSIDL_APPDATA, TRUE));
    EXPECT_EQ(std::string(path), Host("config/deep"));
    EXPECT_EQ(GetFileAttributesA(path), DWORD(FILE_ATTRIBUTE_DIRECTORY));
    EXPECT_EQ(SHGetFolderPathA(nullptr, CSIDL_APPDATA | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, path),
              S_OK);
    EXPECT_EQ(std::string(path), Host("config/deep"));
    EXPECT_EQ(SHGetFolderPathA(nullptr, 0x7f, nullptr, SHGFP_TYPE_CURRENT, path), E_INVALIDARG);
    if (before)
        setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}

TEST_F(Win32File, FileDialogsTakeTheScriptedAnswersAndAreRefusedWithout)
{
    char const filter[] = "Projects (*.a)\0*.a\0\0";
    char file[3000] = "Untitled.a";
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof(ofn);
    ofn.lpstrFilter = filter;
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof(file);
    ofn.lpstrTitle = "Save it";
    ofn.lpstrDefExt = "a";
    ofn.Flags = OFN_OVERWRITEPROMPT;

    EXPECT_FALSE(GetSaveFileNameA(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    emuQueueFileDialogAnswer("\\work\\scene.a");
    emuQueueFileDialogAnswer(nullptr);
    EXPECT_TRUE(GetSaveFileNameA(&ofn));
    EXPECT_EQ(std::string(file), "\\work\\scene.a");
    EXPECT_EQ(ofn.nFileOffset, 6);
    EXPECT_FALSE(GetOpenFileNameA(&ofn));

    std::vector<EmuFileDialog> const seen = emuTakeFileDialogs();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].kind, "save");
    EXPECT_EQ(seen[0].title, "Save it");
    EXPECT_EQ(seen[0].filter, std::string(filter, sizeof(filter) - 1));
    EXPECT_EQ(seen[0].initialFile, "Untitled.a");
    EXPECT_EQ(seen[0].defaultExtension, "a");
    EXPECT_EQ(seen[2].kind, "open");
}

TEST_F(Win32File, FolderBrowserHandsBackAnItemThatGivesThePath)
{
    emuQueueFileDialogAnswer("\\work\\renders");
    char name[MAX_PATH];
    BROWSEINFOA info{};
    info.pszDisplayName = name;
    info.lpszTitle = "Where?";
    PIDLIST_ABSOLUTE item = SHBrowseForFolderA(&info);
    ASSERT_NE(item, nullptr);
    char path[MAX_PATH];
    EXPECT_TRUE(SHGetPathFromIDListA(item, path));
    EXPECT_EQ(std::string(path), "\\work\\renders");
    EXPECT_EQ(std::string(name), "renders");
    IMalloc* malloc = nullptr;
    ASSERT_EQ(SHGetMalloc(&malloc), S_OK);
    malloc->Free(item);
    malloc->Release();
    EXPECT_EQ(SHBrowseForFolderA(&info), nullptr);
}

TEST_F(Win32File, IdentifiersAreRandomVersionFourInTheirTextForm)
{
    std::set<std::string> seen;
    for (int i = 0; i < 64; ++i)
    {
        UUID id;
        ASSERT_EQ(UuidCreate(&id), RPC_S_OK);
        RPC_CSTR text = nullptr;
        ASSERT_EQ(UuidToStringA(&id, &text), RPC_S_OK);
        std::string const s(reinterpret_cast<char*>(text));
        RpcStringFreeA(&text);
        EXPECT_EQ(text, nullptr);
        ASSERT_EQ(s.size(), 36u);
        EXPECT_EQ(s[8], '-');
        EXPECT_EQ(s[14], '4');
        EXPECT_NE(std::string("89ab").find(s[19]), std::string::npos);
        seen.insert(s);
    }
    EXPECT_EQ(seen.size(), 64u);
}

} // namespace
