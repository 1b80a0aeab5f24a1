#pragma once

#include "src/plugins/kxbase/ConstantNodes.h"
#include "src/plugins/kxbase/tests/kxbaseTestSupport.h"

#include "vxlib/render/vxRenderState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

// The value of a constant node feeding an input, or what a node should give in its own kind.
using kxValue = std::variant<double, vxFCol, vxVector>;

// One input of the node under test: its link parameter ("input_node" for the main input) and the
// constant that feeds it.
struct kxFeed
{
    char const* param;
    kxValue value;
};

struct kxOperandCase
{
    char const* what;
    std::function<vxShader*()> make;
    std::vector<kxFeed> feeds;
    kxValue expected;
    double tolerance = 0.0;
    bool disabled = false;
};

// Places each case's node under a root, feeds its inputs from constant nodes and compares its value of
// the expected kind.
class kxOperandTest : public ::testing::Test
{
protected:
    // Returns the name under which links find the node.
    std::string Place(vxShader* node)
    {
        m_nodes.emplace_back(node);
        std::string const name = "node" + std::to_string(m_nodes.size());
        kxPlace(m_root, *node, name.c_str());
        return name;
    }

    std::string Constant(kxValue const& value)
    {
        vxShader* node = nullptr;
        if (auto const* s = std::get_if<double>(&value))
        {
            auto* c = new ConstantScalar;
            c->scalar = *s;
            node = c;
        }
        else if (auto const* col = std::get_if<vxFCol>(&value))
        {
            auto* c = new ConstantColour;
            c->colour = *col;
            node = c;
        }
        else
        {
            auto* c = new ConstantVector;
            c->vector = std::get<vxVector>(value);
            node = c;
        }
        return Place(node);
    }

    void Feed(vxShader& node, kxFeed const& feed)
    {
        ASSERT_EQ(node.SetParam(feed.param, vxString(Constant(feed.value).c_str()), vxWhoUser), 1)
            << feed.param;
    }

    void Expect(vxShader& node, kxValue const& expected, double tolerance)
    {
        if (auto const* s = std::get_if<double>(&expected))
        {
            float const got = node.FloatValue(state);
            if (tolerance == 0.0)
                EXPECT_EQ(got, static_cast<float>(*s));
            else
                EXPECT_NEAR(got, *s, tolerance);
        }
        else if (auto const* c = std::get_if<vxFCol>(&expected))
        {
            vxFCol const got = node.FColValue(state);
            EXPECT_NEAR(got.r, c->r, tolerance);
            EXPECT_NEAR(got.g, c->g, tolerance);
            EXPECT_NEAR(got.b, c->b, tolerance);
        }
        else
        {
            EXPECT_VEC_NEAR(node.VectorValue(state), std::get<vxVector>(expected), tolerance);
        }
    }

    void Run(std::vector<kxOperandCase> const& cases)
    {
        for (kxOperandCase const& c : cases)
        {
            SCOPED_TRACE(c.what);
            vxShader* node = c.make();
            Place(node);
            if (c.disabled)
            {
                ASSERT_EQ(node->SetParam("enable", static_cast<unsigned char>(0), vxWhoUser), 1);
            }
            for (kxFeed const& feed : c.feeds)
                Feed(*node, feed);
            Expect(*node, c.expected, c.tolerance);
        }
    }

    vxBase m_root;
    std::vector<std::unique_ptr<vxShader>> m_nodes;
    vxRenderState state{nullptr};
};

template <class T> std::function<vxShader*()> kxMake()
{
    return [] { return new T; };
}
