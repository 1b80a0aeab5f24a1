#pragma once

#include "vxlib/core/vxBase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A node that records its change notifications and finds its own parameters by name.
class vxRecordingNode : public vxBase
{
public:
    void OnParamChanged(long index, vxBase* who) override
    {
        changed.push_back(index);
        whos.push_back(who);
        vxBase::OnParamChanged(index, who);
    }

    long Index(char const* name)
    {
        long index = -1;
        EXPECT_TRUE(FindParam(index, name)) << name;
        return index;
    }

    std::vector<long> changed;
    std::vector<vxBase*> whos;
};

// Holds standard output from construction until Text() is read, so that tests see the messages.
class vxCapturedStdout
{
public:
    vxCapturedStdout() { ::testing::internal::CaptureStdout(); }
    vxCapturedStdout(vxCapturedStdout const&) = delete;
    vxCapturedStdout& operator=(vxCapturedStdout const&) = delete;
    ~vxCapturedStdout()
    {
        if (m_capturing)
            ::testing::internal::GetCapturedStdout();
    }

    std::string Text()
    {
        m_capturing = false;
        return ::testing::internal::GetCapturedStdout();
    }

private:
    bool m_capturing = true;
};
