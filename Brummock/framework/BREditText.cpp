/*
 * Runs a text entry whose numbers live only as text: the getters parse the current text on each
 * call, and the setters format a number and replace the text. Numeric setters parse the old text
 * before writing, so that they can tell whether the number changed. The control owns one key
 * filter, which FilterKey consults for typed keys, and deletes it when it is replaced or the
 * control goes away.
 */
#include "Brummock/framework/BREditText.h"

#include "Brummock/framework/BRCommand.h"
#include "Brummock/framework/BRMenuManager.h"
#include "Brummock/framework/details/BRControlImp.h"
#include "Brummock/framework/details/BRPlatformFactory.h"
#include "Brummock/framework/details/BRWidgetParams.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string_view>

namespace Brumm
{

namespace
{

// The text after leading white space.
std::string_view Trimmed(std::string const& text)
{
    std::size_t start = 0;
    // strchr also finds the terminating null of its list, so a null character in the text must be
    // excluded or it would count as white space. The view returned points into the argument, which
    // has to outlive it.
    while (start < text.size() && std::strchr(" \t\n\r\f\v", text[start]) && text[start] != '\0')
        ++start;
    return std::string_view(text).substr(start);
}

} // namespace

BREditText::BREditText(BRRect const& bounds, std::string const& text, BRWindow& window, unsigned char s)
    : BRControl(window, s)
{
    typeName = "edittxt";
    // The implementation has to exist before the native control is set up. The filter comes last;
    // until then FilterKey sees null and lets keys through.
    CreateImplementation();
    details::BRControlParams params = details::WidgetParams(bounds, s, text);
    SetupNativeControl(params);
    keyFilter = new BREditTextKeyFilter;
}

BREditText::BREditText() = default;

BREditText::~BREditText()
{
    delete keyFilter;
    keyFilter = nullptr;
}

void BREditText::CreateImplementation()
{
    if (imp)
        return;
    if (auto* factory = details::BRPlatformFactory::Instance())
        imp = factory->CreateEditTextControlImp(this);
}

bool BREditText::EnableMenuItems()
{
    BRMenuManager* menus = BRSingleton<BRMenuManager>::GetInstance();
    for (BRCommand const* command : {&kCutCommand, &kCopyCommand, &kPasteCommand, &kDeleteCommand})
        menus->EnableMenuItemsForCommand(*command);
    BRControl::EnableMenuItems();
    return false;
}

void BREditText::SetText(std::string const& text, unsigned char notify)
{
    BRControl::SetText(text);
    // Only the value 1 notifies; other nonzero values do not.
    if (notify == 1)
        ValueChanged();
}

// Reads an optional sign and then digits up to the first other character: " -42kg" gives -42, and
// "abc" gives 0.
long BREditText::GetTextAsLong()
{
    std::string text;
    GetText(text);
    std::string_view digits = Trimmed(text);
    bool negative = false;
    if (!digits.empty() && (digits[0] == '+' || digits[0] == '-'))
    {
        negative = digits[0] == '-';
        digits.remove_prefix(1);
    }
    // Digits past what a long holds keep it at its limit rather than wrapping.
    long value = 0;
    for (char c : digits)
    {
        if (c < '0' || c > '9')
            break;
        long const digit = c - '0';
        // Tested before multiplying, because signed overflow is undefined. With a 32-bit long and
        // value 214748364, digit 7 still fits, while digit 8 makes the bound 214748363 and returns
        // the limit.
        if (value > (std::numeric_limits<long>::max() - digit) / 10)
            return negative ? std::numeric_limits<long>::min() : std::numeric_limits<long>::max();
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

double BREditText::GetTextAsFloat()
{
    std::string text;
    GetText(text);
    std::string_view number = Trimmed(text);
    // from_chars takes no leading "+" and reads "." whatever the locale.
    bool const plus = !number.empty() && number[0] == '+';
    if (plus)
        number.remove_prefix(1);
    // With its plus removed, "+-5" would otherwise be read as -5.
    if (!number.empty() && number[0] == '-' && plus)
        return 0.0;
    double value = 0.0;
    auto const result = std::from_chars(number.data(), number.data() + number.size(), value);
    if (result.ec == std::errc::invalid_argument)
        return 0.0;
    return value;
}

void BREditText::SetText(long const& value, unsigned char notify)
{
    // Must be read before the text is replaced. Numbers are compared, not text: setting 7 over
    // "007" rewrites it as "7" without a notification.
    long const before = GetTextAsLong();
    BRControl::SetText(std::to_string(value));
    if (notify == 1 && before != value)
        ValueChanged();
}

void BREditText::SetText(double const& value, unsigned long precision, unsigned char notify)
{
    double const before = GetTextAsFloat();
    char buffer[512];
    // The cap keeps the result inside the buffer: the largest double has 309 digits before the
    // point, and a sign, the point and 100 decimals make 411 characters.
    int const digits = static_cast<int>(std::min<unsigned long>(precision, 100));
    auto const result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, digits);
    std::string const text = result.ec == std::errc() ? std::string(buffer, result.ptr) : std::string();
    BRControl::SetText(text);
    if (notify == 1 && before != value)
        ValueChanged();
}

void BREditText::SetKeyFilter(BREditTextKeyFilter* filter)
{
    delete keyFilter;
    keyFilter = filter ? filter : new BREditTextKeyFilter;
}

void BREditText::InstallStandardKeyFilter(BRStandardEditKeyFilter kind)
{
    delete keyFilter;
    keyFilter = BRMakeStandardKeyFilter(kind);
}

bool BREditText::FilterKey(std::string const& typed, BRKeyCode const& key)
{
    // A control made by the default constructor has no filter and accepts all keys until one is
    // installed.
    return keyFilter ? keyFilter->FilterKey(typed, key) : true;
}

void BREditText::SetTextColour(BRColour const& colour)
{
    if (imp)
        imp->SetTextColour(colour);
}

} // namespace Brumm
