/*
 * Checks what WriteBMP puts on disk and what it does to whatever already stands at the target
 * path. The tests set up an image with Init, write it into a scratch directory of their own and
 * read the result back. A return of 1 means written and 0 means refused, with the reason taken
 * from the captured message. Entry counts of the directory show that no temporary file survives,
 * whether the write worked or not. The last test also swaps the global vxSafeFileStat hook, which
 * has to be put back because it outlives the test.
 */
#include "vxlib/scene/vxImage.h"

#include "vxImageTestFiles.h"
#include "vxlib/core/vxSafeFile.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Packs each value into the given number of bytes, lowest byte first, whatever the host's byte
// order. {2835, 4} becomes 13 0B 00 00 in hex and {24, 2} becomes 18 00.
Bytes LittleEndian(std::initializer_list<std::pair<uint32_t, int>> fields)
{
    Bytes b;
    for (auto [value, size] : fields)
        for (int i = 0; i < size; ++i)
            b.push_back(uint8_t(value >> (8 * i)));
    return b;
}
} // namespace

TEST(vxBMPFileTest, ThreeByOneHasTheExactLayout)
{
    ScratchDir dir;
    vxBImage image;
    ASSERT_EQ(image.Init(0, 0, 3, 1), 1);
    *image.BPixelRaw(0, 0) = vxBCol(1, 2, 3);
    *image.BPixelRaw(1, 0) = vxBCol(4, 5, 6);
    *image.BPixelRaw(2, 0) = vxBCol(7, 8, 9);
    std::string const path = dir.Path("a.bmp");
    ASSERT_EQ(image.WriteBMP(path.c_str()), 1);

    Bytes expected = {'B', 'M'};
    // With the two letters in front these fields make 54 bytes, the pixel offset given in the
    // fourth field. The first field is the size of the whole file: 54 + 3 * 3 pixel bytes + 3
    // bytes of padding = 66.
    Bytes const fields = LittleEndian({{66, 4},
                                       {0, 2},
                                       {0, 2},
                                       {54, 4},
                                       {40, 4},
                                       {3, 4},
                                       {1, 4},
                                       {1, 2},
                                       {24, 2},
                                       {0, 4},
                                       {0, 4},
                                       {2835, 4},
                                       {2835, 4},
                                       {0, 4},
                                       {0, 4}});
    expected.insert(expected.end(), fields.begin(), fields.end());
    // Components are stored in reverse, so vxBCol(1, 2, 3) appears as 3, 2, 1. The closing zeros
    // pad the 9-byte row to 12.
    for (uint8_t v : {3, 2, 1, 6, 5, 4, 9, 8, 7, 0, 0, 0})
        expected.push_back(v);
    EXPECT_EQ(ReadBytes(path), expected);
    EXPECT_EQ(dir.EntryCount(), 1u) << "nothing left beside the file";
}

TEST(vxBMPFileTest, RowsArePaddedToFourBytesBottomRowFirst)
{
    ScratchDir dir;
    struct Case
    {
        int width, height;
        std::size_t rowBytes;
    };
    // At three bytes per pixel, width 4 needs 12 bytes and no padding, width 1 pads 3 to 4 and
    // width 5 pads 15 to 16.
    for (Case c : {Case{4, 1, 12}, Case{1, 2, 4}, Case{5, 3, 16}})
    {
        vxBImage image;
        ASSERT_EQ(image.Init(0, 0, c.width, c.height), 1);
        // The third component comes first in the file, so the mark 10 + y becomes the first byte
        // of its row and tells the rows apart.
        for (int y = 0; y < c.height; ++y)
            *image.BPixelRaw(0, y) = vxBCol(0, 0, 10 + y);
        std::string const path = dir.Path("p.bmp");
        ASSERT_EQ(image.WriteBMP(path.c_str()), 1);
        Bytes const file = ReadBytes(path);
        ASSERT_EQ(file.size(), 54 + c.rowBytes * c.height) << c.width << "x" << c.height;
        // Two bytes of the size field are enough here, as the largest case is 54 + 3 * 16 = 102
        // bytes.
        EXPECT_EQ(file[2] | file[3] << 8, int(file.size()));
        for (int y = 0; y < c.height; ++y)
            EXPECT_EQ(file[54 + y * c.rowBytes], 10 + y);
    }
}

TEST(vxBMPFileTest, FailedWritesAreReportedAndKeepTheOldFile)
{
    MessageCapture messages;
    ScratchDir dir;
    vxBImage image;
    // Init has not run yet, so there is nothing to write.
    EXPECT_EQ(image.WriteBMP(dir.Path("x.bmp").c_str()), 0);
    EXPECT_EQ(messages.Last(), "WriteBMP: image is null!");

    ASSERT_EQ(image.Init(0, 0, 2, 2), 1);
    EXPECT_EQ(image.WriteBMP(dir.Path("no/such/folder.bmp").c_str()), 0);
    // With a start position of 0, rfind can match only at the very beginning, so a result of 0
    // means the message starts with this text and may go on after it.
    EXPECT_EQ(messages.Last().rfind(
                  "WriteBMP: Unable to open file!\n\nPossible causes: folder doesn't exist or disk "
                  "full.\n",
                  0),
              0u)
        << messages.Last();

    // The target is a non-empty directory: refused before anything is written.
    std::string const target = dir.Path("taken.bmp");
    std::filesystem::create_directories(target + "/inside");
    EXPECT_EQ(image.WriteBMP(target.c_str()), 0);
    EXPECT_EQ(messages.Last().rfind("WriteBMP: Unable to open file!", 0), 0u) << messages.Last();
    EXPECT_NE(messages.Last().find("it is a folder, not a file"), std::string::npos) << messages.Last();
    EXPECT_TRUE(std::filesystem::is_directory(target + "/inside"));
    // The one entry is the directory itself, so the two refused writes before it left nothing
    // either.
    EXPECT_EQ(dir.EntryCount(), 1u) << "the partial file was removed";

    std::string const old = dir.Path("old.bmp");
    // The three old bytes must give way to a full image of two rows, each 6 bytes padded to 8.
    WriteBytes(old, {1, 2, 3});
    ASSERT_EQ(image.WriteBMP(old.c_str()), 1);
    EXPECT_EQ(ReadBytes(old).size(), 54u + 2 * 8);
}

namespace
{
std::string g_fakeDevice;

// Presents one watched regular file as a character device.
int StatWithFakeDevice(char const* path, struct stat* info)
{
    int const result = ::stat(path, info);
    // Comparing with a std::string compares the text, not the pointers. Only the file type is
    // swapped and the permission bits stay, so octal 100644 is reported as 020644.
    if (result == 0 && path == g_fakeDevice)
        info->st_mode = S_IFCHR | (info->st_mode & 07777);
    return result;
}

// Gives 0 when the path can't be examined. A file written in place keeps its inode, while one
// replaced by a new file gets another.
ino_t Inode(std::string const& path)
{
    struct stat info
    {
    };
    return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}
} // namespace

// What stands at the path decides how it is written: a link's target is replaced and the link kept, a
// pipe or a device is written in place, a file the user may not write is refused as opening it would
// be, and the mode of a replaced file stays.
TEST(vxBMPFileTest, WritingOverWhatIsThereRespectsWhatItIs)
{
    MessageCapture messages;
    ScratchDir dir;
    vxBImage image;
    ASSERT_EQ(image.Init(0, 0, 2, 2), 1);
    std::size_t const bmpBytes = 54u + 2 * 8;

    std::string const real = dir.Path("real.bmp");
    WriteBytes(real, {1, 2, 3});
    // The link text is relative, so it resolves within the scratch directory.
    std::filesystem::create_symlink("real.bmp", dir.Path("link.bmp"));
    ASSERT_EQ(image.WriteBMP(dir.Path("link.bmp").c_str()), 1);
    EXPECT_TRUE(std::filesystem::is_symlink(dir.Path("link.bmp")));
    EXPECT_EQ(ReadBytes(real).size(), bmpBytes);

    std::string const fifo = dir.Path("pipe.bmp");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(image.WriteBMP(fifo.c_str()), 0);
    EXPECT_NE(messages.Last().find("no program is reading from the pipe"), std::string::npos)
        << messages.Last();
    // O_NONBLOCK lets this open return at once although no writer exists yet. From here on the
    // pipe has a reader, so the same write that was just refused can succeed.
    int const reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    ASSERT_EQ(image.WriteBMP(fifo.c_str()), 1);
    unsigned char received[256];
    // The 70 bytes waited in the pipe's buffer, so one read fetches them all.
    EXPECT_EQ(::read(reader, received, sizeof received), ssize_t(bmpBytes));
    ::close(reader);
    struct stat info
    {
    };
    ASSERT_EQ(::lstat(fifo.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));

    std::string const locked = dir.Path("locked.bmp");
    WriteBytes(locked, {1, 2, 3});
    ASSERT_EQ(::chmod(locked.c_str(), 0444), 0);
    // Permission bits don't hold back root, so the expected outcome depends on who runs the test.
    if (::geteuid() != 0)
    {
        EXPECT_EQ(image.WriteBMP(locked.c_str()), 0);
        EXPECT_NE(messages.Last().find("Permission denied"), std::string::npos) << messages.Last();
        EXPECT_EQ(ReadBytes(locked), (Bytes{1, 2, 3}));
    }
    else
    {
        // Opening it would succeed for this user, so writing does; the mode stays.
        EXPECT_EQ(image.WriteBMP(locked.c_str()), 1);
        EXPECT_EQ(ReadBytes(locked).size(), bmpBytes);
    }
    ASSERT_EQ(::stat(locked.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0444u);

    g_fakeDevice = dir.Path("device");
    WriteBytes(g_fakeDevice, {});
    ino_t const before = Inode(g_fakeDevice);
    vxSafeFileStat = StatWithFakeDevice;
    // The result is kept and the hook restored before anything is checked, so later tests get the
    // real stat again.
    long const written = image.WriteBMP(g_fakeDevice.c_str());
    vxSafeFileStat = ::stat;
    EXPECT_EQ(written, 1);
    EXPECT_EQ(Inode(g_fakeDevice), before) << "the device was replaced instead of written";
    EXPECT_EQ(ReadBytes(g_fakeDevice).size(), bmpBytes);

    // The five are real.bmp, link.bmp, pipe.bmp, locked.bmp and device.
    EXPECT_EQ(dir.EntryCount(), 5u) << "a temporary file was left behind";
}
