/*
 * Decides whether a typed key may enter an edit text. The numeric filters differ only in the extra
 * characters they hand to PassDigitsAnd, which does the check and beeps on refusal. Only the key
 * at hand is judged, not the text so far, so "1-2" can be typed under the integer filter.
 */
#include "Brummock/framework/BREditTextKeyFilter.h"

#include "Brummock/framework/BRUtilities.h"

#include <cstring>

namespace Brumm
{

BREditTextKeyFilter::~BREditTextKeyFilter() = default;

bool BREditTextKeyFilter::FilterKey(std::string const&, BRKeyCode const&)
{
    return true;
}

bool BREditTextKeyFilter::IsTextEditKey(BRKeyCode const& key)
{
    return key == kLeftArrowKey || key == kRightArrowKey || key == kBackspaceKey || key == kForwardDeleteKey;
}

bool BREditTextKeyFilter::PassDigitsAnd(std::string const& typed, BRKeyCode const& key, char const* extras)
{
    // Only the first character counts; empty input becomes a null character. That needs its own
    // test below, since strchr would find the terminator of extras and accept it.
    char const c = typed.empty() ? '\0' : typed[0];
    if (IsTextEditKey(key) || (c >= '0' && c <= '9') || (c != '\0' && std::strchr(extras, c)))
        return true;
    BRBeep();
    return false;
}

bool BRAllIntegersKeyFilter::FilterKey(std::string const& typed, BRKeyCode const& key)
{
    return PassDigitsAnd(typed, key, "-");
}

bool BRPosIntegersKeyFilter::FilterKey(std::string const& typed, BRKeyCode const& key)
{
    return PassDigitsAnd(typed, key, "");
}

bool BRAllFloatingPointKeyFilter::FilterKey(std::string const& typed, BRKeyCode const& key)
{
    return PassDigitsAnd(typed, key, "-.");
}

bool BRPosFloatingPointKeyFilter::FilterKey(std::string const& typed, BRKeyCode const& key)
{
    return PassDigitsAnd(typed, key, ".");
}

BREditTextKeyFilter* BRMakeStandardKeyFilter(BRStandardEditKeyFilter kind)
{
    switch (kind)
    {
    case kBRAllIntegersFilter:
        return new BRAllIntegersKeyFilter;
    case kBRPosIntegersFilter:
        return new BRPosIntegersKeyFilter;
    case kBRAllFloatingPointFilter:
        return new BRAllFloatingPointKeyFilter;
    case kBRPosFloatingPointFilter:
        return new BRPosFloatingPointKeyFilter;
    }
    // Reached for values outside the enumerators, so the caller gets a filter and not null.
    return new BREditTextKeyFilter;
}

} // namespace Brumm
