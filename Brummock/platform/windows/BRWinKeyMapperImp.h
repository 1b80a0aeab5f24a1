#pragma once

#include "Brummock/framework/details/BRServiceImps.h"

#include <map>
#include <string>

namespace Brumm::details
{

// Windows virtual-key codes to framework key codes, and the names of keys in shortcut texts.
class BRWinKeyMapperImp : public BRKeyMapperImp
{
public:
    void Populate(std::map<unsigned long, BRKeyCode>& nativeToFramework) override;
    // A key without a name of its own is named by the character the keyboard gives for it.
    std::string GetStringForKey(unsigned long virtualKey) override;

    void PopulateKeyStringMap();
    bool SearchKeyStringMap(unsigned long virtualKey, std::string& name);

private:
    std::map<unsigned long, std::string> keyNames;
};

// The layout sizes of the Windows look.
class BRWinMetricsImp : public BRMetricsImp
{
public:
    void Populate(std::map<metric::BRMetricKey, long>& metrics) override;
};

} // namespace Brumm::details
