/*
 * Checks the Windows file code: paths, creation, copying, exchange, folder walks, dialogs and the
 * stored form of a file. Disk work happens in a scratch folder of the test's own, and what the
 * framework did there is compared with what std::filesystem sees. Dialogs and shell calls are
 * scripted and recorded by the emulation, which can also make a named system call fail. A BRFile
 * is mostly a path, so many tests name files that do not exist.
 */
#include "Brummock/platform/windows/BRWinFileImps.h"
#include "Brummock/framework/BRFile.h"
#include "Brummock/framework/BRFileFilterItem.h"
#include "Brummock/framework/BRFileManager.h"
#include "Brummock/platform/windows/tests/BRWinTestSupport.h"
#include "emulation/win32_test.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>

using namespace Brumm;
using namespace Brumm::details;
using namespace BrummWinTest;

namespace
{

class WinFiles : public testing::Test
{
protected:
    void SetUp() override
    {
        emuResetHooks();
        manager = BRSingleton<BRFileManager>::GetInstance();
        // The other checks mean something only if a new file gets the Windows implementation, so
        // this stops the test at once if it does not.
        ASSERT_NE(BRWinFileImp::Of(*std::make_unique<BRFile>()), nullptr);
    }
    void TearDown() override { emuResetHooks(); }
    // The path of a place under the test's folder, as this build writes it.
    std::string Path(std::string const& name = "") const
    {
        std::string path = (root / name).string();
        // Joining an empty name leaves a slash at the end, as in /tmp/t/ for /tmp/t, and the
        // framework reports folders without it.
        if (name.empty())
            path.pop_back();
        return path;
    }
    void Write(std::string const& name, std::string const& text) const
    {
        // The stream is a temporary, so it is flushed and closed when the statement ends and the
        // text is on disk for the next call.
        std::ofstream(root / name, std::ios::binary) << text;
    }
    // The last argument of 0 only names the file or folder and makes nothing on disk; tests that
    // need it there write it first.
    BRFile Named(std::string const& name, bool folder = false)
    {
        BRFile file;
        if (folder)
            EXPECT_EQ(manager->CreateFolderFromPath(Path(name), file, 0), kBRStatusSuccess);
        else
            EXPECT_EQ(manager->CreateFileFromPath(Path(name), file, 0), kBRStatusSuccess);
        return file;
    }

    ScratchFolder scratch{"BRWinFileTest"};
    // Built from scratch, so it has to be declared after it: members are initialized in the order
    // of their declaration.
    std::filesystem::path const root = scratch.path;
    BRFileManager* manager = nullptr;
};

TEST_F(WinFiles, FilterTextJoinsDescriptionsAndPatternsWithZeroBytes)
{
    BRFileFilterItem projects("Projects", {"a", "b"}, 0);
    BRFileFilterItem images("Images", {"tif"}, 0);
    BRFileFilterItem generic;
    generic.MakeGeneric(0);
    // The length is given because the text holds zero bytes, at which a plain literal would be
    // cut. It adds up as 19 for the description, 1 zero, 7 for the patterns and 2 closing zeros:
    // 29. The description parts patterns with a semicolon and a space, the pattern list with a
    // semicolon alone.
    EXPECT_EQ(BRWinFileManagerImp::FilterText({projects}),
              std::string("Projects (*.a; *.b)\0*.a;*.b\0\0", 29));
    EXPECT_EQ(BRWinFileManagerImp::FilterText({images, generic}),
              std::string("Images (*.tif)\0*.tif\0All Files (*.*)\0*.*\0\0", 42));
    // No filters at all gives the same text as one generic filter, so a dialog still has something
    // to show.
    EXPECT_EQ(BRWinFileManagerImp::FilterText({}), std::string("All Files (*.*)\0*.*\0\0", 21));
}

TEST_F(WinFiles, DialogsAnswerWhatTheUserChoseAndCancelWhenNothingIsScripted)
{
    std::vector<BRFileFilterItem> filters{BRFileFilterItem("Projects", {"a", "b"}, 0)};
    BRFile chosen;
    unsigned char cancelled = 0;
    // A cancelled dialog is not a failure here: the call returns true, and only the flag tells
    // that no file was chosen.
    EXPECT_TRUE(manager->GetFileForOpening("Open a project", filters, chosen, cancelled));
    EXPECT_EQ(cancelled, 1);

    emuQueueFileDialogAnswer("\\work\\scene.a");
    EXPECT_TRUE(manager->GetFileForSaving("Save", "scene", "a", filters, chosen, cancelled, nullptr));
    EXPECT_EQ(cancelled, 0);
    std::string path;
    EXPECT_TRUE(chosen.GetFullPath(path));
    EXPECT_EQ(path, "\\work\\scene.a");

    // Each queued answer serves one dialog, so the first ChooseFolder below gets this one and the
    // second finds none and is cancelled.
    emuQueueFileDialogAnswer(Path("renders").c_str());
    BRFile folder;
    EXPECT_TRUE(manager->ChooseFolder("Where to?", folder, cancelled));
    EXPECT_EQ(cancelled, 0);
    EXPECT_TRUE(folder.GetFullPath(path));
    EXPECT_EQ(path, Path("renders"));
    // Unlike GetFileForOpening, a cancelled folder dialog returns false as well as setting the
    // flag.
    EXPECT_FALSE(manager->ChooseFolder("Where to?", folder, cancelled));
    EXPECT_EQ(cancelled, 1);

    std::vector<EmuFileDialog> const seen = emuTakeFileDialogs();
    // One opening, one saving and two folder dialogs; the cancelled ones are recorded too.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].kind, "open");
    EXPECT_EQ(seen[0].title, "Open a project");
    EXPECT_EQ(seen[0].filter, std::string("Projects (*.a; *.b)\0*.a;*.b\0\0", 29));
    EXPECT_EQ(seen[0].flags, DWORD(0x1800));
    // The suggested name and the extension were passed apart, as scene and a, and reach the dialog
    // joined by a dot.
    EXPECT_EQ(seen[1].initialFile, "scene.a");
    EXPECT_EQ(seen[1].flags, DWORD(0x2002));
    EXPECT_EQ(seen[2].kind, "folder");
    EXPECT_EQ(seen[2].flags, DWORD(0x50));
}

TEST_F(WinFiles, NamesAndFoldersOfPaths)
{
    BRFile file = Named("scene.xml");
    std::string text;
    EXPECT_TRUE(file.GetFileName(text));
    EXPECT_EQ(text, "scene.xml");
    EXPECT_TRUE(file.GetFilePath(text));
    EXPECT_EQ(text, Path());
    std::filesystem::create_directory(root / "sub");
    for (std::string const separator : {"/", "\\"})
    {
        BRFile top;
        manager->CreateFileFromPath(separator + "scene.xml", top, 0);
        EXPECT_TRUE(top.GetFilePath(text));
        EXPECT_EQ(text, separator) << "the root keeps its separator";

        BRFile folder;
        // A folder may be named with a separator at its end, of either kind, and is still found;
        // for a file the same ending is an error.
        manager->CreateFolderFromPath(Path("sub") + separator, folder, 0);
        EXPECT_TRUE(folder.DoYouExist()) << separator;
        EXPECT_TRUE(folder.AreYouAFolder()) << separator;
    }
    BRFile other;
    manager->CreateFileFromPath(Path("SCENE.xml"), other, 0);
    // Names that differ only in case are different files to DoYouMatch.
    EXPECT_FALSE(file.DoYouMatch(other));
    EXPECT_TRUE(file.DoYouMatch(*std::make_unique<BRFile>(file)));
}

// Programs and users name files with either separator; both part a path, and what this build
// writes itself uses the slash.
TEST_F(WinFiles, PathsWrittenWithBackslashesHaveNamesAndFolders)
{
    std::string separator;
    manager->GetPathSeparator(separator);
    EXPECT_EQ(separator, "/");

    BRFile file;
    std::string backslashed = Path("scene.xml");
    // Every separator is turned, not just the last, so the folder below is expected with
    // backslashes throughout: the path is split but not rewritten.
    std::replace(backslashed.begin(), backslashed.end(), '/', '\\');
    ASSERT_EQ(manager->CreateFileFromPath(backslashed, file, 0), kBRStatusSuccess);
    std::string text;
    EXPECT_TRUE(file.GetFileName(text));
    EXPECT_EQ(text, "scene.xml");
    EXPECT_TRUE(file.GetFilePath(text));
    // Ten characters come off: nine for scene.xml and one for the separator before it.
    EXPECT_EQ(text, backslashed.substr(0, backslashed.size() - 10));
    BRFile parent = Named("", true);
    BRFile made;
    EXPECT_EQ(manager->CreateFileWithParent(parent, "inside", made, 0), kBRStatusSuccess);
    EXPECT_TRUE(made.GetFullPath(text));
    EXPECT_EQ(text, Path("inside"));

    BRFile application;
    ASSERT_EQ(manager->GetApplicationFolder(application), kBRStatusSuccess);
    char program[4096] = {};
    DWORD const length = GetModuleFileNameA(nullptr, program, sizeof(program));
    ASSERT_GT(length, 0u);
    EXPECT_TRUE(application.GetFullPath(text));
    // The application's folder is the one that holds the running program, so the expected value is
    // worked out from the module's own path.
    EXPECT_EQ(text, std::filesystem::path(program).parent_path().string());
}

TEST_F(WinFiles, CreatingFilesAndFolders)
{
    BRFile file;
    for (char const* separator : {"/", "\\"})
    {
        // The create flag is set, yet the call stops at the bad ending; afterwards the file has no
        // path to give, and nothing called x is on disk.
        EXPECT_EQ(manager->CreateFileFromPath(Path("x") + separator, file, 1),
                  kBRStatusPathEndsWithSeparator);
        EXPECT_FALSE(file.GetFullPath(*std::make_unique<std::string>()));
    }
    EXPECT_FALSE(std::filesystem::exists(root / "x"));
    EXPECT_EQ(manager->CreateFileFromPath(Path("new.txt"), file, 0), kBRStatusSuccess);
    // With the flag at 0 success means only that the path was taken; the same call with 1 makes
    // the file.
    EXPECT_FALSE(file.DoYouExist());
    EXPECT_EQ(manager->CreateFileFromPath(Path("new.txt"), file, 1), kBRStatusSuccess);
    EXPECT_TRUE(file.DoYouExist());

    // Pads the path to 249 characters: a folder path of 40 gets 1 slash and 208 letters. The
    // scratch path must not be longer than 248, or the unsigned subtraction would wrap.
    std::string const long249 = Path() + "/" + std::string(248 - Path().size(), 'f');
    ASSERT_EQ(long249.size(), 249u);
    BRFile folder;
    // The length is refused with a status of its own, not reported as a failed system call.
    EXPECT_EQ(manager->CreateFolderFromPath(long249, folder, 1), kBRStatusPathTooLong);
    BRFile parent = Named("", true);
    EXPECT_EQ(manager->CreateFolderWithParent(parent, "made", folder, 1), kBRStatusSuccess);
    EXPECT_TRUE(std::filesystem::is_directory(root / "made"));
    // The folder filled in by the call before serves as the parent here, so the two calls depend
    // on their order.
    EXPECT_EQ(manager->CreateFileWithParent(folder, "inside", file, 1), kBRStatusSuccess);
    EXPECT_TRUE(std::filesystem::is_regular_file(root / "made" / "inside"));
}

TEST_F(WinFiles, TemporaryFilesAreNamedAfterAnIdentifierInTheTemporaryFolder)
{
    // The temporary folder is looked up in TMPDIR, so pointing that at the scratch folder makes
    // the path predictable.
    ScopedEnvironment temporary("TMPDIR", root.string());
    BRFile file;
    ASSERT_TRUE(manager->CreateTempFile("", "tmp", file));
    std::string path;
    file.GetFullPath(path);
    std::string name;
    file.GetFileName(name);
    EXPECT_EQ(path, Path() + "/" + name);
    // The prefix takes 9 characters, the identifier 36 and the extension with its dot 4. The
    // extension therefore starts at 9 + 36 = 45, where the check below cuts.
    ASSERT_EQ(name.size(), 9u + 36u + 4u);
    EXPECT_EQ(name.substr(0, 9), "tempFile-");
    EXPECT_EQ(name.substr(45), ".tmp");
    // Despite its name, CreateTempFile only picks a path; making the file is left to the caller.
    EXPECT_FALSE(file.DoYouExist());
    BRFile second;
    manager->CreateTempFile("", "tmp", second);
    EXPECT_FALSE(file.DoYouMatch(second));
    ASSERT_TRUE(manager->CreateTempFile("render", "", file));
    file.GetFileName(name);
    // A given name is used as it is, with no identifier, and an empty extension adds no dot.
    EXPECT_EQ(name, "render");
}

TEST_F(WinFiles, CopyingRefusesToReplaceUnlessAsked)
{
    Write("a", "first");
    std::filesystem::create_directory(root / "to");
    Write("to/a", "old");
    BRFile file = Named("a");
    BRFile folder = Named("to", true);
    testing::internal::CaptureStdout();
    // The empty name keeps the source's own, so the copy would land on to/a, which exists, and the
    // 0 forbids replacing it.
    EXPECT_EQ(manager->CopyFileToFolder(file, folder, "", 0), kBRStatusSystemCallFailed);
    // The failed system call also prints its error number, and that line is part of what is
    // checked.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error = 80\n");
    EXPECT_EQ(ReadAll(root / "to" / "a"), "old");
    EXPECT_EQ(manager->CopyFileToFolder(file, folder, "", 1), kBRStatusSuccess);
    EXPECT_EQ(ReadAll(root / "to" / "a"), "first");
    EXPECT_EQ(manager->CopyFileToFolder(file, folder, "b", 0), kBRStatusSuccess);
    EXPECT_EQ(ReadAll(root / "to" / "b"), "first");
    BRFile missing = Named("none");
    // A missing source is told apart from a copy that the system refused, even when replacing is
    // allowed.
    EXPECT_EQ(manager->CopyFileToFolder(missing, folder, "", 1), kBRStatusDoesNotExist);
}

TEST_F(WinFiles, ExchangeSwapsContentsAndLeavesNoCopies)
{
    std::filesystem::create_directory(root / "other");
    // The texts differ in length, so a swap that left part of the longer one behind would show.
    Write("a.txt", "contents of a");
    Write("other/b.txt", "b");
    BRFile a = Named("a.txt");
    BRFile b = Named("other/b.txt");
    EXPECT_EQ(manager->ExchangeFiles(a, b), kBRStatusSuccess);
    EXPECT_EQ(ReadAll(root / "a.txt"), "b");
    EXPECT_EQ(ReadAll(root / "other" / "b.txt"), "contents of a");
    // The root holds a.txt and the folder other, which makes 2, and other holds b.txt alone. A
    // working copy left by the swap would raise one of the counts.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root), {}), 2);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root / "other"), {}), 1);
}

TEST_F(WinFiles, AFailedExchangeLeavesBothFilesAsTheyWere)
{
    Write("a", "A");
    Write("b", "B");
    BRFile a = Named("a");
    BRFile b = Named("b");
    // The exchange needs both ReplaceFileA and CopyFileA. Each is made to fail in turn, and either
    // way the caller must get its files back unchanged.
    emuSetFailure("ReplaceFileA", ERROR_ACCESS_DENIED);
    EXPECT_EQ(manager->ExchangeFiles(a, b), kBRStatusSystemCallFailed);
    EXPECT_EQ(ReadAll(root / "a"), "A");
    EXPECT_EQ(ReadAll(root / "b"), "B");
    // Setting the error to 0 lifts the first failure, so that the copy is the only call that fails
    // in the second round.
    emuSetFailure("ReplaceFileA", 0);
    emuSetFailure("CopyFileA", ERROR_DISK_FULL);
    testing::internal::CaptureStdout();
    EXPECT_EQ(manager->ExchangeFiles(a, b), kBRStatusSystemCallFailed);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(ReadAll(root / "a"), "A");
    EXPECT_EQ(ReadAll(root / "b"), "B");
    // Only a and b themselves remain, so a failed exchange leaves no working copy either.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root), {}), 2);
}

TEST_F(WinFiles, FolderWalkHonoursItsFlags)
{
    std::filesystem::create_directories(root / "sub" / "deep");
    Write("f", "");
    Write(".hidden", "");
    Write("sub/g", "");
    BRFile folder = Named("", true);
    struct Case
    {
        BRFolderScannerFlags flags;
        // A multiset, because the order within a folder is not fixed and an item reported twice
        // has to show up as a difference.
        std::multiset<std::string> expected;
    };
    // With 0 the walk gives visible files and folders of the top level only. Adding 2 leaves files
    // out, 4 lets in names that start with a dot, and 1 goes down into subfolders.
    Case const cases[] = {
        {0, {"f", "sub"}},
        {2, {"sub"}},
        {4, {"f", ".hidden", "sub"}},
        {1, {"f", "sub", "g", "deep"}},
    };
    for (Case const& c : cases)
    {
        std::multiset<std::string> seen;
        std::vector<std::string> order;
        BRWinFolderScannerImp scanner(nullptr);
        EXPECT_EQ(scanner.ScanFolder(c.flags, folder,
                                     [&](BRFile* item)
                                     {
                                         std::string name;
                                         item->GetFileName(name);
                                         seen.insert(name);
                                         order.push_back(name);
                                         // Answering 1 each time lets the walk run through to its
                                         // end.
                                         return static_cast<unsigned char>(1);
                                     }),
                  kBRStatusSuccess);
        EXPECT_EQ(seen, c.expected) << c.flags;
        if (c.flags == 1)
        {
            // A folder comes after what it holds.
            auto at = [&](char const* n) { return std::find(order.begin(), order.end(), n) - order.begin(); };
            // The order is checked only for the walk that goes down: g and deep lie in sub and
            // must be reported before it.
            EXPECT_LT(at("g"), at("sub"));
            EXPECT_LT(at("deep"), at("sub"));
        }
    }
    BRWinFolderScannerImp scanner(nullptr);
    BRFile file = Named("f");
    // The file exists, but it is no folder, and the walk answers that as if there were nothing
    // there.
    EXPECT_EQ(scanner.ScanFolder(0, file, [](BRFile*) { return static_cast<unsigned char>(1); }),
              kBRStatusDoesNotExist);
}

TEST_F(WinFiles, DeletingAndSpecialFolders)
{
    std::filesystem::create_directories(root / "gone" / "inner");
    Write("gone/inner/x", "");
    BRFile gone = Named("gone", true);
    // The folder is not empty, so its contents, inner and the file in it, have to go with it.
    EXPECT_EQ(manager->DeleteAFolder(gone), kBRStatusSuccess);
    EXPECT_FALSE(std::filesystem::exists(root / "gone"));
    // The BRFile still holds the path after the deletion, so a second try gets a clear status and
    // does not succeed quietly.
    EXPECT_EQ(manager->DeleteAFolder(gone), kBRStatusDoesNotExist);
    Write("f", "");
    BRFile f = Named("f");
    EXPECT_EQ(manager->DeleteAFile(f), kBRStatusSuccess);
    EXPECT_EQ(manager->DeleteAFile(f), kBRStatusDoesNotExist);

    // The application support folder comes from this variable; setting it to a place under the
    // scratch folder keeps the test away from the user's real settings.
    ScopedEnvironment config("XDG_CONFIG_HOME", (root / "config").string());
    BRFile support;
    EXPECT_EQ(manager->GetSpecialFolder(BRFileManager::kApplicationSupportFolder, BRFileManager::kUserDomain,
                                        0, support),
              kBRStatusSuccess);
    std::string path;
    support.GetFullPath(path);
    EXPECT_EQ(path, Path("config"));
    EXPECT_TRUE(support.AreYouAFolder());
    // Not every special folder is served: asking for the temporary items folder fails.
    EXPECT_EQ(manager->GetSpecialFolder(BRFileManager::kTemporaryItemsFolder, BRFileManager::kUserDomain, 0,
                                        support),
              kBRStatusSystemCallFailed);
}

TEST_F(WinFiles, PersistentFormIsThePathAndRefusesBadBlocks)
{
    BRFile file = Named("p");
    void* data = nullptr;
    unsigned long size = 0;
    ASSERT_TRUE(file.GetPersistentRepresentation(data, size));
    // The block holds the bytes of the path alone, with no closing zero, so it has to be read
    // together with its size. The file itself need not exist for this.
    std::string const bytes(static_cast<char*>(data), size);
    EXPECT_EQ(bytes, Path("p"));
    BRFile restored;
    EXPECT_TRUE(restored.SetupFromPersistentRepresentation(data, size));
    EXPECT_TRUE(restored.DoYouMatch(file));
    // GetPersistentRepresentation allocates the block with new[] and leaves it to the caller to
    // free.
    delete[] static_cast<char*>(data);
    // A path cannot contain a zero byte. Taken as a C string, this block would quietly become the
    // path a, so it is refused as a whole.
    char withZero[] = {'a', '\0', 'b'};
    EXPECT_FALSE(restored.SetupFromPersistentRepresentation(withZero, sizeof(withZero)));
    // A null block is refused even though a size of 4 is claimed for it.
    EXPECT_FALSE(restored.SetupFromPersistentRepresentation(nullptr, 4));
}

TEST_F(WinFiles, RevealOpensOnlyAnExistingFolder)
{
    Write("f", "");
    BRFile f = Named("f");
    EXPECT_TRUE(manager->RevealFile(f));
    BRFile fake;
    // Neither the file nor its folder exists, so nothing may be handed to the shell.
    manager->CreateFileFromPath("\\nowhere\\calc.exe", fake, 0);
    EXPECT_FALSE(manager->RevealFile(fake));
    std::vector<EmuShellExecute> const opened = emuTakeShellExecutes();
    // Only the first call got through, and what it opened is the folder that holds f, not f
    // itself.
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].operation, "explore");
    EXPECT_EQ(opened[0].file, Path());
}

TEST_F(WinFiles, UnsavedChangesQuestionsCancelWhenNoBoxCanBeShown)
{
    // A message box needs a window, so this failure means that the user is never asked. The answer
    // must then be to cancel, since either other answer could save or lose work without consent.
    emuSetFailure("CreateWindowExA", ERROR_NOT_ENOUGH_MEMORY);
    EXPECT_EQ(manager->AskReviewChanges(), kBRCancelSaveChanges);
    EXPECT_EQ(manager->AskSaveChanges("scene"), kBRCancelSaveChanges);
}

} // namespace
