#pragma once

// Shared by the Windows platform tests: the process starts as a launcher does (core objects first),
// with an application whose start-up records its arguments and stops before the loop.

#include "Brummock/BRMessengerLib/BRMessage.h"
#include "Brummock/framework/BRApplication.h"
#include "Brummock/framework/BRControl.h"
#include "Brummock/framework/BRWindow.h"
#include "Brummock/platform/windows/BRWinWindowImp.h"
#include "emulation/win32_test.h"

#include <gtest/gtest.h>

#include <set>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace BrummWinTest
{

class TestApplication : public Brumm::BRApplication
{
public:
    bool InitApplication(std::vector<std::string>& args) override
    {
        seenArguments.push_back(args);
        if (onInit)
            onInit();
        return runLoop;
    }

    std::vector<std::vector<std::string>> seenArguments;
    std::function<void()> onInit;
    // When set, StartMeUp goes on into the event loop.
    bool runLoop = false;
};

TestApplication& Application();

// An empty emulation with the framework's window and control classes registered again and the
// application's implementation made.
void ResetWindowing();
// Dispatches everything waiting, without blocking.
void Pump();

// A window implementation over a native window the test makes: it records what reaches it and
// claims the messages it is told to.
class TestWindowImp : public Brumm::details::BRWinWindowImp
{
public:
    explicit TestWindowImp(Brumm::BRWindow* window) : BRWinWindowImp(window) {}
    // As every window implementation must: the native window no longer leads here.
    ~TestWindowImp() override
    {
        if (native && GetWindowLongPtrA(native, GWLP_USERDATA) == reinterpret_cast<LONG_PTR>(this))
            SetWindowLongPtrA(native, GWLP_USERDATA, 0);
    }

    bool HandleMessage(HWND, UINT message, WPARAM, LPARAM, LRESULT* result) override
    {
        handled.push_back(message);
        if (claimed.count(message) == 0)
            return false;
        *result = claimResult;
        return true;
    }
    bool PreTranslateMessage(MSG* message) override
    {
        preTranslated.push_back(message->message);
        return consumed.count(message->message) != 0;
    }
    Brumm::BRNativeHandle GetNativeWindow() override { return native; }

    bool CreateNativeWindow(Brumm::BRWindowType, unsigned long, Brumm::BRRect const&, std::string const&,
                            Brumm::BRWindow*) override
    {
        return native != nullptr;
    }
    void DestroyNativeWindow() override {}
    bool AreYouActive() override { return false; }
    bool AreYouVisible() override { return false; }
    void Show() override {}
    void Hide() override {}
    void RequestClose() override {}
    void HandleClose() override {}
    void BringToFront() override {}
    void Move(short, short) override {}
    void MoveTo(short, short, unsigned char) override {}
    void GetContentBounds(Brumm::BRRect&) override {}
    void SetContentBounds(Brumm::BRRect const&) override {}
    void GetStructureBounds(Brumm::BRRect&) override {}
    void SetStructureBounds(Brumm::BRRect const&) override {}
    std::string CopyTitle() override { return {}; }
    void SetTitle(std::string const&) override {}
    bool GetContentsModifiedState() override { return false; }
    void SetContentsModifiedState(unsigned char) override {}
    void SetDefaultButton(Brumm::BRPushButton*) override {}
    void SetCancelButton(Brumm::BRPushButton*) override {}
    Brumm::BRControl* GetFocussedControl() override { return nullptr; }
    std::shared_ptr<Brumm::BRMenuBar> PrivateGetMenuBar() override { return {}; }
    void PrivateSetMenuBar(std::shared_ptr<Brumm::BRMenuBar>&) override {}

    HWND native = nullptr;
    std::vector<UINT> handled;
    std::vector<UINT> preTranslated;
    std::set<UINT> claimed;
    std::set<UINT> consumed;
    LRESULT claimResult = 77;
};

// A framework window whose implementation is a TestWindowImp.
class TestWindow : public Brumm::BRWindow
{
public:
    explicit TestWindow(Brumm::BRWindowType type = Brumm::kBRDocumentWindow,
                        Brumm::BRWindow* parent = nullptr)
        : BRWindow(nullptr, type, 0, Brumm::BRRect{0, 0, 100, 100}, "test", parent)
    {
        delete imp;
        imp = testImp = new TestWindowImp(this);
    }

    TestWindowImp* testImp;
};

// Counts the messages a messenger sends, by id.
struct MessageCounter : Brumm::BRMessenger
{
    explicit MessageCounter(Brumm::BRMessenger& sender) { ListenTo(&sender); }
    void ReceiveAMessage(Brumm::BRMessenger*, Brumm::BRMessage& message) override
    {
        ++count[message.GetID()];
    }
    int Changes() { return count[Brumm::BRControl::kValueChangedMessage]; }
    std::map<unsigned long, int> count;
};

// A shown dialog to put controls in; a user's clicks on them.
class ControlsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ResetWindowing();
        window = std::make_unique<Brumm::BRWindow>(nullptr, Brumm::kBRMovableModalWindow, 8,
                                                   Brumm::BRRect{100, 200, 300, 500}, "controls", nullptr);
        window->Create();
        ShowWindow(Native(*window), SW_SHOW);
        SetForegroundWindow(Native(*window));
    }
    void TearDown() override
    {
        window.reset();
        emuResetHooks();
    }

    static HWND Native(Brumm::BRWindow& w) { return static_cast<HWND>(w.GetNativeWindow()); }
    static HWND Native(Brumm::BRControl& control) { return static_cast<HWND>(control.GetNativeControl()); }
    // Pressed and released in the middle.
    static void Click(Brumm::BRControl& control)
    {
        HWND const native = Native(control);
        RECT client{};
        GetClientRect(native, &client);
        emuInjectMouse(native, client.right / 2, client.bottom / 2, EmuMouse::LeftDown);
        emuInjectMouse(native, client.right / 2, client.bottom / 2, EmuMouse::LeftUp);
        Pump();
    }

    std::unique_ptr<Brumm::BRWindow> window;
};

// A file's bytes; empty when it cannot be read.
inline std::string ReadAll(std::filesystem::path const& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A fresh folder under /tmp, removed with everything in it at the end; an environment variable set
// for the while and put back.
class ScratchFolder
{
public:
    explicit ScratchFolder(std::string const& prefix)
    {
        std::string pattern = "/tmp/" + prefix + "-XXXXXX";
        if (mkdtemp(pattern.data()))
            path = pattern;
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        if (!path.empty())
            std::filesystem::remove_all(path, ignored);
    }
    ScratchFolder(ScratchFolder const&) = delete;
    ScratchFolder& operator=(ScratchFolder const&) = delete;

    std::filesystem::path path;
};

class ScopedEnvironment
{
public:
    ScopedEnvironment(char const* name, std::string const& value) : name(name)
    {
        char const* before = std::getenv(name);
        had = before != nullptr;
        saved = before ? before : "";
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnvironment()
    {
        if (had)
            setenv(name, saved.c_str(), 1);
        else
            unsetenv(name);
    }
    ScopedEnvironment(ScopedEnvironment const&) = delete;
    ScopedEnvironment& operator=(ScopedEnvironment const&) = delete;

private:
    char const* name;
    bool had = false;
    std::string saved;
};

// An uncompressed 24-bit bitmap file whose pixel (x, y), y counted from the top, is colour(x, y)
// as 0xRRGGBB; rows stored top first when `topDown`.
inline std::vector<unsigned char> BMP24(int width, int height, bool topDown,
                                        std::function<std::uint32_t(int, int)> const& colour)
{
    std::size_t const stride = (std::size_t(width) * 3 + 3) & ~std::size_t(3);
    std::vector<unsigned char> b(54 + stride * std::size_t(height), 0);
    auto put = [&b](std::size_t at, std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            b[at + i] = static_cast<unsigned char>(v >> (8 * i));
    };
    b[0] = 'B';
    b[1] = 'M';
    put(2, std::uint32_t(b.size()));
    put(10, 54);
    put(14, 40);
    put(18, std::uint32_t(width));
    put(22, std::uint32_t(topDown ? -height : height));
    b[26] = 1;
    b[28] = 24;
    for (int row = 0; row < height; ++row)
    {
        int const y = topDown ? row : height - 1 - row;
        for (int x = 0; x < width; ++x)
        {
            std::uint32_t const c = colour(x, y);
            unsigned char* p = &b[54 + stride * std::size_t(row) + 3 * std::size_t(x)];
            p[0] = c & 0xFF;
            p[1] = (c >> 8) & 0xFF;
            p[2] = (c >> 16) & 0xFF;
        }
    }
    return b;
}

inline void WriteBytes(std::filesystem::path const& path, std::vector<unsigned char> const& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<char const*>(bytes.data()), std::streamsize(bytes.size()));
}

} // namespace BrummWinTest
