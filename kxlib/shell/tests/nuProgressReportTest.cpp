/*
 * Checks the progress window: its controls, how a fraction becomes a bar value, and how the cancel
 * row and the cancelled mark behave. Each test gets a newly created report without a parent, which
 * TearDown deletes.
 */
#include "kxlib/shell/nuProgressReport.h"

#include "Brummock/framework/BRButton.h"
#include "Brummock/framework/BRMetrics.h"
#include "Brummock/framework/BRSlider.h"
#include "Brummock/framework/BRStaticText.h"
#include "kxlib/shell/tests/nuShellTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

class nuProgressReportTest : public testing::Test
{
protected:
    void SetUp() override
    {
        report = new nuProgressReport(nullptr, nullptr, "Progress", "Progress", nullptr);
        // The controls are looked up only after Create, so it has to follow the constructor.
        report->Create();
    }
    void TearDown() override { delete report; }

    nuProgressReport* report = nullptr;
};

TEST_F(nuProgressReportTest, FindsItsThreeControls)
{
    EXPECT_NE(report->TextControl(), nullptr);
    EXPECT_NE(report->Bar(), nullptr);
    EXPECT_NE(report->CancelButton(), nullptr);
    EXPECT_FALSE(report->WasCancelled());
}

TEST_F(nuProgressReportTest, BarValueIsTheFractionClampedToTheBar)
{
    ASSERT_NE(report->Bar(), nullptr);
    struct Case
    {
        float fraction;
        long value;
    };
    // The bar runs from 0 to 100: 0.5 becomes 50, while 1.5 and -0.2 are clamped to 100 and 0.
    for (Case const c : {Case{1.5f, 100}, Case{-0.2f, 0}, Case{0.5f, 50}, Case{1.0f, 100}, Case{0.0f, 0}})
    {
        SCOPED_TRACE(c.fraction);
        report->SetProgress(c.fraction);
        EXPECT_EQ(report->Bar()->GetValue(), c.value);
    }
}

TEST_F(nuProgressReportTest, CancelRowComesAndGoesOnce)
{
    long const row = Brumm::BRSingleton<Brumm::BRMetrics>::GetInstance()->GetMetric(1037, 30);
    short const shown = report->GetContentHeight();
    report->SetCancellable(false);
    EXPECT_EQ(report->GetContentHeight(), shown - row);
    // Repeating the call must not take the row's height off a second time.
    report->SetCancellable(false);
    EXPECT_EQ(report->GetContentHeight(), shown - row);
    EXPECT_FALSE(report->IsCancelButtonShown());
    report->SetCancellable(true);
    // The same holds for showing the row: adding it twice would end at shown + row.
    report->SetCancellable(true);
    EXPECT_EQ(report->GetContentHeight(), shown);
    EXPECT_TRUE(report->IsCancelButtonShown());
}

TEST_F(nuProgressReportTest, PressingCancelIsRememberedUntilCleared)
{
    ASSERT_NE(report->CancelButton(), nullptr);
    // Runs the button's action directly, so no event loop is needed.
    report->CancelButton()->Action();
    EXPECT_TRUE(report->WasCancelled());
    // The mark stays set until it is cleared explicitly, so a report that is used again needs this
    // call.
    report->SetCancelled(false);
    EXPECT_FALSE(report->WasCancelled());
}

} // namespace
