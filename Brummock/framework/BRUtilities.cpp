/*
 * Collects free helper functions for rectangles, points, colours, file names, console messages and
 * number checks. Rectangles are stored as 32-bit edges while much of the arithmetic is done in
 * long, and BRRectSet is where the results are narrowed. Point conversion, the beep, screen saver
 * control and opening a browser are passed to the platform services object. The debug flag is the
 * state kept here; it decides whether debug messages are printed.
 */
#include "Brummock/framework/BRUtilities.h"

#include "Brummock/framework/BRFileManager.h"
#include "Brummock/framework/BRSingleton.h"
#include "Brummock/framework/details/BRPlatformServices.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <limits>
#include <sys/stat.h>

namespace Brumm
{

namespace
{
// Main thread only.
unsigned char debugFlag = 0;

// Keeps the low 32 bits and does not clamp: with a 64-bit long, 4294967297 becomes 1.
std::int32_t Narrow(long value)
{
    return static_cast<std::int32_t>(value);
}
} // namespace

void BRRectSet(BRRect& rect, long top, long left, long bottom, long right)
{
    rect.top = Narrow(top);
    rect.left = Narrow(left);
    rect.bottom = Narrow(bottom);
    rect.right = Narrow(right);
}

void BRRectSetWidthHeight(BRRect& rect, long top, long left, long width, long height)
{
    BRRectSet(rect, top, left, top + height, left + width);
}

void BRRectSetXYWidthHeight(BRRect& rect, long x, long y, long width, long height)
{
    BRRectSet(rect, y, x, y + height, x + width);
}

void BRRectSetInvalid(BRRect& rect)
{
    // Edges of -1 all round are the marker that BRIsRectValid looks for.
    BRRectSet(rect, -1, -1, -1, -1);
}

bool BRIsRectValid(BRRect const& rect)
{
    // Tests for the marker alone. A rectangle with just some edges at -1, or with its edges
    // reversed, still counts as valid.
    return !(rect.top == -1 && rect.left == -1 && rect.bottom == -1 && rect.right == -1);
}

void BRRectInset(BRRect& rect, long dx, long dy)
{
    // Negative amounts enlarge the rectangle. Nothing is clamped, so insetting one 10 wide by 6
    // leaves its left edge 2 beyond its right. The new edges are all computed before the first is
    // stored.
    BRRectSet(rect, rect.top + dy, rect.left + dx, rect.bottom - dy, rect.right - dx);
}

void BRRectsIntersect(BRRect& result, BRRect const& a, BRRect const& b)
{
    // Built in a local so that result may be the same object as a or b.
    BRRect r{std::max(a.top, b.top), std::max(a.left, b.left), std::min(a.bottom, b.bottom),
             std::min(a.right, b.right)};
    // Rectangles that do not meet give an empty result instead of a reversed one. For rows 0 to 10
    // and 20 to 30, top is 20 and bottom 10, so top is pulled back to 10 and the height is 0.
    if (r.top > r.bottom)
        r.top = r.bottom;
    if (r.left > r.right)
        r.left = r.right;
    result = r;
}

bool BRDoRectsIntersect(BRRect const& a, BRRect const& b)
{
    // Touching edges count as meeting, so this can be true where BRRectsIntersect gives a result
    // of no width or height.
    return std::max(a.left, b.left) <= std::min(a.right, b.right) &&
           std::max(a.top, b.top) <= std::min(a.bottom, b.bottom);
}

// Takes just the size from inner; its position is ignored. An inner width of 30 in an outer one
// running from 0 to 100 gives left 35 and right 65. An inner rectangle larger than the outer
// overhangs it on both sides.
BRRect BRRectsGetCentred(BRRect const& outer, BRRect const& inner)
{
    long const innerHeight = long(inner.bottom) - inner.top;
    long const innerWidth = long(inner.right) - inner.left;
    long const top = outer.top + ((long(outer.bottom) - outer.top) - innerHeight) / 2;
    long const left = outer.left + ((long(outer.right) - outer.left) - innerWidth) / 2;
    BRRect result;
    BRRectSet(result, top, left, top + innerHeight, left + innerWidth);
    return result;
}

bool BRIsPointInRect(BRPoint const& point, BRRect const& rect)
{
    // All four edges belong to the rectangle, so one from 0 to 10 holds eleven whole positions
    // across.
    return rect.left <= point.x && point.x <= rect.right && rect.top <= point.y && point.y <= rect.bottom;
}

BRPoint BRPointLocalToGlobal(BRControl* control, BRPoint& point)
{
    return details::BRPlatformServices::Instance().ControlPointToGlobal(control, point);
}

BRPoint BRPointLocalToGlobal(BRWindow* window, BRPoint& point)
{
    return details::BRPlatformServices::Instance().WindowPointToGlobal(window, point);
}

BRPoint BRPointGlobalToLocal(BRControl* control, BRPoint& point)
{
    return details::BRPlatformServices::Instance().GlobalPointToControl(control, point);
}

BRSignature BRCreateSignature(unsigned long code, unsigned long id)
{
    return BRSignature{static_cast<std::uint32_t>(code), static_cast<std::uint32_t>(id)};
}

void BRSetColour(BRColour& colour, unsigned char red, unsigned char green, unsigned char blue,
                 unsigned char alpha)
{
    colour = BRColour{red, green, blue, alpha};
}

// Scales the channels to 0 to 1 and derives the values from the smallest and largest; alpha is
// ignored. For 255, 128, 0 these are 0 and 1, giving lightness 0.5, saturation 1 and a hue of
// about 30 degrees, since red is largest and green minus blue is about 0.5.
void BRColourToHSL(BRColour const& colour, float& hue, float& saturation, float& lightness)
{
    float const r = colour.red / 255.0f;
    float const g = colour.green / 255.0f;
    float const b = colour.blue / 255.0f;
    float const lo = std::min({r, g, b});
    float const hi = std::max({r, g, b});
    lightness = (lo + hi) * 0.5f;
    // Greys have no spread between channels, and the divisions by delta below would divide by
    // zero.
    if (lo == hi)
    {
        hue = 0.0f;
        saturation = 0.0f;
        return;
    }
    float const delta = hi - lo;
    saturation = lightness < 0.5f ? delta / (lo + hi) : delta / (2.0f - hi - lo);
    float h;
    if (hi == r)
        h = (g - b) / delta;
    else if (hi == g)
        h = (b - r) / delta + 2.0f;
    else
        h = (r - g) / delta + 4.0f;
    hue = h * 60.0f;
}

void BRExtractFileName(std::string const& path, std::string& name)
{
    std::string separators;
    BRSingleton<BRFileManager>::GetInstance()->GetPathSeparator(separators);
    // Each character of the separator string counts as a separator. A path that ends in one gives
    // an empty name, and a path without one is returned whole.
    std::size_t const last = separators.empty() ? std::string::npos : path.find_last_of(separators);
    name = last == std::string::npos ? path : path.substr(last + 1);
}

void BRExtractExtension(std::string& path, std::string& extension)
{
    // The last dot decides, so "a.tar.gz" gives "gz". The result has no dot, and it is empty when
    // the path has none.
    std::size_t const dot = path.rfind('.');
    extension = dot == std::string::npos ? std::string() : path.substr(dot + 1);
}

void BRAddExtension(std::string& path, std::string const& extension)
{
    std::string current;
    BRExtractExtension(path, current);
    if (current == extension)
        return;
    // Removes the old extension and its dot: "a.txt" has 5 characters, and 5 - 3 - 1 leaves "a",
    // so adding "png" gives "a.png".
    if (!current.empty())
        path.erase(path.size() - current.size() - 1);
    path += "." + extension;
}

void BRSplitFileName(std::string const& path, std::string& base, std::string& extension)
{
    // The outputs are cleared before path is read, so neither may be the same string as path.
    base.clear();
    extension.clear();
    std::size_t const dot = path.rfind('.');
    if (dot == std::string::npos)
    {
        base = path;
        return;
    }
    // Folders stay in the base: "docs/a.b.txt" splits into "docs/a.b" and "txt".
    base = path.substr(0, dot);
    extension = path.substr(dot + 1);
}

bool BRCheckFileExists(std::string const& path)
{
    // The C library opens folders for reading too: only an item that is no folder counts.
    std::FILE* file = std::fopen(path.c_str(), "r");
    // An item that exists but cannot be opened for reading is reported as missing too.
    if (!file)
        return false;
    struct stat info;
    // Asks about the open file rather than the path, so the answer concerns the very item that was
    // opened.
    bool const isFile = ::fstat(::fileno(file), &info) == 0 && !S_ISDIR(info.st_mode);
    std::fclose(file);
    return isFile;
}

void BRLogMessage(std::string const& text)
{
    std::cout << text << std::endl;
}
void BRLogMessage(char const* text)
{
    // A null pointer prints an empty line; streaming it directly would be undefined.
    std::cout << (text ? text : "") << std::endl;
}
void BRPrintMessage(std::string const& text)
{
    BRLogMessage(text);
}
void BRPrintMessage(char const* text)
{
    BRLogMessage(text);
}

void BRPrintDebugMessage(char const* message, char const* details)
{
    // Exactly 1 switches the output on; another nonzero flag value is stored but prints nothing.
    if (debugFlag != 1)
        return;
    std::cout << "DEBUG MSG : " << (message ? message : "") << "\n";
    if (details)
        std::cout << "\tDetails : " << details << "\n";
    std::cout.flush();
}

void BRSetDebugFlag(unsigned char flag)
{
    debugFlag = flag;
}
unsigned char BRGetDebugFlag()
{
    return debugFlag;
}

void BRBeep()
{
    details::BRPlatformServices::Instance().Beep();
}
void BRSuppressScreenSaverSleep()
{
    details::BRPlatformServices::Instance().SuppressScreenSaverSleep();
}
void BRAllowScreenSaverSleep()
{
    details::BRPlatformServices::Instance().AllowScreenSaverSleep();
}
void BROpenURLInBrowser(std::string const& address)
{
    details::BRPlatformServices::Instance().OpenURLInBrowser(address);
}

bool BRIsNaN(double value)
{
    // NaN is the one value that differs from itself. Compiler options that assume there are no
    // NaNs would defeat this test.
    return value != value;
}

bool BRIsFinite(double value)
{
    // Either infinity has a magnitude above the largest double, so the comparison rejects both.
    return !BRIsNaN(value) && std::fabs(value) <= std::numeric_limits<double>::max();
}

bool BRCheckFPError(unsigned char)
{
    return false;
}
void BRClearFPError() {}
bool BRCheckAndClearFPError()
{
    return false;
}

} // namespace Brumm
