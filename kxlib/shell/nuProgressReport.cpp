/*
 * Runs the progress window: a text, a bar and a cancel button that appears on demand. Setup looks
 * up the controls and must run before the other methods can affect them. SetText and SetProgress
 * finish by processing events, which gives the window a chance to react while the caller is still
 * busy with its work. A button press arrives in ReceiveAMessage and just sets a flag.
 */
#include "kxlib/shell/nuProgressReport.h"

#include "Brummock/framework/BRButton.h"
#include "Brummock/framework/BREventManager.h"
#include "Brummock/framework/BRMetrics.h"
#include "Brummock/framework/BRSlider.h"
#include "Brummock/framework/BRStaticText.h"
#include "Brummock/framework/BRTextMeasurementEngine.h"
#include "Brummock/framework/details/BRBindingManager.h"

#include <algorithm>

namespace
{

constexpr std::uint32_t kProgressCode = Brumm::BRFourCharCode("PRGS");
constexpr unsigned long kButtonPressedMessage = 2;

void ProcessEvents()
{
    Brumm::BRSingleton<Brumm::BREventManager>::GetInstance()->ProcessEvents();
}

long Metric(long key, long fallback)
{
    return Brumm::BRSingleton<Brumm::BRMetrics>::GetInstance()->GetMetric(key, fallback);
}

} // namespace

nuProgressReport::nuProgressReport(nuApplicationWindow* window, Brumm::BRCommander* commander,
                                   std::string const& guiFile, std::string const& windowName,
                                   Brumm::BRWindow* parent)
    : Brumm::BRWindow(commander, guiFile, windowName, parent), mainWindow(window)
{
}

nuProgressReport::~nuProgressReport() = default;

void nuProgressReport::Setup()
{
    // A control that is absent or of another type leaves a null pointer, so each use tests its
    // pointer first.
    text = dynamic_cast<Brumm::BRStaticText*>(GetControlByID({kProgressCode, 1}));
    bar = dynamic_cast<Brumm::BRProgressBar*>(GetControlByID({kProgressCode, 2}));
    cancelButton = dynamic_cast<Brumm::BRPushButton*>(GetControlByID({kProgressCode, 3}));
    if (text)
        text->BindToOwningWindow(Brumm::kBRBindRight, Brumm::kBRBindRight);
    if (bar)
        bar->BindToOwningWindow(Brumm::kBRBindRight, Brumm::kBRBindRight);
    if (cancelButton)
    {
        cancelButton->BindToOwningWindow(Brumm::kBRBindHorizontalPosition, Brumm::kBRBindRight);
        ListenTo(cancelButton);
    }
}

void nuProgressReport::ReceiveAMessage(Brumm::BRMessenger* sender, Brumm::BRMessage& message)
{
    if (cancelButton && sender == cancelButton && message.GetID() == kButtonPressedMessage)
        cancelled = true;
}

void nuProgressReport::SetText(vxString const& newText)
{
    if (!text)
        return;
    std::string shown = newText.chars;
    text->SetText(shown);
    long const margins = Metric(-9999, 10) + Metric(-9997, 10);
    // Both limits are window widths, reduced here to text widths: with the fallback values 340 -
    // 20 = 320 and 480 - 20 = 460.
    long const lower = Metric(1038, 340) - margins;
    long const upper = Metric(1039, 480) - margins;
    Brumm::BRTextMeasurementFlags flags = 0;
    Brumm::BRPoint size{0, 0};
    if (Brumm::BRSingleton<Brumm::BRTextMeasurementEngine>::GetInstance()->MeasureText(text, shown, upper,
                                                                                       flags, size))
    {
        long const width = text->GetWidth();
        long const measured = size.x;
        // Fits the text width to the measured text within the limits. From a width of 400, a
        // measured 350 gives 350, 200 gives 320 and 600 gives 460. The window then changes by the
        // difference, not to the text width itself, so the space around the text is kept.
        long newWidth = width;
        if (measured < width)
            newWidth = std::max(measured, lower);
        else if (measured > width)
            newWidth = std::min(measured, upper);
        if (newWidth != width)
            SetContentWidth(static_cast<short>(GetContentWidth() + (newWidth - width)), 0);
    }
    ProcessEvents();
}

void nuProgressReport::SetProgress(float fraction)
{
    if (bar)
    {
        // Clamps to 0 to 100 and cuts off the rest, so 0.999 shows 99 and the bar is full only
        // from 1 on.
        long const value = fraction < 0.0f ? 0 : fraction > 1.0f ? 100 : static_cast<long>(fraction * 100.0f);
        bar->SetValue(value, 0);
    }
    ProcessEvents();
}

void nuProgressReport::SetCancellable(bool cancellable)
{
    // The height changes by a relative step, so a repeated call must do nothing; without this test
    // two calls with true would add the row twice.
    if (cancellable == cancelShown)
        return;
    long const row = Metric(1037, 30);
    SetContentHeight(static_cast<short>(GetContentHeight() + (cancellable ? row : -row)), 0);
    if (cancelButton)
    {
        if (cancellable)
            cancelButton->Show();
        else
            cancelButton->Hide();
    }
    // Recorded even without a button, because the height has changed and the next switch must take
    // it back.
    cancelShown = cancellable;
}
