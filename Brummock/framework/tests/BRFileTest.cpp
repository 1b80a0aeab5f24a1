/*
 * Checks files, folders, persistent file blocks, folder scans and file filters against the real
 * file system. The file manager turns paths into file objects and does the work on disk, while a
 * file object names an item that need not exist. Each fixture test works in a folder of its own,
 * writes its input with plain streams and compares the outcome on disk as well as the returned
 * status. The last argument of the create calls chooses between only naming an item, 0, and making
 * it, 1.
 */
#include "BRRecordingImps.h"
#include "BRRecordingPlatform.h"

#include "Brummock/framework/BRFile.h"
#include "Brummock/framework/BRFileFilterItem.h"
#include "Brummock/framework/BRFileManager.h"
#include "Brummock/framework/BRUtilities.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

using namespace Brumm;
namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so this does not tell missing from empty.
std::string Read(std::string const& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A folder of its own for each test, removed afterwards.
class BRFileTest : public ::testing::Test
{
protected:
    // The folder is named after the running test, so tests do not meet each other's files.
    // Clearing it first removes what an interrupted run left behind.
    void SetUp() override
    {
        root = BrummTest::RecordingPlatform::ResourceBase() + "files_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
        fs::remove_all(root);
        fs::create_directories(root);
    }
    void TearDown() override { fs::remove_all(root); }

    // Makes the parent folders as needed and replaces earlier content. The stream is a temporary
    // that closes at the end of its statement, so the content is written when the path is
    // returned.
    std::string Write(std::string const& name, std::string const& content)
    {
        std::string const path = root + name;
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
    // Names the item without making it, so it also serves for paths where nothing exists.
    BRFile At(std::string const& path)
    {
        BRFile file;
        EXPECT_EQ(files().CreateFileFromPath(path, file, 0), kBRStatusSuccess) << path;
        return file;
    }
    static BRFileManager& files() { return *BRSingleton<BRFileManager>::GetInstance(); }

    std::string root;
};

TEST_F(BRFileTest, ATrailingSeparatorNamesNoFile)
{
    BRFile file;
    // Even with the flag to create set, the path is refused before anything is made on disk.
    EXPECT_EQ(files().CreateFileFromPath(root + "sub/", file, 1), kBRStatusPathEndsWithSeparator);
    EXPECT_FALSE(fs::exists(root + "sub"));
    EXPECT_FALSE(files().CheckPathForTerminatingSeparator(""));
    EXPECT_TRUE(files().CheckPathForTerminatingSeparator("a/"));
    EXPECT_FALSE(files().CheckPathForTerminatingSeparator("a"));
}

TEST_F(BRFileTest, CreatingNamesOrMakesTheItem)
{
    BRFile named;
    // With 0 the call succeeds although nothing exists yet, and the path is kept for later use.
    EXPECT_EQ(files().CreateFileFromPath(root + "later.txt", named, 0), kBRStatusSuccess);
    EXPECT_FALSE(named.DoYouExist());
    std::string path;
    EXPECT_TRUE(named.GetFullPath(path));
    EXPECT_EQ(path, root + "later.txt");

    BRFile made;
    EXPECT_EQ(files().CreateFileFromPath(root + "made.txt", made, 1), kBRStatusSuccess);
    EXPECT_TRUE(made.DoYouExist());
    EXPECT_FALSE(made.AreYouAFolder());
    // Missing parent folders are not made along the way, so this fails.
    EXPECT_EQ(files().CreateFileFromPath(root + "missing/x.txt", made, 1), kBRStatusCreationFailed);

    BRFile folder;
    EXPECT_EQ(files().CreateFolderFromPath(root + "folder", folder, 1), kBRStatusSuccess);
    EXPECT_TRUE(folder.AreYouAFolder());
    BRFile inside;
    EXPECT_EQ(files().CreateFileWithParent(folder, "in.kxd", inside, 1), kBRStatusSuccess);
    EXPECT_TRUE(inside.GetFullPath(path));
    EXPECT_EQ(path, root + "folder/in.kxd");
    std::string name, extension, parentPath;
    EXPECT_TRUE(inside.GetFileName(name));
    EXPECT_EQ(name, "in.kxd");
    EXPECT_TRUE(inside.GetExtension(extension));
    EXPECT_EQ(extension, "kxd");
    // The path of an item's parent, without the name and without a trailing separator.
    EXPECT_TRUE(inside.GetFilePath(parentPath));
    EXPECT_EQ(parentPath, root + "folder");
    BRFile parent;
    EXPECT_EQ(inside.GetParentFolder(parent), kBRStatusSuccess);
    EXPECT_TRUE(parent.DoYouMatch(folder));
    EXPECT_FALSE(parent.DoYouMatch(inside));
}

TEST_F(BRFileTest, ExchangeNeedsBothFilesAndSwapsTheirContents)
{
    BRFile a = At(Write("a.txt", "first"));
    BRFile b = At(Write("b.txt", "second"));
    BRFile missing = At(root + "missing.txt");
    // The counter is static and other tests may have raised it, so only the difference counts.
    int const before = BrummTest::RecordingFileManagerImp::exchanges;
    // Either file missing is enough to refuse, whichever side it is on, and the contents stay as
    // they were.
    EXPECT_EQ(files().ExchangeFiles(a, missing), kBRStatusDoesNotExist);
    EXPECT_EQ(files().ExchangeFiles(missing, b), kBRStatusDoesNotExist);
    EXPECT_EQ(BrummTest::RecordingFileManagerImp::exchanges, before) << "the platform was asked";
    EXPECT_EQ(Read(root + "a.txt"), "first");

    EXPECT_EQ(files().ExchangeFiles(a, b), kBRStatusSuccess);
    EXPECT_EQ(Read(root + "a.txt"), "second");
    EXPECT_EQ(Read(root + "b.txt"), "first");
    EXPECT_EQ(fs::directory_iterator(root) == fs::directory_iterator(), false);
    // Two entries are left, so the exchange leaves no temporary file behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(root), fs::directory_iterator()), 2);
}

TEST_F(BRFileTest, CopyDeleteAndTheirMissingItems)
{
    BRFile file = At(Write("doc.txt", "text"));
    BRFile folder;
    ASSERT_EQ(files().CreateFolderFromPath(root + "out", folder, 1), kBRStatusSuccess);
    BRFile missing = At(root + "gone.txt");
    EXPECT_EQ(files().CopyFileToFolder(missing, folder, "", 0), kBRStatusDoesNotExist);
    // The empty name keeps the file's own name, and the last argument says whether an existing
    // file may be replaced.
    EXPECT_EQ(files().CopyFileToFolder(file, folder, "", 0), kBRStatusSuccess);
    EXPECT_EQ(Read(root + "out/doc.txt"), "text");
    Write("doc.txt", "new");
    // The copy already exists and may not be replaced, so the call fails and the old content has
    // to survive.
    EXPECT_EQ(files().CopyFileToFolder(file, folder, "", 0), kBRStatusSystemCallFailed);
    EXPECT_EQ(Read(root + "out/doc.txt"), "text");
    EXPECT_EQ(files().CopyFileToFolder(file, folder, "", 1), kBRStatusSuccess);
    EXPECT_EQ(Read(root + "out/doc.txt"), "new");

    EXPECT_EQ(files().DeleteAFile(missing), kBRStatusDoesNotExist);
    EXPECT_EQ(files().DeleteAFile(file), kBRStatusSuccess);
    EXPECT_FALSE(file.DoYouExist());
    // The folder still holds the copied file and is deleted along with it.
    EXPECT_EQ(files().DeleteAFolder(folder), kBRStatusSuccess);
    EXPECT_FALSE(fs::exists(root + "out"));
}

TEST_F(BRFileTest, TemporaryFilesAreMadeExclusivelyUnderUnguessableNames)
{
    std::set<std::string> names;
    // Several rounds, so that the set below can show the generated names differ.
    for (int i = 0; i < 3; ++i)
    {
        BRFile temp;
        ASSERT_TRUE(files().CreateTempFile("", "", temp));
        EXPECT_TRUE(temp.DoYouExist());
        std::string name, path;
        temp.GetFileName(name);
        temp.GetFullPath(path);
        EXPECT_EQ(name.rfind("tempFile-", 0), 0u) << name;
        // The prefix "tempFile-" has 9 characters and 32 more follow it.
        EXPECT_EQ(name.size(), 9u + 32u) << name;
        names.insert(name);
        struct stat info;
        ASSERT_EQ(::stat(path.c_str(), &info), 0);
        // Only the owner may read and write the file, whatever the other users' rights in the
        // folder.
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        // The file was made without naming a folder, so it is removed here and not left to
        // TearDown.
        fs::remove(path);
    }
    EXPECT_EQ(names.size(), 3u);

    BRFile named;
    ASSERT_TRUE(files().CreateTempFile("save", "kxd", named));
    std::string name;
    named.GetFileName(name);
    EXPECT_EQ(name, "save.kxd");
    // A second program, or a planted link, already holds the name: it is not taken over.
    BRFile again;
    EXPECT_FALSE(files().CreateTempFile("save", "kxd", again));
    std::string path;
    named.GetFullPath(path);
    fs::remove(path);
    // The link points to a file that does not exist. Creation that followed it would make the
    // target, so the next checks want both a refusal and no target.
    fs::create_symlink(root + "target", path);
    EXPECT_FALSE(files().CreateTempFile("save", "kxd", again));
    EXPECT_FALSE(fs::exists(root + "target"));
    fs::remove(path);
}

TEST_F(BRFileTest, AssignedFilesNeverShareAStream)
{
    BRFile first = At(Write("one.txt", "1"));
    ASSERT_NE(first.OpenForC("r"), nullptr);
    // A file object holds one stream at a time. The second call returns null, and the first stream
    // stays open.
    EXPECT_EQ(first.OpenForC("r"), nullptr) << "a second open keeps the first stream";
    {
        BRFile second;
        // Assignment copies which file is meant but not the open stream, so second can open one
        // while first still has its own.
        second = first;
        EXPECT_TRUE(second.DoYouMatch(first));
        // Its own stream, closed by its own destructor.
        ASSERT_NE(second.OpenForC("r"), nullptr);
        // The copy constructor keeps to the same rule as the assignment.
        BRFile third(second);
        ASSERT_NE(third.OpenForC("r"), nullptr);
    }
    // Still null, so the end of second and third did not close the stream that first holds.
    std::FILE* still = first.OpenForC("r");
    EXPECT_EQ(still, nullptr);
    first.CloseForC();
    // Closing twice is allowed, and the file can be opened again afterwards.
    first.CloseForC();
    EXPECT_NE(first.OpenForC("r"), nullptr);
}

TEST_F(BRFileTest, PersistentBlocksRoundTripAndHostileBlocksAreRefused)
{
    BRFile file = At(Write("keep.txt", "x"));
    void* data = nullptr;
    unsigned long size = 0;
    // The block is allocated with new[] and handed to the caller, who has to delete it as an array
    // of bytes. It is copied into a vector first, so the cases below can alter it freely.
    ASSERT_TRUE(file.GetPersistentRepresentation(data, size));
    std::vector<unsigned char> block(static_cast<unsigned char*>(data),
                                     static_cast<unsigned char*>(data) + size);
    delete[] static_cast<unsigned char*>(data);

    BRFile restored;
    EXPECT_TRUE(
        restored.SetupFromPersistentRepresentation(block.data(), static_cast<unsigned long>(block.size())));
    EXPECT_TRUE(restored.DoYouMatch(file));

    // Reads the same block as a file object does, but has to be resolved through CreateFileFrom to
    // give one.
    BRPersistentFile reference;
    EXPECT_TRUE(
        reference.SetupFromPersistentRepresentation(block.data(), static_cast<unsigned long>(block.size())));
    EXPECT_TRUE(reference.DoYouExist());
    BRFile resolved;
    EXPECT_TRUE(reference.CreateFileFrom(resolved));
    EXPECT_TRUE(resolved.DoYouMatch(file));
    BRPersistentFile copy(reference);
    EXPECT_TRUE(copy.DoYouMatch(reference));

    // True only if both classes refuse the block and the file object still names what it did
    // before, so a refusal may not leave half of a new path behind. The claimed size is passed
    // separately from the bytes so that the two can disagree.
    auto refused = [&](std::vector<unsigned char> bytes, unsigned long claimed)
    {
        BRFile target = At(root + "unchanged");
        BRPersistentFile persistent;
        bool const a =
            target.SetupFromPersistentRepresentation(bytes.empty() ? nullptr : bytes.data(), claimed);
        bool const b =
            persistent.SetupFromPersistentRepresentation(bytes.empty() ? nullptr : bytes.data(), claimed);
        std::string path;
        target.GetFullPath(path);
        return !a && !b && path == root + "unchanged";
    };
    // The length has to fit exactly: one byte too few and one too many are both refused.
    std::vector<unsigned char> shortened(block.begin(), block.end() - 1);
    std::vector<unsigned char> longer = block;
    longer.push_back('x');
    std::vector<unsigned char> zero = block;
    // The header takes 8 bytes, four characters and a count, so offset 10 lies inside the path. A
    // zero byte there would cut the path short.
    zero[10] = 0;
    std::vector<unsigned char> wrongMagic = block;
    wrongMagic[0] = 'X';
    std::vector<unsigned char> hugeCount = block;
    // Byte 7 is the last one of the count, which then no longer agrees with the length of the
    // block.
    hugeCount[7] = 0xFF;
    EXPECT_TRUE(refused({}, 0));
    EXPECT_TRUE(refused(block, 0));
    EXPECT_TRUE(refused(shortened, static_cast<unsigned long>(shortened.size())));
    EXPECT_TRUE(refused(longer, static_cast<unsigned long>(longer.size())));
    EXPECT_TRUE(refused(zero, static_cast<unsigned long>(zero.size())));
    EXPECT_TRUE(refused(wrongMagic, static_cast<unsigned long>(wrongMagic.size())));
    EXPECT_TRUE(refused(hugeCount, static_cast<unsigned long>(hugeCount.size())));
    // A valid header with a count of zero, so there is no path at all.
    EXPECT_TRUE(refused({'B', 'R', 'F', 'P', 0, 0, 0, 0}, 8));
    // The claimed size exceeds both the limit and the real block, so it must be refused before the
    // bytes are read that far.
    EXPECT_TRUE(refused(block, kBRMaxPersistentBlockSize + 1));
}

TEST_F(BRFileTest, FolderScansGoDepthFirstAndSurviveLinkCycles)
{
    Write("a/x.txt", "");
    Write("a/b/y.txt", "");
    Write(".hidden", "");
    Write("z.txt", "");
    // Points back to a folder above itself. A scan that followed it would go round and round.
    fs::create_directory_symlink(root + "a", root + "a/b/loop");
    BRFile folder;
    ASSERT_EQ(files().CreateFolderFromPath(root, folder, 0), kBRStatusSuccess);
    BRFolderScanner scanner;
    std::vector<std::string> seen;
    auto record = [&](BRFile* item) -> unsigned char
    {
        std::string path;
        item->GetFullPath(path);
        // The root ends in a separator, so cutting off its length leaves a path relative to it.
        seen.push_back(path.substr(root.size()));
        // A result other than 0 asks the scan to go on.
        return 1;
    };
    EXPECT_EQ(scanner.ScanFolder(kBRScanSubfolders, folder, record), kBRStatusSuccess);
    // The contents of a folder come before the folder itself, in order of name. The link is
    // reported as an item but not entered, and the hidden file is left out because the flag for
    // invisible items is not set.
    std::vector<std::string> const deep{"a/b/loop", "a/b/y.txt", "a/b", "a/x.txt", "a", "z.txt"};
    EXPECT_EQ(seen, deep);

    seen.clear();
    // Without the subfolder flag only the top level is seen, and of its items only the folder
    // remains.
    EXPECT_EQ(scanner.ScanFolder(kBRScanFoldersOnly | kBRScanInvisibleItems, folder, record),
              kBRStatusSuccess);
    EXPECT_EQ(seen, std::vector<std::string>{"a"});
    seen.clear();
    EXPECT_EQ(scanner.ScanFolder(kBRScanInvisibleItems, folder, record), kBRStatusSuccess);
    EXPECT_EQ(seen, (std::vector<std::string>{".hidden", "a", "z.txt"}));

    // A stop deep inside ends every scan around it.
    seen.clear();
    EXPECT_EQ(scanner.ScanFolder(kBRScanSubfolders, folder,
                                 [&](BRFile* item) -> unsigned char
                                 {
                                     record(item);
                                     // Turns 0 at the second item, while the scan is inside a/b.
                                     // The folders around it must not be reported after that, and
                                     // a stop asked for by the callback still counts as success.
                                     return seen.size() < 2;
                                 }),
              kBRStatusSuccess);
    EXPECT_EQ(seen.size(), 2u);

    BRFile notAFolder = At(root + "z.txt");
    // A path that is not a folder gives the same status as one where nothing exists.
    EXPECT_EQ(scanner.ScanFolder(0, notAFolder, record), kBRStatusDoesNotExist);
    BRFile missing = At(root + "nowhere");
    EXPECT_EQ(scanner.ScanFolder(0, missing, record), kBRStatusDoesNotExist);
}

TEST_F(BRFileTest, CheckFileExistsTellsFilesFromFolders)
{
    Write("plain.txt", "x");
    EXPECT_TRUE(BRCheckFileExists(root + "plain.txt"));
    // A folder is not counted as a file, although the path exists.
    EXPECT_FALSE(BRCheckFileExists(root));
    EXPECT_FALSE(BRCheckFileExists(root + "nothing"));
}

TEST_F(BRFileTest, SpecialFoldersAndDialogsWithoutADisplay)
{
    BRFile folder;
    EXPECT_EQ(
        files().GetSpecialFolder(BRFileManager::kTemporaryItemsFolder, BRFileManager::kUserDomain, 0, folder),
        kBRStatusSuccess);
    EXPECT_TRUE(folder.AreYouAFolder());
    // Numbers outside the known folders, and below also outside the known domains, come back as a
    // failed call.
    EXPECT_EQ(
        files().GetSpecialFolder(BRFileManager::SpecialFolder(7), BRFileManager::kUserDomain, 0, folder),
        kBRStatusSystemCallFailed);
    EXPECT_EQ(files().GetSpecialFolder(BRFileManager::kTemporaryItemsFolder, BRFileManager::UserDomain(0), 0,
                                       folder),
              kBRStatusSystemCallFailed);
    EXPECT_EQ(files().GetApplicationFolder(folder), kBRStatusSuccess);
    EXPECT_TRUE(folder.AreYouAFolder());
    std::vector<BRFileFilterItem> filters;
    unsigned char cancelled = 0;
    BRFile chosen;
    // With no display to show it on, the dialog ends as if the user had cancelled: the result is
    // false and the flag is set.
    EXPECT_FALSE(files().GetFileForOpening("Open", filters, chosen, cancelled));
    EXPECT_EQ(cancelled, 1);
    EXPECT_EQ(files().AskSaveChanges("doc"), kBRCancelSaveChanges);
}

TEST(BRFileFilterItemTest, ExtensionsAndTheGenericItem)
{
    BRFileFilterItem item;
    item.AddExtension("tif");
    std::string out = "x";
    // Indexes start at 0, so 1 is past the only extension. The string passed in is cleared even
    // though the call fails.
    EXPECT_FALSE(item.GetExtension(1, out));
    EXPECT_EQ(out, "");
    EXPECT_TRUE(item.IsThisYou("tif"));
    // The comparison takes upper and lower case as different.
    EXPECT_FALSE(item.IsThisYou("TIF"));
    item.MakeGeneric(4);
    // An item made generic stays so when an extension is added afterwards.
    item.AddExtension("tif");
    EXPECT_TRUE(item.AreYouGeneric());
    BRFileFilterItem other("All Files", {"tif", "*"}, 1);
    // An asterisk listed after another extension does not make an item generic.
    EXPECT_FALSE(other.AreYouGeneric());
}

} // namespace
