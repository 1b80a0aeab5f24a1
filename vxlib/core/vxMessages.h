#pragma once

#include <cstdint>

class vxString;
class vxBase;
struct KX2PaintManagerCallbacks;

// Travels with a message to the application's hooks. The library touches only `reply`, clearing it when
// the message is not forwarded; the rest is agreed between the caller and the hooks.
struct vxErrorWarningData
{
    int32_t guard = 0;
    uint32_t subject = 0;
    uint32_t reply = 0;
};

// Clears `subject` and `reply` unless `guard` is negative.
void vxInitErrorWarningData(vxErrorWarningData* data);
void vxResetErrorWarningData(vxErrorWarningData* data);

using vxMessageCallBack = void (*)(char const* text, vxErrorWarningData* data);

// Filled by the application at start-up, before any other thread reports, and left alone afterwards;
// that ordering is what makes reading them from any thread safe without a lock.
extern int vxDoDlgBoxes;
extern vxMessageCallBack vxCallBackInfoMsg;
extern vxMessageCallBack vxCallBackWarning;
extern vxMessageCallBack vxCallBackError;
extern void (*vxCallBackBeep)();
extern bool (*vxCallBackLoadUserResource)(vxString* path);
extern void (*vxPaintManagerRegisterNodeCallback)(vxBase* node, KX2PaintManagerCallbacks& callbacks);
extern void (*vxPaintManagerUnregisterNodeCallback)(vxBase* node);

// Print only; each line is written whole even when several threads report at once.
void vxOutMsg(char const* text);
void vxOutMsg(vxString const& text);
void vxOutWarning(char const* text);
void vxOutWarning(vxString const& text);
void vxOutError(char const* text);
void vxOutError(vxString const& text);

// Print, then hand the text to the application's hook while dialogs are allowed.
void vxInfoMsg(char const* text);
void vxInfoMsg(vxString const& text);
void vxInfoMsg(char const* text, vxErrorWarningData* data);
void vxInfoMsg(vxString const& text, vxErrorWarningData* data);
void vxWarning(char const* text);
void vxWarning(vxString const& text);
void vxWarning(char const* text, vxErrorWarningData* data);
void vxWarning(vxString const& text, vxErrorWarningData* data);
void vxError(char const* text);
void vxError(vxString const& text);
void vxError(char const* text, vxErrorWarningData* data);
void vxError(vxString const& text, vxErrorWarningData* data);

void vxBeep();

void vxPaintManagerRegisterNode(vxBase* node, KX2PaintManagerCallbacks& callbacks);
void vxPaintManagerUnregisterNode(vxBase* node);
