/*
 * Stores text in heap buffers and builds each changed text before letting go of the old one, so
 * arguments may point into the string being changed. Numbers pass through ExpandTemplate, which
 * has ParseConversion split a sequence, Accepts check its letter and FormatConversion print it;
 * the result then goes to Assign or FromBytes. Replacement exists twice: one overload builds a new
 * string in a single pass, the other edits the caller's buffer and may look again at text it has
 * just produced.
 */
#include "vxlib/core/vxString.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>

namespace
{

// Widths and precisions above this are not taken as conversions, so a template
// can never make us allocate without bound.
constexpr long kMaxField = 4096;
constexpr std::size_t kMaxSetLength = 255;
constexpr char kFlagChars[] = "-+ #0";

enum class Accepted
{
    FrameInteger,
    AnyInteger,
    Floating
};

bool Accepts(Accepted accepted, char kind)
{
    char const* kinds = accepted == Accepted::FrameInteger ? "di"
                        : accepted == Accepted::AnyInteger ? "diouxX"
                                                           : "fFeEgGaA";
    // strchr also finds the terminator, so a kind of '\0' would pass without the first test.
    return kind != '\0' && std::strchr(kinds, kind) != nullptr;
}

// A width or precision of -1 means none was written, which must stay distinct from 0: "%.0f" and
// "%f" print differently. length counts from the '%' through the kind letter, so adding it to p
// steps over the sequence.
struct Conversion
{
    std::string flags;
    long width = -1;
    long precision = -1;
    char kind = '\0';
    std::size_t length = 0;
};

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Reads "%[flags][width][.precision][length]kind" at p, where p[0] is '%'.
bool ParseConversion(char const* p, Conversion& c)
{
    std::size_t i = 1;
    // Repeated flags collapse to one each, in kFlagChars order, so "%00-5d" yields the flags "-0"
    // and the rebuilt format stays short. The array has one place per flag character.
    bool seen[5] = {};
    while (p[i] != '\0' && std::strchr(kFlagChars, p[i]) != nullptr)
        seen[std::strchr(kFlagChars, p[i++]) - kFlagChars] = true;
    for (int k = 0; k < 5; ++k)
        if (seen[k])
            c.flags += kFlagChars[k];

    auto number = [&](long& out)
    {
        // Digits past the limit are still consumed but no longer added, so value cannot overflow:
        // "99999999" stops growing at 9999 and is refused.
        long value = 0;
        for (; IsDigit(p[i]); ++i)
            if (value <= kMaxField)
                value = value * 10 + (p[i] - '0');
        out = value;
        return value <= kMaxField;
    };
    if (IsDigit(p[i]) && !number(c.width))
        return false;
    if (p[i] == '.')
    {
        ++i;
        c.precision = 0;
        if (IsDigit(p[i]) && !number(c.precision))
            return false;
    }

    if (p[i] == 'h' || p[i] == 'l')
    {
        char const modifier = p[i++];
        if (p[i] == modifier)
            ++i;
    }
    else if (p[i] != '\0' && std::strchr("Ljzt", p[i]) != nullptr)
        ++i;

    if (p[i] == '\0')
        return false;
    c.kind = p[i];
    c.length = i + 1;
    return true;
}

template <typename T> std::string PrintOne(std::string const& format, T value)
{
    // The first call only measures. Zero is a proper result too, as when "%.0ld" prints 0, and
    // gives an empty text just as an error does.
    int const n = std::snprintf(nullptr, 0, format.c_str(), value);
    if (n <= 0)
        return {};
    std::string out(static_cast<std::size_t>(n), '\0');
    std::snprintf(out.data(), out.size() + 1, format.c_str(), value);
    return out;
}

// The format handed to snprintf is rebuilt from validated pieces only; the
// length modifier is ours, so the argument always matches its conversion.
std::string FormatConversion(Conversion const& c, Accepted accepted, long integer, double floating)
{
    std::string format = "%" + c.flags;
    if (c.width >= 0)
        format += std::to_string(c.width);
    if (c.precision >= 0)
        format += "." + std::to_string(c.precision);
    if (accepted == Accepted::Floating)
        return PrintOne(format + c.kind, floating);
    return PrintOne(format + 'l' + c.kind, integer);
}

// Expands a printf-like template by hand: "%%" gives '%', the first conversion
// of an accepted kind gives the value, everything else is copied as it stands.
std::string ExpandTemplate(char const* text, Accepted accepted, long integer, double floating)
{
    std::string out;
    bool done = false;
    for (char const* p = text; *p != '\0';)
    {
        std::size_t const plain = std::strcspn(p, "%");
        out.append(p, plain);
        p += plain;
        if (*p == '\0')
            break;
        // Tested before parsing, or the second '%' of "%%d" would start a conversion.
        if (p[1] == '%')
        {
            out += '%';
            p += 2;
            continue;
        }
        Conversion c;
        if (!done && ParseConversion(p, c) && Accepts(accepted, c.kind))
        {
            out += FormatConversion(c, accepted, integer, floating);
            p += c.length;
            done = true;
            continue;
        }
        // Only the '%' is copied, so the characters after it are scanned again: "%5%d" with 7
        // gives "%57".
        out += *p++;
    }
    return out;
}

char FoldCase(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameBytes(char const* a, char const* b, std::size_t n, bool caseSensitive)
{
    if (caseSensitive)
        return std::memcmp(a, b, n) == 0;
    for (std::size_t i = 0; i < n; ++i)
        if (FoldCase(a[i]) != FoldCase(b[i]))
            return false;
    return true;
}

// The caller owns the result and frees it with delete[]. bytes needs no terminator, and may be
// null when length is 0.
char* Duplicate(char const* bytes, std::size_t length)
{
    char* buffer = new char[length + 1];
    if (length > 0)
        std::memcpy(buffer, bytes, length);
    buffer[length] = '\0';
    return buffer;
}

char const* OrEmpty(char const* text)
{
    return text != nullptr ? text : "";
}

} // namespace

vxString::vxString() : chars(Duplicate("", 0)) {}

vxString::vxString(char const* text) : chars(Duplicate(OrEmpty(text), std::strlen(OrEmpty(text)))) {}

vxString::vxString(vxString const& other) : chars(Duplicate(other.chars, std::strlen(other.chars))) {}

vxString::vxString(double const& value) : chars(Duplicate("", 0))
{
    // Assign frees chars, so the initializer above must already have given it a buffer. Six
    // significant digits are kept: 1234567.0 becomes "1.23457e+06".
    SetDouble(value, "%.6g");
}

// Takes over a terminated buffer from new[], which the destructor will delete[].
vxString::vxString(Adopt, char* buffer) : chars(buffer) {}

vxString::~vxString()
{
    delete[] chars;
}

vxString vxString::FromBytes(char const* bytes, std::size_t length)
{
    return vxString(Adopt{}, Duplicate(bytes, length));
}

vxString& vxString::Assign(char const* bytes, std::size_t length)
{
    // Copy first: bytes may point into our own buffer.
    char* fresh = Duplicate(bytes, length);
    delete[] chars;
    chars = fresh;
    return *this;
}

vxString& vxString::operator=(char const* text)
{
    return Assign(OrEmpty(text), std::strlen(OrEmpty(text)));
}

vxString& vxString::operator=(vxString const& other)
{
    return Assign(other.chars, std::strlen(other.chars));
}

long vxString::Length() const
{
    return static_cast<long>(std::strlen(chars));
}

long vxString::Size() const
{
    return Length() + 1;
}

bool vxString::operator==(vxString const& other) const
{
    return std::strcmp(chars, other.chars) == 0;
}

bool vxString::operator==(char const* text) const
{
    return std::strcmp(chars, OrEmpty(text)) == 0;
}

bool vxString::BeginsWith(vxString const& prefix, bool caseSensitive) const
{
    std::size_t const n = std::strlen(prefix.chars);
    return std::strlen(chars) >= n && SameBytes(chars, prefix.chars, n, caseSensitive);
}

bool vxString::EndsWith(vxString const& suffix, bool caseSensitive) const
{
    std::size_t const length = std::strlen(chars);
    std::size_t const n = std::strlen(suffix.chars);
    return length >= n && SameBytes(chars + length - n, suffix.chars, n, caseSensitive);
}

vxString vxString::operator+(char const* text) const
{
    text = OrEmpty(text);
    std::size_t const a = std::strlen(chars);
    std::size_t const b = std::strlen(text);
    char* buffer = new char[a + b + 1];
    std::memcpy(buffer, chars, a);
    std::memcpy(buffer + a, text, b + 1);
    return vxString(Adopt{}, buffer);
}

vxString vxString::operator+(vxString const& other) const
{
    return *this + other.chars;
}

vxString& vxString::operator+=(char const* text)
{
    vxString joined = *this + text;
    // joined leaves with the old buffer and frees it; text may point into that buffer, as it was
    // read before the swap.
    std::swap(chars, joined.chars);
    return *this;
}

vxString& vxString::operator+=(vxString const& other)
{
    return *this += other.chars;
}

vxString vxString::WithExtension(vxString const& ext) const
{
    // Case is ignored, so "a.TIF" with ".tif" comes back unchanged. No dot is inserted: ext has to
    // bring its own.
    return EndsWith(ext, false) ? *this : *this + ext;
}

vxString vxString::Humanized() const
{
    vxString out(*this);
    if (out.chars[0] != '\0')
        out.chars[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(out.chars[0])));
    std::replace(out.chars, out.chars + std::strlen(out.chars), '_', ' ');
    return out;
}

vxString vxString::WithFrameNumber(long frame) const
{
    // The string itself is the template: "img%04d.tif" with frame 12 gives "img0012.tif". The
    // result is not cut at kMaxSetLength.
    std::string const out = ExpandTemplate(chars, Accepted::FrameInteger, frame, 0.0);
    return FromBytes(out.data(), out.size());
}

vxString vxString::SubString(int pos, int len) const
{
    long const length = Length();
    // Out-of-range arguments are clamped rather than refused: "abcdef" with pos 4 and len 10 gives
    // "ef". A negative pos becomes 0 without shortening len, so pos -2 and len 3 give "abc".
    long const start = std::clamp<long>(pos, 0, length);
    long const count = std::clamp<long>(len, 0, length - start);
    return FromBytes(chars + start, static_cast<std::size_t>(count));
}

vxString& vxString::SetDouble(double const& value, char const* format)
{
    std::string const out = ExpandTemplate(format != nullptr ? format : "%.6g", Accepted::Floating, 0, value);
    return Assign(out.data(), std::min(out.size(), kMaxSetLength));
}

vxString& vxString::SetInt(long const& value, char const* format)
{
    std::string const out =
        ExpandTemplate(format != nullptr ? format : "%ld", Accepted::AnyInteger, value, 0.0);
    return Assign(out.data(), std::min(out.size(), kMaxSetLength));
}

vxString& vxString::SetMetric(double const& metres, char const* format)
{
    // The magnitude picks the unit while value keeps the sign: 0.25 gives "250 mm" and -1500 gives
    // "-1.5 km" under the default format.
    double const m = std::fabs(metres);
    char const* unit = "mm";
    double value = metres * 1000.0;
    if (m >= 1e9)
    {
        unit = "Mm";
        value = metres * 1e-6;
    }
    else if (m >= 1000.0)
    {
        unit = "km";
        value = metres * 0.001;
    }
    else if (m >= 1.0 || std::isnan(metres))
    {
        // NaN fails each comparison, so without its own test it would be labelled mm.
        unit = "m";
        value = metres;
    }
    std::string const withUnit = std::string(format != nullptr ? format : "%.6g") + " " + unit;
    return SetDouble(value, withUnit.c_str());
}

vxString& vxString::ReplaceInPlace(vxString const& find, vxString const& replaceWith, int /*count*/)
{
    vxString replaced = vxStringReplace(*this, find, replaceWith);
    std::swap(chars, replaced.chars);
    return *this;
}

vxString& vxString::MakeXMLLegal()
{
    // The ampersand has to go first, or the '&' of "&lt;" would itself be escaped into "&amp;lt;".
    // A second call does escape again, so apply this once to raw text.
    static char const* const kEscapes[][2] = {{"&", "&amp;"}, {"<", "&lt;"}, {">", "&gt;"}, {"\"", "&quot;"}};
    for (auto const& escape : kEscapes)
        ReplaceInPlace(escape[0], escape[1], -1);
    return *this;
}

std::ostream& operator<<(std::ostream& out, vxString const& s)
{
    return out.write(s.chars, s.Length());
}

vxString vxStringReplace(vxString const& source, vxString const& find, vxString const& replaceWith)
{
    std::size_t const findLength = std::strlen(find.chars);
    // An empty find would match everywhere; callers never ask for that.
    if (find == replaceWith || findLength == 0)
        return source;
    std::string out;
    char const* p = source.chars;
    // The scan resumes after each hit in the source, so inserted text is never searched: "aab"
    // with "ab" to "b" gives "ab".
    for (char const* hit; (hit = std::strstr(p, find.chars)) != nullptr; p = hit + findLength)
    {
        out.append(p, hit);
        out.append(replaceWith.chars);
    }
    out.append(p);
    return vxString(out.c_str());
}

char* vxStringReplace(char* text, char const* find, char const* replaceWith, int /*scratchSize*/)
{
    // Neither find nor replaceWith may lie inside text, which changes while they are still in use.
    // "aab" with "ab" to "b" becomes "ab" and then "b", where the other overload stops at "ab".
    find = OrEmpty(find);
    replaceWith = OrEmpty(replaceWith);
    if (text == nullptr || *find == '\0' || std::strcmp(find, replaceWith) == 0)
        return text;
    std::size_t const findLength = std::strlen(find);
    std::size_t const replaceLength = std::strlen(replaceWith);
    bool const restart = std::strstr(replaceWith, find) == nullptr;
    std::string rest;
    std::size_t from = 0;
    while (char* hit = std::strstr(text + from, find))
    {
        // The tail is set aside because a replacement longer than the hit would overwrite it; the
        // copy back includes the terminator.
        rest.assign(hit + findLength);
        std::memcpy(hit, replaceWith, replaceLength);
        std::memcpy(hit + replaceLength, rest.c_str(), rest.size() + 1);
        // With a find of 3 characters and a hit at 10, the next search starts at 8: an earlier
        // match would end before 10, in unchanged text.
        std::size_t const at = static_cast<std::size_t>(hit - text);
        // Restarting at the start finds nothing before here: the text in front
        // of the replaced occurrence held none, so only one that overlaps the
        // replacement can be new.
        from = restart ? (at >= findLength - 1 ? at - (findLength - 1) : 0) : at + replaceLength;
    }
    return text;
}

void vxExtractFilePathAndName(vxString const& path, vxString& directory, vxString& name)
{
    std::string const whole(path.chars);
    if (whole.empty())
        return;
    // Both separators count on each platform. "a/b.c" splits into "a/" and "b.c"; a trailing
    // separator leaves name empty.
    std::size_t const k = whole.find_last_of("/\\");
    // Built before assigning: path may be the same object as either output.
    if (k == std::string::npos)
    {
        name = whole.c_str();
        directory = "";
        return;
    }
    std::string const dir = whole.substr(0, k + 1);
    std::string const file = whole.substr(k + 1);
    directory = dir.c_str();
    name = file.c_str();
}

void vxStringReplaceTest()
{
    struct Case
    {
        char const* text;
        char const* find;
        char const* replaceWith;
    };
    static Case const kCases[] = {
        {"&&&&", "&", "&amp;"},
        {"&A&BB&CCC&", "&", "&amp;"},
        {"A&BB&CCC&DDDD&EEEEE", "&", "&amp;"},
        {"/Some/Path/Here", "/", "\\"},
        {"\\Some\\Path\\Here", "\\", "/"},
        {"somenode_1_1_1_1", "_1_1_1_1", ""},
        {"aName.IMAGETYPE.image", "IMAGETYPE", "alpha"},
        {"aName.tif", ".tif", ".tfw"},
    };
    // Results are printed for reading, not compared with expected texts; the first case prints
    // "&amp;&amp;&amp;&amp;".
    for (Case const& c : kCases)
    {
        vxString const out = vxStringReplace(c.text, c.find, c.replaceWith);
        std::printf("replace test : testStr = %s, outStr = %s\n", c.text, out.chars);
    }
    std::fflush(stdout);
}
