/*
 * Tests that ShellExecuteA in the emulated layer records a successful request with its arguments,
 * and that a failed one leaves no record. emuTakeShellExecutes hands the records over and empties
 * the list.
 */
#include "emulation/win32_test.h"

#include <shellapi.h>
#include <windows.h>

#include <gtest/gtest.h>

namespace
{

class Win32Shell : public testing::Test
{
protected:
    void SetUp() override { emuResetHooks(); }
    void TearDown() override { emuResetHooks(); }
};

TEST_F(Win32Shell, OpeningIsRecordedAndAnswersSuccess)
{
    HWND const owner = reinterpret_cast<HWND>(INT_PTR(0x1234));
    // The returned handle is really a number: above 32 means success, 32 and below are error
    // codes.
    INT_PTR const result = reinterpret_cast<INT_PTR>(
        ShellExecuteA(owner, "open", "https://example.org/a b", nullptr, "C:/work", SW_SHOWNORMAL));
    EXPECT_GT(result, 32);
    std::vector<EmuShellExecute> const seen = emuTakeShellExecutes();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].owner, owner);
    EXPECT_EQ(seen[0].operation, "open");
    EXPECT_EQ(seen[0].file, "https://example.org/a b");
    // Null parameters are recorded as an empty string.
    EXPECT_EQ(seen[0].parameters, "");
    EXPECT_EQ(seen[0].directory, "C:/work");
    EXPECT_EQ(seen[0].show, SW_SHOWNORMAL);
    EXPECT_TRUE(emuTakeShellExecutes().empty());
}

TEST_F(Win32Shell, NothingToOpenOrAnInjectedFailureAnswersAnErrorAndRecordsNothing)
{
    EXPECT_LE(reinterpret_cast<INT_PTR>(ShellExecuteA(nullptr, "open", "", nullptr, nullptr, SW_SHOW)), 32);
    EXPECT_LE(reinterpret_cast<INT_PTR>(ShellExecuteA(nullptr, "open", nullptr, nullptr, nullptr, SW_SHOW)),
              32);
    emuSetFailure("ShellExecuteA", ERROR_ACCESS_DENIED);
    // The injected code is not what comes back: a failure set as ERROR_ACCESS_DENIED is answered
    // as SE_ERR_NOASSOC.
    EXPECT_EQ(reinterpret_cast<INT_PTR>(ShellExecuteA(nullptr, "open", "x.txt", nullptr, nullptr, SW_SHOW)),
              INT_PTR(SE_ERR_NOASSOC));
    EXPECT_TRUE(emuTakeShellExecutes().empty());
}

} // namespace
