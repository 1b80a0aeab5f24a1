/*
 * Checks that the platform factory hands out the Windows implementations, and tests two of them,
 * the system information and the resource manager, more closely. The factory tests look at the
 * dynamic type of what is returned. The system information tests change the emulated Windows
 * version and read the code derived from it. The resource tests build a program folder on disk,
 * point the emulated module name at it and ask for files by module, name and type.
 */
#include "Brummock/platform/windows/BRWinPlatformFactory.h"

#include "Brummock/framework/details/BRControlImp.h"
#include "Brummock/framework/details/BRSystemInfo.h"
#include "Brummock/platform/windows/BRWinControlImp.h"
#include "Brummock/platform/windows/BRWinResManagerImp.h"
#include "Brummock/platform/windows/BRWinSystemInfo.h"
#include "Brummock/platform/windows/BRWinTimerImp.h"
#include "emulation/win32_test.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <typeinfo>
#include <unistd.h>

namespace
{

namespace fs = std::filesystem;
using namespace Brumm::details;

TEST(BRWinPlatformFactory, IsThePlatformOfTheWindowsBuild)
{
    EXPECT_NE(dynamic_cast<BRWinPlatformFactory*>(BRPlatformFactory::Instance()), nullptr);
}

TEST(BRWinPlatformFactory, BaseAndPictureControlsBothGetThePlainControlImplementation)
{
    BRPlatformFactory* factory = BRPlatformFactory::Instance();
    ASSERT_NE(factory, nullptr);
    std::unique_ptr<BRControlImp> const base(factory->CreateBaseControlImp(nullptr));
    std::unique_ptr<BRControlImp> const picture(factory->CreatePictureControlImp(nullptr));
    std::unique_ptr<BRControlImp> const another(factory->CreateBaseControlImp(nullptr));
    ASSERT_NE(base, nullptr);
    ASSERT_NE(picture, nullptr);
    // typeid demands exactly this class, where a dynamic_cast would also let a derived control
    // implementation pass.
    EXPECT_EQ(typeid(*base), typeid(BRWinControlImp));
    EXPECT_EQ(typeid(*picture), typeid(BRWinControlImp));
    // Each call makes a new object that the caller owns, and none of them has a native control
    // yet.
    EXPECT_NE(base.get(), another.get());
    EXPECT_EQ(base->GetNativeControl(), nullptr);
}

TEST(BRWinPlatformFactory, TheSystemInformationSingletonIsTheWindowsOne)
{
    auto* info = dynamic_cast<BRWinSystemInfo*>(Brumm::BRSingleton<BRSystemInfo>::GetInstance());
    ASSERT_NE(info, nullptr);
    // The portable singleton and the Windows accessor must lead to one object, or the two sides
    // could hold different state.
    EXPECT_EQ(info, &BRWinSystemInfo::Get());
    EXPECT_EQ(BRPlatformFactory::Instance()->CreateSystemInfoSingletonFunc(),
              BRPlatformFactory::Instance()->CreateSystemInfoSingletonFunc());
}

TEST(BRWinPlatformFactory, TimersAreMadeAsWindowsTimers)
{
    std::unique_ptr<BRTimerImp> const timer(BRPlatformFactory::Instance()->CreateTimerImp(nullptr));
    EXPECT_NE(dynamic_cast<BRWinTimerImp*>(timer.get()), nullptr);
}

class BRWinSystemInfoTest : public testing::Test
{
protected:
    // The emulated version outlives a test, so it is put back to 6.1 for whatever runs next in the
    // process.
    void TearDown() override { emuSetWindowsVersion(6, 1, 7601); }
};

TEST_F(BRWinSystemInfoTest, VersionCodesFollowTheReportedWindowsVersion)
{
    struct Case
    {
        DWORD major, minor;
        long code;
    };
    // Major version 4 gives 4 whatever its minor number. Versions 5.0, 5.1, 5.2 and 6.0 give 5, 6,
    // 7 and 8. The rest, older such as 3.51 or newer such as 6.1 and 10.0, give 0, so 0 can't be
    // read as an old system.
    for (Case const c : {Case{4, 0, 4}, Case{4, 10, 4}, Case{5, 0, 5}, Case{5, 1, 6}, Case{5, 2, 7},
                         Case{5, 3, 0}, Case{6, 0, 8}, Case{6, 1, 0}, Case{10, 0, 0}, Case{3, 51, 0}})
    {
        emuSetWindowsVersion(c.major, c.minor, 1000);
        EXPECT_EQ(BRWinSystemInfo::Get().PlatformGetOSVersion(), c.code) << c.major << "." << c.minor;
    }
}

TEST_F(BRWinSystemInfoTest, CommonControlsSixWithoutAThemeMeanClassicDrawing)
{
    BRWinSystemInfo& info = BRWinSystemInfo::Get();
    int major = 0, minor = 0;
    ASSERT_TRUE(info.GetComCtl32Version(major, minor));
    EXPECT_EQ(major, 6);
    EXPECT_EQ(minor, 10);
    EXPECT_TRUE(info.IsComCtl32Version6OrLater());
    // The library version alone does not decide: version 6 is present here, yet themes count as
    // inactive.
    EXPECT_FALSE(info.AreVisualThemesActive());
}

// A program folder with resource folders, as an installation lays them out.
class BRWinResources : public testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps test programs that run at the same time out of each other's
        // folders, and remove_all clears what an earlier run with the same id left behind.
        root = fs::temp_directory_path() / ("vellmark-winres-" + std::to_string(getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "Main.brr" / "Windows");
        fs::create_directories(root / "Main.brr" / "Generic");
        // The module name must be set before Initialise, so that the manager takes this folder as
        // its base and not that of the test program.
        emuSetModuleFileName((root / "vellmark.exe").string().c_str());
        imp.Initialise();
    }
    void TearDown() override
    {
        emuSetModuleFileName(nullptr);
        fs::remove_all(root);
    }
    void Touch(fs::path const& path) { std::ofstream(path) << "x"; }

    fs::path root;
    BRWinResManagerImp imp;
};

TEST_F(BRWinResources, TheBaseIsTheProgramsFolder)
{
    // The path ends with a separator, so callers can append a name directly.
    EXPECT_EQ(imp.GetBaseResourcePath(), root.string() + "/");
}

TEST_F(BRWinResources, TheWindowsFolderWinsOverTheGenericFolder)
{
    Touch(root / "Main.brr" / "Windows" / "Close.tif");
    Touch(root / "Main.brr" / "Generic" / "Close.tif");
    Touch(root / "Main.brr" / "Generic" / "Open.tif");
    std::string path;
    EXPECT_TRUE(imp.GetResourcePath("Main", "Close", "tif", path));
    EXPECT_EQ(path, (root / "Main.brr" / "Windows" / "Close.tif").string());
    // Open.tif exists only in the Generic folder, so the search falls back to it after the Windows
    // folder has no match.
    EXPECT_TRUE(imp.GetResourcePath("Main", "Open", "tif", path));
    EXPECT_EQ(path, (root / "Main.brr" / "Generic" / "Open.tif").string());
}

TEST_F(BRWinResources, AMissingResourceGivesNothingEvenBesideTheSubFolders)
{
    // The file lies directly in Main.brr, which is not searched. The failed call also clears the
    // path, so the old text can't be mistaken for a result.
    Touch(root / "Main.brr" / "Stray.tif");
    std::string path = "left over";
    EXPECT_FALSE(imp.GetResourcePath("Main", "Stray", "tif", path));
    EXPECT_EQ(path, "");
    Touch(root / "Main.brr" / "Generic" / "Blank.");
    // The dot is part of the file name looked for even here, so the match is a file whose name
    // ends in a dot.
    EXPECT_TRUE(imp.GetResourcePath("Main", "Blank", "", path));
    EXPECT_EQ(path, (root / "Main.brr" / "Generic" / "Blank.").string());
}

} // namespace
