/*
 * Checks the application object: the classes its factory installs, the project extensions it
 * accepts, and the files it holds while there is no main window. The tests share one application
 * instance, so its list of pending files outlives the test that filled it.
 */
#include "kxlib/shell/KXDApplication.h"

#include "Brummock/framework/BRUndoManager.h"
#include "kxlib/shell/KX2ShellManagers.h"

#include <gtest/gtest.h>

namespace
{

TEST(KXDApplicationTest, FactoryInstallsTheApplicationsClasses)
{
    KXDApplication* application = KXDApplication::GetInstance();
    ASSERT_NE(application, nullptr);
    EXPECT_EQ(application->GetApplicationName(), "Vellmark_2");
    // Asked for through the framework's own base class, so the cast succeeds only if the derived
    // manager was installed there.
    EXPECT_NE(dynamic_cast<KX2UndoManager*>(Brumm::BRSingleton<Brumm::BRUndoManager>::GetInstance()),
              nullptr);
    // A second factory's installations find the same objects.
    KXDCoreFactory again;
    again.CreateCoreObjects();
    EXPECT_EQ(KXDApplication::GetInstance(), application);
    EXPECT_EQ(again.CreatePreferencesManager()->Instance(), KX2PreferencesManager::GetInstance());
}

TEST(KXDApplicationTest, OnlyTheFourProjectExtensions)
{
    for (char const* yes : {"kxd", "KXD", "xml", "XML"})
        EXPECT_TRUE(KXDApplication::IsProjectFileExtension(yes)) << yes;
    // Extensions match in all lower or all upper case only; a comparison that ignores case would
    // wrongly accept "Kxd".
    for (char const* no : {"Kxd", "kXD", "Xml", "tif", ""})
        EXPECT_FALSE(KXDApplication::IsProjectFileExtension(no)) << no;
}

TEST(KXDApplicationTest, FilesHandedOverBeforeTheMainWindowWait)
{
    KXDApplication* application = KXDApplication::GetInstance();
    // Only the counts matter: the second list replaces the first, and the empty one changes
    // nothing, which leaves 1 and not 3 or 0.
    std::vector<Brumm::BRFile> first(2);
    std::vector<Brumm::BRFile> second(1);
    std::vector<Brumm::BRFile> none;
    application->OpenExternallyProvidedFiles(first);
    application->OpenExternallyProvidedFiles(second);
    application->OpenExternallyProvidedFiles(none);
    EXPECT_EQ(application->GetPendingFiles().size(), 1u) << "only the second list remains";
    // Still no main window to open them in: they keep waiting.
    application->ProcessStartupExternallyProvidedFiles();
    EXPECT_EQ(application->GetPendingFiles().size(), 1u);
}

} // namespace
