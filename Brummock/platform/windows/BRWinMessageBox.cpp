#include "Brummock/platform/windows/BRWinMessageBox.h"

#include "Brummock/BRMessengerLib/BRMessage.h"
#include "Brummock/framework/BRApplication.h"
#include "Brummock/framework/BRButton.h"
#include "Brummock/framework/BRMetrics.h"
#include "Brummock/framework/BRStaticText.h"
#include "Brummock/framework/BRTextMeasurementEngine.h"
#include "Brummock/framework/details/BRPlatformFactory.h"
#include "Brummock/platform/windows/BRWinPlatformFactory.h"

#include <algorithm>
#include <new>

namespace Brumm::details
{

namespace
{

constexpr long kWrapWidth = 400;
constexpr long kIconSize = 32;

long Metric(metric::BRMetricKey key, long fallback)
{
    return BRSingleton<BRMetrics>::GetInstance()->GetMetric(key, fallback);
}

BRApplication* Application()
{
    return BRSingleton<BRApplication>::GetInstance();
}

} // namespace

unsigned char BRWinMessageBoxImp::Show(BRMessageBox::MessageBoxType type, std::string const& heading,
                                       std::string const& message, std::string const& first,
                                       std::string const& second, std::string const& third,
                                       BRMessageBox::MessageBoxButton defaultButton,
                                       BRMessageBox::MessageBoxButton cancelButton)
{
    std::uint32_t result = 1;
    auto* box = new (std::nothrow)
        BRWinMessageBox(type, &result, heading, message, first, second, third, defaultButton, cancelButton);
    if (!box)
        return 1;
    box->Create();
    // A box that cannot appear could never be answered: its modal loop would wait for ever.
    if (!box->GetNativeWindow())
    {
        delete box;
        return 1;
    }
    // Runs the modal loop; the box deletes itself when it closes.
    box->Show();
    return static_cast<unsigned char>(result);
}

BRWinMessageBox::BRWinMessageBox(BRMessageBox::MessageBoxType t, std::uint32_t* r, std::string const& h,
                                 std::string const& m, std::string const& first, std::string const& second,
                                 std::string const& third, BRMessageBox::MessageBoxButton d,
                                 BRMessageBox::MessageBoxButton c)
    : BRDialog(Application(), nullptr, kBRMovableModalWindow, 0, BRRect{0, 0, 100, 100}, ""), type(t),
      result(r), heading(h), message(m), firstText(ResolveButtonText(first, "OK")),
      secondText(ResolveButtonText(second, "Cancel")), thirdText(ResolveButtonText(third, "Other")),
      defaultButton(d), cancelButton(c), margin(Metric(-9969, 10)), buttonHeight(Metric(-9978, 10)),
      minimumButtonWidth(Metric(-9975, 10))
{
    CreateImplementation();
}

BRWinMessageBox::~BRWinMessageBox()
{
    if (deviceContext)
        ReleaseDC(contextWindow, deviceContext);
}

std::string BRWinMessageBox::ResolveButtonText(std::string const& text, char const* standard)
{
    return text == BRMessageBox::kDefaultTextForButton ? std::string(standard) : text;
}

void BRWinMessageBox::CreateImplementation()
{
    auto* factory = dynamic_cast<BRWinPlatformFactory*>(BRPlatformFactory::Instance());
    if (!factory)
        return;
    delete imp;
    imp = factory->CreateMessageBoxCoreImp(this);
}

bool BRWinMessageBox::HandleKeyEvent(BRKeyEvent& event)
{
    return BRWindow::HandleKeyEvent(event);
}

long BRWinMessageBox::ButtonWidth(std::string const& text) const
{
    if (!deviceContext)
        return 0;
    SIZE extent{0, 0};
    GetTextExtentPoint32A(deviceContext, text.c_str(), static_cast<int>(text.size()), &extent);
    return std::max(minimumButtonWidth, static_cast<long>(extent.cx) + 2 * margin);
}

BRPushButton* BRWinMessageBox::ButtonFor(BRMessageBox::MessageBoxButton which) const
{
    return which <= BRMessageBox::kThirdButton ? buttons[which] : nullptr;
}

BRPushButton* BRWinMessageBox::MakeButton(std::string const& text, long left, long top, long width)
{
    auto* button = new BRPushButton(BRRect{static_cast<std::int32_t>(top), static_cast<std::int32_t>(left),
                                           static_cast<std::int32_t>(top + buttonHeight),
                                           static_cast<std::int32_t>(left + width)},
                                    text, *this, 0);
    ListenTo(button);
    return button;
}

void BRWinMessageBox::Setup()
{
    long const m = margin;
    long const gap = Metric(-9967, 10);
    long const rowHeight = Metric(-9996, 10);
    if (!heading.empty())
        SetTitle(heading);
    HWND const native = static_cast<HWND>(GetNativeWindow());
    if (native)
    {
        deviceContext = GetDC(native);
        contextWindow = native;
    }
    messageControl = new BRStaticText(BRRect{0, 0, 16, 16}, "", *this, 0);

    auto measure = [&](BRPoint& size)
    {
        BRTextMeasurementFlags flags = 0;
        std::string text = message;
        long const wrap = kWrapWidth;
        size = BRPoint{0, 0};
        if (BRSingleton<BRTextMeasurementEngine>::GetInstance()->MeasureText(messageControl, text, wrap,
                                                                             flags, size))
            return;
        // Without the framework's engine the dialog's own font measures the same wrapped text.
        if (!deviceContext)
            return;
        RECT r{0, 0, kWrapWidth, 0};
        DrawTextA(deviceContext, message.c_str(), static_cast<int>(message.size()), &r,
                  DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
        size.x = static_cast<decltype(size.x)>(r.right - r.left);
        size.y = static_cast<decltype(size.y)>(r.bottom - r.top);
    };
    BRPoint textSize{0, 0};
    measure(textSize);
    long const tw = textSize.x;
    long const th = textSize.y;

    long const w1 = ButtonWidth(firstText);
    long const w2 = ButtonWidth(secondText);
    long const w3 = ButtonWidth(thirdText);
    long rowWidth = 0;
    if (!firstText.empty())
    {
        rowWidth = w1;
        if (!secondText.empty())
        {
            rowWidth += gap + w2;
            if (!thirdText.empty())
                rowWidth += gap + w3;
        }
    }
    long const width = std::max(tw + 3 * m + kIconSize, rowWidth + 2 * m);
    long const height = rowHeight + 3 * m + std::max(th, kIconSize);
    SetContentBounds(
        BRRect{100, 100, static_cast<std::int32_t>(100 + height), static_cast<std::int32_t>(100 + width)}, 1);
    Position(kBRWindowPositionAlert, 2);

    if (deviceContext)
    {
        BRPoint again{0, 0};
        measure(again);
        long const top = again.y >= kIconSize ? m : m + (kIconSize - again.y) / 2;
        long const left = 2 * m + kIconSize;
        messageControl->SetBounds(BRRect{static_cast<std::int32_t>(top), static_cast<std::int32_t>(left),
                                         static_cast<std::int32_t>(top + again.y),
                                         static_cast<std::int32_t>(left + again.x)});
        messageControl->SetText(message);
    }

    if (!firstText.empty())
    {
        long const top = std::max(th, kIconSize) + 2 * m;
        long x = rowWidth + 2 * m < width ? (width - rowWidth) / 2 : m;
        buttons[0] = MakeButton(firstText, x, top, w1);
        x += w1 + gap;
        if (!secondText.empty())
        {
            if (!thirdText.empty())
            {
                buttons[2] = MakeButton(thirdText, x, top, w3);
                x += w3 + gap;
            }
            buttons[1] = MakeButton(secondText, x, top, w2);
        }
    }
    if (BRPushButton* button = ButtonFor(defaultButton))
        SetDefaultButton(button);
    if (BRPushButton* button = ButtonFor(cancelButton))
        SetCancelButton(button);

    if (native)
    {
        icon = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | SS_ICON, m, m,
                               kIconSize, kIconSize, native, nullptr, nullptr, nullptr);
        LPCSTR name = nullptr;
        if (type == BRMessageBox::kInformation)
            name = IDI_INFORMATION;
        else if (type == BRMessageBox::kWarning)
            name = IDI_WARNING;
        else if (type == BRMessageBox::kError)
            name = IDI_ERROR;
        if (icon && name)
            SendMessageA(icon, STM_SETICON, reinterpret_cast<WPARAM>(LoadIconA(nullptr, name)), 0);
    }
}

void BRWinMessageBox::ReceiveAMessage(BRMessenger* sender, BRMessage& message)
{
    if (message.GetID() == kBRControlActionMessage)
        for (std::uint32_t i = 0; i < 3; ++i)
            if (buttons[i] && sender == buttons[i])
            {
                Pressed(i);
                return;
            }
    BRDialog::ReceiveAMessage(sender, message);
}

void BRWinMessageBox::Pressed(std::uint32_t button)
{
    if (result)
        *result = button;
    RequestClose();
}

bool BRWinMessageBoxCoreImp::PreTranslateMessage(MSG* message)
{
    if (message && (message->message == WM_KEYDOWN || message->message == WM_SYSKEYDOWN))
    {
        UINT const character = MapVirtualKeyA(static_cast<UINT>(message->wParam), MAPVK_VK_TO_CHAR);
        if (character != 0 && GetNavigator().HandleMnemonic(std::string(1, static_cast<char>(character))))
            return true;
    }
    return BRWinDialogImp::PreTranslateMessage(message);
}

} // namespace Brumm::details
