#pragma once

#include "Brummock/BRMessengerLib/BRObject.h"
#include "Brummock/framework/BRFrameworkTypes.h"

#include <string>

namespace Brumm
{

// Decides, one typed character at a time, whether a key may enter an edit text. The base takes
// every key.
class BREditTextKeyFilter : public BRObject
{
public:
    static constexpr BRKeyCode kLeftArrowKey = 65537;
    static constexpr BRKeyCode kRightArrowKey = 65538;
    static constexpr BRKeyCode kBackspaceKey = 65543;
    static constexpr BRKeyCode kForwardDeleteKey = 65544;

    ~BREditTextKeyFilter() override;

    virtual bool FilterKey(std::string const& typed, BRKeyCode const& key);
    // The arrows and the two delete keys, which every filter lets through.
    virtual bool IsTextEditKey(BRKeyCode const& key);

protected:
    // Digits, the text-edit keys and the given extra characters pass; anything else beeps.
    bool PassDigitsAnd(std::string const& typed, BRKeyCode const& key, char const* extras);
};

// Digits and "-".
class BRAllIntegersKeyFilter : public BREditTextKeyFilter
{
public:
    bool FilterKey(std::string const& typed, BRKeyCode const& key) override;
};

// Digits only.
class BRPosIntegersKeyFilter : public BREditTextKeyFilter
{
public:
    bool FilterKey(std::string const& typed, BRKeyCode const& key) override;
};

// Digits, "-" and ".".
class BRAllFloatingPointKeyFilter : public BREditTextKeyFilter
{
public:
    bool FilterKey(std::string const& typed, BRKeyCode const& key) override;
};

// Digits and ".".
class BRPosFloatingPointKeyFilter : public BREditTextKeyFilter
{
public:
    bool FilterKey(std::string const& typed, BRKeyCode const& key) override;
};

// The filters InstallStandardKeyFilter makes; any other value installs the accept-all base.
enum BRStandardEditKeyFilter : std::uint32_t
{
    kBRAllIntegersFilter = 0,
    kBRPosIntegersFilter = 1,
    kBRAllFloatingPointFilter = 2,
    kBRPosFloatingPointFilter = 3
};

// A new filter of that kind, owned by the caller.
BREditTextKeyFilter* BRMakeStandardKeyFilter(BRStandardEditKeyFilter kind);

} // namespace Brumm
