#pragma once

#include "Brummock/BRMessengerLib/BRObject.h"
#include "Brummock/framework/BRFrameworkTypes.h"
#include "Brummock/framework/BRSingleton.h"

#include <map>
#include <string>

namespace Brumm
{

// The framework's codes of the keys that platforms map; other keys keep their platform code.
enum : BRKeyCode
{
    kBRUpArrowKey = 65535,
    kBRDownArrowKey = 65536,
    kBRLeftArrowKey = 65537,
    kBRRightArrowKey = 65538,
    kBRTabKey = 65539,
    kBRReturnKey = 65540,
    kBREnterKey = 65541,
    kBREscapeKey = 65542,
    kBRBackspaceKey = 65543,
    kBRForwardDeleteKey = 65544,
    kBRCapsLockKey = 65545,
    kBRLeftBracketKey = 65546,
    kBRRightBracketKey = 65547,
    kBREqualsKey = 65548,
    kBRMinusKey = 65549,
    kBRPageUpKey = 65550,
    kBRPageDownKey = 65551,
    kBRHomeKey = 65552,
    kBREndKey = 65553,
    kBRHelpKey = 65554,
    kBRKeypadPlusKey = 65555,
    kBRKeypadMinusKey = 65556,
    kBRKeypadEqualsKey = 65557,
    kBRKeypadDivideKey = 65558,
    kBRKeypadMultiplyKey = 65559,
    kBRKeypadClearKey = 65560,
    kBRKeypadDecimalKey = 65561,
    kBRKeyA = 65572,
    kBRKeyZ = 65597,
    kBRKey1 = 65598,
    kBRKey9 = 65606,
    kBRKey0 = 65607,
    kBRGraveKey = 65608,
    kBRF1Key = 65609,
    kBRF16Key = 65624
};

namespace details
{

class BRKeyMapperImp;

// Translates between platform and framework key codes. A singleton that owns its implementation for
// the life of the program; the tables are filled once, at construction.
class BRKeyMapper : public BRObject, public BRSingleton<BRKeyMapper>
{
public:
    BRKeyMapper();
    BRKeyMapper(BRKeyMapper const&) = delete;
    BRKeyMapper& operator=(BRKeyMapper const&) = delete;
    ~BRKeyMapper() override;

    // An unmapped platform key keeps its own number.
    BRKeyCode Map(unsigned long const& platformKey) const;
    // The first platform key recorded for the code, else the code's own number.
    unsigned long Map(BRKeyCode const& code) const;
    // Empty without a platform layer.
    std::string GetStringForKey(BRKeyCode const& code) const;

    // Null without a platform layer.
    BRKeyMapperImp* GetImplementation() const { return imp; }

private:
    BRKeyMapperImp* imp;
    std::map<unsigned long, BRKeyCode> forward;
    std::multimap<BRKeyCode, unsigned long> reverse;
};

} // namespace details
} // namespace Brumm
