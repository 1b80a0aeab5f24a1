#pragma once

#include "Brummock/framework/BRWindow.h"
#include "vxlib/core/vxString.h"

#include <string>

namespace Brumm
{
class BRProgressBar;
class BRPushButton;
class BRStaticText;
} // namespace Brumm

class nuApplicationWindow;

// The small window that shows a long operation's progress: a line of text, a bar and, for operations
// that can be stopped, a cancel button. The main window owns it. Main thread only.
class nuProgressReport : public Brumm::BRWindow
{
public:
    nuProgressReport(nuApplicationWindow* window, Brumm::BRCommander* commander, std::string const& guiFile,
                     std::string const& windowName, Brumm::BRWindow* parent);
    ~nuProgressReport() override;

    void ReceiveAMessage(Brumm::BRMessenger* sender, Brumm::BRMessage& message) override;
    void Setup() override;

    // Both let waiting events through, so the window redraws and its cancel button works meanwhile.
    void SetText(vxString const& text);
    void SetProgress(float fraction);
    void SetCancellable(bool cancellable);
    bool WasCancelled() const { return cancelled; }
    void SetCancelled(bool on) { cancelled = on; }

    bool IsCancelButtonShown() const { return cancelShown; }
    Brumm::BRStaticText* TextControl() const { return text; }
    Brumm::BRProgressBar* Bar() const { return bar; }
    Brumm::BRPushButton* CancelButton() const { return cancelButton; }

private:
    nuApplicationWindow* mainWindow;
    bool cancelled = false;
    Brumm::BRStaticText* text = nullptr;
    Brumm::BRProgressBar* bar = nullptr;
    Brumm::BRPushButton* cancelButton = nullptr;
    bool cancelShown = true;
};
