#include "BRRecordingPlatform.h"

#include "Brummock/framework/BREditTextKeyFilter.h"
#include "Brummock/framework/details/BRPlatformServices.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

using namespace Brumm;

struct CountingBeeps : details::BRPlatformServices
{
    void Beep() override { ++beeps; }
    int beeps = 0;
};

class BREditTextTest : public ::testing::Test
{
protected:
    void SetUp() override { details::BRPlatformServices::Install(&services); }
    void TearDown() override { details::BRPlatformServices::Install(nullptr); }
    CountingBeeps services;
};

TEST_F(BREditTextTest, EachStandardFilterTakesItsOwnCharacters)
{
    constexpr BRKeyCode kPlainKey = 0x41;
    struct Case
    {
        char const* typed;
        BRKeyCode key;
        // All integers, positive integers, all floating point, positive floating point, accept-all.
        bool passes[5];
    };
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
    BRStandardEditKeyFilter const kinds[] = {kBRAllIntegersFilter, kBRPosIntegersFilter,
                                             kBRAllFloatingPointFilter, kBRPosFloatingPointFilter,
                                             static_cast<BRStandardEditKeyFilter>(7)};
    for (Case const& c : cases)
        for (int k = 0; k < 5; ++k)
        {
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
    for (BRKeyCode key = 65530; key < 65550; ++key)
        EXPECT_EQ(filter.IsTextEditKey(key), key == 65537 || key == 65538 || key == 65543 || key == 65544)
            << key;
}

} // namespace
