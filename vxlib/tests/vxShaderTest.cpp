/*
 * Checks the shader base classes with probe shaders that note what they are shown and then spoil
 * the render state. Fill and ExpectFilled bracket the protected calls: one sets distinctive
 * values, the other demands them back. Small node trees cover input links, relinking on deletion,
 * and the walks that start and finish a render. The last tests compare vxAsShader with
 * dynamic_cast in two threads, and ask what a chain of shaders reads or displaces, which must also
 * end when the links form a ring.
 */
#include "vxlib/scene/vxShader.h"

#include "vxlib/core/vxBase.h"
#include "vxlib/core/vxFile.h"
#include "vxlib/core/vxGuiHint.h"
#include "vxlib/core/vxParamType.h"
#include "vxlib/render/vxRenderState.h"
#include "vxlib/scene/vxFunction.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace
{
// A colour shader that records what it was asked and then scribbles over the state, so that a
// protected evaluation that fails to restore shows.
class vxProbeColourShader : public vxColorShader
{
public:
    long Shade(vxRenderState& state) override
    {
        ++shadeCalls;
        // The order is emission, diffuse colour, specular, lighting, opacity, alpha; the expected
        // list in the CallShaderCd test depends on it.
        seenRequests = {state.doEmission, state.doDiffuseColour, state.doSpecular,
                        state.doLighting, state.doOpacity,       state.doAlpha};
        seenAlpha = state.finalAlpha;
        seenOpacity = state.finalOpacity;
        seenTexture = state.positionInTexture;
        seenNormal = state.normal;
        seenNormalInGeometry = state.normalInGeometry;
        seenNormalInTexture = state.normalInTexture;
        seenPosition = state.position;
        // The colour is written only on request, so getting it back proves that the request was
        // made.
        if (state.doDiffuseColour)
            state.diffuseColour = colour;
        state.finalColour = vxFCol(9.0f, 9.0f, 9.0f);
        state.finalAlpha = vxFCol(0.0f, 0.0f, 0.0f);
        state.position = vxVector(-7.0, -7.0, -7.0);
        state.depth += 5;
        return 1;
    }
    long StartRender(vxRenderState&) override
    {
        // The list must be set before a render is started or finished, as it is null by default.
        calls->push_back(Name().chars + std::string(" start"));
        // The walk over the children still answers 1, so this 0 does not reach its caller.
        return 0;
    }
    long FinishRender(vxRenderState&) override
    {
        calls->push_back(Name().chars + std::string(" finish"));
        return 0;
    }

    vxFCol colour{0.25f, 0.5f, 1.0f};
    int shadeCalls = 0;
    std::vector<unsigned char> seenRequests;
    // No evaluation here supplies -1, so an untouched field can be told from a recorded one.
    vxFCol seenAlpha{-1.0f, -1.0f, -1.0f};
    vxFCol seenOpacity{-1.0f, -1.0f, -1.0f};
    vxVector seenTexture{0.0, 0.0, 0.0};
    vxVector seenNormal{0.0, 0.0, 0.0};
    vxVector seenNormalInGeometry{0.0, 0.0, 0.0};
    vxVector seenNormalInTexture{0.0, 0.0, 0.0};
    vxVector seenPosition{0.0, 0.0, 0.0};
    std::vector<std::string>* calls = nullptr;
};

// Lifts the point twice along the normal it is given, and bends the normal on the way.
class vxProbeDisplacementShader : public vxGeometryShader
{
public:
    long Displace(vxRenderState& state) override
    {
        seenNormalInGeometry = state.normalInGeometry;
        seenNormalInTexture = state.normalInTexture;
        seenTexture = state.positionInTexture;
        seenGeometry = state.positionInGeometry;
        // The normal must be used before the next line bends it. Up from (3, 0, -1) this gives (3,
        // 2, -1).
        state.position = state.position + state.normal * 2.0;
        state.normal = vxVector(1.0, 0.0, 0.0);
        state.diffuseColour = vxFCol(5.0f, 5.0f, 5.0f);
        return 1;
    }
    bool HasDisplacement() override { return true; }

    vxVector seenNormalInGeometry{0.0, 0.0, 0.0};
    vxVector seenNormalInTexture{0.0, 0.0, 0.0};
    vxVector seenTexture{0.0, 0.0, 0.0};
    vxVector seenGeometry{0.0, 0.0, 0.0};
};

// Exact comparison fits here, since the values are only stored and copied, not computed.
void ExpectColour(vxFCol const& c, float r, float g, float b)
{
    EXPECT_EQ(c.r, r);
    EXPECT_EQ(c.g, g);
    EXPECT_EQ(c.b, b);
}

void ExpectVector(vxVector const& v, double x, double y, double z)
{
    EXPECT_EQ(v.x, x);
    EXPECT_EQ(v.y, y);
    EXPECT_EQ(v.z, z);
}

// A state whose shading fields all hold values no evaluation would write.
void Fill(vxRenderState& s)
{
    // Each vector and colour gets values of its own, so a field restored from the wrong copy shows
    // too.
    s.position = vxVector(1.0, 2.0, 3.0);
    s.positionInGeometry = vxVector(1.5, 2.5, 3.5);
    s.positionInTexture = vxVector(4.0, 5.0, 6.0);
    s.normal = vxVector(0.0, 0.0, 1.0);
    s.normalInGeometry = vxVector(0.0, 0.6, 0.8);
    s.normalInTexture = vxVector(0.8, 0.6, 0.0);
    s.emittedColour = vxFCol(0.1f, 0.2f, 0.3f);
    s.diffuseColour = vxFCol(0.4f, 0.5f, 0.6f);
    s.specularColour = vxFCol(0.7f, 0.8f, 0.9f);
    s.finalColour = vxFCol(1.1f, 1.2f, 1.3f);
    s.finalOpacity = vxFCol(0.3f, 0.3f, 0.3f);
    s.finalAlpha = vxFCol(0.2f, 0.2f, 0.2f);
    s.doEmission = 1;
    // The request flags are the exact opposite of what CallShaderCd asks for, so each of them has
    // to change for the call and change back after it.
    s.doDiffuseColour = 0;
    s.doSpecular = 1;
    s.doLighting = 1;
    s.doOpacity = 1;
    s.doAlpha = 1;
    s.depth = 3;
}

void ExpectFilled(vxRenderState const& s)
{
    ExpectVector(s.position, 1.0, 2.0, 3.0);
    ExpectVector(s.positionInGeometry, 1.5, 2.5, 3.5);
    ExpectVector(s.positionInTexture, 4.0, 5.0, 6.0);
    ExpectVector(s.normal, 0.0, 0.0, 1.0);
    ExpectVector(s.normalInGeometry, 0.0, 0.6, 0.8);
    ExpectVector(s.normalInTexture, 0.8, 0.6, 0.0);
    ExpectColour(s.emittedColour, 0.1f, 0.2f, 0.3f);
    ExpectColour(s.diffuseColour, 0.4f, 0.5f, 0.6f);
    ExpectColour(s.specularColour, 0.7f, 0.8f, 0.9f);
    ExpectColour(s.finalColour, 1.1f, 1.2f, 1.3f);
    ExpectColour(s.finalOpacity, 0.3f, 0.3f, 0.3f);
    ExpectColour(s.finalAlpha, 0.2f, 0.2f, 0.2f);
    EXPECT_EQ(s.doEmission, 1);
    EXPECT_EQ(s.doDiffuseColour, 0);
    EXPECT_EQ(s.doSpecular, 1);
    EXPECT_EQ(s.doLighting, 1);
    EXPECT_EQ(s.doOpacity, 1);
    EXPECT_EQ(s.doAlpha, 1);
    EXPECT_EQ(s.depth, 3);
    // Fill does not set this one; 1 is what a newly built state holds.
    EXPECT_EQ(s.ownsThread, 1);
}

// A hint is stored as a parameter type: the base value for hints plus the hint's own number.
int32_t Hint(vxGuiHint hint)
{
    return int32_t(vxParamTypeGuiHint) + int32_t(hint);
}

void Disable(vxShader& shader)
{
    // A failed ASSERT leaves only this helper, and the calling test runs on.
    ASSERT_EQ(shader.SetParam("enable", static_cast<unsigned char>(0), vxWhoSystem), 1);
}

TEST(vxShaderTest, DeclaresItsParametersAfterTheStandardOnes)
{
    vxProbeColourShader shader;
    struct Entry
    {
        char const* name;
        int32_t type;
    };
    // The nameless entries are layout hints. They take up parameter indices like the real ones, so
    // adding or moving one shifts everything after it.
    Entry const expected[] = {
        {"", Hint(vxGuiSameRow)},
        {"enable", vxParamTypeBool},
        {"", Hint(vxGuiHideFollowing)},
        {"input_node", vxParamTypeFile},
        {"", Hint(vxGuiShowFollowing)},
        {"", Hint(vxGuiHideFollowing)},
        {"gui_use_preview_patch_size", vxParamTypeBool},
        {"gui_preview_patch_size", vxParamType2Vector},
        {"", Hint(vxGuiShowFollowing)},
    };
    // This has to hold before the loop, which would otherwise ask for parameters that do not
    // exist.
    ASSERT_EQ(shader.NumParams(), vxBase::kNumStandardParams + long(std::size(expected)));
    for (std::size_t i = 0; i < std::size(expected); ++i)
    {
        long const index = vxBase::kNumStandardParams + long(i);
        EXPECT_EQ(std::string(shader.ParamName(index).chars), expected[i].name) << index;
        EXPECT_EQ(shader.ParamType(index), expected[i].type) << index;
    }
    EXPECT_TRUE(shader.IsTrue("is_shader"));
    EXPECT_FALSE(shader.IsTrue("is_function"));
    EXPECT_TRUE(shader.IsEnabled());

    vx2Vector patch(0.0, 0.0);
    ASSERT_EQ(shader.GetParam("gui_preview_patch_size", patch, vxWhoSystem), 1);
    EXPECT_EQ(patch.x, 1000.0);
    EXPECT_EQ(patch.y, 1000.0);
}

TEST(vxShaderTest, DisabledShaderWithoutInputGivesZeroBlackAndTheZeroVector)
{
    vxProbeColourShader shader;
    Disable(shader);
    vxRenderState state(nullptr);
    EXPECT_EQ(shader.FloatValue(state), 0.0f);
    ExpectColour(shader.FColValue(state), 0.0f, 0.0f, 0.0f);
    ExpectVector(shader.VectorValue(state), 0.0, 0.0, 0.0);
    // The zeros do not come from shading, as a disabled shader is not run at all.
    EXPECT_EQ(shader.shadeCalls, 0);
}

TEST(vxShaderTest, EnabledShaderGivesItsDiffuseColourInAllThreeForms)
{
    vxProbeColourShader shader;
    vxRenderState state(nullptr);
    ExpectColour(shader.FColValue(state), 0.25f, 0.5f, 1.0f);
    ExpectVector(shader.VectorValue(state), 0.25, 0.5, 1.0);
    // Blue weighs 0.0724, not 0.0722.
    EXPECT_FLOAT_EQ(shader.FloatValue(state), 0.2125f * 0.25f + 0.7152f * 0.5f + 0.0724f);
    // Each of the three forms runs the shader again; nothing is kept from one call to the next.
    EXPECT_EQ(shader.shadeCalls, 3);
}

TEST(vxShaderTest, ColourAndGeometryShadersSettleTheOtherHalf)
{
    vxProbeColourShader colour;
    vxProbeDisplacementShader geometry;
    vxRenderState state(nullptr);
    // Each kind answers 0 for the half it does not implement, and says so through HasDisplacement
    // or HasShade.
    EXPECT_EQ(colour.Displace(state), 0);
    EXPECT_FALSE(colour.HasDisplacement());
    EXPECT_TRUE(colour.HasShade());
    EXPECT_EQ(geometry.Shade(state), 0);
    EXPECT_FALSE(geometry.HasShade());
    EXPECT_FALSE(colour.IsAtmosShader());
    EXPECT_FALSE(colour.IsFunction());
    EXPECT_EQ(geometry.StartRender(state), 0);
    EXPECT_EQ(geometry.FinishRender(state), 0);
    EXPECT_EQ(colour.Spawn(state), 0);
}

TEST(vxShaderTest, CallShaderCdAsksForTheDiffuseColourOnlyAndRestoresEverything)
{
    struct Case
    {
        bool texture;
        bool normal;
    };
    // A null texture position or normal means that the state's own is used, so all four
    // combinations are tried.
    for (Case const c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}})
    {
        SCOPED_TRACE(testing::Message() << "texture " << c.texture << " normal " << c.normal);
        vxProbeColourShader shader;
        vxRenderState state(nullptr);
        Fill(state);
        vxVector const texture(10.0, 20.0, 30.0);
        vxVector const normal(0.0, 1.0, 0.0);
        vxFCol const result =
            state.CallShaderCd(&shader, c.texture ? &texture : nullptr, c.normal ? &normal : nullptr);

        ExpectColour(result, 0.25f, 0.5f, 1.0f);
        EXPECT_EQ(shader.seenRequests, (std::vector<unsigned char>{0, 1, 0, 0, 0, 0}));
        // Fill had left 0.2 and 0.3 here, so the call sets full alpha and no opacity before the
        // shader runs.
        ExpectColour(shader.seenAlpha, 1.0f, 1.0f, 1.0f);
        ExpectColour(shader.seenOpacity, 0.0f, 0.0f, 0.0f);
        ExpectVector(shader.seenPosition, 1.0, 2.0, 3.0);
        if (c.texture)
            ExpectVector(shader.seenTexture, 10.0, 20.0, 30.0);
        else
            ExpectVector(shader.seenTexture, 4.0, 5.0, 6.0);
        vxVector const n = c.normal ? normal : vxVector(0.0, 0.0, 1.0);
        ExpectVector(shader.seenNormal, n.x, n.y, n.z);
        if (c.normal)
        {
            // A given normal replaces all three normals of the state; without one, each keeps its
            // own value.
            ExpectVector(shader.seenNormalInGeometry, 0.0, 1.0, 0.0);
            ExpectVector(shader.seenNormalInTexture, 0.0, 1.0, 0.0);
        }
        else
        {
            ExpectVector(shader.seenNormalInGeometry, 0.0, 0.6, 0.8);
            ExpectVector(shader.seenNormalInTexture, 0.8, 0.6, 0.0);
        }
        ExpectFilled(state);
    }
}

TEST(vxShaderTest, CallShaderCdRestoresTheStateWhenTheShaderThrows)
{
    class vxThrowingShader : public vxColorShader
    {
    public:
        long Shade(vxRenderState& state) override
        {
            state.depth = 99;
            state.position = vxVector(0.0, 0.0, 0.0);
            // The exception skips any code after the call to Shade, so the state can only come
            // back if restoring is part of unwinding.
            throw 1;
        }
    };
    vxThrowingShader shader;
    vxRenderState state(nullptr);
    Fill(state);
    EXPECT_THROW(state.CallShaderCd(&shader, nullptr, nullptr), int);
    ExpectFilled(state);
}

TEST(vxShaderTest, CallDisplacementOnPlaneDisplacesAlongUpWithoutANormal)
{
    vxProbeDisplacementShader shader;
    vxRenderState state(nullptr);
    Fill(state);
    vxVector const p(3.0, 0.0, -1.0);
    // With no normal given, up is (0, 1, 0), and the probe lifts by twice that: y goes from 0 to
    // 2.
    ExpectVector(state.CallDisplacementOnPlane(&shader, &p, nullptr), 3.0, 2.0, -1.0);
    ExpectVector(shader.seenGeometry, 3.0, 0.0, -1.0);
    // The given point serves as the position in geometry and in texture space as well.
    ExpectVector(shader.seenTexture, 3.0, 0.0, -1.0);
    ExpectVector(shader.seenNormalInGeometry, 0.0, 1.0, 0.0);
    ExpectVector(shader.seenNormalInTexture, 0.0, 1.0, 0.0);
    ExpectFilled(state);

    // Without a point the state's own position is displaced.
    vxVector const tilted(1.0, 0.0, 0.0);
    // The position (1, 2, 3) from Fill moves by 2 along x to (3, 2, 3), while the position in
    // geometry stays the state's own.
    ExpectVector(state.CallDisplacementOnPlane(&shader, nullptr, &tilted), 3.0, 2.0, 3.0);
    ExpectVector(shader.seenGeometry, 1.5, 2.5, 3.5);
    ExpectVector(shader.seenNormalInGeometry, 1.0, 0.0, 0.0);
    ExpectFilled(state);
}

// Links are followed only once the node core resolves link strings; until then these tests skip.
// Children are declared after their parents, so each leaves its parent's list before the parent dies.
class vxShaderChainTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (auto [shader, name] : {std::pair<vxShader*, char const*>{&a, "A"}, {&b, "B"}, {&c, "C"}})
        {
            shader->Init(&root, 1);
            shader->SetName(name);
        }
        // Links go by name, so this follows the naming loop. A takes its input from B and B from
        // C, which makes C the far end of the chain.
        ASSERT_EQ(a.SetParam("input_node", vxString("B"), vxWhoSystem), 1);
        ASSERT_EQ(b.SetParam("input_node", vxString("C"), vxWhoSystem), 1);
        // Pure green tells C's value from the default colour that A and B share.
        c.colour = vxFCol(0.0f, 1.0f, 0.0f);
    }

    // Reads the link as text and not as a resolved node, so the relinking tests can check it even
    // where links do not resolve.
    static vxString LinkString(vxShader& shader)
    {
        vxFile link;
        EXPECT_EQ(shader.GetParam("input_node", link, vxWhoSystem), 1);
        return link.FileStringR();
    }

    bool LinksResolve() { return a.InputShader() == &b && b.InputShader() == &c; }

    vxBase root;
    vxProbeColourShader a;
    vxProbeColourShader b;
    vxProbeColourShader c;
};

TEST_F(vxShaderChainTest, UserDeleteRelinksTheOutputsToTheInput)
{
    long index = -1;
    ASSERT_EQ(a.FindParam(index, "input_node"), 1);
    // Tells B which parameter of which shader points at it; this is the link that the deletion has
    // to rewrite.
    b.AttachOutput(&a, index);
    EXPECT_EQ(b.OnUserDestroy(), 1);
    EXPECT_STREQ(LinkString(a).chars, "C");
    // The resolved node is checked only when there is one; the text above must be right in either
    // case.
    if (a.InputShader())
    {
        EXPECT_EQ(a.InputShader(), &c);
    }
}

TEST_F(vxShaderChainTest, UserDeleteWithoutAnInputLeavesTheOutputsUnlinked)
{
    long index = -1;
    ASSERT_EQ(b.FindParam(index, "input_node"), 1);
    c.AttachOutput(&b, index);
    EXPECT_EQ(c.OnUserDestroy(), 1);
    EXPECT_STREQ(LinkString(b).chars, "");
    // C has no input to hand on, so B is left without one.
    EXPECT_EQ(b.InputShader(), nullptr);
}

TEST_F(vxShaderChainTest, DisabledShadersPassTheirInputsValuesDownTheChain)
{
    if (!LinksResolve())
        GTEST_SKIP() << "node links do not resolve yet";
    // With two disabled shaders in a row, the value has to be passed on twice.
    Disable(a);
    Disable(b);
    vxRenderState state(nullptr);
    ExpectColour(a.FColValue(state), 0.0f, 1.0f, 0.0f);
    ExpectVector(a.VectorValue(state), 0.0, 1.0, 0.0);
    // Pure green leaves just the green weight.
    EXPECT_FLOAT_EQ(a.FloatValue(state), 0.7152f);
    EXPECT_EQ(a.shadeCalls + b.shadeCalls, 0);
}

TEST_F(vxShaderChainTest, InputFunctionIsNoneForAShaderInput)
{
    if (!LinksResolve())
        GTEST_SKIP() << "node links do not resolve yet";
    // A does have an input, but it is a shader and not a function; C has no input at all.
    EXPECT_EQ(a.InputFunction(), nullptr);
    EXPECT_EQ(c.InputFunction(), nullptr);
}

TEST_F(vxShaderChainTest, FindNearestInputShaderByClassNeverAnswersTheShaderItself)
{
    if (!LinksResolve())
        GTEST_SKIP() << "node links do not resolve yet";
    // None of the three is registered, so all share the unregistered class id.
    EXPECT_EQ(a.FindNearestInputShaderByClass(a.RegisteredClassId()), &b);
    // C carries the class id asked for, but the search begins at its input, and it has none.
    EXPECT_EQ(c.FindNearestInputShaderByClass(c.RegisteredClassId()), nullptr);
    EXPECT_EQ(a.FindNearestInputShaderByClass(vxString("no_such_class")), nullptr);
}

TEST(vxShaderTest, ChildrenStartRenderVisitsShadersDepthFirstWhenRecursive)
{
    std::vector<std::string> calls;
    // Declared first and so destroyed last, after everything placed below it.
    vxBase root;
    vxProbeColourShader s1;
    vxBase group;
    vxProbeColourShader s2;
    vxProbeColourShader s3;
    vxProbeColourShader s4;
    struct Placement
    {
        vxBase* node;
        vxBase* parent;
        char const* name;
    };
    for (Placement const& p :
         {Placement{&s1, &root, "s1"}, Placement{&group, &root, "group"}, Placement{&s2, &group, "s2"},
          Placement{&s3, &s2, "s3"}, Placement{&s4, &root, "s4"}})
    {
        // The table lists parents before their children, and siblings in the order in which the
        // walk is expected to meet them.
        p.node->Init(p.parent, 1);
        p.node->SetName(p.name);
    }
    for (vxProbeColourShader* s : {&s1, &s2, &s3, &s4})
        s->calls = &calls;
    vxRenderState state(nullptr);

    // The group is not a shader, and without recursion s2 below it is not reached.
    EXPECT_EQ(vxShader::ChildrenStartRender(&root, state, 0), 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"s1 start", "s4 start"}));
    calls.clear();
    // With recursion the walk passes through the plain group, and a shader comes before the
    // shaders below it.
    EXPECT_EQ(vxShader::ChildrenStartRender(&root, state, 1), 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"s1 start", "s2 start", "s3 start", "s4 start"}));
    calls.clear();
    // The walk starts below the node it is given, so s1 and s4 are not visited.
    EXPECT_EQ(vxShader::ChildrenFinishRender(&group, state, 1), 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"s2 finish", "s3 finish"}));
}

// Classes enough to fill every slot of a thread's record of seen classes several times over.
template <int N> class vxNumberedShader : public vxColorShader
{
public:
    // Every N makes a class of its own, with its own type identity.
    long Shade(vxRenderState&) override { return N; }
};
// The same for classes that are no shaders, so that negative answers are put to the test as well.
template <int N> class vxNumberedNode : public vxBase
{
};
// As the first base with data of its own it moves the vxBase part away from the start of the
// object in common layouts. A node pointer is then not the address of the whole object.
struct vxSomethingFirst
{
    virtual ~vxSomethingFirst() = default;
    double pad[3] = {};
};
class vxShaderSecond : public vxSomethingFirst, public vxNumberedShader<99>
{
};
class vxNodeSecond : public vxSomethingFirst, public vxBase
{
};

template <int... N>
void AddNumbered(std::vector<std::unique_ptr<vxBase>>& nodes, std::integer_sequence<int, N...>)
{
    (nodes.push_back(std::make_unique<vxNumberedShader<N>>()), ...);
    (nodes.push_back(std::make_unique<vxNumberedNode<N>>()), ...);
}

void ExpectCastsAsDynamicCast(std::vector<vxBase*> const& nodes)
{
    // The order changes with each round. In the last one 7 shares no factor with the 52 nodes of
    // this test, so stepping by 7 still visits each node once.
    for (int round = 0; round < 3; ++round)
        for (std::size_t i = 0; i < nodes.size(); ++i)
        {
            // Forwards, then backwards, then every seventh: each class follows others each time.
            vxBase* const node = nodes[round == 0   ? i
                                       : round == 1 ? nodes.size() - 1 - i
                                                    : (i * 7) % nodes.size()];
            ASSERT_EQ(vxAsShader(node), dynamic_cast<vxShader*>(node)) << "round " << round << ", node " << i;
        }
}

TEST(vxShaderTest, AsShaderAnswersAsTheCastDoesForEveryClassSeen)
{
    std::vector<std::unique_ptr<vxBase>> owned;
    // Adds 24 shader classes first and then 24 plain node classes.
    AddNumbered(owned, std::make_integer_sequence<int, 24>());
    owned.push_back(std::make_unique<vxShaderSecond>());
    owned.push_back(std::make_unique<vxNodeSecond>());
    owned.push_back(std::make_unique<vxBase>());
    std::vector<vxBase*> nodes;
    for (auto const& n : owned)
        nodes.push_back(n.get());
    // A second object of a class already seen.
    vxNumberedShader<3> another;
    // This object lives on the stack and must not go into the owning list.
    nodes.push_back(&another);

    EXPECT_EQ(vxAsShader(nullptr), nullptr);
    ExpectCastsAsDynamicCast(nodes);
    int shaders = 0;
    for (vxBase* n : nodes)
        shaders += vxAsShader(n) != nullptr;
    // The 26 are 24 numbered shaders, vxShaderSecond and the second object of class 3.
    EXPECT_EQ(shaders, 26);
    // Each thread keeps its own record.
    std::thread other([&nodes] { ExpectCastsAsDynamicCast(nodes); });
    // The thread reads the list by reference, so it must end before the list and the nodes go.
    other.join();
}
// Declarations that ask each other in a ring, as links that loop back would make them, end in every
// group instead of exhausting the stack; a shader asked for a value answers with its shading reads
// unless it is a function, whose values are what displacement asks of it.
TEST(vxShaderTest, LinkedReadsEndOnARingAndFollowWhatTheShaderIsAsked)
{
    class vxAsking : public vxColorShader
    {
    public:
        // Asks through the free function and not the other shader's method directly, so each step
        // of a ring passes the place where it can be stopped.
        uint32_t DisplacementReads() const override { return vxDisplacementReadsOf(other) | vxReadsEdges; }
        uint32_t ShadingReads() const override { return vxReadsTexture; }
        long Shade(vxRenderState&) override { return 1; }
        vxShader const* other = nullptr;
    };
    vxAsking a, b;
    // The missing other shader adds nothing, which leaves the shader's own bit.
    EXPECT_EQ(vxDisplacementReadsOf(&a), uint32_t(vxReadsEdges));
    a.other = &b;
    b.other = &a;
    // A ring has no true answer, so the result is the widest one: assume that everything is read.
    EXPECT_EQ(vxDisplacementReadsOf(&a), vxReadsEverything);
    // Two asks a shader, each back round the ring: the count of shaders asked ends it, not the depth.
    class vxForking : public vxAsking
    {
    public:
        uint32_t DisplacementReads() const override
        {
            // Asking twice doubles the work at each step: ten steps down would already be 1024
            // asks, so a limit on depth alone would come too late.
            return vxDisplacementReadsOf(other) | vxDisplacementReadsOf(other) | vxReadsEdges;
        }
    } c, d;
    c.other = &d;
    d.other = &c;
    EXPECT_EQ(vxDisplacementReadsOf(&c), vxReadsEverything);
    // The next question starts its count afresh.
    vxAsking alone;
    EXPECT_EQ(vxDisplacementReadsOf(&alone), uint32_t(vxReadsEdges));
    // The ring is still in place, but a plain shader's value depends on its shading reads, which
    // ask nobody else.
    EXPECT_EQ(vxValueReadsOf(&a), uint32_t(vxReadsTexture));
    EXPECT_EQ(vxShadingReadsOf(&a), uint32_t(vxReadsTexture));
    // The three answers are joined by or, so the result is 0 only if each of them is 0.
    EXPECT_EQ(vxDisplacementReadsOf(nullptr) | vxValueReadsOf(nullptr) | vxShadingReadsOf(nullptr), 0u);

    class vxValue : public vxFunction
    {
    public:
        // The two answers differ, so the check below can tell which one a function's value is
        // taken from.
        uint32_t DisplacementReads() const override { return vxReadsGeometryPosition; }
        uint32_t ShadingReads() const override { return vxReadsEverything; }
    } value;
    EXPECT_EQ(vxValueReadsOf(&value), uint32_t(vxReadsGeometryPosition));
}

// A shader that displaces nothing only through its input says so while the input does, through any
// depth of chain; a ring of such shaders never says so, and none is as good as nothing.
TEST(vxShaderTest, DisplacingNothingFollowsTheInputAndEndsOnARing)
{
    class vxHanding : public vxColorShader
    {
    public:
        long Shade(vxRenderState&) override { return 1; }
        // The answer is worked out from the link on every call, and a missing input counts as
        // displacing nothing.
        bool DisplacesNothing() const override { return vxDisplacesNothingOf(other); }
        vxShader const* other = nullptr;
    };
    class vxMoving : public vxGeometryShader
    {
    public:
        long Displace(vxRenderState& state) override
        {
            state.position.y += 1.0;
            return 1;
        }
        bool HasDisplacement() override { return true; }
    } moving;
    vxProbeColourShader colour;
    EXPECT_TRUE(vxDisplacesNothingOf(nullptr));
    EXPECT_TRUE(vxDisplacesNothingOf(&colour));
    EXPECT_FALSE(vxDisplacesNothingOf(&moving));
    vxHanding a, b;
    EXPECT_TRUE(vxDisplacesNothingOf(&a));
    a.other = &b;
    b.other = &moving;
    // The moving shader is two steps away, and its answer comes back through b to a.
    EXPECT_FALSE(vxDisplacesNothingOf(&a));
    b.other = &colour;
    // Only the end of the chain was changed, so no earlier answer may have been kept.
    EXPECT_TRUE(vxDisplacesNothingOf(&a));
    b.other = &a;
    // Each of the two would have to vouch for the other, so the ring gets the cautious answer.
    EXPECT_FALSE(vxDisplacesNothingOf(&a));
}
} // namespace
