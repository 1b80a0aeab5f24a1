/*
 * Checks that exporting a large heightfield splits it into several object files plus a scene file,
 * and that an export without a file name fails cleanly. Each test works in a temporary directory
 * that TearDown deletes, with a parent node recording progress.
 */
#include "src/plugins/kxstd/heightfield/HeightfieldExportLWO.h"

#include "src/plugins/kxstd/tests/kxHeightfieldTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;

class HeightfieldExportLWOTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process number keeps test processes that run at the same time out of each other's
        // files, which the counts below depend on.
        dir = fs::temp_directory_path() / ("kxexport_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        kxPlaceNode(root, parent, "Parent");
        kxPlaceNode(parent, source, "Source");
        kxPlaceNode(parent, op, "Export");
        kxLinkInput(op, "Source");
    }
    void TearDown() override { fs::remove_all(dir); }

    vxBase root;
    kxProgressParent parent;
    vxHeightfield source;
    HeightfieldExportLWO op;
    fs::path dir;
};

TEST_F(HeightfieldExportLWOTest, LargeFieldBecomesNineTilesAndAScene)
{
    kxFillGrid(source, 513, 513, [](int x, int y) { return (x * 7 + y * 3) % 50; });
    source.HfSetScaleEnabled(true);
    source.HfSetScale(30.0, 30.0, 1.0);
    ASSERT_EQ(1, op.HfOperateTS());
    std::string const path = (dir / "land.lwo").string();
    ASSERT_EQ(1, op.WriteLWO(path.c_str()));
    int objects = 0, scenes = 0;
    for (auto const& e : fs::directory_iterator(dir))
    {
        // Each comparison adds 1 or 0, so one pass counts both kinds.
        objects += e.path().extension() == ".lwo";
        scenes += e.path().extension() == ".lws";
    }
    EXPECT_EQ(9, objects);
    EXPECT_EQ(1, scenes);
    EXPECT_EQ(1.0f, parent.fractions.back());
    // Operating passes the input through untouched.
    EXPECT_EQ(kxRow(source, 100), kxRow(op, 100));
}

TEST_F(HeightfieldExportLWOTest, EmptyFileNameWritesNothing)
{
    kxFillGrid(source, 3, 3, [](int, int) { return 1.0; });
    // No file name has been set, so the export returns 0 before reporting progress or creating a
    // file.
    EXPECT_EQ(0, op.ExportHeightfield());
    EXPECT_TRUE(parent.fractions.empty());
    EXPECT_TRUE(fs::is_empty(dir));
}
} // namespace
