/*
 * Converts UTF-8 or Windows-1252 bytes to wide characters in the manner of the Win32 call. The
 * input is first decoded whole into a temporary vector, and only then is the result measured
 * against the caller's buffer. A size query and a real conversion therefore agree on the length,
 * and a failed call writes nothing to the buffer.
 */
#include "emulation/win32/src/emuInternal.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace
{

// Windows-1252 differs from Latin-1 only in 0x80..0x9F; the five unassigned
// bytes map to the C1 controls of the same number, as the platform maps them.
WCHAR const cp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                              0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                              0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                              0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Cannot fail, since each byte has a mapping: 0x80 is looked up and gives 0x20AC, while 0xE9 lies
// outside the table's range and stays 0x00E9.
void DecodeWindows1252(unsigned char const* bytes, size_t count, std::vector<WCHAR>& out)
{
    out.reserve(count);
    for (size_t i = 0; i < count; ++i)
    {
        unsigned char const b = bytes[i];
        out.push_back(b >= 0x80 && b < 0xA0 ? cp1252High[b - 0x80] : WCHAR(b));
    }
}

// False at the first malformed sequence when `strict`; otherwise each one
// becomes U+FFFD.
bool DecodeUtf8(unsigned char const* bytes, size_t count, bool strict, std::vector<WCHAR>& out)
{
    size_t i = 0;
    while (i < count)
    {
        unsigned char const lead = bytes[i];
        // The high bits of the lead byte give the sequence length; 0 marks a byte that cannot
        // start one, such as a stray continuation byte.
        unsigned length = lead < 0x80           ? 1
                          : (lead >> 5) == 0x6  ? 2
                          : (lead >> 4) == 0xE  ? 3
                          : (lead >> 3) == 0x1E ? 4
                                                : 0;
        uint32_t code = length == 1   ? lead
                        : length == 2 ? lead & 0x1F
                        : length == 3 ? lead & 0x0F
                                      : lead & 0x07;
        // The length check comes first so that the loop never reads past the end when the input
        // stops in mid-sequence.
        bool valid = length != 0 && i + length <= count;
        for (unsigned k = 1; valid && k < length; ++k)
        {
            valid = (bytes[i + k] & 0xC0) == 0x80;
            // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
            code = (code << 6) | (bytes[i + k] & 0x3F);
        }
        // Smallest code each length may carry, which rejects overlong forms: C0 80 decodes to 0,
        // below the 0x80 that two bytes require. Surrogates and codes above 0x10FFFF are refused
        // as well.
        uint32_t const least[5] = {0, 0, 0x80, 0x800, 0x10000};
        valid = valid && code >= least[length] && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
        if (!valid)
        {
            if (strict)
            {
                return false;
            }
            out.push_back(0xFFFD);
            // Only one byte is skipped, so decoding resumes at the next one: E2 82 41 yields two
            // U+FFFD and then 'A'.
            ++i;
            continue;
        }
        out.push_back(WCHAR(code));
        i += length;
    }
    return true;
}

} // namespace

int WINAPI MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCSTR lpMultiByteStr, int cbMultiByte,
                               LPWSTR lpWideCharStr, int cchWideChar)
{
    if (!lpMultiByteStr || cbMultiByte == 0 || cbMultiByte < -1 || cchWideChar < 0 ||
        (cchWideChar > 0 && !lpWideCharStr))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if ((dwFlags & ~DWORD(MB_ERR_INVALID_CHARS)) != 0)
    {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    // With -1 the terminator is counted and converted too, so the returned length includes it.
    // With an explicit length no terminator is added.
    size_t const count = cbMultiByte == -1 ? std::strlen(lpMultiByteStr) + 1 : size_t(cbMultiByte);
    auto const* bytes = reinterpret_cast<unsigned char const*>(lpMultiByteStr);
    std::vector<WCHAR> wide;
    if (CodePage == CP_UTF8)
    {
        if (!DecodeUtf8(bytes, count, (dwFlags & MB_ERR_INVALID_CHARS) != 0, wide))
        {
            SetLastError(ERROR_NO_UNICODE_TRANSLATION);
            return 0;
        }
    }
    else if (CodePage == CP_ACP || CodePage == 1252)
    {
        DecodeWindows1252(bytes, count, wide);
    }
    else
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // A zero buffer size asks for the length needed, in characters rather than bytes.
    if (cchWideChar == 0)
    {
        return int(wide.size());
    }
    if (wide.size() > size_t(cchWideChar))
    {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(lpWideCharStr, wide.data(), wide.size() * sizeof(WCHAR));
    return int(wide.size());
}
