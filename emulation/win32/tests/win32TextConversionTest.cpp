/*
 * Checks MultiByteToWideChar for the ANSI code page and UTF-8, including malformed input, explicit
 * lengths and refused arguments. The first two tests go through a helper that makes the usual two
 * calls, size query then conversion, and turns a failed query into a marker string. The last test
 * calls the function directly, because it needs lengths and buffers the helper does not offer.
 */
#include <windows.h>

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

// Converts as callers do: ask for the size, then convert into storage of that size.
std::wstring Widen(UINT codePage, std::string const& text, DWORD flags = 0)
{
    // A length of -1 means the text is null-terminated, and the size returned then includes the
    // terminator: "Abc" gives 4.
    int const size = MultiByteToWideChar(codePage, flags, text.c_str(), -1, nullptr, 0);
    if (size == 0)
    {
        return L"<failed>";
    }
    // The filler is not a null, so the check on the last element proves that the conversion wrote
    // the terminator itself.
    std::vector<WCHAR> wide(size_t(size), L'#');
    EXPECT_EQ(MultiByteToWideChar(codePage, flags, text.c_str(), -1, wide.data(), size), size);
    EXPECT_EQ(wide.back(), L'\0');
    return std::wstring(wide.data());
}

TEST(Win32TextConversion, TheSystemCodePageIsWindows1252)
{
    EXPECT_EQ(Widen(CP_ACP, "Abc"), L"Abc");
    // 0x80 is the euro sign, 0x9F Y with diaeresis; 0xE9 is e acute as in Latin-1; 0x81 is unassigned.
    EXPECT_EQ(Widen(CP_ACP, "\x80\x9F\xE9\x81"), std::wstring({0x20AC, 0x0178, 0x00E9, 0x0081}));
}

TEST(Win32TextConversion, Utf8IsDecodedAndMalformedBytesAreReplacedOrRefused)
{
    // Sequences of two, three and four bytes. The last becomes one element, 0x1F30D, not a
    // surrogate pair, so WCHAR must be wider than 16 bits here.
    EXPECT_EQ(Widen(CP_UTF8, "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8C\x8D"),
              std::wstring({0x00E9, 0x20AC, 0x1F30D}));
    // An overlong slash and a lone continuation byte.
    EXPECT_EQ(Widen(CP_UTF8, "a\xC0\xAF\x80"), std::wstring({L'a', 0xFFFD, 0xFFFD, 0xFFFD}));
    SetLastError(0);
    // With this flag a bad byte fails the size query already, which the helper reports as its
    // marker.
    EXPECT_EQ(Widen(CP_UTF8, "a\x80", MB_ERR_INVALID_CHARS), L"<failed>");
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_UNICODE_TRANSLATION));
}

TEST(Win32TextConversion, ExplicitLengthsCountNoTerminatorAndSmallBuffersAreRefused)
{
    WCHAR out[8];
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "hello", 3, nullptr, 0), 3);
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "hello", 3, out, 8), 3);
    EXPECT_EQ(std::wstring(out, 3), L"hel");

    WCHAR small[3] = {L'x', L'x', L'x'};
    SetLastError(0);
    // "hello" needs 6 elements with its terminator and only 3 are offered, so the call returns 0.
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "hello", -1, small, 3), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));

    struct Bad
    {
        UINT codePage;
        DWORD flags;
        char const* text;
        int length;
        DWORD error;
    };
    // In turn: null text, zero length, a negative length other than -1, an unknown flag, and a
    // code page that is not supported.
    for (Bad const& bad :
         {Bad{CP_ACP, 0, nullptr, -1, ERROR_INVALID_PARAMETER},
          Bad{CP_ACP, 0, "x", 0, ERROR_INVALID_PARAMETER}, Bad{CP_ACP, 0, "x", -2, ERROR_INVALID_PARAMETER},
          Bad{CP_ACP, 0x100, "x", -1, ERROR_INVALID_FLAGS}, Bad{437, 0, "x", -1, ERROR_INVALID_PARAMETER}})
    {
        SetLastError(0);
        EXPECT_EQ(MultiByteToWideChar(bad.codePage, bad.flags, bad.text, bad.length, nullptr, 0), 0);
        EXPECT_EQ(GetLastError(), DWORD(bad.error));
    }
}

} // namespace
