/*
 * Runs plug-in loading end to end: built modules are copied into a fresh temporary folder, loaded
 * through the class pool, and the return values and captured messages are compared with the
 * expected ones. The fixture creates the folder before a test and deletes it afterwards, while its
 * helpers fill it and run the loader. Folder scans go through the shared pool vxClasses, which the
 * fixture does not reset, so those tests check what one call reports and not pool totals. The last
 * two tests use a pool of their own, because they depend on the number of classes it holds.
 */
#if VX_BUILD_WINDOWS

#include "vxlib/core/vxClassPool.h"
#include "vxlib/core/vxPluginSymbols.h"

#include "vxlib/tests/vxTestNodes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// Joined directly to file names, so the definition must end with a separator.
std::string const builtPlugins = VX_TEST_PLUGIN_DIR;

// Counts matches that do not overlap, since the search resumes after the whole match. The part
// must not be empty, or the search would resume at the same position and never end.
size_t Occurrences(std::string const& text, std::string const& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// A plug-in folder of its own under /tmp, named with characters a shell would act on: the loader must
// take the path as it is.
class vxPluginLoaderWinTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A writable array, because mkdtemp replaces the six X characters in place.
        char name[] = "/tmp/vx plug-ins; $(x) 'q' XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        root = name;
        folder = root + "/";
    }

    void TearDown() override
    {
        // gtest calls TearDown even when SetUp failed, and root is then still empty.
        if (!root.empty())
            fs::remove_all(root);
    }

    // The plug-in is named without its extension, but the optional second name is the full file
    // name, so a module can be installed under a foreign extension such as d.cpp.
    void Install(std::string const& plugin, std::string const& as = "")
    {
        fs::copy_file(builtPlugins + plugin + ".kxp", folder + (as.empty() ? plugin + ".kxp" : as));
    }

    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // loader looks.
    void Write(std::string const& name, std::string const& text) { std::ofstream(folder + name) << text; }

    // Returns the loader's count and replaces the printed text, so one string can serve several
    // calls. An empty folder argument means the fixture's own folder.
    long Load(char const* pattern, std::string& printed, std::string const& where = "")
    {
        long result = -1;
        printed = vxCaptured(
            [&] { result = vxClasses.LoadPlugins((where.empty() ? folder : where).c_str(), pattern); });
        return result;
    }

    std::string root;
    std::string folder;
};

TEST_F(vxPluginLoaderWinTest, APluginLoadsAndItsClassIsCreatedByName)
{
    Install("vxtestplugin");
    Write("readme.txt", "not a plug-in");
    std::string printed;
    EXPECT_EQ(Load("*.kxp", printed), 1);
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // output begins with the folder line.
    EXPECT_EQ(printed.rfind("Loading plugins in: " + folder + "\n", 0), 0u) << printed;
    EXPECT_NE(printed.find("Test plug-in started in: " + folder + "\n"), std::string::npos) << printed;
    EXPECT_NE(printed.find("AddClass: added class vx_test_plugin_node ("), std::string::npos) << printed;
    EXPECT_NE(printed.find("\nLoaded 1 modules in this directory\n"), std::string::npos) << printed;
    EXPECT_EQ(printed.find("ERROR"), std::string::npos) << printed;

    vxBase* node = nullptr;
    vxCaptured([&] { node = vxClasses.CreateObject("vx_test_plugin_node", nullptr, 1); });
    // The fatal check ends the test before the null pointer would be used below.
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(vxClasses.ClassType(node->RegisteredClassId()), "hidden/test/");
    long index = -1;
    ASSERT_EQ(node->FindParam(index, "plugin_value"), 1);
    long value = 0;
    EXPECT_EQ(node->GetParam(index, value, nullptr), 1);
    EXPECT_EQ(value, 7);
    long destroyed = 0;
    vxCaptured([&] { destroyed = vxClasses.DestroyObject(node); });
    EXPECT_EQ(destroyed, 1);
}

TEST_F(vxPluginLoaderWinTest, OnlyEntriesThatReportSuccessAreCounted)
{
    Install("vxtestplugin");
    Install("vxtestplugin_two");
    Install("vxtestplugin_zero");
    Install("vxtestplugin_plain");
    Write("notes.kxp", "text, not a library");
    // A directory whose name matches the pattern is tried like a file and must end in a load
    // error.
    fs::create_directory(folder + "folder.kxp");

    std::string printed;
    // Six names match: three entry functions run and print their message, one module lacks the
    // function and two cannot be loaded. Only two of the three that ran are counted, so starting
    // is not enough.
    EXPECT_EQ(Load("*.kxp", printed), 2);
    EXPECT_EQ(Occurrences(printed, "Test plug-in started in: "), 3u) << printed;
    // The function is looked up by its mangled C++ name, which encodes vxPluginStartup taking a
    // pointer to vxPluginStartupInfo.
    EXPECT_NE(printed.find("ERROR: vxLoadPlugin: " + folder + "vxtestplugin_plain.kxp\n" +
                           "Cannot locate function: _Z15vxPluginStartupP19vxPluginStartupInfo\n"),
              std::string::npos)
        << printed;
    EXPECT_NE(printed.find("ERROR: vxLoadPlugin: Cannot load library: " + folder + "notes.kxp\n"),
              std::string::npos)
        << printed;
    EXPECT_NE(printed.find("ERROR: vxLoadPlugin: Cannot load library: " + folder + "folder.kxp\n"),
              std::string::npos)
        << printed;
    EXPECT_NE(printed.find("\nLoaded 2 modules in this directory\n"), std::string::npos) << printed;
}

// A module cut short (as by copying only its first bytes) is refused with the reason before the system
// maps it, and the modules beside it still load.
TEST_F(vxPluginLoaderWinTest, ACutModuleIsRefusedAndTheOthersLoad)
{
    Install("vxtestplugin");
    std::ifstream in(builtPlugins + "vxtestplugin_two.kxp", std::ios::binary);
    std::string const whole((std::istreambuf_iterator<char>(in)), {});
    // Ensures that the first 10000 bytes are really a cut; an unreadable source would give an
    // empty string and stop here too.
    ASSERT_GT(whole.size(), 10000u);
    std::ofstream(folder + "cut.kxp", std::ios::binary) << whole.substr(0, 10000);

    std::string printed;
    EXPECT_EQ(Load("*.kxp", printed), 1);
    EXPECT_NE(printed.find("ERROR: vxLoadPlugin: Cannot load library: " + folder +
                           "cut.kxp\nthe module file is incomplete: "),
              std::string::npos)
        << printed;
    EXPECT_NE(printed.find("Test plug-in started in: " + folder + "\n"), std::string::npos) << printed;
    EXPECT_NE(printed.find("\nLoaded 1 modules in this directory\n"), std::string::npos) << printed;

    // Loading a single class from the same file must also fail with 0, under its own message
    // prefix.
    EXPECT_EQ(
        vxCaptured([&]
                   { EXPECT_EQ(vxClasses.LoadClass("test", "cut", "cut", (folder + "cut.kxp").c_str()), 0); })
            .rfind("ERROR: vxLoadClass: Cannot load library: " + folder + "cut.kxp\n", 0),
        0u);
}

TEST_F(vxPluginLoaderWinTest, AFolderWithoutMatchesLoadsNothing)
{
    // Makes the first folder non-empty without a match; the second folder does not exist, and both
    // must give the same report.
    Write("kxstd.dll", "");
    for (std::string const& where : {folder, root + "/missing/"})
    {
        std::string printed;
        EXPECT_EQ(Load("*.kxp", printed, where), 0) << where;
        EXPECT_EQ(printed, "Loading plugins in: " + where + "\nNo files matching *.kxp in this directory\n" +
                               "Loaded 0 modules in this directory\n");
    }
}

TEST_F(vxPluginLoaderWinTest, SourceFilesAreRefusedOncePerFile)
{
    std::string printed;
    // With no matching file there is no refusal message, only the usual empty report.
    EXPECT_EQ(Load("*.cpp", printed), 0);
    EXPECT_EQ(printed, "Loading plugins in: " + folder + "\nNo files matching *.cpp in this directory\n" +
                           "Loaded 0 modules in this directory\n");

    for (char const* name : {"a.cpp", "b.cpp", "c.cpp"})
        Write(name, "long vxPluginStartup(vxPluginStartupInfo*) { return 1; }\n");
    // A library under a source name is not loaded either.
    Install("vxtestplugin", "d.cpp");
    EXPECT_EQ(Load("*.cpp", printed), 0);
    // Three written sources and the renamed module make four refusals.
    EXPECT_EQ(Occurrences(printed, "ERROR: Unable to auto-compile on this platform.\n"), 4u) << printed;
    EXPECT_EQ(printed.find("Test plug-in started"), std::string::npos) << printed;
    EXPECT_NE(printed.find("Loaded 0 modules in this directory\n"), std::string::npos) << printed;
}

TEST_F(vxPluginLoaderWinTest, BackslashesSeparateToo)
{
    Install("vxtestplugin");
    std::string windowsFolder = folder;
    // Only the separators change, so the path still names the same folder.
    for (char& c : windowsFolder)
        if (c == '/')
            c = '\\';
    std::string printed;
    // The pattern is in capitals while the installed file ends in .kxp, so matching must ignore
    // case.
    EXPECT_EQ(Load("*.KXP", printed, windowsFolder), 1);
    EXPECT_NE(printed.find("Test plug-in started in: " + windowsFolder + "\n"), std::string::npos) << printed;
}

TEST_F(vxPluginLoaderWinTest, LoadClassFindsDecoratedThenPlainFactories)
{
    Install("vxtestplugin");
    Install("vxtestplugin_plain");
    vxClassPool pool;
    struct Case
    {
        char const* module;
        char const* stem;
        char const* name;
    };
    Case const cases[] = {
        {"vxtestplugin.kxp", "vxTestPluginNode", "decorated_class"},
        {"vxtestplugin_plain.kxp", "vxPlainNode", "plain_class"},
    };
    // LoadClass is expected to return 1 for the first class and 2 for the second, a running number
    // in this pool rather than a plain success flag.
    long expected = 0;
    for (Case const& c : cases)
    {
        long result = 0;
        std::string const printed = vxCaptured(
            [&] { result = pool.LoadClass("object", c.name, c.stem, (folder + c.module).c_str()); });
        EXPECT_EQ(result, ++expected) << printed;
        EXPECT_EQ(printed.find("ERROR"), std::string::npos) << printed;

        vxBase* node = nullptr;
        vxCaptured([&] { node = pool.CreateObject(c.name, nullptr, 1); });
        ASSERT_NE(node, nullptr) << c.name;
        long index = -1;
        EXPECT_EQ(node->FindParam(index, "plugin_value"), 1) << c.name;
        long destroyed = 0;
        vxCaptured([&] { destroyed = pool.DestroyObject(node); });
        EXPECT_EQ(destroyed, 1);
    }
    // The category was given as "object" and is reported with a slash added.
    EXPECT_EQ(pool.ClassType(0), "object/");
}

TEST_F(vxPluginLoaderWinTest, LoadClassReportsEachMissingFunction)
{
    Install("vxtestplugin");
    vxClassPool pool;
    std::string const path = folder + "vxtestplugin.kxp";
    long result = -1;
    std::string printed =
        vxCaptured([&] { result = pool.LoadClass("object", "x", "nothing", path.c_str()); });
    EXPECT_EQ(result, 0);
    // The whole text is compared: a missing create function must not stop the lookup of the
    // destroy function.
    EXPECT_EQ(printed, "ERROR: vxLoadClass: " + path + "\nCannot locate function: nothing_create\n" +
                           "ERROR: vxLoadClass: " + path + "\nCannot locate function: nothing_destroy\n");

    std::string const missing = folder + "missing.kxp";
    printed =
        vxCaptured([&] { result = pool.LoadClass("object", "x", "vxTestPluginNode", missing.c_str()); });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(printed, "ERROR: vxLoadClass: Cannot load library: " + missing + "\n");
    // Neither failed load may leave an entry behind.
    EXPECT_EQ(pool.NumClasses(), 0);
}
} // namespace

#endif
