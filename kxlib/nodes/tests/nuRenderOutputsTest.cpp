/*
 * Checks how output file names are repaired and how a frame number is put into them. The first
 * test runs nuRepairOutputName over a table and compares both the new name and the number of
 * messages printed; the second checks that the placeholder test and the frame substitution agree
 * on what counts as a placeholder.
 */
#include "kxlib/nodes/tests/nuNodesTestSupport.h"

#include "kxlib/nodes/nuRenderOutputs.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Moves on by one character after a match, so overlapping matches count too: "aa" occurs twice in
// "aaa".
std::size_t Occurrences(std::string const& text, std::string const& part)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// Messages printed, not counting their copies shown as message boxes.
std::size_t Count(std::string const& text, std::string const& message)
{
    // A message that is printed once and also shown in a box occurs twice in the text, once behind
    // the box prefix, so 2 - 1 = 1.
    return Occurrences(text, message) - Occurrences(text, "\"VXLib\": " + message);
}

TEST(nuRenderOutputsTest, OutputNamesAreRepairedAndTheUserIsTold)
{
    struct Case
    {
        char const* name;
        bool extra;
        bool keep;
        char const* repaired;
        std::size_t messages;
    };
    // A missing extension and a missing placeholder each cost one message, so "/out/frame" gives
    // 2. Extensions match in either case, and ".tiff" is known for the main output but not for the
    // extra one, where ".bmp" is added behind it. With keep set, no placeholder is asked for. "%%"
    // and "%s" don't count as placeholders.
    Case const cases[] = {
        {"/out/frame.%04d.tif", false, false, "/out/frame.%04d.tif", 0},
        {"/out/frame.TIF", false, false, "/out/frame%04d.TIF", 1},
        {"/out/frame", false, false, "/out/frame%04d.bmp", 2},
        {"/out/render.tiff", false, false, "/out/render%04d.tiff", 1},
        {"/out/render.tiff", true, false, "/out/render.tiff%04d.bmp", 2},
        {"/out/IMAGETYPE.%04d.exr", true, false, "/out/IMAGETYPE.%04d.exr", 0},
        {"/out/frame%s.png", false, false, "/out/frame%s.png%04d.bmp", 2},
        {"/out/100%%.sgi", false, false, "/out/100%%%04d.sgi", 1},
        {"out.bmp", false, true, "out.bmp", 0},
        {"out", false, true, "out.bmp", 1},
        {".exr", false, false, "%04d.exr", 1},
        {"", false, false, "%04d.bmp", 2},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + (c.extra ? " (extra)" : ""));
        vxString repaired;
        std::string const told = nuCaptured([&] { repaired = nuRepairOutputName(c.name, c.extra, c.keep); });
        EXPECT_EQ(std::string(repaired.chars), c.repaired);
        // The capital O matters: "Output filename " does not match inside "Extra output filename
        // ", so a message with the wrong prefix isn't counted.
        std::string const prefix = c.extra ? "Extra output filename " : "Output filename ";
        EXPECT_EQ(Count(told, prefix + "has no known extension") +
                      Count(told, prefix + "does not include a placeholder"),
                  c.messages)
            << told;
    }
}

TEST(nuRenderOutputsTest, OnlyAnIntegerConversionTakesTheFrame)
{
    struct Case
    {
        char const* name;
        bool placeholder;
        char const* frame12;
    };
    // Only %d, with or without a width, takes the number; %s, %n, %x and %p stay as text. "%%"
    // still shrinks to "%" in a name that has no placeholder.
    Case const cases[] = {
        {"/out/frame.%04d.tif", true, "/out/frame.0012.tif"},
        {"/out/frame.%d.tif", true, "/out/frame.12.tif"},
        {"/out/f%s.%04d.bmp", true, "/out/f%s.0012.bmp"},
        {"/out/%n%x%p.bmp", false, "/out/%n%x%p.bmp"},
        {"/out/100%%.bmp", false, "/out/100%.bmp"},
        {"/out/frame.bmp", false, "/out/frame.bmp"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(nuHasFramePlaceholder(c.name), c.placeholder);
        EXPECT_EQ(std::string(vxString(c.name).WithFrameNumber(12).chars), c.frame12);
    }
}
} // namespace
