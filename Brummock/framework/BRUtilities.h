/*
 * Declares the free helpers shared by the framework: rectangle and point arithmetic, signatures
 * and colours, file name handling, logging, and a few system and floating-point queries. Results
 * mostly come back through a reference parameter, so the caller supplies the storage and the
 * argument order matters. Windows and controls appear only as pointers, which is why forward
 * declarations are enough here.
 */
#pragma once

#include "Brummock/framework/BRValueTypes.h"

#include <string>

namespace Brumm
{

class BRControl;
class BRWindow;

// The order is that of the BRRect fields. All four values have the same type, so swapped arguments
// still compile.
void BRRectSet(BRRect& rect, long top, long left, long bottom, long right);
void BRRectSetWidthHeight(BRRect& rect, long top, long left, long width, long height);
// x before y: the reverse of BRRectSetWidthHeight.
void BRRectSetXYWidthHeight(BRRect& rect, long x, long y, long width, long height);
void BRRectSetInvalid(BRRect& rect);
// BRWindow puts its size constraints through this test and applies none of them when the answer is
// false.
bool BRIsRectValid(BRRect const& rect);
void BRRectInset(BRRect& rect, long dx, long dy);
void BRRectsIntersect(BRRect& result, BRRect const& a, BRRect const& b);
bool BRDoRectsIntersect(BRRect const& a, BRRect const& b);
BRRect BRRectsGetCentred(BRRect const& outer, BRRect const& inner);
bool BRIsPointInRect(BRPoint const& point, BRRect const& rect);
// The point is a non-const reference, so a temporary cannot be passed.
BRPoint BRPointLocalToGlobal(BRControl* control, BRPoint& point);
BRPoint BRPointLocalToGlobal(BRWindow* window, BRPoint& point);
BRPoint BRPointGlobalToLocal(BRControl* control, BRPoint& point);

BRSignature BRCreateSignature(unsigned long code, unsigned long id);
void BRSetColour(BRColour& colour, unsigned char red, unsigned char green, unsigned char blue,
                 unsigned char alpha);
// Hue in degrees, not wrapped: from -60 up to 300.
void BRColourToHSL(BRColour const& colour, float& hue, float& saturation, float& lightness);

void BRExtractFileName(std::string const& path, std::string& name);
void BRExtractExtension(std::string& path, std::string& extension);
void BRAddExtension(std::string& path, std::string const& extension);
void BRSplitFileName(std::string const& path, std::string& base, std::string& extension);
bool BRCheckFileExists(std::string const& path);

void BRLogMessage(std::string const& text);
// A string literal selects this overload, because array-to-pointer conversion ranks above building
// a std::string.
void BRLogMessage(char const* text);
void BRPrintMessage(std::string const& text);
void BRPrintMessage(char const* text);
void BRPrintDebugMessage(char const* message, char const* details);
void BRSetDebugFlag(unsigned char flag);
unsigned char BRGetDebugFlag();

void BRBeep();
// Lasts only until the system's idle time-out runs out again: callers repeat it during long work.
void BRSuppressScreenSaverSleep();
void BRAllowScreenSaverSleep();
void BROpenURLInBrowser(std::string const& address);

bool BRIsNaN(double value);
bool BRIsFinite(double value);
// This build keeps no floating-point exception state: the checks answer false.
bool BRCheckFPError(unsigned char flag);
void BRClearFPError();
bool BRCheckAndClearFPError();

} // namespace Brumm
