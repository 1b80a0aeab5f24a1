#pragma once

#include "BRRecordingControls.h"

#include "Brummock/framework/BRWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace BrummTest
{

// Notes every message it hears and, for message 3, the value it carried.
struct ValueLog : Brumm::BRMessenger
{
    std::vector<unsigned long> ids;
    std::vector<long> values;
    std::vector<void*> data;
    void ReceiveAMessage(Brumm::BRMessenger*, Brumm::BRMessage& message) override
    {
        ids.push_back(message.GetID());
        data.push_back(message.GetData());
        if (message.GetID() == 3)
            values.push_back(message.GetData() ? *static_cast<long*>(message.GetData()) : -99);
    }
    void Clear()
    {
        ids.clear();
        values.clear();
        data.clear();
    }
};

// A window to put widgets in; with `recording` the widgets get recording native controls.
class WidgetTest : public ::testing::Test
{
protected:
    void SetUp() override { RecordingPlatform::Get().ClearCalls(); }
    void TearDown() override { RecordingPlatform::Get().recordControls = false; }
    void Record() { RecordingPlatform::Get().recordControls = true; }
    static RecordingControlImp& Native(Brumm::BRControl& control)
    {
        return *dynamic_cast<RecordingControlImp*>(control.GetImplementation());
    }

    Brumm::BRWindow window{nullptr, Brumm::kBRDocumentWindow, 0, Brumm::BRRect{0, 0, 300, 400}, "w", nullptr};
};

} // namespace BrummTest
