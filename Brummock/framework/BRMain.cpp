#include "Brummock/framework/BRMain.h"

#include "Brummock/framework/BRApplication.h"
#include "Brummock/framework/BRUtilities.h"

#include <string>
#include <vector>

long Brumm::details::gMainExitCondition = 0;

void Brumm::BRMainSetExitCondition(long condition)
{
    details::gMainExitCondition = condition;
}

void BRInit() {}

int BRMain(int argc, char const** argv)
{
    using namespace Brumm;
    BRApplication* application = BRSingleton<BRApplication>::GetInstance();
    std::vector<std::string> args;
    for (int i = 0; argv && i < argc; ++i)
    {
        args.emplace_back(argv[i] ? argv[i] : "");
        BRPrintMessage(args.back());
    }
    application->StartMeUp(args);
    return static_cast<int>(details::gMainExitCondition);
}
