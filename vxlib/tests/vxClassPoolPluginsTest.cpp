#include "vxlib/core/vxClassPool.h"
#include "vxlib/core/vxPluginSymbols.h"

#include "vxlib/tests/vxTestNodes.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
TEST(vxPluginStartupInfoTest, HoldsTheFolderAndRegistersWithTheGlobalPool)
{
    vxPluginStartupInfo info;
    EXPECT_STREQ(info.PluginDirectory(), "");
    info.SetPluginDirectory("C:\\Plugins\\");
    EXPECT_STREQ(info.PluginDirectory(), "C:\\Plugins\\");

    long const before = vxClasses.NumClasses();
    long result = 0;
    std::string const printed = vxCaptured(
        [&] { result = info.AddClass("hidden", "startup_info_class", vxTestNodeCreate, vxTestNodeDestroy); });
    EXPECT_EQ(result, before + 1);
    EXPECT_NE(printed.find("AddClass: added class startup_info_class ("), std::string::npos) << printed;
    long id = -1;
    ASSERT_EQ(vxClasses.FindClassIdFromClassName(id, "startup_info_class"), 1);
    EXPECT_EQ(vxClasses.ClassType(id), "hidden/");
}

// The names this compiler gives the declared signatures; the loader tests find them in real modules.
TEST(vxPluginSymbolsTest, NamesFollowThisCompilersDecoration)
{
    EXPECT_EQ(vxPluginEntrySymbol(), "_Z15vxPluginStartupP19vxPluginStartupInfo");
    struct Case
    {
        char const* stem;
        char const* factory;
        char const* destroyer;
    };
    Case const cases[] = {
        {"rock", "_Z11rock_createv", "_Z12rock_destroyP6vxBase"},
        {"grass_clump_generator", "_Z28grass_clump_generator_createv",
         "_Z29grass_clump_generator_destroyP6vxBase"},
        {"", "_Z7_createv", "_Z8_destroyP6vxBase"},
    };
    for (Case const& c : cases)
    {
        EXPECT_EQ(vxPluginFactorySymbol(c.stem), c.factory) << c.stem;
        EXPECT_EQ(vxPluginDestroyerSymbol(c.stem), c.destroyer) << c.stem;
    }
}

#if VX_BUILD_MAC
TEST(vxClassPoolPluginsMacTest, LoadingReportsThatBundlesCannotLoadYet)
{
    long result = -1;
    std::string const printed = vxCaptured([&] { result = vxClasses.LoadPlugins("/tmp/", "*.kxp"); });
    EXPECT_EQ(result, 0);
    EXPECT_NE(printed.find("Warning: LoadPlugins: "), std::string::npos) << printed;
    EXPECT_NE(printed.find("Loaded 0 modules in this directory\n"), std::string::npos) << printed;

    vxClassPool pool;
    std::string const refused =
        vxCaptured([&] { result = pool.LoadClass("hidden", "x", "x", "/tmp/x.kxp"); });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(refused, "ERROR: vxLoadClass: Cannot load library: /tmp/x.kxp\n");
}
#endif
} // namespace
