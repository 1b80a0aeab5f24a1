/*
 * Drives vxSafeFileWriter against real files in a temporary directory made afresh for each test.
 * Open hands out a stdio stream, Commit puts what was written at the requested path, and Discard
 * or the writer's destruction drops it. The tests then look at the path itself, and where
 * leftovers matter they also count the directory's entries to catch a temporary file left behind.
 */
#include "vxlib/core/vxSafeFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
class vxSafeFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp replaces the XXXXXX in place, so it needs a writable buffer, and dir takes the
        // name only after the call has succeeded.
        std::string pattern = (fs::temp_directory_path() / "vxSafeFileTest.XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }

    static std::string Read(fs::path const& path)
    {
        std::ifstream in(path, std::ios::binary);
        // A file that cannot be opened reads as an empty string, so Read alone does not tell a
        // missing file from an empty one.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // False means that either Open or Commit failed. The stream is not closed here because it
    // belongs to the writer.
    static bool Write(vxSafeFileWriter& writer, fs::path const& path, std::string const& text)
    {
        std::FILE* file = writer.Open(path.c_str());
        if (!file)
            return false;
        std::fputs(text.c_str(), file);
        return writer.Commit();
    }
    // Counts direct children only, which is enough to notice a temporary file beside the target.
    std::size_t Entries() const { return std::size_t(std::distance(fs::directory_iterator(dir), {})); }

    fs::path dir;
};

TEST_F(vxSafeFileTest, AFileIsReplacedWholeAndKeepsItsMode)
{
    fs::path const path = dir / "a.txt";
    // The unnamed stream closes at the end of the statement, so the old text is on disk before the
    // writer starts.
    std::ofstream(path) << "old";
    // 0640 differs from the usual default of 0644, so a replacement created with default
    // permissions would show.
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    vxSafeFileWriter writer;
    ASSERT_TRUE(Write(writer, path, "new"));
    EXPECT_FALSE(writer.InPlace());
    EXPECT_EQ(Read(path), "new");
    struct stat info
    {
    };
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);

    // Dropped unfinished: the old file stays and nothing is left beside it.
    {
        // Leaving this block destroys the writer without a Commit.
        vxSafeFileWriter dropped;
        std::FILE* file = dropped.Open(path.c_str());
        ASSERT_NE(file, nullptr);
        std::fputs("half", file);
    }
    EXPECT_EQ(Read(path), "new");
    EXPECT_EQ(Entries(), 1u);
}

// One writer, several files in turn, each larger than the stream's buffer and written in uneven pieces,
// with a dropped write between them: every committed file holds exactly its bytes.
TEST_F(vxSafeFileTest, FilesLargerThanTheStreamBufferArriveWhole)
{
    vxSafeFileWriter writer;
    for (std::size_t const size :
         {std::size_t(1), std::size_t(65535), std::size_t(65536), std::size_t(300001)})
    {
        SCOPED_TRACE(size);
        std::string text(size, '\0');
        // The pattern repeats every 251 bytes, which does not divide a power-of-two block, so a
        // lost or doubled block shifts the text. Adding size makes each file start with a
        // different byte.
        for (std::size_t i = 0; i < size; ++i)
            text[i] = char((i * 131 + size) % 251);
        fs::path const path = dir / std::to_string(size);
        // The same writer abandons a file before each committed one, so any state or buffered
        // bytes it carried over would spoil the next file.
        ASSERT_NE(writer.Open((dir / "dropped").c_str()), nullptr);
        writer.Discard();
        std::FILE* file = writer.Open(path.c_str());
        ASSERT_NE(file, nullptr);
        // Pieces grow as 1, 10, 37, 118 and so on, starting at offsets 0, 1, 11, 48; min trims the
        // last one to what remains.
        for (std::size_t at = 0, piece = 1; at < size; at += piece, piece = piece * 3 + 7)
            ASSERT_EQ(std::fwrite(text.data() + at, 1, std::min(piece, size - at), file),
                      std::min(piece, size - at));
        ASSERT_TRUE(writer.Commit()) << writer.ErrorText();
        EXPECT_EQ(Read(path), text);
    }
    EXPECT_FALSE(fs::exists(dir / "dropped"));
}

TEST_F(vxSafeFileTest, LinksAreFollowedEvenWhenTheyDangle)
{
    fs::create_directories(dir / "real");
    fs::path const target = dir / "real" / "t.txt";
    std::ofstream(target) << "old";
    // Link text is relative to the folder holding the link, and chain reaches the file through two
    // links.
    fs::create_symlink("real/t.txt", dir / "link");
    fs::create_symlink("link", dir / "chain");
    vxSafeFileWriter writer;
    ASSERT_TRUE(Write(writer, dir / "chain", "through"));
    // Target names the file at the end of the chain, and the links themselves must survive the
    // replacement.
    EXPECT_EQ(writer.Target(), (dir / "real" / "t.txt").string());
    EXPECT_TRUE(fs::is_symlink(dir / "chain"));
    EXPECT_TRUE(fs::is_symlink(dir / "link"));
    EXPECT_EQ(Read(target), "through");

    // The folder exists but the file does not, so the write has to create it where the link
    // points.
    fs::create_symlink("real/new.txt", dir / "dangling");
    ASSERT_TRUE(Write(writer, dir / "dangling", "made"));
    EXPECT_TRUE(fs::is_symlink(dir / "dangling"));
    EXPECT_EQ(Read(dir / "real" / "new.txt"), "made");

    // A link to itself has no end to reach; the writer must give up with an error text.
    fs::create_symlink("loop", dir / "loop");
    EXPECT_FALSE(Write(writer, dir / "loop", "x"));
    EXPECT_STRNE(writer.ErrorText(), "");
}

TEST_F(vxSafeFileTest, AFolderIsRefused)
{
    // The nested folder shows that a refused Open leaves the contents alone.
    fs::create_directories(dir / "folder" / "inside");
    vxSafeFileWriter writer;
    EXPECT_EQ(writer.Open((dir / "folder").c_str()), nullptr);
    EXPECT_STREQ(writer.ErrorText(), "it is a folder, not a file");
    EXPECT_TRUE(fs::is_directory(dir / "folder" / "inside"));
    EXPECT_EQ(writer.Open(""), nullptr);
    EXPECT_STREQ(writer.ErrorText(), "no file name was given");
}

// Killed half way through a write, the program takes its temporary file with it.
TEST_F(vxSafeFileTest, ATerminationSignalLeavesNoTemporaryFile)
{
    fs::path const path = dir / "kept.txt";
    std::ofstream(path) << "old";
    for (int signal : {SIGTERM, SIGINT})
    {
        pid_t const child = ::fork();
        ASSERT_GE(child, 0);
        // The child leaves through _exit or the signal, so it never returns into the test
        // framework or removes the shared directory.
        if (child == 0)
        {
            vxSafeFileWriter writer;
            std::FILE* file = writer.Open(path.c_str());
            if (!file)
                ::_exit(3);
            std::fputs("half written", file);
            // Flushing pushes the text out of the stream's buffer, so the signal arrives with data
            // already written.
            std::fflush(file);
            ::raise(signal);
            ::_exit(4);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // The child must die of the signal itself. A handler that tidied up and then exited
        // normally would fail here, as would the child's own exit codes 3 and 4.
        ASSERT_TRUE(WIFSIGNALED(status)) << status;
        EXPECT_EQ(WTERMSIG(status), signal);
        EXPECT_EQ(Read(path), "old");
        // Only kept.txt may remain, after the second signal as after the first.
        EXPECT_EQ(Entries(), 1u) << "signal " << signal;
    }
}
} // namespace
