#include "Brummock/platform/windows/BRWinResManagerImp.h"

#include <windows.h>

#include <vector>

namespace Brumm::details
{

bool BRWinResManagerImp::GetResourcePath(std::string const& group, std::string const& name,
                                         std::string const& type, std::string& path)
{
    return FindInSubfolders(group, name, type, path);
}

void BRWinResManagerImp::SetupBaseResourcePath()
{
    baseResourcePath.clear();
    // A name cut short at the buffer's end would name another folder, so the buffer grows until the
    // whole name fits (the longest path the system takes is 32767 characters).
    std::vector<char> buffer(260);
    DWORD length = 0;
    for (;;)
    {
        length = GetModuleFileNameA(nullptr, buffer.data(), DWORD(buffer.size()));
        if (length == 0)
            return;
        if (length < buffer.size())
            break;
        if (buffer.size() >= 32768)
            return;
        buffer.resize(buffer.size() * 2);
    }
    baseResourcePath.assign(buffer.data(), length);
    std::size_t const last = baseResourcePath.find_last_of("/\\");
    if (last != std::string::npos)
        baseResourcePath.erase(last + 1);
}

} // namespace Brumm::details
