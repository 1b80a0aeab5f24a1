/*
 * Checks the key filters of edit fields and then the fields themselves: their numbers, messages,
 * menu commands and native counterparts. A field asks its filter about each key, and a refusing
 * filter beeps through the installed platform services, which the first fixture replaces with a
 * counter. Values set in a field are kept as text and read back by parsing it, so most checks
 * compare text and number together.
 */
#include "BRRecordingPlatform.h"
#include "BRWidgetTestSupport.h"

#include "Brummock/framework/BRCommand.h"
#include "Brummock/framework/BREditText.h"
#include "Brummock/framework/BRMenu.h"

#include "Brummock/framework/BREditTextKeyFilter.h"
#include "Brummock/framework/details/BRPlatformServices.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

using namespace Brumm;

// Stands in for the platform's beep so that refusals can be counted.
struct CountingBeeps : details::BRPlatformServices
{
    void Beep() override { ++beeps; }
    int beeps = 0;
};

// The services are installed by pointer to a member, so TearDown has to uninstall them before the
// fixture is destroyed.
class BREditTextTest : public ::testing::Test
{
protected:
    void SetUp() override { details::BRPlatformServices::Install(&services); }
    void TearDown() override { details::BRPlatformServices::Install(nullptr); }
    CountingBeeps services;
};

TEST_F(BREditTextTest, EachStandardFilterTakesItsOwnCharacters)
{
    // Not one of the editing keys, so the typed character alone decides.
    constexpr BRKeyCode kPlainKey = 0x41;
    struct Case
    {
        char const* typed;
        BRKeyCode key;
        // All integers, positive integers, all floating point, positive floating point, accept-all.
        bool passes[5];
    };
    // For arrows and delete keys the key code decides and the character is ignored, so "x" passes
    // even the number filters. Code 65539 comes right after two accepted codes but is not one of
    // them, so only the last filter takes it.
    Case const cases[] = {
        {"7", kPlainKey, {true, true, true, true, true}},
        {"0", kPlainKey, {true, true, true, true, true}},
        {"-", kPlainKey, {true, false, true, false, true}},
        {".", kPlainKey, {false, false, true, true, true}},
        {"e", kPlainKey, {false, false, false, false, true}},
        {"+", kPlainKey, {false, false, false, false, true}},
        {"", kPlainKey, {false, false, false, false, true}},
        {"x", BREditTextKeyFilter::kLeftArrowKey, {true, true, true, true, true}},
        {"x", BREditTextKeyFilter::kRightArrowKey, {true, true, true, true, true}},
        {"", BREditTextKeyFilter::kBackspaceKey, {true, true, true, true, true}},
        {"", BREditTextKeyFilter::kForwardDeleteKey, {true, true, true, true, true}},
        {"x", 65539, {false, false, false, false, true}},
    };
    // The value 7 names no standard filter and yields the one that accepts everything.
    BRStandardEditKeyFilter const kinds[] = {kBRAllIntegersFilter, kBRPosIntegersFilter,
                                             kBRAllFloatingPointFilter, kBRPosFloatingPointFilter,
                                             static_cast<BRStandardEditKeyFilter>(7)};
    for (Case const& c : cases)
        for (int k = 0; k < 5; ++k)
        {
            // The caller owns the filter that is returned.
            std::unique_ptr<BREditTextKeyFilter> filter(BRMakeStandardKeyFilter(kinds[k]));
            int const before = services.beeps;
            EXPECT_EQ(filter->FilterKey(c.typed, c.key), c.passes[k]) << "'" << c.typed << "' filter " << k;
            // A refused key beeps once; a taken one is silent.
            EXPECT_EQ(services.beeps - before, c.passes[k] ? 0 : 1) << "'" << c.typed << "' filter " << k;
        }
}

TEST_F(BREditTextTest, OnlyTheArrowsAndDeleteKeysAreTextEditKeys)
{
    BREditTextKeyFilter filter;
    // Of the twenty codes from 65530 to 65549, exactly four count as editing keys.
    for (BRKeyCode key = 65530; key < 65550; ++key)
        EXPECT_EQ(filter.IsTextEditKey(key), key == 65537 || key == 65538 || key == 65543 || key == 65544)
            << key;
}

} // namespace

namespace
{

using namespace Brumm;
using BrummTest::RecordingPlatform;
using BrummTest::ValueLog;

class BREditTextWidgetTest : public BrummTest::WidgetTest
{
};

std::string TextOf(BRControl const& control)
{
    std::string text;
    control.GetText(text);
    return text;
}

TEST_F(BREditTextWidgetTest, NumbersGoInFormattedAndNotifyOnlyWhenTheyChange)
{
    BREditText field(BRRect{0, 0, 20, 80}, "2.5", window, 0);
    EXPECT_EQ(field.GetTypeName(), "edittxt");
    ValueLog log;
    log.ListenTo(&field);
    // The text changes from 2.5 to 2.500 but the number does not, so no message is sent.
    field.SetText(2.5, 3, 1);
    EXPECT_EQ(TextOf(field), "2.500");
    EXPECT_TRUE(log.ids.empty());
    // The last two arguments are the decimals and whether to notify. -0.125 lies exactly halfway
    // between two results and goes to the even digit, -0.12.
    field.SetText(-0.125, 2, 1);
    EXPECT_EQ(TextOf(field), "-0.12");
    EXPECT_EQ(log.ids, std::vector<unsigned long>{3});

    // Set silently. The text reads as 0, so the 42 that follows counts as a change.
    field.SetText(std::string("abc"), 0);
    log.Clear();
    field.SetText(42L, 1);
    EXPECT_EQ(TextOf(field), "42");
    // Message 3 carries the value as from every control.
    ASSERT_EQ(log.ids, std::vector<unsigned long>{3});
    EXPECT_NE(log.data[0], nullptr);
    field.SetText(42L, 1);
    EXPECT_EQ(log.ids.size(), 1u);
    // Setting a string with notification sends the message even when the text stays the same,
    // unlike setting a number.
    field.SetText(std::string("42"), 1);
    EXPECT_EQ(log.ids.size(), 2u);
}

TEST_F(BREditTextWidgetTest, TheTextReadsAsTheNumberItStartsWith)
{
    struct Case
    {
        char const* text;
        long asLong;
        double asFloat;
    };
    // Leading blanks and one sign are accepted, and reading stops at the first character that does
    // not fit. The two readings are separate: " 1.5e2x" is 1 as an integer and 150 as a floating
    // point number. Hexadecimal is not read, and an integer too large for a long gives the largest
    // long.
    Case const cases[] = {
        {"12abc", 12, 12.0},   {"abc", 0, 0.0},
        {"  -7x", -7, -7.0},   {"+5", 5, 5.0},
        {" 1.5e2x", 1, 150.0}, {".5", 0, 0.5},
        {"-", 0, 0.0},         {"", 0, 0.0},
        {"3,5", 3, 3.0},       {"+-4", 0, 0.0},
        {"0x10", 0, 0.0},      {"99999999999999999999", std::numeric_limits<long>::max(), 1e20},
    };
    BREditText field(BRRect{0, 0, 20, 80}, "", window, 0);
    for (Case const& c : cases)
    {
        field.SetText(std::string(c.text), 0);
        EXPECT_EQ(field.GetTextAsLong(), c.asLong) << c.text;
        EXPECT_DOUBLE_EQ(field.GetTextAsFloat(), c.asFloat) << c.text;
    }
}

TEST_F(BREditTextWidgetTest, TheFieldAlwaysHasAFilterOnceBuilt)
{
    BREditText field(BRRect{0, 0, 20, 80}, "", window, 0);
    EXPECT_TRUE(field.FilterKey("-", 0x41));
    field.InstallStandardKeyFilter(kBRPosIntegersFilter);
    EXPECT_FALSE(field.FilterKey("-", 0x41));
    EXPECT_TRUE(field.FilterKey("x", BREditTextKeyFilter::kBackspaceKey));
    // Null does not leave the field without a filter: it brings back one that accepts everything,
    // which is why "-" passes again.
    field.SetKeyFilter(nullptr);
    ASSERT_NE(field.GetKeyFilter(), nullptr);
    EXPECT_TRUE(field.FilterKey("-", 0x41));
    field.InstallStandardKeyFilter(static_cast<BRStandardEditKeyFilter>(7));
    EXPECT_TRUE(field.FilterKey("q", 0x41));

    // A field built without arguments has no filter, and FilterKey must cope with that by
    // accepting the key.
    BREditText bare;
    EXPECT_EQ(bare.GetKeyFilter(), nullptr);
    EXPECT_TRUE(bare.FilterKey("q", 0x41));
}

TEST_F(BREditTextWidgetTest, AFieldEnablesTheEditCommandsAndLetsTheChainGoOn)
{
    BRMenu edit;
    std::vector<BRMenuItem> items{BRMenuItem("Cut", kCutCommand), BRMenuItem("Undo", kUndoCommand),
                                  BRMenuItem("Delete", kDeleteCommand)};
    edit.AppendMenuItems(items);
    BREditText field(BRRect{0, 0, 20, 80}, "", window, 0);
    // Clears what building the menu and field recorded, so that only the calls made by
    // EnableMenuItems count.
    RecordingPlatform::Get().ClearCalls();
    // The false result lets the command chain go on, although items have been enabled. Items are
    // numbered from 1, so Undo is number 2 and stays as it was.
    EXPECT_FALSE(field.EnableMenuItems());
    EXPECT_TRUE(RecordingPlatform::Get().WasCalled("menu EnableMenuItem 1"));
    EXPECT_FALSE(RecordingPlatform::Get().WasCalled("menu EnableMenuItem 2"));
    EXPECT_TRUE(RecordingPlatform::Get().WasCalled("menu EnableMenuItem 3"));
}

TEST_F(BREditTextWidgetTest, TheNativeFieldIsMadeWithTheText)
{
    // Comes before the field is built, because the checks read what its constructor passed on.
    Record();
    BREditText field(BRRect{1, 2, 21, 82}, "start", window, 1);
    auto& native = Native(field);
    EXPECT_EQ(native.kind, "edittxt");
    EXPECT_EQ(native.params.text, "start");
    EXPECT_EQ(native.params.visible, 1);
    EXPECT_EQ(native.params.small, 1);
    EXPECT_EQ(native.params.bounds, (BRRect{1, 2, 21, 82}));
    field.SetTextColour(BRColour{1, 2, 3, 255});
    EXPECT_TRUE(native.DoYouHaveATextColour());
}

} // namespace
