/*
 * Gives control tests a visible document window to put controls in. Set-up resets the windowing
 * state before it creates and shows the window, and tear-down destroys the window before it resets
 * the emulation's hooks.
 */
#pragma once

// A shown document window for control tests, on an emulation reset for each test.

#include "Brummock/framework/BRControl.h"
#include "Brummock/framework/BRWindow.h"
#include "Brummock/platform/windows/tests/BRWinTestSupport.h"
#include "emulation/win32_test.h"

#include <gtest/gtest.h>
#include <memory>

namespace BrummWinTest
{

class ControlWindowFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        ResetWindowing();
        window = std::make_unique<Brumm::BRWindow>(nullptr, Brumm::kBRDocumentWindow, 1 | 8,
                                                   Brumm::BRRect{100, 100, 400, 500}, "w", nullptr);
        window->Create();
        ShowWindow(Native(*window), SW_SHOW);
    }
    void TearDown() override
    {
        // The window goes first, so that whatever its destruction calls still meets the hooks the
        // test ran with.
        window.reset();
        emuResetHooks();
    }

    static HWND Native(Brumm::BRWindow& w) { return static_cast<HWND>(w.GetNativeWindow()); }
    static HWND Native(Brumm::BRControl& control) { return static_cast<HWND>(control.GetNativeControl()); }
    static void Pump() { BrummWinTest::Pump(); }

    std::unique_ptr<Brumm::BRWindow> window;
};

} // namespace BrummWinTest
