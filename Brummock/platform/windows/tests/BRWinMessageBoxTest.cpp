/*
 * Checks the Windows message box by driving it from inside its own modal loop. Show blocks until
 * the box closes, so a test hands Ask a function; InsideLoop posts a message to a hidden window of
 * its own, and the box's loop dispatches it and so runs the function while the box is open. That
 * function finds the box by its title, reads or presses its buttons, and Ask then returns the
 * answer: 0 for the first button, 1 for the second and 2 for the third.
 */
#include "Brummock/platform/windows/BRWinMessageBox.h"

#include "Brummock/framework/BRMessageBox.h"
#include "Brummock/platform/windows/BRWinControlSubclassManager.h"
#include "Brummock/platform/windows/tests/BRWinTestSupport.h"
#include "emulation/win32_test.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace
{

using namespace Brumm;
using namespace Brumm::details;

// Runs one function from inside the message box's modal loop.
class InsideLoop
{
public:
    explicit InsideLoop(std::function<void()> action)
    {
        current = std::move(action);
        WNDCLASSA wc{};
        wc.lpszClassName = "BRWinBoxActions";
        wc.lpfnWndProc = Proc;
        RegisterClassA(&wc);
        window = CreateWindowExA(0, wc.lpszClassName, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                 nullptr);
        // Posting rather than sending delays the action until a message loop runs. The object must
        // therefore exist before Show is called.
        PostMessageA(window, WM_USER, 0, 0);
    }
    ~InsideLoop()
    {
        DestroyWindow(window);
        UnregisterClassA("BRWinBoxActions", nullptr);
        current = nullptr;
    }

private:
    static LRESULT CALLBACK Proc(HWND w, UINT m, WPARAM wp, LPARAM lp)
    {
        if (m == WM_USER && current)
        {
            // The action is moved out before it runs, because it may dispatch further messages; a
            // second WM_USER then finds nothing to run.
            auto action = std::move(current);
            current = nullptr;
            action();
            return 0;
        }
        return DefWindowProcA(w, m, wp, lp);
    }

    // A window procedure gets no object pointer, so the action is static, and one InsideLoop can
    // be in use at a time.
    static inline std::function<void()> current;
    HWND window = nullptr;
};

struct Button
{
    HWND window;
    std::string text;
    RECT frame;
};

HWND Box()
{
    // The title must match the one Ask passes to Show. Once the box has gone the result is null.
    return FindWindowA(nullptr, "Question");
}

// The box's push buttons from left to right.
std::vector<Button> Buttons()
{
    std::vector<Button> found;
    char const* buttonClass =
        BRSingleton<BRWinControlSubclassManager>::GetInstance()->GetFrameworkClassName(kBRWinSubclassButton);
    for (HWND child = GetWindow(GetWindow(Box(), GW_CHILD), GW_HWNDFIRST); child;
         child = GetWindow(child, GW_HWNDNEXT))
    {
        char name[64] = {};
        GetClassNameA(child, name, sizeof(name));
        // The box may have other children; a window of another class is not a push button of the
        // framework.
        if (std::string(name) != buttonClass)
            continue;
        char text[64] = {};
        GetWindowTextA(child, text, sizeof(text));
        RECT frame{};
        GetWindowRect(child, &frame);
        found.push_back({child, text, frame});
    }
    // Child windows come in Z order, which need not be their order on screen.
    std::sort(found.begin(), found.end(),
              [](Button const& a, Button const& b) { return a.frame.left < b.frame.left; });
    return found;
}

std::string Row(std::vector<Button> const& buttons)
{
    std::string row;
    for (Button const& b : buttons)
        row += (row.empty() ? "" : " | ") + b.text;
    return row;
}

std::string const& Default()
{
    return BRMessageBox::kDefaultTextForButton;
}

class BRWinMessageBoxes : public testing::Test
{
protected:
    void SetUp() override { BrummWinTest::ResetWindowing(); }
    void TearDown() override { emuResetHooks(); }

    static unsigned char Ask(std::string const& first, std::string const& second, std::string const& third,
                             std::function<void()> inside,
                             BRMessageBox::MessageBoxButton defaultButton = BRMessageBox::kFirstButton,
                             BRMessageBox::MessageBoxButton cancelButton = BRMessageBox::kSecondButton,
                             std::string const& message = "Save the changes?")
    {
        BRWinMessageBoxImp imp;
        InsideLoop loop(std::move(inside));
        return imp.Show(BRMessageBox::kWarning, "Question", message, first, second, third, defaultButton,
                        cancelButton);
    }
};

TEST_F(BRWinMessageBoxes, DefaultTextsShowOkOtherCancelAndAnswerThePressedButton)
{
    struct Case
    {
        std::size_t position;
        unsigned char answer;
    };
    // The third button stands between the other two, so the position on screen and the answer
    // differ: position 1 is "Other" and answers 2, position 2 is "Cancel" and answers 1.
    for (Case const c : {Case{0, 0}, Case{1, 2}, Case{2, 1}})
    {
        std::string row;
        unsigned char const answer = Ask(Default(), Default(), Default(),
                                         [&]
                                         {
                                             std::vector<Button> const buttons = Buttons();
                                             row = Row(buttons);
                                             if (buttons.size() == 3)
                                                 SendMessageA(buttons[c.position].window, BM_CLICK, 0, 0);
                                         });
        EXPECT_EQ(row, "OK | Other | Cancel");
        EXPECT_EQ(answer, c.answer) << "button " << c.position;
        EXPECT_EQ(Box(), nullptr) << "the box closes";
    }
}

TEST_F(BRWinMessageBoxes, AnEmptySecondTextLeavesOnlyTheFirstButton)
{
    std::string row;
    // The third text is given but must not appear: an empty second text drops the third button
    // too.
    Ask("Yes", "", "Other",
        [&]
        {
            std::vector<Button> const buttons = Buttons();
            row = Row(buttons);
            if (!buttons.empty())
                SendMessageA(buttons[0].window, BM_CLICK, 0, 0);
        });
    EXPECT_EQ(row, "Yes");
}

TEST_F(BRWinMessageBoxes, ReturnEscapeAndPlainMnemonicLettersPressTheirButtons)
{
    struct Case
    {
        UINT key;
        unsigned char answer;
    };
    // Return presses the default button, here the third, and Escape the cancel button, here the
    // second. The letters after the ampersands work without Alt: D answers 1 and S answers 0.
    for (Case const c : {Case{VK_RETURN, 2}, Case{VK_ESCAPE, 1}, Case{'D', 1}, Case{'S', 0}})
    {
        unsigned char const answer = Ask(
            "&Save", "&Don't Save", "Cancel",
            [&]
            {
                emuInjectKey(c.key, true);
                emuInjectKey(c.key, false);
            },
            BRMessageBox::kThirdButton, BRMessageBox::kSecondButton);
        EXPECT_EQ(answer, c.answer) << "key " << c.key;
    }
}

TEST_F(BRWinMessageBoxes, ClosingTheBoxOtherwiseAnswersTheSecondButton)
{
    // No button is pressed here; WM_CLOSE alone ends the box.
    unsigned char const answer = Ask(Default(), Default(), "", [] { SendMessageA(Box(), WM_CLOSE, 0, 0); });
    EXPECT_EQ(answer, 1);
}

TEST_F(BRWinMessageBoxes, WideButtonsWidenTheBoxAndStartAtTheMargin)
{
    // The measurements are taken inside the loop and kept out here, because the box no longer
    // exists when Ask returns.
    RECT client{};
    std::vector<Button> buttons;
    Ask(
        "A very long first button label", "Another very long second label", "And a third long one here",
        [&]
        {
            GetClientRect(Box(), &client);
            buttons = Buttons();
            if (!buttons.empty())
                SendMessageA(buttons[0].window, BM_CLICK, 0, 0);
        },
        BRMessageBox::kFirstButton, BRMessageBox::kSecondButton, "Short");
    ASSERT_EQ(buttons.size(), 3u);
    long const margin = 10;
    // The row spans the content with one margin on either side.
    EXPECT_EQ(buttons.back().frame.right - buttons.front().frame.left, client.right - 2 * margin);
}

TEST_F(BRWinMessageBoxes, ABoxThatCannotAppearAnswersTheSecondButtonAtOnce)
{
    emuSetFailure("CreateWindowExA", ERROR_NOT_ENOUGH_MEMORY);
    // Ask is not used, since InsideLoop creates a window itself and would meet the same failure.
    BRWinMessageBoxImp imp;
    // The first button is named as both default and cancel button, so an answer of 1 can come from
    // neither of them.
    EXPECT_EQ(imp.Show(BRMessageBox::kError, "Question", "Lost?", Default(), Default(), "",
                       BRMessageBox::kFirstButton, BRMessageBox::kFirstButton),
              1);
}

} // namespace
