/*
 * Prints messages to stdout and passes them on to the application's hooks. The vxOut functions
 * only print; vxInfoMsg, vxWarning and vxError print first and then go through Forward, which
 * picks the hook, the platform's fallback or neither. The overloads for vxString and for calls
 * without data funnel into the one taking a char pointer and data. The hooks are plain globals
 * that start out null.
 */
#include "vxlib/core/vxMessages.h"

#include "vxlib/core/vxMessageFallback.h"
#include "vxlib/core/vxString.h"

#include <cstdio>
#include <cstring>
#include <mutex>

// Nonzero from the start, so a message reported before any hook is installed goes to
// vxShowUnhookedMessage.
int vxDoDlgBoxes = 1;
vxMessageCallBack vxCallBackInfoMsg = nullptr;
vxMessageCallBack vxCallBackWarning = nullptr;
vxMessageCallBack vxCallBackError = nullptr;
void (*vxCallBackBeep)() = nullptr;
bool (*vxCallBackLoadUserResource)(vxString* path) = nullptr;
void (*vxPaintManagerRegisterNodeCallback)(vxBase* node, KX2PaintManagerCallbacks& callbacks) = nullptr;
void (*vxPaintManagerUnregisterNodeCallback)(vxBase* node) = nullptr;

namespace
{
// Constant-initialised, so constructors of other globals may print while the library loads.
std::mutex outputLock;

void PrintLine(char const* prefix, char const* text)
{
    if (!text)
        text = "";
    // Held across prefix, text, newline and flush, so lines from several threads cannot
    // interleave. It is released on return, before any hook runs, so a hook may itself print.
    std::lock_guard<std::mutex> guard(outputLock);
    std::fwrite(prefix, 1, std::strlen(prefix), stdout);
    std::fwrite(text, 1, std::strlen(text), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Offers a message to its hook. When the hook runs, data->reply stays as the hook left it; on
// every other path it is cleared, so a reply to an earlier message is not mistaken for an answer
// to this one.
void Forward(vxMessageCallBack const& hookVariable, vxMessageKind kind, char const* text,
             vxErrorWarningData* data)
{
    // Read once: the test and the call must see the same hook.
    vxMessageCallBack const hook = hookVariable;
    if (vxDoDlgBoxes && hook)
    {
        hook(text ? text : "", data);
        return;
    }
    // Reached with dialogs allowed only when no hook is set.
    if (vxDoDlgBoxes)
        vxShowUnhookedMessage(kind, text ? text : "");
    if (data)
        data->reply = 0;
}
} // namespace

#ifndef VX_BUILD_WINDOWS
void vxShowUnhookedMessage(vxMessageKind, char const*) {}
#endif

void vxInitErrorWarningData(vxErrorWarningData* data)
{
    if (data && data->guard >= 0)
    {
        data->subject = 0;
        data->reply = 0;
    }
}

// Clears the reply whatever guard holds, unlike vxInitErrorWarningData, which leaves the record
// alone when guard is negative.
void vxResetErrorWarningData(vxErrorWarningData* data)
{
    if (data)
        data->reply = 0;
}

void vxOutMsg(char const* text)
{
    PrintLine("", text);
}

void vxOutMsg(vxString const& text)
{
    vxOutMsg(text.chars);
}

void vxOutWarning(char const* text)
{
    PrintLine("Warning: ", text);
}

void vxOutWarning(vxString const& text)
{
    vxOutWarning(text.chars);
}

void vxOutError(char const* text)
{
    PrintLine("ERROR: ", text);
}

void vxOutError(vxString const& text)
{
    vxOutError(text.chars);
}

void vxInfoMsg(char const* text, vxErrorWarningData* data)
{
    vxOutMsg(text);
    Forward(vxCallBackInfoMsg, vxMessageKind::Info, text, data);
}

void vxInfoMsg(vxString const& text, vxErrorWarningData* data)
{
    vxInfoMsg(text.chars, data);
}

void vxInfoMsg(char const* text)
{
    // The hook then receives a null data pointer, so hooks have to cope with one.
    vxInfoMsg(text, nullptr);
}

void vxInfoMsg(vxString const& text)
{
    vxInfoMsg(text.chars, nullptr);
}

void vxWarning(char const* text, vxErrorWarningData* data)
{
    vxOutWarning(text);
    Forward(vxCallBackWarning, vxMessageKind::Warning, text, data);
}

void vxWarning(vxString const& text, vxErrorWarningData* data)
{
    vxWarning(text.chars, data);
}

void vxWarning(char const* text)
{
    vxWarning(text, nullptr);
}

void vxWarning(vxString const& text)
{
    vxWarning(text.chars, nullptr);
}

void vxError(char const* text, vxErrorWarningData* data)
{
    vxOutError(text);
    Forward(vxCallBackError, vxMessageKind::Error, text, data);
}

void vxError(vxString const& text, vxErrorWarningData* data)
{
    vxError(text.chars, data);
}

void vxError(char const* text)
{
    vxError(text, nullptr);
}

void vxError(vxString const& text)
{
    vxError(text.chars, nullptr);
}

void vxBeep()
{
    auto const hook = vxCallBackBeep;
    if (hook)
        hook();
}

void vxPaintManagerRegisterNode(vxBase* node, KX2PaintManagerCallbacks& callbacks)
{
    // Copied to a local so that the test and the call use the same pointer. Without a hook, or
    // with a null node, nothing happens.
    auto const hook = vxPaintManagerRegisterNodeCallback;
    if (hook && node)
        hook(node, callbacks);
}

void vxPaintManagerUnregisterNode(vxBase* node)
{
    auto const hook = vxPaintManagerUnregisterNodeCallback;
    if (hook && node)
        hook(node);
}
