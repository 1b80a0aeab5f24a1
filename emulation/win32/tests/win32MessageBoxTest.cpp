/*
 * Checks the message box that answers itself: it prints its text, records the call and returns a
 * button without waiting for a user. A scripted answer is used if the box has that button;
 * otherwise the default button counts. Hooks are reset before and after a test, so that a leftover
 * answer or record cannot reach the next one.
 */
#include "emulation/win32_test.h"

#include <windows.h>

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace
{

class MessageBoxTest : public testing::Test
{
protected:
    void SetUp() override { emuResetHooks(); }
    void TearDown() override { emuResetHooks(); }
};

TEST_F(MessageBoxTest, PrintsCaptionAndTextAndRecordsTheBox)
{
    testing::internal::CaptureStdout();
    int const answer = MessageBoxA(nullptr, "Cannot load library: a.kxp", "VXLib", MB_OK | MB_ICONERROR);
    // A null caption is shown and recorded as "Error".
    int const untitled = MessageBoxA(nullptr, "two\nlines", nullptr, MB_OK);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "MessageBox \"VXLib\": Cannot load library: a.kxp\nMessageBox \"Error\": two\nlines\n");
    EXPECT_EQ(answer, IDOK);
    EXPECT_EQ(untitled, IDOK);

    std::vector<EmuMessageBox> const boxes = emuTakeMessageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].caption, "VXLib");
    EXPECT_EQ(boxes[0].text, "Cannot load library: a.kxp");
    EXPECT_EQ(boxes[0].type, UINT(MB_OK | MB_ICONERROR));
    EXPECT_EQ(boxes[0].answer, IDOK);
    EXPECT_EQ(boxes[1].caption, "Error");
    // Taking the boxes empties the record.
    EXPECT_TRUE(emuTakeMessageBoxes().empty());
}

TEST_F(MessageBoxTest, AnswersComeFromTheScriptOrTheDefaultButton)
{
    struct Case
    {
        UINT type;
        std::optional<int> scripted;
        int answer;
    };
    // A scripted answer serves one box, so the unscripted third case falls back to its default,
    // Yes. MB_DEFBUTTON3 picks the third of Yes, No, Cancel; MB_DEFBUTTON4 on a two-button box
    // points past the end and gives the first.
    std::vector<Case> const cases = {
        {MB_YESNOCANCEL, IDNO, IDNO},
        {MB_YESNOCANCEL, IDCANCEL, IDCANCEL},
        {MB_YESNOCANCEL, std::nullopt, IDYES},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, std::nullopt, IDCANCEL},
        {MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION, std::nullopt, IDNO},
        {MB_YESNO | MB_DEFBUTTON4, std::nullopt, IDYES},
        {MB_OKCANCEL, IDCANCEL, IDCANCEL},
        {MB_ABORTRETRYIGNORE, IDIGNORE, IDIGNORE},
        {MB_RETRYCANCEL | MB_DEFBUTTON2, std::nullopt, IDCANCEL},
        {MB_CANCELTRYCONTINUE, IDCONTINUE, IDCONTINUE},
        // A box cannot return a button it does not have.
        {MB_OK, IDYES, IDOK},
        {MB_YESNO, IDCANCEL, IDYES},
    };
    testing::internal::CaptureStdout();
    for (Case const& c : cases)
    {
        if (c.scripted)
        {
            emuSetMessageBoxAnswer(*c.scripted);
        }
        EXPECT_EQ(MessageBoxA(nullptr, "text", "caption", c.type), c.answer) << std::hex << c.type;
    }
    std::string const output = testing::internal::GetCapturedStdout();
    // IDYES is 6, which the MB_OK box does not have.
    EXPECT_NE(output.find("scripted answer 6 is not a button of this box"), std::string::npos);
}

TEST_F(MessageBoxTest, UnknownButtonSetIsRefused)
{
    emuSetMessageBoxAnswer(IDOK);
    SetLastError(0);
    // The known button sets run from 0 to 6 (MB_CANCELTRYCONTINUE), so 7 is the first one outside.
    EXPECT_EQ(MessageBoxA(nullptr, "text", "caption", 7), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_TRUE(emuTakeMessageBoxes().empty());
    // The refused box did not use up the scripted answer.
    testing::internal::CaptureStdout();
    // The default button here is Cancel, so IDOK can just have come from the script.
    EXPECT_EQ(MessageBoxA(nullptr, "text", "caption", MB_OKCANCEL | MB_DEFBUTTON2), IDOK);
    testing::internal::GetCapturedStdout();
}

} // namespace
