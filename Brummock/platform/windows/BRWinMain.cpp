#include "Brummock/platform/windows/BRWinMain.h"

#include "Brummock/framework/BRApplication.h"
#include "Brummock/framework/BRMain.h"
#include "Brummock/framework/BRUtilities.h"
#include "Brummock/platform/windows/BRWinApplicationImp.h"

#include <gdiplus.h>

namespace
{

ULONG_PTR StartGdiplus()
{
    ULONG_PTR token = 0;
    Gdiplus::GdiplusStartupInput input(nullptr, FALSE, FALSE);
    Gdiplus::GdiplusStartup(&token, &input, nullptr);
    return token;
}

constexpr int failureExitCode = 1;

} // namespace

namespace Brumm
{

std::vector<std::string> BRWSplitCommandLine(char const* line)
{
    std::vector<std::string> arguments;
    if (!line)
        return arguments;
    char const* p = line;
    while (*p == ' ')
        ++p;
    if (!*p)
        return arguments;
    bool inQuotes = false;
    std::string current;
    for (char const* c = p; *c; ++c)
    {
        if (*c == '"')
        {
            if (c != line && c[-1] == '\\')
                current += '"';
            else
                inQuotes = !inQuotes;
        }
        else if (*c == ' ' && !inQuotes)
        {
            arguments.push_back(current);
            current.clear();
        }
        else
            current += *c;
    }
    if (!current.empty())
        arguments.push_back(current);
    return arguments;
}

} // namespace Brumm

int BRMain(HINSTANCE instance, char*, int)
{
    using namespace Brumm;
    ULONG_PTR const token = StartGdiplus();
    BRApplication* application = BRSingleton<BRApplication>::GetInstance();
    details::BRWSetInstanceHandle(instance);
    std::vector<std::string> arguments = BRWSplitCommandLine(GetCommandLineA());
    application->StartMeUp(arguments);
    arguments.clear();
    Gdiplus::GdiplusShutdown(token);
    return static_cast<int>(details::gMainExitCondition);
}

int BRConsoleMain(HINSTANCE instance, int argc, char** argv)
{
    using namespace Brumm;
    ULONG_PTR const token = StartGdiplus();
    int result = 0;
    try
    {
        BRApplication* application = BRSingleton<BRApplication>::GetInstance();
        details::BRWSetInstanceHandle(instance);
        std::vector<std::string> arguments;
        for (int i = 0; argv && i < argc; ++i)
            arguments.emplace_back(argv[i] ? argv[i] : "");
        application->StartMeUp(arguments);
        result = static_cast<int>(details::gMainExitCondition);
    }
    catch (...)
    {
        BRPrintMessage("An unhandled exception occurred.");
        result = failureExitCode;
    }
    Gdiplus::GdiplusShutdown(token);
    return result;
}
