#include "src/plugins/kxstd/heightfield/MOLAMapShader.h"

#include "src/plugins/kxstd/tests/kxTerrainTestShaders.h"

#include "vxlib/render/vxRenderState.h"
#include "vxlib/tests/vxImageTestFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
constexpr double kRadians = 3.14159265358979323846 / 180.0;
// The smallest grid the reader knows, standing in for a tile of any data set.
constexpr int kSmallWidth = 1440;
constexpr int kSmallHeight = 720;

// The direction of a place on the planet: longitude 0 along -z, 90 along +x.
vxVector Direction(double latitude, double longitude)
{
    double const a = latitude * kRadians, o = longitude * kRadians;
    return vxVector(std::sin(o) * std::cos(a), std::sin(a), -std::cos(o) * std::cos(a));
}

// A sparse raw grid of `bytes` whose samples are zero but for square blocks of side 8 centred on the
// given image pixels (row 0 south), big-endian as the mission published them.
struct Block
{
    int x, y;
    int16_t value;
};

void WriteSparseGrid(std::string const& path, uint64_t bytes, int width, int height,
                     std::vector<Block> const& blocks)
{
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        for (Block const& b : blocks)
            for (int y = b.y - 4; y < b.y + 4; ++y)
            {
                int const fileRow = height - 1 - y;
                out.seekp(std::streamoff((uint64_t(fileRow) * uint64_t(width) + uint64_t(b.x - 4)) * 2));
                for (int x = b.x - 4; x < b.x + 4; ++x)
                {
                    char const be[2] = {char(uint16_t(b.value) >> 8), char(uint16_t(b.value) & 0xFF)};
                    out.write(be, 2);
                }
            }
    }
    std::filesystem::resize_file(path, bytes);
}

// A small tile filled with one sample.
void WriteUniformTile(std::string const& path, int16_t value)
{
    Bytes file(std::size_t(kSmallWidth) * kSmallHeight * 2);
    for (std::size_t i = 0; i < file.size(); i += 2)
        PutBE16(file, i, uint16_t(value));
    WriteBytes(path, file);
}

double Luminance(float grey)
{
    return double(vxFCol(grey, grey, grey).LuminanceLinear());
}

// What a sample displaces by: it reaches the shader as a grey of sample / 65535 and leaves it as the
// grey's luminance times 65536 and the multiplier, weighted by the luminance of a white blend.
double ExpectedHeight(int16_t sample, double multiplier, float blend = 1.0f)
{
    return multiplier * Luminance(float(sample) * 1.5259022e-05f) * 65536.0 * Luminance(blend);
}

// Shades white as a blend and, the first time on a thread, evaluates the Mars shader again with the
// same state, as a network that holds the shader does.
class kxReentrantBlend : public vxSurfaceShader
{
public:
    long Displace(vxRenderState&) override { return 1; }
    long Shade(vxRenderState& state) override
    {
        if (mars && !inside)
        {
            inside = true;
            vxRenderState copy(state);
            innerResult = mars->Displace(copy);
            innerHeight = copy.position.y;
            inside = false;
        }
        state.diffuseColour = colour;
        return 1;
    }
    bool HasDisplacement() override { return false; }
    bool HasShade() override { return true; }

    MOLAMapShader* mars = nullptr;
    vxFCol colour{1.0f, 1.0f, 1.0f};
    bool inside = false;
    long innerResult = -1;
    double innerHeight = 0.0;
};

class MOLAMapShaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        kxPlaceNode(root, shader, "mars");
        kxPlaceNode(root, blend, "blend");
    }

    template <class T> void Set(char const* name, T const& value, vxBase* who = vxWhoUser)
    {
        ASSERT_EQ(shader.SetParam(name, value, who), 1) << name;
    }

    void Choose(std::string const& file) { Set("image_filename", vxString(file.c_str())); }

    long DataSet()
    {
        long set = -1;
        shader.GetParam("data_set", set, vxWhoUser);
        return set;
    }

    std::string Folder()
    {
        vxFile file;
        shader.GetParam("image_filename", file, vxWhoUser);
        return file.FileStringR().chars;
    }

    // Displaces a point at the origin whose geometry normal points at the place; the shading normal is
    // up, so the height shows as y.
    long Displace(double latitude, double longitude, double& height)
    {
        vxRenderState state(nullptr);
        state.normalInGeometry = Direction(latitude, longitude);
        state.normal = vxVector(0.0, 1.0, 0.0);
        long const result = shader.Displace(state);
        height = state.position.y;
        EXPECT_EQ(state.position.x, 0.0);
        EXPECT_EQ(state.position.z, 0.0);
        return result;
    }

    double HeightAt(double latitude, double longitude)
    {
        double h = 0.0;
        EXPECT_EQ(Displace(latitude, longitude, h), 1) << latitude << ", " << longitude;
        return h;
    }

    // A point in tile c + 4 d of data set 3, at its centre.
    double HeightInTile128(int index)
    {
        return HeightAt(-66.0 + 44.0 * (index / 4), 45.0 + 90.0 * (index % 4));
    }

    ScratchDir dir;
    vxBase root;
    MOLAMapShader shader;
    kxReentrantBlend blend;
};

TEST_F(MOLAMapShaderTest, LayoutsPlaceTilesAndLeaveTheEdgesUncovered)
{
    struct Case
    {
        MOLAMapShader::Layout layout;
        double latitude, longitude;
        long covered;
        int index;
        char const* name;
    };
    Case const cases[] = {
        {&MOLAMapShader::WhichTile016, 90.0, 359.9, 1, 0, "megt90n000eb.img"},
        {&MOLAMapShader::WhichTile032, -90.0, 0.0, 1, 0, "megt90n000fb.img"},
        {&MOLAMapShader::WhichTile064, -45.0, 10.0, 1, 0, "megt00n000gb.img"},
        {&MOLAMapShader::WhichTile064, -45.0, 190.0, 1, 1, "megt00n180gb.img"},
        {&MOLAMapShader::WhichTile064, 45.0, 179.9, 1, 2, "megt90n000gb.img"},
        {&MOLAMapShader::WhichTile064, 0.0, 180.0, 1, 3, "megt90n180gb.img"},
        {&MOLAMapShader::WhichTile064, 90.0, 10.0, 0, 0, nullptr},
        {&MOLAMapShader::WhichTile128, -88.0, 0.0, 1, 0, "megt44s000hb.img"},
        {&MOLAMapShader::WhichTile128, -20.0, 100.0, 1, 5, "megt00n090hb.img"},
        {&MOLAMapShader::WhichTile128, 50.0, 300.0, 1, 15, "megt88n270hb.img"},
        {&MOLAMapShader::WhichTile128, 88.0, 10.0, 0, 0, nullptr},
        {&MOLAMapShader::WhichTile128, -88.5, 10.0, 0, 0, nullptr},
        {&MOLAMapShader::WhichTile128, std::nan(""), 10.0, 0, 0, nullptr},
    };
    for (Case const& c : cases)
    {
        int index = -1;
        char const* name = nullptr;
        double a = 0, b = 0, e = 0, f = 0;
        EXPECT_EQ(c.layout(c.latitude, c.longitude, index, name, a, b, e, f), c.covered)
            << c.latitude << ", " << c.longitude;
        if (!c.covered)
            continue;
        EXPECT_EQ(index, c.index);
        EXPECT_STREQ(name, c.name);
        EXPECT_TRUE(c.latitude >= a && c.latitude <= e && c.longitude >= b && c.longitude < f) << name;
    }
}

TEST_F(MOLAMapShaderTest, NormalsGiveLatitudeAndLongitude)
{
    struct Case
    {
        vxVector normal;
        double latitude, longitude;
    };
    Case const cases[] = {
        {vxVector(0.0, 0.0, -1.0), 0.0, 0.0},  {vxVector(1.0, 0.0, 0.0), 0.0, 90.0},
        {vxVector(0.0, 0.0, 3.0), 0.0, 180.0}, {vxVector(-1.0, 0.0, 0.0), 0.0, 270.0},
        {vxVector(0.0, 2.0, 0.0), 90.0, 0.0},  {vxVector(1.0, -1.0, 0.0), -45.0, 90.0},
        {vxVector(0.0, 0.0, 0.0), 0.0, 0.0},
    };
    for (Case const& c : cases)
    {
        double latitude = -1.0, longitude = -1.0;
        MOLAMapShader::LatitudeLongitude(c.normal, latitude, longitude);
        EXPECT_NEAR(latitude, c.latitude, 1e-9) << c.normal.x << " " << c.normal.y << " " << c.normal.z;
        EXPECT_NEAR(longitude, c.longitude, 1e-9) << c.normal.x << " " << c.normal.y << " " << c.normal.z;
    }
}

TEST_F(MOLAMapShaderTest, ChoosingATileFileSelectsItsDataSetAndKeepsItsFolder)
{
    struct Case
    {
        char const* file;
        long dataSet;
        char const* folder;
    };
    Case const cases[] = {
        {"/data/mars/megt90n000eb.img", 0, "/data/mars/"},
        {"/data/mars/megt90n000fb.lbl", 1, "/data/mars/"},
        {"/data/megt00n180gb.img", 2, "/data/"},
        // A name other than a tile's still gives its own folder, not the path cut at a fixed length.
        {"/d/x_hb.img", 3, "/d/"},
        {"megt44s000hb.img", 3, "./"},
        // Case matters: an upper-case name stays whole and switches nothing.
        {"/data/MEGT90N000EB.IMG", 2, "/data/MEGT90N000EB.IMG"},
    };
    for (Case const& c : cases)
    {
        Set("data_set", 2L);
        Choose(c.file);
        EXPECT_EQ(DataSet(), c.dataSet) << c.file;
        EXPECT_EQ(Folder(), c.folder) << c.file;
    }
}

TEST_F(MOLAMapShaderTest, TheSixteenthDegreeTileDisplacesBySampleTimesMultiplier)
{
    int const w = 5760, h = 2880;
    // Longitude 90 on the equator is pixel (1440, 1440); longitude 270 at latitude 45 is (4320, 2160).
    std::string const path = dir.Path("megt90n000eb.img");
    WriteSparseGrid(path, 33177600, w, h, {{1440, 1440, 1234}, {4320, 2160, -500}});
    ASSERT_EQ(std::filesystem::file_size(path), 33177600u);
    Set("data_set", 3L);
    Choose(path);
    ASSERT_EQ(DataSet(), 0);
    Set("height_multiplier", 2.5);
    EXPECT_NEAR(HeightAt(0.0, 90.0), ExpectedHeight(1234, 2.5), 1e-3);
    EXPECT_NEAR(HeightAt(45.0, 270.0), ExpectedHeight(-500, 2.5), 1e-3);
    // The factors stay within a few parts in ten thousand of one metre per sample.
    EXPECT_NEAR(HeightAt(0.0, 90.0) / (1234 * 2.5), 1.0, 3e-4);
    EXPECT_EQ(HeightAt(-30.0, 10.0), 0.0);
    // Latitude 90 is the top edge of the image, outside it.
    EXPECT_EQ(HeightAt(90.0, 0.0), 0.0);
    EXPECT_EQ(shader.ResidentTiles(), 1);

    Set("height_multiplier", 0.0);
    EXPECT_EQ(HeightAt(0.0, 90.0), 0.0);
}

TEST_F(MOLAMapShaderTest, AFifthTileEvictsTheFirstLoaded)
{
    for (int i = 0; i < 5; ++i)
        WriteUniformTile(dir.Path(std::string("megt") + (i < 4 ? "44s" : "00n") +
                                  (i % 4 == 0   ? "000"
                                   : i % 4 == 1 ? "090"
                                   : i % 4 == 2 ? "180"
                                                : "270") +
                                  "hb.img"),
                         int16_t(100 * (i + 1)));
    Choose(dir.Path("megt44s000hb.img"));
    ASSERT_EQ(DataSet(), 3);
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(HeightInTile128(i), ExpectedHeight(int16_t(100 * (i + 1)), 1.0), 1e-3) << i;
    EXPECT_EQ(shader.ResidentTiles(), 4);

    // New contents show only in a tile that is read again: the first one was evicted, the third not.
    WriteUniformTile(dir.Path("megt44s000hb.img"), 7);
    WriteUniformTile(dir.Path("megt44s180hb.img"), 9);
    EXPECT_NEAR(HeightInTile128(0), ExpectedHeight(7, 1.0), 1e-3);
    EXPECT_NEAR(HeightInTile128(2), ExpectedHeight(300, 1.0), 1e-3);
    EXPECT_EQ(shader.ResidentTiles(), 4);

    // Choosing the set again empties the cache.
    Set("data_set", 3L);
    EXPECT_EQ(shader.ResidentTiles(), 0);
    EXPECT_NEAR(HeightInTile128(2), ExpectedHeight(9, 1.0), 1e-3);
}

TEST_F(MOLAMapShaderTest, ThreadsSharingTheCacheReadTheirOwnTiles)
{
    for (int i = 0; i < 8; ++i)
    {
        char name[32];
        std::snprintf(name, sizeof name, "megt%s%03dhb.img", i < 4 ? "44s" : "00n", 90 * (i % 4));
        WriteUniformTile(dir.Path(name), int16_t(10 * (i + 1)));
    }
    Choose(dir.Path("megt44s000hb.img"));
    // More tiles than the cache holds, visited in a different order by each thread.
    std::vector<int> wrong(4, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(
            [&, t]
            {
                vxRenderState state(nullptr);
                for (int k = 0; k < 40; ++k)
                {
                    int const tile = (k * (t + 1) + t) % 8;
                    state.position = vxVector(0.0, 0.0, 0.0);
                    state.normal = vxVector(0.0, 1.0, 0.0);
                    state.normalInGeometry = Direction(-66.0 + 44.0 * (tile / 4), 45.0 + 90.0 * (tile % 4));
                    if (shader.Displace(state) != 1 ||
                        std::fabs(state.position.y - ExpectedHeight(int16_t(10 * (tile + 1)), 1.0)) > 1e-3)
                        ++wrong[t];
                }
            });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(wrong, std::vector<int>(4, 0));
    EXPECT_LE(shader.ResidentTiles(), 4);
}

TEST_F(MOLAMapShaderTest, AMissingTileIsReportedOnceAndFailsQuietlyAfter)
{
    MessageCapture messages;
    Choose(dir.Path("megt00n000gb.img"));
    ASSERT_EQ(DataSet(), 2);
    double h = 1.0;
    EXPECT_EQ(Displace(-45.0, 10.0, h), 0);
    EXPECT_EQ(Displace(-40.0, 20.0, h), 0);
    EXPECT_EQ(h, 0.0);
    ASSERT_EQ(messages.errors().size(), 1u);
    EXPECT_EQ(messages.Last(), "ReadMOLA: Unable to open image file" + dir.Path("megt00n000gb.img"));

    vxRenderState state(nullptr);
    state.doDiffuseColour = 1;
    state.normalInGeometry = Direction(-45.0, 10.0);
    state.diffuseColour = vxFCol(0.25f, 0.25f, 0.25f);
    EXPECT_EQ(shader.Shade(state), 0);
    EXPECT_EQ(state.diffuseColour.r, 0.25f);
    EXPECT_EQ(messages.errors().size(), 1u);

    // Without a folder no tile is ever read, and nothing is said.
    Set("image_filename", vxString(""));
    EXPECT_EQ(Displace(-45.0, 10.0, h), 0);
    EXPECT_EQ(messages.errors().size(), 1u);
}

TEST_F(MOLAMapShaderTest, ShadingPaintsTheCoveredSurfaceWhite)
{
    WriteUniformTile(dir.Path("megt90n000gb.img"), 10);
    Choose(dir.Path("megt90n000gb.img"));
    vxRenderState state(nullptr);
    state.doDiffuseColour = 1;
    state.doSpecular = 1;
    state.diffuseColour = vxFCol(0.2f, 0.4f, 0.6f);
    state.specularColour = vxFCol(0.5f, 0.5f, 0.5f);
    state.normalInGeometry = Direction(30.0, 30.0);
    EXPECT_EQ(shader.Shade(state), 1);
    EXPECT_EQ(state.diffuseColour.g, 1.0f);
    EXPECT_EQ(state.specularColour.r, 0.0f);

    // Outside every tile of the set nothing changes.
    state.diffuseColour = vxFCol(0.2f, 0.4f, 0.6f);
    state.normalInGeometry = Direction(90.0, 30.0);
    EXPECT_EQ(shader.Shade(state), 1);
    EXPECT_EQ(state.diffuseColour.g, 0.4f);
}

TEST_F(MOLAMapShaderTest, TheBlendingShaderRunsOutsideTheCacheLock)
{
    WriteUniformTile(dir.Path("megt90n000gb.img"), 40);
    Choose(dir.Path("megt90n000gb.img"));
    Set("blend_by_shader", static_cast<unsigned char>(1));
    double h = 1.0;
    // Switched on without a shader: every point of a loaded tile fails.
    EXPECT_EQ(Displace(30.0, 30.0, h), 0);

    kxLink(shader, "blending_shader", "blend");
    blend.mars = &shader;
    EXPECT_NEAR(HeightAt(30.0, 30.0), ExpectedHeight(40, 1.0), 1e-3);
    // The network evaluated the same shader again while the outer evaluation was under way.
    EXPECT_EQ(blend.innerResult, 1);
    EXPECT_NEAR(blend.innerHeight, ExpectedHeight(40, 1.0), 1e-3);

    // A white blend inverted is black: neither displacement nor colour.
    Set("invert_blendshader", static_cast<unsigned char>(1));
    EXPECT_EQ(HeightAt(30.0, 30.0), 0.0);
    blend.mars = nullptr;
    blend.colour = vxFCol(0.5f, 0.5f, 0.5f);
    EXPECT_NEAR(HeightAt(30.0, 30.0), ExpectedHeight(40, 1.0, 0.5f), 1e-3);
}

TEST_F(MOLAMapShaderTest, PlacementOptionsExcludeEachOther)
{
    Set("position_center", static_cast<unsigned char>(1));
    unsigned char centre = 0, lowerLeft = 1;
    shader.GetParam("position_lower_left", lowerLeft, vxWhoUser);
    EXPECT_EQ(lowerLeft, 0);
    Set("position_lower_left", static_cast<unsigned char>(1));
    shader.GetParam("position_center", centre, vxWhoUser);
    EXPECT_EQ(centre, 0);
}
} // namespace
