/*
 * Writes the window tree as indented text, one line per window, for reading or comparing. The
 * public entry point takes the user lock once and holds it for the whole walk, so the result shows
 * a single moment. The recursive helper relies on that lock, appends to one shared string and
 * visits children in their stored order.
 */
#include "emulation/win32/src/emuUser.h"
#include "emulation/win32_test.h"

#include <cstdio>

namespace
{

std::string Hex(uintptr_t value, int digits)
{
    char text[32];
    // The digit count is a minimum width: 0x1A with 8 digits gives 0x0000001A, and a larger value
    // still prints in full.
    std::snprintf(text, sizeof(text), "0x%0*llX", digits, static_cast<unsigned long long>(value));
    return text;
}

// Escapes quotes, backslashes and control bytes so that a title cannot break its line: a newline
// becomes \x0A. Bytes from 0x80 up pass unchanged, because the comparison is unsigned.
std::string Quoted(std::string const& text)
{
    std::string out = "\"";
    for (char c : text)
    {
        if (c == '"' || c == '\\')
        {
            out += '\\';
            out += c;
        }
        else if (static_cast<unsigned char>(c) < 0x20)
        {
            char code[8];
            std::snprintf(code, sizeof(code), "\\x%02X", static_cast<unsigned char>(c));
            out += code;
        }
        else
        {
            out += c;
        }
    }
    return out + '"';
}

void Dump(HWND handle, int depth, std::string& out)
{
    emu::WindowPtr window = emu::FindWindowObject(handle);
    // A handle without an object is left out together with everything below it.
    if (!window)
    {
        return;
    }
    POINT const origin = emu::FrameOriginOnScreen(*window);
    POINT const client = emu::ClientOriginOnScreen(*window);
    out.append(size_t(depth) * 2, ' ');
    out += Hex(reinterpret_cast<uintptr_t>(handle), 8) + ' ' + (window->cls ? window->cls->name : "?") + ' ' +
           Quoted(window->text);
    out += " style=" + Hex(window->style, 8) + " ex=" + Hex(window->exStyle, 8);
    char geometry[160];
    std::snprintf(geometry, sizeof(geometry), " frame=(%ld,%ld %ldx%ld) client=(%ld,%ld %ldx%ld)",
                  long(origin.x), long(origin.y), long(window->frame.right - window->frame.left),
                  long(window->frame.bottom - window->frame.top), long(client.x), long(client.y),
                  long(window->client.right - window->client.left),
                  long(window->client.bottom - window->client.top));
    out += geometry;
    if (window->parent && window->id)
    {
        out += " id=" + std::to_string(window->id);
    }
    if (window->owner)
    {
        out += " owner=" + Hex(reinterpret_cast<uintptr_t>(window->owner), 8);
    }
    // This is the window's own style bit, so a child of a hidden parent can still read as visible.
    out += (window->style & WS_VISIBLE) ? " visible" : " hidden";
    if (window->style & WS_DISABLED)
    {
        out += " disabled";
    }
    if (window->style & WS_MINIMIZE)
    {
        out += " minimised";
    }
    if (window->style & WS_MAXIMIZE)
    {
        out += " maximised";
    }
    // Active, focus and capture are kept per thread queue, so the handle is compared with the
    // queue of the window's own thread.
    if (emu::QueuePtr own = emu::QueueOf(window->thread))
    {
        out += own->active == handle ? " active" : "";
        out += own->focus == handle ? " focus" : "";
        out += own->capture == handle ? " capture" : "";
    }
    out += '\n';
    for (HWND child : window->children)
    {
        Dump(child, depth + 1, out);
    }
}

} // namespace

std::string emuDumpWindows()
{
    emu::Guard guard(emu::UserLock());
    std::string out;
    for (HWND handle : emu::TopLevelWindows())
    {
        Dump(handle, 0, out);
    }
    return out;
}
