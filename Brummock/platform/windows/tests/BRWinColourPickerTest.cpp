/*
 * Runs the colour picker against scripted dialogs and checks the colour it returns, what the
 * dialog was given and the file that holds the custom colours. A test queues an answer, calls
 * Show, then takes the record of the dialogs shown. Show reads the custom colours file before the
 * dialog opens and writes it afterwards, whether or not the user accepted. The file is 64 bytes,
 * four for each of sixteen boxes, and lies in the folder the fixture hands to the application.
 */
#include "Brummock/platform/windows/BRWinColourPickerImp.h"

#include "Brummock/framework/BRColourPicker.h"
#include "Brummock/framework/BRFile.h"
#include "Brummock/framework/BRFileManager.h"
#include "Brummock/framework/BRWindow.h"
#include "Brummock/platform/windows/BRWinApplicationImp.h"
#include "Brummock/platform/windows/tests/BRWinTestSupport.h"
#include "emulation/win32_test.h"

#include <commdlg.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

namespace
{

using namespace Brumm;
using namespace Brumm::details;

class BRWinColourPicking : public testing::Test
{
protected:
    void SetUp() override
    {
        BrummWinTest::ResetWindowing();
        // The custom colours are static and outlive each picker, so those of an earlier test would
        // otherwise be offered here.
        BRWinColourPickerImp::CustomColours().fill(0);
        window = std::make_unique<BRWindow>(nullptr, kBRDocumentWindow, 1 | 8, BRRect{100, 100, 300, 400},
                                            "w", nullptr);
        window->Create();
        // A failed ASSERT in SetUp keeps the test body from running, so no test goes on without
        // its folder.
        ASSERT_EQ(
            BRSingleton<BRFileManager>::GetInstance()->CreateFolderFromPath(scratch.path.string(), folder, 0),
            0);
        Application()->SetColourPickerFile(&folder);
    }
    void TearDown() override
    {
        // The application is shared between tests, so it must not go on using this test's scratch
        // folder.
        Application()->SetColourPickerFile(nullptr);
        window.reset();
        emuResetHooks();
    }

    static BRWinApplicationImp* Application()
    {
        return dynamic_cast<BRWinApplicationImp*>(BrummWinTest::Application().GetImplementation());
    }
    // The name has to match the one the picker uses.
    std::filesystem::path File() const { return scratch.path / "customPickerColours.dat"; }
    // Binary mode keeps every byte as it is. A missing file reads as an empty string.
    std::string Read() const
    {
        std::ifstream in(File(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The stream is a temporary, so the file is closed and complete when this returns.
    void Write(std::string const& bytes) const { std::ofstream(File(), std::ios::binary) << bytes; }

    BrummWinTest::ScratchFolder scratch{"picker"};
    BRFile folder;
    std::unique_ptr<BRWindow> window;
};

TEST_F(BRWinColourPicking, AnAcceptedColourKeepsItsAlphaAndTheCustomColoursAreSaved)
{
    // The user accepts 10, 20, 30 and also edits custom box 1.
    emuQueueColourDialogAnswer({true, RGB(10, 20, 30), {{1, RGB(0xAA, 0xBB, 0xCC)}}});
    BRColourPicker picker;
    // The Windows dialog knows no alpha, so the 77 has to be carried over from this colour to the
    // new one.
    BRColour colour{200, 100, 50, 77};
    ASSERT_TRUE(picker.Show(*window, colour));
    EXPECT_EQ(picker.GetNewColour(), (BRColour{10, 20, 30, 77}));

    std::vector<EmuColourDialog> const shown = emuTakeColourDialogs();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].owner, static_cast<HWND>(window->GetNativeWindow()));
    EXPECT_EQ(shown[0].initial, RGB(200, 100, 50));
    EXPECT_EQ(shown[0].flags, DWORD(CC_RGBINIT | CC_FULLOPEN | CC_ENABLEHOOK | CC_ANYCOLOR));
    EXPECT_EQ(shown[0].customColours, std::vector<COLORREF>(16, 0)) << "a first run offers sixteen blacks";
    EXPECT_FALSE(shown[0].ownerEnabled) << "the other windows wait while the dialog is up";
    // The owner was disabled while the dialog was up and must be usable again after it.
    EXPECT_TRUE(IsWindowEnabled(static_cast<HWND>(window->GetNativeWindow())));

    std::string expected(64, '\0');
    // Box 1 starts at byte 1 * 4. Each box is a COLORREF in memory order: red, green, blue and a
    // zero.
    expected[4] = char(0xAA);
    expected[5] = char(0xBB);
    expected[6] = char(0xCC);
    EXPECT_EQ(Read(), expected);
}

TEST_F(BRWinColourPicking, CancelledOrRefusedDialogsLeaveTheColourButKeepTheEditedBoxes)
{
    emuQueueColourDialogAnswer({false, RGB(10, 20, 30), {{15, RGB(1, 2, 3)}}});
    BRColourPicker picker;
    BRColour colour{200, 100, 50, 255};
    EXPECT_FALSE(picker.Show(*window, colour));
    EXPECT_EQ(picker.GetNewColour(), colour);
    // Box 15 starts at 15 * 4 = 60. The length is given because the last of the four bytes is
    // zero.
    EXPECT_EQ(Read().substr(60), std::string("\x01\x02\x03\x00", 4));

    EXPECT_FALSE(picker.Show(*window, colour)) << "nothing scripted";
    EXPECT_EQ(picker.GetNewColour(), colour);
}

TEST_F(BRWinColourPicking, TheCustomColoursFileIsReadOnlyWhenItIsWhole)
{
    // Bytes 8 to 10 are the colour of the box with index 2. The fourth byte is set to show that it
    // is masked off on reading.
    std::string whole(64, '\0');
    whole[8] = 1;
    whole[9] = 2;
    whole[10] = 3;
    whole[11] = char(0xFF); // not part of a colour
    struct Case
    {
        std::string bytes;
        COLORREF second;
    };
    Case const cases[] = {
        {whole, RGB(1, 2, 3)},
        {whole + "trailing bytes are not read", RGB(1, 2, 3)},
        {whole.substr(0, 63), 0},
        {"", 0},
    };
    for (Case const& c : cases)
    {
        // Without this, the short files would seem to be read, as the colours of the case before
        // are still in memory.
        BRWinColourPickerImp::CustomColours().fill(0);
        Write(c.bytes);
        // A cancelled dialog is enough: the file is read before it and written after it all the
        // same.
        emuQueueColourDialogAnswer({false, 0, {}});
        BRColourPicker picker;
        BRColour colour{0, 0, 0, 255};
        picker.Show(*window, colour);
        std::vector<EmuColourDialog> const shown = emuTakeColourDialogs();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].customColours[2], c.second) << c.bytes.size();
        EXPECT_EQ(Read().size(), 64u) << "written back whole";
    }
}

TEST_F(BRWinColourPicking, WithoutAUserDataFolderTheDialogStillOpens)
{
    Application()->SetColourPickerFile(nullptr);
    emuQueueColourDialogAnswer({true, RGB(1, 1, 1), {}});
    BRColourPicker picker;
    BRColour colour{0, 0, 0, 255};
    EXPECT_TRUE(picker.Show(*window, colour));
    // The colours have nowhere to go, so no file appears, and choosing a colour works as usual.
    EXPECT_FALSE(std::filesystem::exists(File()));
}

} // namespace
