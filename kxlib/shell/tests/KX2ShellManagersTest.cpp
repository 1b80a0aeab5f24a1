/*
 * Pins the table of preference keys and the values that loading gives when nothing is stored. The
 * table is compared row by row with a second copy written out here, so a change to a key, a type
 * or a default has to be made in both. The loading test works on the shared manager and its
 * preferences, and needs a store in which the keys it checks are not set.
 */
#include "kxlib/shell/KX2ShellManagers.h"

#include "vxlib/core/vxSystem.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

TEST(KX2ShellManagersTest, PreferenceKeysInTheirOrderWithTheirDefaults)
{
    using T = KX2PreferenceType;
    struct Row
    {
        char const* key;
        T type;
        long intDefault;
    };
    // Rows are compared by index, so their order matters. A new preference needs the size here and
    // the loop's limit raised together; a missing row would be filled with zeros and hand a null
    // key to the string comparison. For types other than Boolean and integer the last column is
    // just 0.
    Row const rows[29] = {
        {"general_showSpecialTooltips", T::kBoolean, 1},
        {"input_mousePreset", T::kInteger, 4},
        {"navPanel_showInPreviews", T::kBoolean, 1},
        {"navPanel_useCustomStepSize", T::kBoolean, 0},
        {"navPanel_customMovementStep", T::kFloat, 0},
        {"navPanel_customAngle", T::kFloat, 0},
        {"navPanel_showCompassInMainView", T::kBoolean, 1},
        {"navPanel_showCompassInShaderView", T::kBoolean, 0},
        {"networkViewAAFlag", T::kBoolean, 1},
        {"networkViewBackgroundColour", T::kColour, 0},
        {"networkViewConnectionColourFlag", T::kBoolean, 1},
        {"networkViewConnectionColour", T::kColour, 0},
        {"rendering_completionNotification", T::kInteger, 0},
        {"rendering_preventScreenSaveSleepFlag", T::kBoolean, 0},
        {"startup_useDefaultProject", T::kBoolean, 1},
        {"startup_customProject", T::kFile, 0},
        {"startup_overrideNumCoresDetection", T::kBoolean, 0},
        {"startup_preferredNumCores", T::kInteger, 0},
        {"update_doAutoCheck", T::kBoolean, 1},
        {"update_newerAvailable", T::kBoolean, 0},
        {"update_newVersionNum", T::kInteger, 0},
        {"update_lastCheckedDate", T::kInteger, 0},
        {"update_numIgnoredVersions", T::kInteger, 0},
        {"update_ignoredVersion_", T::kPrefix, 0},
        {"update_URL", T::kString, 0},
        {"misc_noShowCorePerformanceWarningDialog", T::kBoolean, 0},
        {"misc_splashTicker", T::kInteger, 1},
        {"fileSaving_backupProjectFilesOnSave", T::kBoolean, 0},
        {"fileSaving_alwaysIncrementProjectFilesOnSave", T::kBoolean, 0},
    };
    for (int i = 0; i < 29; ++i)
    {
        SCOPED_TRACE(rows[i].key);
        EXPECT_EQ(std::string(kPreferenceKeys[i].key), rows[i].key);
        EXPECT_EQ(kPreferenceKeys[i].type, rows[i].type);
        EXPECT_EQ(kPreferenceKeys[i].intDefault, rows[i].intDefault);
    }
    // Indices 4 and 5 are the two float rows, whose defaults the integer column above cannot show.
    EXPECT_EQ(kPreferenceKeys[4].floatDefault, 0.01);
    EXPECT_EQ(kPreferenceKeys[5].floatDefault, 0.05);
}

TEST(KX2ShellManagersTest, EmptyStoreGivesTheDefaults)
{
    KX2PreferencesManager* manager = KX2PreferencesManager::GetInstance();
    manager->GetPreferences() = KX2Preferences();
    // A value that is not the default: if loading left fields without a stored value untouched, 99
    // would still be there instead of 4.
    manager->GetPreferences().mousePreset = 99;
    manager->LoadPreferences();
    KX2Preferences const& p = manager->GetPreferences();
    EXPECT_EQ(p.navPanelCustomMovementStep, 0.01);
    EXPECT_EQ(p.navPanelCustomAngle, 0.05);
    // The table gives 0 for this key, so loading has to put the detected count in its place.
    EXPECT_EQ(p.preferredNumCores, vxDetectedNumCores()) << "the detected count, not 1";
    EXPECT_EQ(p.mousePreset, 4);
    // The colour defaults do not come from the table's integer column, which holds 0 for both.
    EXPECT_EQ(p.networkViewBackground, (Brumm::BRColour{102, 102, 102, 255}));
    EXPECT_EQ(p.networkViewConnection, (Brumm::BRColour{204, 204, 204, 255}));
    EXPECT_TRUE(p.showSpecialTooltips);
    EXPECT_TRUE(p.useDefaultProject);
    EXPECT_TRUE(p.customProject.empty());
    EXPECT_TRUE(p.updateDoAutoCheck);
    EXPECT_FALSE(p.overrideNumCoresDetection);
    EXPECT_EQ(p.splashTicker, 1);
    EXPECT_TRUE(p.updateURL.empty()) << "no address is built in";
}

} // namespace
