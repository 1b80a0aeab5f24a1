/*
 * Tests loading the font bitmap into a texture and building one display list per character cell
 * from it. The fixture makes a shown window with an OpenGL canvas and points vxAppPath into a
 * scratch folder, so the loader finds the bitmap the test writes there. The bitmap gives each cell
 * its own colour, and reading back one pixel tells which cell was drawn. The drawing tests call
 * Current first and skip when there is no usable context.
 */
#include "Brummock/platform/windows/BRWinTextureFont.h"

#include "Brummock/framework/BROpenGLCanvas.h"
#include "Brummock/framework/BRWindow.h"
#include "Brummock/platform/windows/BRWinOpenGLCanvasImp.h"
#include "Brummock/platform/windows/tests/BRWinTestSupport.h"
#include "emulation/win32_test.h"
#include "vxlib/core/vxString.h"
#include "vxlib/core/vxSystem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

namespace
{

using namespace Brumm;
using namespace Brumm::details;

class PlainCanvas : public BROpenGLCanvas
{
public:
    PlainCanvas(BRRect const& bounds, BRWindow& window) : BROpenGLCanvas(bounds, {0}, window) {}
    void Draw() override {}
};

// Cell (c, r) of the 16 x 16 grid, r from the top.
std::uint32_t CellColour(int c, int r)
{
    // Red carries the column and green the row, in steps of 16: cell (1, 1) is 0x101080. The
    // highest value, 15 * 16 = 240, still fits a byte, and the fixed blue keeps cell (0, 0) apart
    // from a black background.
    return std::uint32_t(c * 16) << 16 | std::uint32_t(r * 16) << 8 | 0x80;
}

class BRWinTextureFontTest : public testing::Test
{
protected:
    void SetUp() override
    {
        BrummWinTest::ResetWindowing();
        // A global that outlives the test, so TearDown has to put it back.
        savedAppPath = vxAppPath;
        window = std::make_unique<BRWindow>(nullptr, kBRDocumentWindow, 1 | 8, BRRect{100, 100, 300, 400},
                                            "font", nullptr);
        window->Create();
        ShowWindow(static_cast<HWND>(window->GetNativeWindow()), SW_SHOW);
        canvas = std::make_unique<PlainCanvas>(BRRect{0, 0, 50, 100}, *window);
        canvas->Show();
        std::filesystem::create_directories(scratch.path / "app");
        // The path points one level down because the font is looked up in complat, which WriteFont
        // creates beside app.
        vxAppPath = (scratch.path.string() + "/app/").c_str();
    }
    void TearDown() override
    {
        // The canvas refers to the window, so it goes first.
        canvas.reset();
        window.reset();
        vxAppPath = savedAppPath;
        emuResetHooks();
    }
    bool Current()
    {
        // Null when the context has another kind of implementation; that is checked below before
        // it is used. MakeCurrent is reached just when the attach worked and a native context
        // exists.
        auto* imp = dynamic_cast<BRWinOpenGLContextImp*>(canvas->GetContext()->GetImplementation());
        return canvas->GetContext()->Attach(*canvas) && imp && imp->GetNativeContext() &&
               canvas->MakeCurrent() == 1;
    }
    void WriteFont()
    {
        // 128 pixels over 16 cells make 8 x 8 pixels a cell, hence the division by 8.
        BrummWinTest::WriteBytes(
            scratch.path / "complat" / "fontblack.bmp",
            BrummWinTest::BMP24(128, 128, false, [](int x, int y) { return CellColour(x / 8, y / 8); }));
    }

    BrummWinTest::ScratchFolder scratch{"font"};
    vxString savedAppPath;
    std::unique_ptr<BRWindow> window;
    std::unique_ptr<PlainCanvas> canvas;
};

TEST_F(BRWinTextureFontTest, EachGlyphListDrawsTheMiddleOfItsCell)
{
    if (!Current())
        GTEST_SKIP() << "no off-screen OpenGL here";
    WriteFont();
    GLuint names[4] = {};
    ASSERT_TRUE(LoadFontTexture(names));
    EXPECT_NE(names[3], 0u);
    GLint width = 0;
    glBindTexture(GL_TEXTURE_2D, names[3]);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    EXPECT_EQ(width, 128);
    GLuint base = 0;
    BuildFontLists(names, base);
    ASSERT_NE(base, 0u);

    // The glyph's quad, x 0.25 to 0.75 and y 0 to 1, fills the canvas.
    glViewport(0, 0, 100, 50);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The canvas is 100 wide and 50 high, so this projection stretches the quad over it and pixel
    // (50, 25) lies in the middle of the glyph.
    glOrtho(0.25, 0.75, 0, 1, -1, 1);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    // The first and last cell, a neighbour, and two further in: glyph 130 is column 2, row 8, so
    // 0x208080 is expected.
    for (int k : {0, 1, 17, 130, 255})
    {
        glMatrixMode(GL_MODELVIEW);
        // Each list leaves the pen moved on, so without the reset the next glyph would be drawn
        // beside the view.
        glLoadIdentity();
        glClear(GL_COLOR_BUFFER_BIT);
        glCallList(base + GLuint(k));
        unsigned char rgb[3] = {};
        glReadPixels(50, 25, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
        std::uint32_t const seen = std::uint32_t(rgb[0]) << 16 | std::uint32_t(rgb[1]) << 8 | rgb[2];
        EXPECT_EQ(seen, CellColour(k % 16, k / 16)) << "glyph " << k;
    }

    // Each character moves the pen half a unit.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // The lists start at the space, character 32: 'A' is 65 and calls list base + 33. Two
    // characters of half a unit each give the 1.0 checked below.
    glListBase(base - 32);
    glCallLists(2, GL_UNSIGNED_BYTE, "AB");
    GLfloat m[16] = {};
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    EXPECT_EQ(m[12], 1.0f);
    EXPECT_EQ(m[13], 0.0f);
    DeleteFontLists(base);
    EXPECT_FALSE(glIsList(base));
    glDeleteTextures(4, names);
}

TEST_F(BRWinTextureFontTest, RowsOfAnyWidthArriveWhole)
{
    if (!Current())
        GTEST_SKIP() << "no off-screen OpenGL here";
    // 18 pixels are 54 bytes a row, which OpenGL would round up to 56 by default.
    std::filesystem::path const path = scratch.path / "odd.bmp";
    // Red is ten times x, up to 170, and blue is y, so one texel shows both its column and its
    // row.
    BrummWinTest::WriteBytes(
        path, BrummWinTest::BMP24(
                  18, 2, false, [](int x, int y) { return std::uint32_t(x * 10) << 16 | std::uint32_t(y); }));
    GLuint names[4] = {};
    ASSERT_TRUE(LoadFontTextureFromFile(path.string(), names));
    unsigned char texels[18 * 2 * 3] = {};
    // With the default of 4 the read would pad the first row to 56 bytes and write 110 in all,
    // past the 108 of the array.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, texels);
    // Texture row 1 is the file's top row.
    EXPECT_EQ(texels[(18 + 17) * 3], 170);
    // Blue is y counted from the top: 0 in texture row 1, and 1 in row 0, as the file stores its
    // bottom row first.
    EXPECT_EQ(texels[(18 + 17) * 3 + 2], 0);
    EXPECT_EQ(texels[17 * 3 + 2], 1);
    GLint unpack = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpack);
    EXPECT_EQ(unpack, 4) << "left as it was";
    glDeleteTextures(4, names);
}

TEST_F(BRWinTextureFontTest, AMissingOrBrokenFontMakesNoTexture)
{
    // Current is not called here, so this runs even where the drawing tests skip.
    GLuint names[4] = {};
    EXPECT_FALSE(LoadFontTexture(names));
    std::filesystem::create_directories(scratch.path / "complat");
    // The two signature letters are right but no usable header follows, so looking at them alone
    // would not catch it.
    std::ofstream(scratch.path / "complat" / "fontblack.bmp") << "BM not really";
    EXPECT_FALSE(LoadFontTexture(names));
    for (GLuint name : names)
        EXPECT_EQ(name, 0u);
}

} // namespace
