#include "Brummock/platform/windows/BRWinColourPickerImp.h"

#include "Brummock/framework/BRApplication.h"
#include "Brummock/framework/BRFile.h"
#include "Brummock/framework/BRFileManager.h"
#include "Brummock/framework/BRWindow.h"
#include "Brummock/platform/windows/BRWinApplicationImp.h"
#include "Brummock/platform/windows/BRWinHelpers.h"
#include "Brummock/platform/windows/BRWinWindowManagerImp.h"

#include <commdlg.h>

#include <cstdio>

namespace Brumm::details
{

namespace
{

UINT_PTR WINAPI ColourDialogHook(HWND dialog, UINT message, WPARAM, LPARAM)
{
    if (message == WM_INITDIALOG || message == WM_DESTROY)
        if (BRWinWindowManagerImp* windows = BRWinWindowManagerImp::Get())
            windows->EnableAllWindowsExcept(dialog, message == WM_DESTROY);
    return 0;
}

BRFile const* UserDataFolder()
{
    BRApplication* application = BRSingleton<BRApplication>::GetInstance();
    auto* imp = application ? dynamic_cast<BRWinApplicationImp*>(application->GetImplementation()) : nullptr;
    return imp ? imp->GetColourPickerFile() : nullptr;
}

// The file in the folder, or false when there is no such folder.
bool ColoursFile(BRFile const& folder, BRFile& file)
{
    if (!folder.DoYouExist())
        return false;
    BRFile parent(folder);
    return BRSingleton<BRFileManager>::GetInstance()->CreateFileWithParent(
               parent, BRWinColourPickerImp::kCustomColoursFile, file, 0) == 0;
}

} // namespace

std::array<COLORREF, 16>& BRWinColourPickerImp::CustomColours()
{
    // Black until a file or the dialog says otherwise.
    static std::array<COLORREF, 16> colours{};
    return colours;
}

bool BRWinColourPickerImp::DecodeCustomColours(unsigned char const* bytes, std::size_t size,
                                               std::array<COLORREF, 16>& out)
{
    if (!bytes || size != kCustomColoursSize)
        return false;
    for (std::size_t i = 0; i < 16; ++i)
    {
        unsigned char const* c = bytes + 4 * i;
        out[i] = RGB(c[0], c[1], c[2]);
    }
    return true;
}

void BRWinColourPickerImp::EncodeCustomColours(std::array<COLORREF, 16> const& colours, unsigned char* bytes)
{
    for (std::size_t i = 0; i < 16; ++i)
    {
        unsigned char* c = bytes + 4 * i;
        c[0] = GetRValue(colours[i]);
        c[1] = GetGValue(colours[i]);
        c[2] = GetBValue(colours[i]);
        c[3] = 0;
    }
}

void BRWinColourPickerImp::LoadCustomColours(BRFile const& folder)
{
    BRFile file;
    if (!ColoursFile(folder, file) || file.AreYouAFolder())
        return;
    std::FILE* stream = file.OpenForC("rb");
    if (!stream)
        return;
    // Only a whole block counts; anything after it is not read.
    unsigned char bytes[kCustomColoursSize];
    std::size_t const read = std::fread(bytes, 1, sizeof(bytes), stream);
    std::array<COLORREF, 16> colours{};
    if (DecodeCustomColours(bytes, read, colours))
        CustomColours() = colours;
}

void BRWinColourPickerImp::SaveCustomColours(BRFile const& folder)
{
    BRFile file;
    if (!ColoursFile(folder, file))
        return;
    std::FILE* stream = file.OpenForC("wb");
    if (!stream)
        return;
    unsigned char bytes[kCustomColoursSize];
    EncodeCustomColours(CustomColours(), bytes);
    std::fwrite(bytes, 1, sizeof(bytes), stream);
}

bool BRWinColourPickerImp::Show(BRWindow const& parent, BRColour const& initial, BRColour& chosen)
{
    BRFile const* folder = UserDataFolder();
    if (folder)
        LoadCustomColours(*folder);
    CHOOSECOLORA cc{};
    cc.lStructSize = sizeof(cc);
    cc.hwndOwner = static_cast<HWND>(parent.GetNativeWindow());
    cc.rgbResult = BRWColourToNative(initial);
    cc.lpCustColors = CustomColours().data();
    cc.Flags = CC_RGBINIT | CC_FULLOPEN | CC_ENABLEHOOK | CC_ANYCOLOR;
    cc.lpfnHook = ColourDialogHook;
    bool const accepted = ChooseColorA(&cc) != 0;
    if (accepted)
    {
        chosen.red = GetRValue(cc.rgbResult);
        chosen.green = GetGValue(cc.rgbResult);
        chosen.blue = GetBValue(cc.rgbResult);
    }
    // The custom colours the user edited are kept whether the dialog was accepted or not.
    if (folder)
        SaveCustomColours(*folder);
    return accepted;
}

} // namespace Brumm::details
