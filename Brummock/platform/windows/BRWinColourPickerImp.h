#pragma once

#include "Brummock/framework/details/BRInteractionImps.h"

#include <windows.h>

#include <array>
#include <string>

namespace Brumm
{
class BRFile;
}

namespace Brumm::details
{

// The system colour dialog. Its sixteen custom colours live for the process and are kept between
// runs in "customPickerColours.dat" in the user data folder the application names.
class BRWinColourPickerImp : public BRColourPickerImp
{
public:
    static constexpr char const* kCustomColoursFile = "customPickerColours.dat";
    static constexpr std::size_t kCustomColoursSize = 64;

    bool Show(BRWindow const& parent, BRColour const& initial, BRColour& chosen) override;

    // A file of another size, or one that cannot be opened, changes nothing.
    static void LoadCustomColours(BRFile const& folder);
    static void SaveCustomColours(BRFile const& folder);
    static std::array<COLORREF, 16>& CustomColours();

    // Sixteen little-endian colours, red first; the fourth byte is dropped.
    static bool DecodeCustomColours(unsigned char const* bytes, std::size_t size,
                                    std::array<COLORREF, 16>& out);
    static void EncodeCustomColours(std::array<COLORREF, 16> const& colours, unsigned char* bytes);
};

} // namespace Brumm::details
