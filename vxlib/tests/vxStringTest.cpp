/*
 * Checks vxString and its free helper functions against literal expected texts, from construction
 * and copying to formatting, replacing and path splitting. Most tests are tables: a row holds the
 * input and the expected result, and a loop runs each row under SCOPED_TRACE, so a failure names
 * the row it came from. Tests build their own strings and share no changing state. The one table
 * used by two tests, kReplaceCases, is constant and runs through the copying replace as well as
 * the one that edits a caller's buffer, so a row added there must give the same result in both.
 */
#include "vxlib/core/vxString.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <string>

namespace
{

// Size() counts the terminator and Length() does not, so an empty text has 0 and 1. Null reads as
// an empty text, and assigning it also clears what was there ("abc" here).
TEST(vxString, NullAndEmptyTextsOwnATerminator)
{
    vxString empty;
    vxString fromNull(static_cast<char const*>(nullptr));
    vxString assigned("abc");
    assigned = static_cast<char const*>(nullptr);
    for (vxString const* s : {&empty, &fromNull, &assigned})
    {
        ASSERT_NE(s->chars, nullptr);
        EXPECT_STREQ(s->chars, "");
        EXPECT_EQ(s->Length(), 0);
        EXPECT_EQ(s->Size(), 1);
    }
}

TEST(vxString, CopiesDoNotShareBuffers)
{
    vxString a("node");
    vxString b(a);
    vxString c;
    c = a;
    EXPECT_NE(a.chars, b.chars);
    EXPECT_NE(a.chars, c.chars);
    // Different addresses alone would not show that the contents are separate; this write would
    // turn up in b or c if either still read from a's buffer.
    a.chars[0] = 'm';
    EXPECT_EQ(b, "node");
    EXPECT_EQ(c, "node");
}

TEST(vxString, AssignmentFromItselfOrItsOwnTextIsSafe)
{
    vxString s("abcdef");
    // Going through a reference keeps this a real self-assignment without the literal s = s that
    // compilers warn about.
    vxString& alias = s;
    s = alias;
    EXPECT_EQ(s, "abcdef");
    // The source lies inside the buffer being replaced, so the new text must be copied before the
    // old buffer is freed or overwritten. Offset 2 of "abcdef" leaves "cdef".
    s = s.chars + 2;
    EXPECT_EQ(s, "cdef");
    s += s;
    EXPECT_EQ(s, "cdefcdef");
    // Offset 6 of "cdefcdef" is its tail "ef". The append may need a larger buffer, and the tail
    // has to be read before the old one goes.
    s += s.chars + 6;
    EXPECT_EQ(s, "cdefcdefef");
}

// A prefix is not a match in either direction: "ab" and "abcd" both differ from "abc". Null
// compares as an empty text, so it equals an empty vxString and differs from any other.
TEST(vxString, ComparesWholeTextsByteForByte)
{
    vxString const s("abc");
    EXPECT_TRUE(s == "abc");
    EXPECT_TRUE(s == vxString("abc"));
    EXPECT_TRUE(s != "ab");
    EXPECT_TRUE(s != "abcd");
    EXPECT_TRUE(s != "ABC");
    EXPECT_TRUE(s != vxString("abd"));
    EXPECT_TRUE(vxString() == static_cast<char const*>(nullptr));
    EXPECT_TRUE(s != static_cast<char const*>(nullptr));
}

// operator+ works on a const receiver and returns a new text, while += changes its own. "xyz"
// gives Size() 4, the three letters and the terminator.
TEST(vxString, ConcatenationLeavesTheReceiverAlone)
{
    vxString const a("key");
    EXPECT_EQ(a + "frame", "keyframe");
    EXPECT_EQ(a + vxString("s"), "keys");
    EXPECT_EQ(a + static_cast<char const*>(nullptr), "key");
    EXPECT_EQ(a, "key");
    vxString b("x");
    b += "y";
    b += vxString("z");
    EXPECT_EQ(b, "xyz");
    EXPECT_EQ(b.Size(), 4);
}

// One row drives both BeginsWith and EndsWith with the same affix and flag, so both results must
// be filled in.
struct AffixCase
{
    char const* text;
    char const* affix;
    bool caseSensitive;
    bool begins;
    bool ends;
};

TEST(vxString, BeginsWithAndEndsWith)
{
    // An empty affix matches at both ends and one longer than the text at neither. '[' (0x5B) and
    // '{' (0x7B) are 0x20 apart, just as 'A' and 'a' are, and so are the bytes 0xC4 and 0xE4;
    // folding case by that one bit would match them.
    AffixCase const cases[] = {
        {"abc", "AB", false, true, false},
        {"abc", "AB", true, false, false},
        {"abc", "ab", true, true, false},
        {"abc", "BC", false, false, true},
        {"abc", "BC", true, false, false},
        {"abc", "", true, true, true},
        {"", "", false, true, true},
        {"ab", "abc", false, false, false},
        {"abc", "abc", true, true, true},
        {"abc", "ABC", false, true, true},
        // Only A to Z fold: '[' and '{' sit next to 'Z' and 'z'.
        {"[x", "{", false, false, false},
        {"x[", "{", false, false, false},
        {"\xC4q", "\xE4", false, false, false},
        {"\xC4q\xC4", "\xC4", false, true, true},
        {"photo.TIF", ".tif", false, false, true},
    };
    for (AffixCase const& c : cases)
    {
        SCOPED_TRACE(std::string(c.text) + " / " + c.affix + (c.caseSensitive ? " (case)" : " (no case)"));
        vxString const text(c.text);
        EXPECT_EQ(text.BeginsWith(c.affix, c.caseSensitive), c.begins);
        EXPECT_EQ(text.EndsWith(c.affix, c.caseSensitive), c.ends);
    }
}

// Shared by the tests that turn one text into another: WithExtension, Humanized and MakeXMLLegal.
struct TextCase
{
    char const* in;
    char const* out;
};

// The ending is compared without regard to case, so "photo.TIF" stays as it is. "photo.tiff" does
// not end in ".tif" and "tif" lacks the dot, so both get the extension. The string asked is left
// unchanged.
TEST(vxString, WithExtensionAddsOnlyAMissingExtension)
{
    TextCase const cases[] = {
        {"photo.TIF", "photo.TIF"}, {"photo.tif", "photo.tif"},       {"photo", "photo.tif"}, {"", ".tif"},
        {"tif", "tif.tif"},         {"photo.tiff", "photo.tiff.tif"},
    };
    for (TextCase const& c : cases)
    {
        SCOPED_TRACE(c.in);
        vxString const s(c.in);
        EXPECT_EQ(s.WithExtension(".tif"), c.out);
        EXPECT_EQ(s, c.in);
    }
}

// Each underscore becomes one space, without merging or trimming, and only the very first
// character is raised. In "_x" that character is the underscore, so the x stays small; capitals
// further on are kept.
TEST(vxString, Humanized)
{
    TextCase const cases[] = {
        {"image_writer_tiff", "Image writer tiff"},
        {"planet", "Planet"},
        {"_x", " x"},
        {"", ""},
        {"Already", "Already"},
        {"a__b_", "A  b "},
        {"9lives", "9lives"},
        {"mixed_Case_NAME", "Mixed Case NAME"},
    };
    for (TextCase const& c : cases)
    {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(vxString(c.in).Humanized(), c.out);
    }
}

struct FrameCase
{
    char const* tmpl;
    long frame;
    // A std::string rather than a literal, because the LONG_MIN row builds its expected text at
    // run time.
    std::string out;
};

TEST(vxString, WithFrameNumber)
{
    // The first plain %d or %i takes the frame and later ones stay as text, as do other
    // conversions and the forms with '*', "1$" or an apostrophe. Length modifiers are accepted
    // without narrowing: %hd prints 70000, where a 16-bit short would give 4464. Width counts the
    // sign, so -7 in %04d is "-007", and as in printf a zero with precision 0 prints nothing.
    FrameCase const cases[] = {
        {"render.%04d.tif", 7, "render.0007.tif"},
        {"a%%b%d", 7, "a%b7"},
        {"%s%d", 7, "%s7"},
        {"name.tif", 7, "name.tif"},
        {"", 7, ""},
        {"%d", 0, "0"},
        {"%04d", -7, "-007"},
        {"%-5d|", 7, "7    |"},
        {"%0-5d|", 7, "7    |"},
        {"%+03i", 7, "+07"},
        {"% d", 7, " 7"},
        {"%.3d", 7, "007"},
        {"%5.3d", 7, "  007"},
        {"%.0d", 0, ""},
        {"%ld", 123456789012L, "123456789012"},
        {"%lld", 42, "42"},
        {"%hd", 70000, "70000"},
        {"%zd", 5, "5"},
        {"%d", LONG_MIN, std::to_string(LONG_MIN)},
        {"%d_%d", 7, "7_%d"},
        {"%i%i", 3, "3%i"},
        {"%%d", 7, "%d"},
        {"%%%d", 7, "%7"},
        {"100%", 7, "100%"},
        {"%", 7, "%"},
        {"%x%d", 255, "%x255"},
        {"%n%d", 7, "%n7"},
        {"%5s%03d", 7, "%5s007"},
        {"%*d", 7, "%*d"},
        {"%1$d", 7, "%1$d"},
        {"%'d", 7, "%'d"},
        {"%q", 7, "%q"},
        {"%5.2f.%d", 7, "%5.2f.7"},
        // Too wide to be a conversion: copied, and the next one takes the frame.
        {"%99999999999999999999999d", 7, "%99999999999999999999999d"},
        {"%5000d_%d", 7, "%5000d_7"},
        {"%.5000d_%d", 7, "%.5000d_7"},
    };
    for (FrameCase const& c : cases)
    {
        SCOPED_TRACE(c.tmpl);
        vxString const tmpl(c.tmpl);
        EXPECT_EQ(tmpl.WithFrameNumber(c.frame), c.out.c_str());
        EXPECT_EQ(tmpl, c.tmpl);
    }
}

// 4096 is still honoured as a width, while the 5000 in the table above is copied as text. The
// result is 4095 spaces and then the digit at index 4095.
TEST(vxString, WithFrameNumberAcceptsTheWidestAllowedField)
{
    vxString const out = vxString("%4096d").WithFrameNumber(7);
    EXPECT_EQ(out.Length(), 4096);
    EXPECT_EQ(out.chars[4095], '7');
    EXPECT_EQ(out.chars[0], ' ');
}

// The result has 1003 characters, well past the 255 at which SetInt and SetDouble cut, so this
// path must size its buffer from the template.
TEST(vxString, WithFrameNumberKeepsLongTemplates)
{
    std::string const prefix(1000, 'p');
    vxString const out = vxString((prefix + "%03d").c_str()).WithFrameNumber(12);
    EXPECT_EQ(out, (prefix + "012").c_str());
}

// Used by both FormatsDoubles and SetMetric. Only the former has a row with a null format, and its
// loop checks for that before tracing; the SetMetric loop does not.
struct NumberCase
{
    double value;
    char const* format;
    char const* out;
};

TEST(vxString, FormatsDoubles)
{
    NumberCase const cases[] = {
        {1.0 / 3.0, "%.6g", "0.333333"},
        {1e20, "%.6g", "1e+20"},
        {0.0, "%.6g", "0"},
        {-2.5, "%.6g", "-2.5"},
        {1e-5, "%.6g", "1e-05"},
        {123456789.0, "%.6g", "1.23457e+08"},
        {3.14159, "%.3g", "3.14"},
        {3.14159, "%.2g", "3.1"},
        {3.14159, "%.4g", "3.142"},
        {2.0, "%.3f", "2.000"},
        {2.0, "x=%5.1f%%", "x=  2.0%"},
        {2.0, "%Lf", "2.000000"},
        {2.0, "no conversion", "no conversion"},
        // Conversions that do not fit a double are text, never read by printf.
        {1.5, "%s %n %d %.1f", "%s %n %d 1.5"},
        {1.5, "%.1f %.1f", "1.5 %.1f"},
        {1.5, nullptr, "1.5"},
    };
    for (NumberCase const& c : cases)
    {
        SCOPED_TRACE(c.format != nullptr ? c.format : "(null)");
        // Starts with a text so that each row also shows the old contents being replaced, not
        // added to.
        vxString s("old");
        EXPECT_EQ(&s.SetDouble(c.value, c.format), &s);
        EXPECT_EQ(s, c.out);
    }
    EXPECT_EQ(vxString(1.0 / 3.0), "0.333333");
    EXPECT_EQ(vxString(1e20), "1e+20");
}

struct IntCase
{
    long value;
    char const* format;
    std::string out;
};

// The value is a long even when the format says %d: LONG_MAX must come out whole, not narrowed to
// int. A width is a minimum, so 123 in %02d keeps its three digits.
TEST(vxString, FormatsIntegers)
{
    IntCase const cases[] = {
        {-42, "%ld", "-42"},
        {5, "%02d", "05"},
        {123, "%02d", "123"},
        {LONG_MAX, "%ld", std::to_string(LONG_MAX)},
        {LONG_MAX, "%d", std::to_string(LONG_MAX)},
        {255, "%x", "ff"},
        {255, "%#X", "0XFF"},
        {8, "%o", "10"},
        {7, "%s#%d", "%s#7"},
        {7, nullptr, "7"},
    };
    for (IntCase const& c : cases)
    {
        SCOPED_TRACE(c.format != nullptr ? c.format : "(null)");
        vxString s;
        EXPECT_EQ(&s.SetInt(c.value, c.format), &s);
        EXPECT_EQ(s, c.out.c_str());
    }
}

TEST(vxString, FormattedTextsAreCutAt255Bytes)
{
    vxString s;
    // 1e300 with %f has 301 digits, a point and 6 decimals, 308 characters in all, of which the
    // first 255 are kept.
    s.SetDouble(1e300, "%f");
    EXPECT_EQ(s.Length(), 255);
    EXPECT_EQ(std::string(s.chars, 4), "1000");
    s.SetInt(5, "%300d");
    EXPECT_EQ(s.Length(), 255);
    // The number takes 254 bytes and " m" would make it 256, so the cut keeps the space at index
    // 254 and drops the unit letter.
    s.SetMetric(1.0, "%254.0f");
    EXPECT_EQ(s.Length(), 255);
    EXPECT_EQ(s.chars[254], ' ');
    s.SetInt(5, "%253d");
    EXPECT_EQ(s.Length(), 253);
}

TEST(vxString, SetMetric)
{
    // The unit follows the magnitude, ignoring the sign: below 1 mm, below 1000 m, below 1e9 km,
    // and Mm from there. It is picked before rounding, so 999999999 becomes 999999.999 km and
    // prints as "1000000 km", not in Mm. NaN is shown in m.
    NumberCase const cases[] = {
        {-2500.0, "%.1f", "-2.5 km"},    {0.0, "%.0f", "0 mm"},
        {2e9, "%.0f", "2000 Mm"},        {1500.0, "%.3f", "1.500 km"},
        {0.25, "%.3f", "250.000 mm"},    {1e9, "%.0f", "1000 Mm"},
        {-1e9, "%.0f", "-1000 Mm"},      {999999999.0, "%.0f", "1000000 km"},
        {1000.0, "%.0f", "1 km"},        {999.5, "%.1f", "999.5 m"},
        {1.0, "%.1f", "1.0 m"},          {-1.0, "%.1f", "-1.0 m"},
        {0.999, "%.0f", "999 mm"},       {-0.5, "%.1f", "-500.0 mm"},
        {std::nan(""), "%.1f", "nan m"}, {12.0, "%.3g", "12 m"},
    };
    for (NumberCase const& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.value) + " " + c.format);
        vxString s;
        EXPECT_EQ(&s.SetMetric(c.value, c.format), &s);
        EXPECT_EQ(s, c.out);
    }
}

// An ampersand brought in by one replacement must not be escaped by another: '<' gives "&lt;",
// never "&amp;lt;". Text that is already escaped is escaped again, so the call should be made once
// per text. Apostrophes stay.
TEST(vxString, MakeXMLLegal)
{
    TextCase const cases[] = {
        {"a<b & c>d", "a&lt;b &amp; c&gt;d"},
        {"&lt;", "&amp;lt;"},
        {"say \"hi\"", "say &quot;hi&quot;"},
        {"it's", "it's"},
        {"plain", "plain"},
        {"", ""},
        {"<<>>", "&lt;&lt;&gt;&gt;"},
    };
    for (TextCase const& c : cases)
    {
        SCOPED_TRACE(c.in);
        vxString s(c.in);
        EXPECT_EQ(&s.MakeXMLLegal(), &s);
        EXPECT_EQ(s, c.out);
    }
}

// A negative position is raised to 0 with the length kept, so (-1, 2) gives "ab" and not "a". A
// position at or past the end, or a negative length, gives an empty text.
TEST(vxString, SubString)
{
    struct Case
    {
        int pos;
        int len;
        char const* out;
    } const cases[] = {
        {2, 10, "cd"},
        {0, 4, "abcd"},
        {1, 2, "bc"},
        {0, 0, ""},
        {4, 1, ""},
        // Outside what callers pass: clamped rather than read out of bounds.
        {-1, 2, "ab"},
        {10, 2, ""},
        {1, -3, ""},
    };
    vxString const s("abcd");
    for (Case const& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.pos) + "," + std::to_string(c.len));
        EXPECT_EQ(s.SubString(c.pos, c.len), c.out);
    }
}

struct PathCase
{
    char const* path;
    char const* directory;
    char const* name;
};

// The split falls after the last separator of either kind, and the directory keeps that separator,
// so directory followed by name gives the path back.
TEST(vxString, ExtractFilePathAndName)
{
    PathCase const cases[] = {
        {"C:\\dir/file.txt", "C:\\dir/", "file.txt"},
        {"C:/dir\\file.txt", "C:/dir\\", "file.txt"},
        {"/usr/share/x.tif", "/usr/share/", "x.tif"},
        {"dir/", "dir/", ""},
        {"dir\\", "dir\\", ""},
        {"file", "", "file"},
        {"/", "/", ""},
        {"\\name", "\\", "name"},
    };
    for (PathCase const& c : cases)
    {
        SCOPED_TRACE(c.path);
        // Both outputs start filled, because a part the path lacks must be cleared: "file" has to
        // leave the directory empty.
        vxString directory("old dir");
        vxString name("old name");
        vxExtractFilePathAndName(c.path, directory, name);
        EXPECT_EQ(directory, c.directory);
        EXPECT_EQ(name, c.name);
    }
}

// Unlike a path without a directory, an empty path leaves both outputs as they were.
TEST(vxString, ExtractFilePathAndNameOfAnEmptyPathChangesNothing)
{
    vxString directory("keep/");
    vxString name("keep");
    vxExtractFilePathAndName("", directory, name);
    EXPECT_EQ(directory, "keep/");
    EXPECT_EQ(name, "keep");
}

// An output may be the very string that holds the path. Both parts must be taken before either is
// written, or the second would be cut from a text already changed.
TEST(vxString, ExtractFilePathAndNameIntoItsOwnPath)
{
    vxString path("a/b/c.txt");
    vxString name;
    vxExtractFilePathAndName(path, path, name);
    EXPECT_EQ(path, "a/b/");
    EXPECT_EQ(name, "c.txt");
    vxString other("x/y");
    vxString directory;
    vxExtractFilePathAndName(other, directory, other);
    EXPECT_EQ(directory, "x/");
    EXPECT_EQ(other, "y");
}

struct ReplaceCase
{
    char const* text;
    char const* find;
    char const* replaceWith;
    char const* out;
};

ReplaceCase const kReplaceCases[] = {
    {"&&&&", "&", "&amp;", "&amp;&amp;&amp;&amp;"},
    {"somenode_1_1_1_1", "_1_1_1_1", "", "somenode"},
    {"aaa", "aa", "b", "ba"},
    {"/Some/Path/Here", "/", "\\", "\\Some\\Path\\Here"},
    {"aName.IMAGETYPE.image", "IMAGETYPE", "alpha", "aName.alpha.image"},
    {"aName.tif", ".tif", ".tfw", "aName.tfw"},
    {"no match", "xyz", "q", "no match"},
    {"same", "a", "a", "same"},
    {"", "a", "b", ""},
    {"abc", "abc", "", ""},
};

TEST(vxString, ReplaceEveryOccurrenceFromTheLeft)
{
    // One pass from the left: "aab" with "ab" to "b" gives "ab", and that newly formed "ab" stays.
    // An empty search text changes nothing.
    ReplaceCase const extra[] = {
        // Replacements are never scanned again.
        {"aXa", "a", "aa", "aaXaa"},
        {"aab", "ab", "b", "ab"},
        {"text", "", "", "text"},
    };
    auto check = [](ReplaceCase const& c)
    {
        SCOPED_TRACE(std::string(c.text) + " : " + c.find + " -> " + c.replaceWith);
        EXPECT_EQ(vxStringReplace(c.text, c.find, c.replaceWith), c.out);
        vxString s(c.text);
        EXPECT_EQ(&s.ReplaceInPlace(c.find, c.replaceWith, -1), &s);
        EXPECT_EQ(s, c.out);
    };
    for (ReplaceCase const& c : kReplaceCases)
        check(c);
    for (ReplaceCase const& c : extra)
        check(c);
}

// The search or replacement text may be the string being edited, so it has to keep its old value
// throughout: each b of "abab" becomes "abab", giving a+abab+a+abab.
TEST(vxString, ReplaceInPlaceWithItselfAsArgument)
{
    vxString s("abc");
    s.ReplaceInPlace(s, "x", -1);
    EXPECT_EQ(s, "x");
    vxString t("abab");
    t.ReplaceInPlace("b", t, -1);
    EXPECT_EQ(t, "aababaabab");
}

TEST(vxString, ReplaceInTheCallersBuffer)
{
    // Step by step, "abab" becomes "baab", "baba" and then "bbaa"; a single pass would stop at
    // "baba".
    ReplaceCase const extra[] = {
        // The search restarts at the start, so a replacement can join the
        // text before it into a new occurrence.
        {"aab", "ab", "b", "b"},
        {"aaab", "ab", "b", "b"},
        {"abab", "ab", "ba", "bbaa"},
        // replaceWith holding find would never end; each one is replaced once.
        {"aXa", "a", "aa", "aaXaa"},
        {"a", "a", "xay", "xay"},
    };
    auto check = [](ReplaceCase const& c, int scratchSize)
    {
        SCOPED_TRACE(std::string(c.text) + " : " + c.find + " -> " + c.replaceWith + " scratch " +
                     std::to_string(scratchSize));
        char buffer[64];
        // The filler makes a write to the buffer's last byte visible; no text in these tables
        // comes near 64 characters.
        std::memset(buffer, '#', sizeof buffer);
        std::strcpy(buffer, c.text);
        EXPECT_EQ(vxStringReplace(buffer, c.find, c.replaceWith, scratchSize), buffer);
        EXPECT_STREQ(buffer, c.out);
        EXPECT_EQ(buffer[sizeof buffer - 1], '#');
    };
    // Each row must come out the same for every scratch size, zero and negative ones included.
    for (int scratchSize : {0, -1, 2, 64})
    {
        for (ReplaceCase const& c : kReplaceCases)
            check(c, scratchSize);
        for (ReplaceCase const& c : extra)
            check(c, scratchSize);
    }
}

// A null or empty search text changes nothing, a null replacement deletes what is found, and a
// null buffer comes back as null. The buffer carries over from call to call, so the deletion comes
// after the checks that expect "text".
TEST(vxString, ReplaceInTheCallersBufferWithNullOrEmptyArguments)
{
    char buffer[16] = "text";
    EXPECT_EQ(vxStringReplace(buffer, "", "x", 0), buffer);
    EXPECT_STREQ(buffer, "text");
    EXPECT_EQ(vxStringReplace(buffer, nullptr, nullptr, 0), buffer);
    EXPECT_STREQ(buffer, "text");
    EXPECT_EQ(vxStringReplace(buffer, "x", nullptr, 0), buffer);
    EXPECT_STREQ(buffer, "tet");
    EXPECT_EQ(vxStringReplace(nullptr, "a", "b", 0), nullptr);
}

TEST(vxString, ReplaceSelfTestPrintsItsEightCases)
{
    // Capturing has to start before the call, and fetching the output ends it. Both functions
    // belong to googletest's internal namespace and carry no promise of staying the same.
    testing::internal::CaptureStdout();
    vxStringReplaceTest();
    std::string const printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed, "replace test : testStr = &&&&, outStr = &amp;&amp;&amp;&amp;\n"
                       "replace test : testStr = &A&BB&CCC&, outStr = &amp;A&amp;BB&amp;CCC&amp;\n"
                       "replace test : testStr = A&BB&CCC&DDDD&EEEEE, outStr = "
                       "A&amp;BB&amp;CCC&amp;DDDD&amp;EEEEE\n"
                       "replace test : testStr = /Some/Path/Here, outStr = \\Some\\Path\\Here\n"
                       "replace test : testStr = \\Some\\Path\\Here, outStr = /Some/Path/Here\n"
                       "replace test : testStr = somenode_1_1_1_1, outStr = somenode\n"
                       "replace test : testStr = aName.IMAGETYPE.image, outStr = aName.alpha.image\n"
                       "replace test : testStr = aName.tif, outStr = aName.tfw\n");
}

// googletest shows a type it cannot print as raw bytes, which would make the failures of the
// comparisons above unreadable.
TEST(vxString, PrintsItsTextInTestMessages)
{
    EXPECT_EQ(testing::PrintToString(vxString("node_1")), "node_1");
}

} // namespace
