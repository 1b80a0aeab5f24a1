#pragma once

// Node classes and probes shared by the node-core tests.

#include "Brummock/BRMessengerLib/BRMessenger.h"
#include "vxlib/core/vxBase.h"
#include "vxlib/core/vxClassPool.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

// One parameter of every value type after the six standard entries.
class vxTestNode : public vxBase
{
public:
    enum Index : long
    {
        kCount = 6,
        kScale,
        kOffset,
        kColour,
        kLabel,
        kPointer,
        kFlag,
        kInput,
        kUv,
    };

    vxTestNode()
    {
        Param(count, "count", 3L);
        Param(scale, "scale", 0.5);
        Param(offset, "offset", vxVector(1.0, 2.0, 3.0));
        Param(colour, "colour", vxFCol(1.0f, 0.5f, 0.0f));
        Param(label, "label", vxString("x"));
        Param(pointer, "pointer", vxPtr());
        Param(flag, "flag", 0);
        Param(input, "input_node", vxString());
        Param(uv, "uv", vx2Vector(0.0, 0.0));
    }

    long OnCreate() override
    {
        ++creates;
        return 1;
    }
    long OnFirstCreate() override
    {
        ++firstCreates;
        return 1;
    }
    void OnParamChanged(long index, vxBase* who) override
    {
        changes.emplace_back(index, who);
        vxBase::OnParamChanged(index, who);
    }

    long count;
    double scale;
    vxVector offset;
    vxFCol colour;
    vxString label;
    vxPtr pointer;
    unsigned char flag;
    vxNodeLink input;
    vx2Vector uv;

    int creates = 0;
    int firstCreates = 0;
    std::vector<std::pair<long, vxBase*>> changes;
};

inline vxBase* vxTestNodeCreate()
{
    return new vxTestNode;
}

inline void vxTestNodeDestroy(vxBase* node)
{
    delete node;
}

// A second class, so that a name registered twice can be told apart.
class vxOtherTestNode : public vxBase
{
};

inline vxBase* vxOtherTestNodeCreate()
{
    return new vxOtherTestNode;
}

inline void vxOtherTestNodeDestroy(vxBase* node)
{
    delete node;
}

// The global registry is shared by every test of the executable, so its classes are added once.
inline void vxRegisterTestClasses()
{
    static bool const registered = []
    {
        testing::internal::CaptureStdout();
        vxClasses.AddClass("test", "test_node", vxTestNodeCreate, vxTestNodeDestroy);
        vxClasses.AddClass("shader/displacement", "heightfield_shader", vxTestNodeCreate, vxTestNodeDestroy);
        vxClasses.AddClass("test", "twice_registered", vxTestNodeCreate, vxTestNodeDestroy);
        vxClasses.AddClass("test", "twice_registered", vxOtherTestNodeCreate, vxOtherTestNodeDestroy);
        testing::internal::GetCapturedStdout();
        return true;
    }();
    (void)registered;
}

// Records what a node sends through its messenger.
class vxMessageProbe : public Brumm::BRMessenger
{
public:
    void ReceiveAMessage(Brumm::BRMessenger*, Brumm::BRMessage& message) override
    {
        received.emplace_back(message.GetID(), message.GetData());
    }

    std::vector<std::pair<unsigned long, void*>> received;
};

// Runs f and gives what it printed.
template <class F> std::string vxCaptured(F f)
{
    testing::internal::CaptureStdout();
    f();
    return testing::internal::GetCapturedStdout();
}
