#pragma once

#include "Brummock/framework/details/BRSystemInfo.h"

namespace Brumm::details
{

// Operating-system codes: 0 unknown (also 6.1 and later), 4 major version 4, 5 Windows 2000, 6 XP,
// 7 Server 2003, 8 Vista.
class BRWinSystemInfo : public BRSystemInfo
{
public:
    long PlatformGetOSVersion() const override;

    // Asks the common-controls library each time; when it cannot answer, the last answer it gave.
    bool GetComCtl32Version(int& major, int& minor);
    bool IsComCtl32Version6OrLater();
    // Common controls 6 or later with an active visual-styles theme.
    bool AreVisualThemesActive();

    // The installed system information when it is the Windows one, else the one the platform's
    // instance function makes.
    static BRWinSystemInfo& Get();

private:
    bool versionKnown = false;
    int comctlMajor = 0;
    int comctlMinor = 0;
};

} // namespace Brumm::details
