#pragma once

// Helpers of the parameter text and parameter file tests.

#include "vxlib/core/vxBase.h"

#include <gtest/gtest.h>

#include <string>

// The index of the first parameter with the name; a missing name fails the test.
inline long vxParamIndex(vxBase const& node, char const* name)
{
    long index = -1;
    EXPECT_TRUE(node.FindParam(index, name)) << name;
    return index;
}

// Holds standard output from construction until Text() is read, so that a test sees every message
// of its steps together.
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
