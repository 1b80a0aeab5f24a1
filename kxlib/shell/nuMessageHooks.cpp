/*
 * Passes the node core's messages to the errors and warnings manager and asks the user questions
 * through a replaceable box shower. The three message hooks share one posting routine, which takes
 * the mutex and raises the busy flag around the call. The questions share Ask, which translates
 * button positions into answers, while dialogs that are off silence both routes.
 */
#include "kxlib/shell/nuMessageHooks.h"

#include "Brummock/framework/BRUtilities.h"
#include "kxlib/shell/KX2ShellManagers.h"
#include "kxlib/shell/nuStartup.h"
#include "vxlib/core/vxString.h"

#include <chrono>

std::atomic<std::uint8_t> gApplicationBusy{0};
std::timed_mutex gMessagePostMutex;

namespace
{

void ClearReply(vxErrorWarningData* data)
{
    if (data)
        data->reply = 0;
}

void PostMessageOfKind(long kind, char const* text, vxErrorWarningData* data)
{
    // A thread waits at most five seconds for its turn; after that the message is dropped and the
    // reply set to 0, just as with dialogs off.
    std::unique_lock<std::timed_mutex> lock(gMessagePostMutex, std::chrono::seconds(5));
    if (!lock.owns_lock() || gDialogsAllowed == 0)
    {
        ClearReply(data);
        return;
    }
    // The earlier value is put back afterwards, so posting during an open progress report does not
    // lower the flag that report raised.
    std::uint8_t const wasBusy = gApplicationBusy.exchange(1);
    if (kind == 2)
        ClearReply(data);
    KX2ErrorsWarningsManager::GetInstance()->PostErrorWarning(kind, text, data);
    gApplicationBusy.store(wasBusy);
}

int ShowFrameworkBox(nuQuestionBox const& box)
{
    Brumm::BRMessageBox messageBox(box.type, box.title, box.message, box.buttons[0], box.buttons[1],
                                   box.buttons[2], Brumm::BRMessageBox::kFirstButton,
                                   Brumm::BRMessageBox::kSecondButton);
    return messageBox.Show();
}

// Answers map the pressed button's index; an index outside the map answers the last entry.
int Ask(vxString const& text, int withoutDialogs, char const* first, char const* second, char const* third,
        int const (&answers)[3])
{
    if (gDialogsAllowed == 0)
        return withoutDialogs;
    nuQuestionBox const box{Brumm::BRMessageBox::kWarning, gProgramName, text.chars, {first, second, third}};
    int const pressed = gQuestionShower(box);
    return pressed >= 0 && pressed < 3 ? answers[pressed] : answers[2];
}

} // namespace

nuQuestionShower gQuestionShower = ShowFrameworkBox;

void nuInfoMsgHook(char const* text, vxErrorWarningData* data)
{
    PostMessageOfKind(2, text, data);
}

void nuErrorHook(char const* text, vxErrorWarningData* data)
{
    PostMessageOfKind(0, text, data);
}

void nuWarningHook(char const* text, vxErrorWarningData* data)
{
    PostMessageOfKind(1, text, data);
}

void nuBeepHook()
{
    Brumm::BRBeep();
}

int nuOKCancel(Brumm::BRWindow*, vxString const& text)
{
    std::string const& standard = Brumm::BRMessageBox::kDefaultTextForButton;
    return Ask(text, -1, standard.c_str(), standard.c_str(), "", {0, 1, -1});
}

int nuYesNo(Brumm::BRWindow*, vxString const& text)
{
    return Ask(text, -1, "Yes", "No", "", {0, 1, -1});
}

int nuSaveExitCancel(Brumm::BRWindow*, vxString const& text)
{
    // Cancel is the middle button but answers 2, and Quit is the third but answers 1, hence the
    // map {0, 2, 1}. A result outside 0 to 2 counts as Quit, and so does running without dialogs.
    return Ask(text, 1, "Save and Quit", "&Cancel", "Quit", {0, 2, 1});
}

int nuSaveDiscardCancel(Brumm::BRWindow*, vxString const& text)
{
    return Ask(text, 1, "&Save", "&Cancel", "D&iscard", {0, 2, 1});
}

void nuReportError(vxString const& text)
{
    // Comes before the dialog test, so the text is put out in a silent run too.
    vxOutError(text);
    if (gDialogsAllowed == 0)
        return;
    nuQuestionBox const box{Brumm::BRMessageBox::kError,
                            gProgramName,
                            text.chars,
                            {Brumm::BRMessageBox::kDefaultTextForButton, "", ""}};
    gQuestionShower(box);
}
