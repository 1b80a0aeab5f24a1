/*
 * Reports the Windows release, the common-controls version and whether visual styles are in use.
 * The theme check rests on the version-6 check, which rests on GetComCtl32Version; that method
 * keeps its last good answer in the object's fields. Get picks the object to ask.
 */
#include "Brummock/platform/windows/BRWinSystemInfo.h"

#include "Brummock/platform/windows/BRWinPlatformFactory.h"

#include <shlwapi.h>
#include <uxtheme.h>
#include <windows.h>

namespace Brumm::details
{

long BRWinSystemInfo::PlatformGetOSVersion() const
{
    OSVERSIONINFOA version{};
    version.dwOSVersionInfoSize = sizeof(version);
    if (GetVersionExA(&version) != 1)
        return 0;
    if (version.dwMajorVersion == 4)
        return 4;
    if (version.dwMajorVersion == 5)
        return version.dwMinorVersion == 0   ? 5
               : version.dwMinorVersion == 1 ? 6
               : version.dwMinorVersion == 2 ? 7
                                             : 0;
    if (version.dwMajorVersion == 6 && version.dwMinorVersion == 0)
        return 8;
    return 0;
}

bool BRWinSystemInfo::GetComCtl32Version(int& major, int& minor)
{
    bool known = false;
    // The remembered numbers go out first, so a failed load or query below still returns true with
    // them. With nothing remembered, a failure returns false and leaves major and minor untouched.
    if (versionKnown)
    {
        major = comctlMajor;
        minor = comctlMinor;
        known = true;
    }
    HMODULE module = LoadLibraryA("comctl32.dll");
    if (!module)
        return known;
    if (auto const getVersion = reinterpret_cast<DLLGETVERSIONPROC>(GetProcAddress(module, "DllGetVersion")))
    {
        DLLVERSIONINFO info{};
        info.cbSize = sizeof(info);
        if (SUCCEEDED(getVersion(&info)))
        {
            comctlMajor = major = static_cast<int>(info.dwMajorVersion);
            comctlMinor = minor = static_cast<int>(info.dwMinorVersion);
            versionKnown = true;
            known = true;
        }
    }
    // Balances the LoadLibraryA above; the numbers were copied out before the library may go.
    FreeLibrary(module);
    return known;
}

bool BRWinSystemInfo::IsComCtl32Version6OrLater()
{
    int major = 0;
    int minor = 0;
    return GetComCtl32Version(major, minor) && major >= 6;
}

bool BRWinSystemInfo::AreVisualThemesActive()
{
    // The theme is asked about only once version 6 is established.
    return IsComCtl32Version6OrLater() && IsThemeActive() != 0;
}

BRWinSystemInfo& BRWinSystemInfo::Get()
{
    // The cast gives null for an installed object of another kind as well as for none.
    if (auto* installed = dynamic_cast<BRWinSystemInfo*>(BRSingleton<BRSystemInfo>::GetInstance()))
        return *installed;
    return *static_cast<BRWinSystemInfo*>(BRWinPlatformFactory::SystemInfoFunc().Instance());
}

} // namespace Brumm::details
