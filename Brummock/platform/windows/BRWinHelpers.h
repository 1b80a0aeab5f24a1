#pragma once

#include "Brummock/framework/BREvent.h"
#include "Brummock/framework/BRValueTypes.h"

#include <windows.h>

#include <string>
#include <vector>

struct IDataObject;

namespace Brumm
{

class BRDragDropEvent;

BRPoint BRWPointLocalToGlobal(HWND window, BRPoint const& point);
BRPoint BRWPointGlobalToLocal(HWND window, BRPoint const& point);
// Each side is taken as a signed 16-bit value, as mouse coordinates are.
void BRWRectFromNative(RECT const& native, BRRect& rect);
void BRWRectToNative(BRRect const& rect, RECT& native);
// Alpha is dropped.
COLORREF BRWColourToNative(BRColour const& colour);
// Writes red, green and blue into the first three bytes of a zeroed value.
void BRWColourToNative(BRColour const& colour, COLORREF& native);
// 1 shift, 2 alt, 4 control; 0 when the keyboard state cannot be read.
unsigned long BRWGetCurrentModifierKeys();
void BRWCreateMouseEvent(HWND window, UINT message, WPARAM wParam, LPARAM lParam, BRMouseEvent& event);
void BRWCreateKeyEvent(HWND window, UINT message, WPARAM wParam, LPARAM lParam, BRKeyEvent& event);
void BRWConvertDragActionsBR2W(unsigned long const& actions, unsigned long& dropEffect);
void BRWConvertDragActionsW2BR(unsigned long const& dropEffect, unsigned long& actions);
// Opens a web or mail address with the program the system associates with it; anything else is
// ignored, so no program or command is ever started.
void BRWOpenURLInBrowser(std::string const& address);
// Hands an OLE drop target's call to the drag manager's platform implementation, when there is one.
void BRWFillDragDropEvent(IDataObject* data, DWORD keyState, POINTL* point, DWORD* effect, HWND target,
                          BRDragDropEvent& event);
// The wide form of a text in the system code page, terminated; false for an empty text or a failed
// conversion, which leave the vector empty.
bool BRWStringToWide(std::string const& text, std::vector<wchar_t>& wide);
std::string BRWToHexString(unsigned long value);
// For debug output: the message's name, or its number in hexadecimal.
std::string BRWGetMessageName(unsigned long const& message);

} // namespace Brumm
