#include "Brummock/platform/windows/BRWinKeyMapperImp.h"

#include "Brummock/platform/windows/BRWinSystemInfo.h"

#include <uxtheme.h>
#include <vssym32.h>
#include <windows.h>

namespace Brumm::details
{

namespace
{

// A run of consecutive virtual keys mapped in order onto consecutive framework codes.
struct KeyRange
{
    unsigned long firstKey;
    unsigned long lastKey;
    BRKeyCode firstCode;
};

KeyRange const keyRanges[] = {
    {0x26, 0x26, 0xFFFF},  {0x28, 0x28, 0x10000}, {0x25, 0x25, 0x10001}, {0x27, 0x27, 0x10002},
    {0x09, 0x09, 0x10003}, {0x0D, 0x0D, 0x10004}, {0x1B, 0x1B, 0x10006}, {0x08, 0x08, 0x10007},
    {0x2E, 0x2E, 0x10008}, {0x14, 0x14, 0x10009}, {0xDB, 0xDB, 0x1000A}, {0xDD, 0xDD, 0x1000B},
    {0xBB, 0xBB, 0x1000C}, {0xBD, 0xBD, 0x1000D}, {0x21, 0x21, 0x1000E}, {0x22, 0x22, 0x1000F},
    {0x24, 0x24, 0x10010}, {0x23, 0x23, 0x10011}, {0x2D, 0x2D, 0x10012}, {0x6B, 0x6B, 0x10013},
    {0x6D, 0x6D, 0x10014}, {0x0C, 0x0C, 0x10015}, {0x6F, 0x6F, 0x10016}, {0x6A, 0x6A, 0x10017},
    {0x90, 0x90, 0x10018}, {0x6E, 0x6E, 0x10019}, {0xC0, 0xC0, 0x10048}, {0x60, 0x69, 0x1001A},
    {0x41, 0x5A, 0x10024}, {0x31, 0x39, 0x1003E}, {0x30, 0x30, 0x10047}, {0x70, 0x7F, 0x10049},
};

std::pair<unsigned long, char const*> const namedKeys[] = {
    {0x26, "Up arrow"},      {0x28, "Down arrow"}, {0x25, "Left arrow"}, {0x27, "Right arrow"},
    {0x09, "Tab"},           {0x1B, "Esc"},        {0x08, "Backspace"},  {0x2E, "Del"},
    {0x14, "Caps Lock"},     {0x0D, "enter"},      {0x6B, "Num Pad +"},  {0x6D, "Num Pad -"},
    {0x0C, "Num Pad ="},     {0x6F, "Num Pad /"},  {0x6A, "Num Pad *"},  {0x6E, "Num Pad ."},
    {0x90, "Num Pad clear"}, {0x21, "Page up"},    {0x22, "Page down"},  {0x24, "Home"},
    {0x23, "End"},           {0x2D, "Insert"},
};

long TreeGlyphWidth(BRWinSystemInfo& info)
{
    long width = 9;
    if (!info.AreVisualThemesActive())
        return width;
    if (HTHEME theme = OpenThemeData(nullptr, L"TreeView"))
    {
        SIZE size{};
        if (SUCCEEDED(GetThemePartSize(theme, nullptr, TVP_GLYPH, GLPS_CLOSED, nullptr, TS_TRUE, &size)))
            width = size.cx;
        CloseThemeData(theme);
    }
    return width;
}

} // namespace

void BRWinKeyMapperImp::Populate(std::map<unsigned long, BRKeyCode>& nativeToFramework)
{
    for (KeyRange const& range : keyRanges)
        for (unsigned long key = range.firstKey; key <= range.lastKey; ++key)
            nativeToFramework.emplace(key, range.firstCode + BRKeyCode(key - range.firstKey));
    PopulateKeyStringMap();
}

void BRWinKeyMapperImp::PopulateKeyStringMap()
{
    for (auto const& [key, name] : namedKeys)
        keyNames.emplace(key, name);
    for (unsigned long key = 0x70; key <= 0x7F; ++key)
        keyNames.emplace(key, "F" + std::to_string(key - 0x6F));
}

bool BRWinKeyMapperImp::SearchKeyStringMap(unsigned long virtualKey, std::string& name)
{
    auto const found = keyNames.find(virtualKey);
    if (found == keyNames.end())
    {
        name.clear();
        return false;
    }
    name = found->second;
    return true;
}

std::string BRWinKeyMapperImp::GetStringForKey(unsigned long virtualKey)
{
    std::string name;
    if (SearchKeyStringMap(virtualKey, name))
        return name;
    BYTE state[256] = {};
    GetKeyboardState(state);
    WORD buffer[2] = {0, 0};
    int const count = ToAscii(static_cast<UINT>(virtualKey), 0, state, buffer, 0);
    // Two characters come packed into the first word, low byte first.
    char const first = static_cast<char>(buffer[0] & 0xFF);
    if (count == 1 || count < 0)
        return std::string(1, first);
    if (count == 2)
        return std::string{first, static_cast<char>(buffer[0] >> 8)};
    return std::string();
}

void BRWinMetricsImp::Populate(std::map<metric::BRMetricKey, long>& metrics)
{
    BRWinSystemInfo& info = BRWinSystemInfo::Get();
    bool const themes = info.AreVisualThemesActive();
    long const v6 = info.IsComCtl32Version6OrLater() ? 2 : 0;
    long const frame = GetSystemMetrics(SM_CXFRAME) + ((info.PlatformGetOSVersion() == 8 && themes) ? 0 : 2);

    std::pair<metric::BRMetricKey, long> const table[] = {
        {-10000, 10},   {-9999, 10},
        {-9998, 10},    {-9997, 10},
        {-9996, 20},    {-9994, 16},
        {-9992, 16},    {-9990, 13},
        {-9988, 20},    {-9986, 20},
        {-9984, 4},     {-9983, 20},
        {-9980, 23},    {-9978, 23},
        {-9977, 75},    {-9976, 75},
        {-9975, 75},    {-9974, GetSystemMetrics(SM_CXVSCROLL)},
        {-9972, frame}, {-9970, themes ? 4 : 0},
        {-9967, 10},    {-9963, -1},
        {-9961, 10},    {-9959, 12},
        {-9957, 12},    {-9955, 12},
        {-9953, 0},     {-9952, 0},
        {-9951, 0},     {-9950, 0},
        {-9949, v6},    {-9948, v6},
        {-9947, v6},    {-9946, v6},
        {-9945, 16},    {-9944, 2},
        {-9943, 16},    {-9942, 1},
        {-9941, 2},     {-9940, 4},
        {-9939, 6},     {-9938, TreeGlyphWidth(info)},
        {-9937, 8},     {-9936, 0},
    };
    for (auto const& [key, value] : table)
        metrics.emplace(key, value);
}

} // namespace Brumm::details
