#pragma once

// The node core's message hooks and the application's question dialogs.

#include "Brummock/framework/BRMessageBox.h"
#include "vxlib/core/vxMessages.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

class vxString;
namespace Brumm
{
class BRWindow;
}

// Raised while a message is posted, a progress report is open or a node is removed; the render tick,
// playback and previews hold back while it is set.
extern std::atomic<std::uint8_t> gApplicationBusy;
// Serialises the three message hooks among themselves.
extern std::timed_mutex gMessagePostMutex;

void nuInfoMsgHook(char const* text, vxErrorWarningData* data);
void nuErrorHook(char const* text, vxErrorWarningData* data);
void nuWarningHook(char const* text, vxErrorWarningData* data);
void nuBeepHook();

// Every answer: 0 first button, 1 second, 2 third; the window is not used and may be null. With
// dialogs off nothing is shown and the answer is fixed. Main thread only.
int nuOKCancel(Brumm::BRWindow* window, vxString const& text);
int nuYesNo(Brumm::BRWindow* window, vxString const& text);
// 0 save and quit, 1 quit, 2 cancel.
int nuSaveExitCancel(Brumm::BRWindow* window, vxString const& text);
// 0 save, 1 discard, 2 cancel.
int nuSaveDiscardCancel(Brumm::BRWindow* window, vxString const& text);
// Prints the text as an error, then, with dialogs on, waits for the user to acknowledge it.
void nuReportError(vxString const& text);

// What a question shows. The shower answers the index of the pressed button.
struct nuQuestionBox
{
    Brumm::BRMessageBox::MessageBoxType type;
    std::string title;
    std::string message;
    std::string buttons[3];
};
using nuQuestionShower = int (*)(nuQuestionBox const& box);
// Shows a framework message box; tests put their own in its place.
extern nuQuestionShower gQuestionShower;
