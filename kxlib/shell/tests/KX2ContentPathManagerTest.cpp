/*
 * Checks how a user resource that is not where its path says is looked up in the content folders.
 * Each test builds a small tree of files in its own temporary folder, lists some of its folders
 * with the manager, and sends a path through nuLoadUserResource by way of Resolve. It then
 * compares the result, the path left in the string and the printed text.
 */
#include "kxlib/shell/KX2ContentPathManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{

class KX2ContentPathManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id and the test name keep runs that go on at the same time out of each
        // other's files.
        dir = fs::temp_directory_path() / ("kxcontent_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
    }
    void TearDown() override
    {
        manager.RemoveContentPathsOfSource(KX2ContentPathManager::kAll);
        fs::remove_all(dir);
    }

    std::string Touch(std::string const& relative) const
    {
        fs::path const file = dir / relative;
        fs::create_directories(file.parent_path());
        std::ofstream(file) << "x";
        return file.string();
    }
    std::string Folder(std::string const& relative) const
    {
        fs::create_directories(dir / relative);
        return (dir / relative).string();
    }
    void AddLibrary(std::string const& relative, long subfolders = 1)
    {
        // A failed ASSERT leaves only this helper, not the calling test, which would go on without
        // the folder.
        ASSERT_TRUE(manager.AddContentPathFromString(
            KX2ContentPath::kFromPreferences, KX2ContentPath::kLibraryFolder, Folder(relative), subfolders));
    }
    void AddProject(std::string const& relative)
    {
        ASSERT_TRUE(manager.AddContentPathFromString(KX2ContentPath::kFromProject,
                                                     KX2ContentPath::kProjectFolder, Folder(relative), 0));
    }

    // The resolver's answer, the path it leaves and what it printed.
    struct Answer
    {
        bool ok;
        std::string path;
        std::string printed;
    };
    static Answer Resolve(std::string const& path)
    {
        vxString text(path.c_str());
        testing::internal::CaptureStdout();
        bool const ok = nuLoadUserResource(&text);
        std::string const printed = testing::internal::GetCapturedStdout();
        // The string's buffer may be null, and building a std::string from null is undefined.
        return {ok, text.chars ? text.chars : "", printed};
    }

    fs::path dir;
    // nuLoadUserResource is handed no manager, yet it finds folders added through this object, so
    // the path list is shared between instances. That is why TearDown must empty it, or one test's
    // folders would be searched by the next.
    KX2ContentPathManager manager;
};

TEST_F(KX2ContentPathManagerTest, AnExistingFileIsHandedBackUnchanged)
{
    std::string const file = Touch("here/rock.tif");
    Answer const answer = Resolve(file);
    EXPECT_TRUE(answer.ok);
    EXPECT_EQ(answer.path, file);
    EXPECT_NE(answer.printed.find("User resource exists in original location"), std::string::npos);
}

TEST_F(KX2ContentPathManagerTest, ProjectFoldersAreSearchedBeforeLibraryFolders)
{
    Touch("lib/textures/rock.tif");
    std::string const inProject = Touch("p/rock.tif");
    // The library is added first on purpose: if insertion order decided, its copy would win and
    // the test would fail.
    AddLibrary("lib");
    AddProject("p");
    Answer const answer = Resolve("/old/rock.tif");
    EXPECT_TRUE(answer.ok);
    EXPECT_EQ(fs::path(answer.path), fs::path(inProject));
    EXPECT_NE(answer.printed.find("User resource found by content path manager " + answer.path),
              std::string::npos);
}

TEST_F(KX2ContentPathManagerTest, TheRelativeFolderIsTriedInsideEachContentFolderFirst)
{
    std::string const direct = Touch("lib/textures/rock.tif");
    // A decoy of the same name in another subfolder. A plain walk could meet it first, so the
    // expected answer requires trying lib + textures/rock.tif before walking.
    Touch("lib/a/rock.tif");
    AddLibrary("lib");
    Answer const answer = Resolve("textures/rock.tif");
    EXPECT_TRUE(answer.ok);
    EXPECT_EQ(fs::path(answer.path).lexically_normal(), fs::path(direct));
}

TEST_F(KX2ContentPathManagerTest, DeeperSubfoldersAreWalkedOnlyWhenAsked)
{
    std::string const deep = Touch("lib/a/b/c/rock.tif");
    AddLibrary("lib", 0);
    EXPECT_FALSE(Resolve("/old/rock.tif").ok);
    // The folder is taken out before it is listed again, so that only the entry with the subfolder
    // flag set is left to search.
    manager.RemoveContentPathsOfSource(KX2ContentPath::kFromPreferences);
    AddLibrary("lib", 1);
    Answer const answer = Resolve("/old/rock.tif");
    EXPECT_TRUE(answer.ok);
    EXPECT_EQ(fs::path(answer.path), fs::path(deep));
}

TEST_F(KX2ContentPathManagerTest, AProjectPathCannotLeaveAContentFolder)
{
    Touch("outside/secret.tif");
    // Creates lib/inner/x, so the ".." chain below leads to a real file: from x it climbs to
    // inner, then lib, then the test folder, and down into outside/secret.tif. The refusal
    // therefore cannot come from a missing file.
    Touch("lib/inner/x/keep.tif");
    AddLibrary("lib/inner");
    for (char const* path : {"x/../../../outside/secret.tif", "x\\..\\..\\..\\outside\\secret.tif"})
    {
        SCOPED_TRACE(path);
        Answer const answer = Resolve(path);
        EXPECT_FALSE(answer.ok);
        // A failed search must leave the caller's path as it was.
        EXPECT_EQ(answer.path, path);
    }
    // The same name inside the content folder is still found there.
    std::string const inside = Touch("lib/inner/x/secret.tif");
    // The same climbing path now succeeds, because its bare file name turns up in a subfolder of
    // the content folder.
    Answer const answer = Resolve("x/../../../outside/secret.tif");
    EXPECT_TRUE(answer.ok);
    EXPECT_EQ(fs::path(answer.path), fs::path(inside));
}

TEST_F(KX2ContentPathManagerTest, AnEmptyNameIsNotSearched)
{
    Touch("lib/rock.tif");
    AddLibrary("lib");
    // Starts with old text to show that a failed search clears the result.
    std::string full = "stale";
    EXPECT_FALSE(manager.SearchForContent("textures/", "", full));
    EXPECT_TRUE(full.empty());
    // A path ending in a slash has no file name, so there is nothing to look for.
    Answer const answer = Resolve("/old/textures/");
    EXPECT_FALSE(answer.ok);
    EXPECT_NE(answer.printed.find("Failed to find user resource"), std::string::npos);
}

TEST_F(KX2ContentPathManagerTest, EqualPathsAreListedOnce)
{
    std::string const lib = Folder("lib");
    EXPECT_TRUE(manager.AddContentPathFromString(1, 1, lib, 1));
    // Adding a duplicate still answers true but lists nothing new; the trailing slash does not
    // make the folder a different one.
    EXPECT_TRUE(manager.AddContentPathFromString(1, 1, lib + "/", 1));
    EXPECT_EQ(manager.ContentPaths().size(), 1u);
    // The kind is part of a path's identity, so the same folder may stand once under each kind.
    EXPECT_TRUE(manager.AddContentPathFromString(1, 2, lib, 1));
    EXPECT_EQ(manager.ContentPaths().size(), 2u);
    EXPECT_TRUE(manager.HasContentPath(KX2ContentPath(1, 2, lib, 1)));
    // A source or kind of 0 is refused, and below so is a folder that does not exist.
    EXPECT_FALSE(manager.AddContentPath(0, 1, lib, 1));
    EXPECT_FALSE(manager.AddContentPath(1, 0, lib, 1));
    EXPECT_FALSE(manager.AddContentPathFromString(1, 1, (dir / "missing").string(), 1));
    manager.RemoveContentPaths(1, 1);
    EXPECT_EQ(manager.ContentPaths().size(), 1u);
    EXPECT_EQ(manager.ContentPaths()[0].kind, 2);
}

TEST_F(KX2ContentPathManagerTest, RenderThreadsResolveAtTheSameTime)
{
    std::string const target = Touch("lib/deep/er/rock.tif");
    AddLibrary("lib");
    // Capturing redirects the output of the whole process, so it is started once around all
    // threads and not through Resolve, which would start it in each.
    testing::internal::CaptureStdout();
    std::vector<std::thread> threads;
    // Sized before the threads start and written by each thread only in its own slot, so it needs
    // no lock.
    std::vector<int> good(4, 0);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(
            [&, t]
            {
                for (int i = 0; i < 25; ++i)
                {
                    // Made anew for each pass, because the resolver writes the found path into it.
                    vxString path("/old/rock.tif");
                    good[t] += nuLoadUserResource(&path) && fs::path(path.chars) == fs::path(target);
                }
            });
    for (std::thread& thread : threads)
        thread.join();
    testing::internal::GetCapturedStdout();
    for (int count : good)
        EXPECT_EQ(count, 25);
}

} // namespace
