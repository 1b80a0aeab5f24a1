/*
 * Drives vxAtmosList with scripted shaders and checks the colours it composites, the order of its
 * calls and the life of the per-shader tokens. Shade asks the shaders for samples, last shader
 * first, then shades those samples and blends them over the colours already in the render state.
 * The thread and depth of the state select the integrator, which keeps one token for each list
 * entry between calls. Shaders must run their pre-destroy step before they are freed while a list
 * still holds them. The last tests cover nested calls, exceptions and changes made during
 * rendering.
 */
#include "vxlib/scene/vxAtmosList.h"

#include "vxlib/core/vxBase.h"
#include "vxlib/scene/vxShader.h"

#include "vxlib/tests/vxAtmosTestShaders.h"
#include "vxlib/tests/vxTestNodes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
vxFCol const kBlack(0.0f, 0.0f, 0.0f);
vxFCol const kWhite(1.0f, 1.0f, 1.0f);

// Joins the shader's name and the sample's index in its script, so "A1" is the second sample of A.
std::vector<std::string> Names(std::vector<vxAtmosLog::Shaded> const& shaded)
{
    std::vector<std::string> names;
    for (auto const& s : shaded)
        names.push_back(s.shader + std::to_string(s.sample));
    return names;
}

class vxAtmosListTest : public ::testing::Test
{
protected:
    vxAtmosListTest() : state(nullptr)
    {
        vxAimAlongZ(state, 10.0);
        state.depth = 1;
        state.doOpacity = 1;
        state.doAlpha = 1;
        SetColours(vxFCol(0.8f, 0.8f, 0.8f), vxFCol(0.5f, 0.5f, 0.5f), vxFCol(0.5f, 0.5f, 0.5f));
    }

    // Made on the heap so that a test can destroy one the way the registry does. Shaders that render
    // threads call keep no log.
    vxScriptedAtmosphere& Make(std::string const& name, int number, bool logged = true)
    {
        // The vector may reallocate, but the shaders stay where they are, so references from
        // earlier calls remain valid.
        shaders.push_back(std::make_unique<vxScriptedAtmosphere>(name, number, logged ? &log : nullptr));
        return *shaders.back();
    }

    // The pre-destroy step must come first: it makes the lists drop their entries and hand back
    // tokens while the shader can still take the calls.
    void Destroy(vxScriptedAtmosphere& shader)
    {
        shader.RunPreDestroy();
        Delete(shader);
    }

    // Frees the shader without the pre-destroy step, so the caller must have run that already. The
    // vector keeps a null pointer in its place.
    void Delete(vxScriptedAtmosphere& shader)
    {
        for (auto& owned : shaders)
            if (owned.get() == &shader)
                owned.reset();
    }

    void SetColours(vxFCol const& colour, vxFCol const& opacity, vxFCol const& alpha)
    {
        state.finalColour = colour;
        state.finalOpacity = opacity;
        state.finalAlpha = alpha;
    }

    // A copy owns no thread slot, so its slot may be set freely.
    vxRenderState InSlot(int thread, int depth) const
    {
        vxRenderState copy(state);
        copy.thread = thread;
        copy.depth = depth;
        return copy;
    }

    // Declared first because the shaders hold a pointer to it and the list still hands back tokens
    // while it is destroyed.
    vxAtmosLog log;
    // Declared before the list: shaders outlive it unless a test destroys them.
    std::vector<std::unique_ptr<vxScriptedAtmosphere>> shaders;
    vxAtmosList list;
    vxRenderState state;
};

TEST_F(vxAtmosListTest, OneOpaqueSampleGivesItsColourWhateverWasThere)
{
    vxFCol const c(0.25f, 0.5f, 2.0f);
    vxFCol const a(0.7f, 0.8f, 0.9f);
    vxScriptedAtmosphere& fog = Make("fog", 1);
    // The opacity of white lets nothing through, so the result is c + (1 - 1) * before = c. The
    // 2.0 in c also shows that colours are not clamped to 1.
    fog.samples = {{0.5, c, kWhite, a}};
    ASSERT_EQ(list.Add(&fog), 1);
    struct Before
    {
        vxFCol colour, opacity, alpha;
    };
    for (Before const& before :
         {Before{kBlack, kBlack, kBlack}, Before{vxFCol(0.3f, 0.6f, 0.9f), vxFCol(0.2f, 0.4f, 1.0f), kWhite},
          Before{vxFCol(-1.0f, 5.0f, 100.0f), vxFCol(0.5f, 0.0f, 0.1f), kBlack}})
    {
        SetColours(before.colour, before.opacity, before.alpha);
        EXPECT_EQ(list.Shade(state), 1);
        vxExpectSameColours(state, c, kWhite, a);
    }
}

TEST_F(vxAtmosListTest, ListWithoutAnEnabledShaderLeavesTheStateUnchanged)
{
    vxFCol const colour(0.3f, 0.6f, 0.9f);
    vxFCol const opacity(1e-10f, 0.3f, 0.7f);
    vxFCol const alpha(0.1f, 0.2f, 0.3f);
    SetColours(colour, opacity, alpha);
    EXPECT_EQ(list.Shade(state), 1);
    vxExpectSameColours(state, colour, opacity, alpha);

    vxScriptedAtmosphere& off = Make("off", 1);
    off.samples = {{0.5, kWhite, kWhite}};
    // A disabled shader stays in the list but is not asked for samples, so this case must match
    // the empty list above.
    off.Disable();
    ASSERT_EQ(list.Add(&off), 1);
    EXPECT_EQ(list.Shade(state), 1);
    vxExpectSameColours(state, colour, opacity, alpha);
    EXPECT_TRUE(log.generated.empty());
}

// A adds its samples far first; B's lies between them. Each sample passes half of what reaches it.
TEST_F(vxAtmosListTest, SamplesAreShadedNearestFirstWhenColoursOrAlphaAreAskedFor)
{
    vxFCol const half(0.5f, 0.5f, 0.5f);
    vxScriptedAtmosphere& a = Make("A", 1);
    vxScriptedAtmosphere& b = Make("B", 2);
    a.samples = {{0.9, vxFCol(0, 0, 1), half, vxFCol(0, 0, 1)},
                 {0.1, vxFCol(1, 0, 0), half, vxFCol(1, 0, 0)}};
    b.samples = {{0.5, vxFCol(0, 1, 0), half, vxFCol(0, 1, 0)}};
    ASSERT_EQ(list.Add(&a), 1);
    ASSERT_EQ(list.Add(&b), 1);

    // Sorted, red passes whole, green at 0.5 and blue at 0.25. Unsorted, B's green leads, then A's
    // blue at 0.5 and A's red at 0.25.
    struct Case
    {
        unsigned char doLighting, doAlpha;
        std::vector<std::string> order;
        vxFCol sum;
    };
    // The last shader generates first, so without sorting B's sample leads.
    for (Case const& c : {Case{1, 0, {"A1", "B0", "A0"}, vxFCol(1.0f, 0.5f, 0.25f)},
                          Case{0, 1, {"A1", "B0", "A0"}, vxFCol(1.0f, 0.5f, 0.25f)},
                          Case{0, 0, {"B0", "A0", "A1"}, vxFCol(0.25f, 1.0f, 0.5f)}})
    {
        log.Clear();
        state.doLighting = c.doLighting;
        state.doAlpha = c.doAlpha;
        // Shade blends over what the state holds, so each case needs fresh colours. With an eighth
        // passing, 0.8 adds 0.1 to the colour and 0.5 adds 0.0625 to the alpha; the opacity
        // becomes 1 - 0.5 * 0.125 = 0.9375.
        SetColours(vxFCol(0.8f, 0.8f, 0.8f), half, half);
        EXPECT_EQ(list.Shade(state), 1);
        EXPECT_EQ(Names(log.shaded), c.order);
        ASSERT_EQ(log.shaded.size(), 3u);
        EXPECT_EQ(log.shaded[0].transmittance, kWhite);
        EXPECT_EQ(log.shaded[1].transmittance, half);
        EXPECT_EQ(log.shaded[2].transmittance, vxFCol(0.25f, 0.25f, 0.25f));
        // Behind all three an eighth passes.
        vxExpectSameColours(state, c.sum + vxFCol(0.1f, 0.1f, 0.1f), vxFCol(0.9375f, 0.9375f, 0.9375f),
                            c.sum + vxFCol(0.0625f, 0.0625f, 0.0625f));
    }
}

TEST_F(vxAtmosListTest, AFullIntegratorRefusesFurtherSamplesAndStartsEmptyNextTime)
{
    vxScriptedAtmosphere& dense = Make("dense", 1);
    dense.extraSamples = vxAtomicIntegrator::kMaxSamples + 6;
    ASSERT_EQ(list.Add(&dense), 1);
    for (int pass = 1; pass <= 2; ++pass)
    {
        log.Clear();
        EXPECT_EQ(list.Shade(state), 1);
        // The shader's counter runs on over both passes while the log is cleared. A second pass
        // that began with leftover samples would accept fewer than kMaxSamples.
        EXPECT_EQ(dense.accepted, pass * vxAtomicIntegrator::kMaxSamples);
        EXPECT_EQ(log.shaded.size(), std::size_t(vxAtomicIntegrator::kMaxSamples));
    }
}

TEST_F(vxAtmosListTest, SamplesNeedAShader)
{
    vxAtomicIntegrator integrator(&list);
    EXPECT_EQ(integrator.AddSample(nullptr, vxVector(0, 0, 1)), nullptr);
    // The shader is not in the list: AddSample needs a shader, not a list entry. A new sample
    // starts with full transmittance and no colour.
    vxScriptedAtmosphere& fog = Make("fog", 1);
    vxAtmosSample* sample = integrator.AddSample(&fog, vxVector(0, 0, 1));
    ASSERT_NE(sample, nullptr);
    EXPECT_EQ(sample->shader, &fog);
    EXPECT_EQ(sample->transmittance, kWhite);
    EXPECT_EQ(sample->colour, kBlack);
}

TEST_F(vxAtmosListTest, OutOfRangeSlotsAreRefusedWithoutTouchingTheState)
{
    vxScriptedAtmosphere& fog = Make("fog", 1);
    fog.samples = {{0.5, kWhite, kWhite}};
    ASSERT_EQ(list.Add(&fog), 1);
    // Valid threads run from 0 to vxMaxThreads() - 1 and valid depths from 0 to kMaxDepth - 1. The
    // result doubles as the expected number of generate calls.
    struct Case
    {
        int thread, depth, result;
    };
    for (Case const& c :
         {Case{0, -1, 0}, Case{0, vxAtmosList::kMaxDepth, 0}, Case{-1, 1, 0}, Case{int(vxMaxThreads()), 1, 0},
          Case{int(vxMaxThreads()) - 1, 15, 1}, Case{0, 0, 1}})
    {
        log.Clear();
        // A copy, so the fixture's state keeps the colour that a refused call must leave in place.
        vxRenderState s = InSlot(c.thread, c.depth);
        EXPECT_EQ(list.Shade(s), c.result) << c.thread << " " << c.depth;
        EXPECT_EQ(log.generated.size(), std::size_t(c.result));
        EXPECT_EQ(s.finalColour, c.result ? kWhite : state.finalColour);
    }
}

TEST_F(vxAtmosListTest, DestroyingTheSecondOfThreeMovesTheThirdIntoItsPlaceWithItsData)
{
    vxScriptedAtmosphere& a = Make("A", 1);
    vxScriptedAtmosphere& b = Make("B", 2);
    vxScriptedAtmosphere& c = Make("C", 3);
    for (vxScriptedAtmosphere* s : {&a, &b, &c})
        ASSERT_EQ(list.Add(s), 1);
    // Two integrators, each holding a token of every shader.
    vxRenderState first = InSlot(0, 1);
    // Tokens are the shader's number times 1000 plus a running count. The first integrator
    // therefore holds 3001, 2001 and 1001, and this one 3002, 2002 and 1002. A logged 0 means that
    // the shader was given no token yet.
    vxRenderState second = InSlot(3, 2);
    ASSERT_EQ(list.Shade(first), 1);
    ASSERT_EQ(list.Shade(second), 1);
    EXPECT_EQ(log.generated, (vxAtmosCalls{{"C", 0}, {"B", 0}, {"A", 0}, {"C", 0}, {"B", 0}, {"A", 0}}));

    log.Clear();
    Destroy(b);
    // One token comes back from each integrator that has run, not just from the last one used.
    EXPECT_EQ(log.freed, (vxAtmosCalls{{"B", 2001}, {"B", 2002}}));
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Shader(0), &a);
    EXPECT_EQ(list.Shader(1), &c);

    // C's token now sits at C's new index, so C, not a stranger, is asked to free it when the
    // integrator resizes for the shorter list.
    log.Clear();
    // The first call after the change frees the old tokens and generates from 0, which makes 3003
    // and 1003. The next call passes those back in, so tokens last as long as the list keeps its
    // length.
    ASSERT_EQ(list.Shade(first), 1);
    EXPECT_EQ(log.freed, (vxAtmosCalls{{"A", 1001}, {"C", 3001}}));
    EXPECT_EQ(log.generated, (vxAtmosCalls{{"C", 0}, {"A", 0}}));
    log.Clear();
    ASSERT_EQ(list.Shade(first), 1);
    EXPECT_EQ(log.generated, (vxAtmosCalls{{"C", 3003}, {"A", 1003}}));
}

TEST_F(vxAtmosListTest, AShaderHeldTwiceLeavesNoEntryWhenDestroyed)
{
    vxScriptedAtmosphere& twice = Make("T", 1);
    vxScriptedAtmosphere& other = Make("O", 2);
    ASSERT_EQ(list.Add(&twice), 1);
    ASSERT_EQ(list.Add(&other), 1);
    ASSERT_EQ(list.Add(&twice), 1);
    ASSERT_EQ(list.Shade(state), 1);
    // Generation runs from the last entry, so the entry at index 2 gets token 1001 and the one at
    // index 0 gets 1002. Removal goes through the list from the front, which is why 1002 is freed
    // first below.
    EXPECT_EQ(log.generated, (vxAtmosCalls{{"T", 0}, {"O", 0}, {"T", 0}}));

    log.Clear();
    // Destroy is split in two here because the dependants can only be counted while the shader
    // still exists.
    twice.RunPreDestroy();
    EXPECT_EQ(twice.NumDependants(), 0);
    EXPECT_EQ(log.freed, (vxAtmosCalls{{"T", 1002}, {"T", 1001}}));
    Delete(twice);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Shader(0), &other);
    log.Clear();
    ASSERT_EQ(list.Shade(state), 1);
    EXPECT_EQ(log.generated, (vxAtmosCalls{{"O", 0}}));
}

// An empty list is passed by without its gate; it must notice each shader that comes and goes.
TEST_F(vxAtmosListTest, AListEmptiedAndFilledAgainIntegratesOnlyWhileItHoldsAShader)
{
    vxFCol const colour(0.3f, 0.6f, 0.9f);
    vxFCol const fogColour(0.25f, 0.5f, 2.0f);
    vxScriptedAtmosphere& a = Make("A", 1);
    vxScriptedAtmosphere& b = Make("B", 2);
    a.samples = {{0.5, fogColour, kWhite, kWhite}};
    b.samples = a.samples;
    struct Step
    {
        vxScriptedAtmosphere* add;
        vxScriptedAtmosphere* destroy;
        bool integrates;
    };
    // Each step starts from the list the previous one left. The sample is opaque, so the final
    // colour tells whether the list was integrated.
    for (Step const& step : {Step{nullptr, nullptr, false}, Step{&a, nullptr, true}, Step{nullptr, &a, false},
                             Step{&b, nullptr, true}, Step{nullptr, &b, false}})
    {
        if (step.add)
        {
            ASSERT_EQ(list.Add(step.add), 1);
        }
        if (step.destroy)
            Destroy(*step.destroy);
        // Clears after the change, so that only calls made by Shade are counted.
        log.Clear();
        SetColours(colour, kBlack, kBlack);
        EXPECT_EQ(list.Shade(state), 1);
        EXPECT_EQ(log.generated.size(), step.integrates ? 1u : 0u);
        EXPECT_EQ(state.finalColour, step.integrates ? fogColour : colour);
    }
}
TEST_F(vxAtmosListTest, TheListHoldsAtMost256Entries)
{
    EXPECT_EQ(list.Add(nullptr), 0);
    vxScriptedAtmosphere& fog = Make("fog", 1);
    // Entries count, not distinct shaders: the same shader may fill the whole list, and its
    // destruction must then remove every entry.
    for (int i = 0; i < vxAtmosList::kMaxShaders; ++i)
        ASSERT_EQ(list.Add(&fog), 1);
    // Neither result of Add, so a 0 below shows that the captured call really ran.
    int refused = -1;
    std::string const printed = vxCaptured([&] { refused = list.Add(&fog); });
    EXPECT_EQ(refused, 0);
    EXPECT_NE(printed.find("vxAtmosList::Add: the list is full"), std::string::npos) << printed;
    EXPECT_EQ(list.Count(), vxAtmosList::kMaxShaders);
    Destroy(fog);
    EXPECT_EQ(list.Count(), 0);
}

TEST_F(vxAtmosListTest, DestructionHandsEveryTokenBackLastShaderFirst)
{
    // On the heap so that the test can end its life while the shaders and the log still exist to
    // record it.
    auto own = std::make_unique<vxAtmosList>();
    vxScriptedAtmosphere& a = Make("A", 1);
    vxScriptedAtmosphere& b = Make("B", 2);
    own->Add(&a);
    own->Add(&b);
    vxRenderState s = InSlot(0, 1);
    ASSERT_EQ(own->Shade(s), 1);
    EXPECT_EQ(a.NumDependants(), 1);
    own.reset();
    // The token count belongs to each shader, so both stand at 1 although B generated first.
    EXPECT_EQ(log.freed, (vxAtmosCalls{{"B", 2001}, {"A", 1001}}));
    EXPECT_EQ(a.NumDependants(), 0);
    EXPECT_EQ(b.NumDependants(), 0);
}

// Builds the chain A, B, S, D through input_node, where S is a plain colour shader among
// atmospheres. The shaders are members here, not made by Make, and are set up as named children of
// root.
class vxAtmosChainTest : public vxAtmosListTest
{
protected:
    vxAtmosChainTest() : a("A", 1, &log), b("B", 2, &log), d("D", 4, &log)
    {
        vxBase* nodes[] = {&a, &b, &surface, &d};
        char const* names[] = {"A", "B", "S", "D"};
        // All four need their parent and name before the first link, since a link gives its target
        // by name.
        for (int i = 0; i < 4; ++i)
        {
            nodes[i]->Init(&root, 1);
            nodes[i]->SetName(names[i]);
        }
        Link(a, "B");
        Link(b, "S");
        Link(surface, "D");
    }

    static void Link(vxShader& from, char const* to)
    {
        EXPECT_EQ(from.SetParam("input_node", vxString(to), vxWhoSystem), 1);
    }

    // Breaks the chain of atmospheres: following inputs must stop here, so D behind it is not
    // added.
    class vxPlainColour : public vxColorShader
    {
    public:
        long Shade(vxRenderState&) override { return 1; }
    };

    // Before the shaders, which leave it as they die.
    vxBase root;
    vxScriptedAtmosphere a, b, d;
    vxPlainColour surface;
};

// The list goes before the fixture's shaders.
TEST_F(vxAtmosChainTest, AddWithInputsFollowsAtmosphereInputsOnly)
{
    ASSERT_EQ(a.InputShader(), &b);
    // Local because the inherited list outlives a, b and d: members of a derived fixture are
    // destroyed before those of its base.
    vxAtmosList chain;
    ASSERT_EQ(chain.AddWithInputs(&a), 1);
    ASSERT_EQ(chain.Count(), 2);
    EXPECT_EQ(chain.Shader(0), &a);
    EXPECT_EQ(chain.Shader(1), &b);
    EXPECT_EQ(chain.AddWithInputs(nullptr), 0);
}

TEST_F(vxAtmosListTest, NestedIntegrationsUseTheNextDepthAndTheSameDepthIsRefused)
{
    vxScriptedAtmosphere& inner = Make("inner", 2);
    inner.samples = {{0.7, vxFCol(0, 1, 0), kWhite}};
    // A second list shows that the next depth works for another list as well as for the one
    // already integrating.
    vxAtmosList innerList;
    ASSERT_EQ(innerList.Add(&inner), 1);

    vxScriptedAtmosphere& outer = Make("outer", 1);
    outer.samples = {{0.5, vxFCol(1, 0, 0), kWhite}};
    std::vector<int> results;
    outer.onGenerate = [&](vxRenderState& s)
    {
        // The nested call on the same list generates from this shader again, one level deeper.
        // Without this return it would recurse until the depth ran out.
        if (s.depth != state.depth)
            return;
        // Nested calls get copies, so their colours do not reach the state of the outer
        // integration.
        vxRenderState deeper(s);
        ++deeper.depth;
        results.push_back(list.Shade(deeper));
        results.push_back(innerList.Shade(deeper));
        vxRenderState same(s);
        results.push_back(list.Shade(same));
    };
    ASSERT_EQ(list.Add(&outer), 1);
    ASSERT_EQ(list.Add(&inner), 1);
    EXPECT_EQ(list.Shade(state), 1);
    // Both calls at the next depth succeed; the one at the depth already in use is refused with 0.
    EXPECT_EQ(results, (std::vector<int>{1, 1, 0}));
    // Outer's opaque red at 0.5 hides inner's green at 0.7.
    EXPECT_EQ(state.finalColour, vxFCol(1, 0, 0));
}

TEST_F(vxAtmosListTest, AShaderThatThrowsLeavesTheListUsable)
{
    vxScriptedAtmosphere& fog = Make("fog", 1);
    fog.samples = {{0.5, vxFCol(0.5f, 0.5f, 0.5f), kWhite}};
    fog.throwOnShade = true;
    ASSERT_EQ(list.Add(&fog), 1);
    EXPECT_THROW(list.Shade(state), std::runtime_error);
    fog.throwOnShade = false;
    // Uses the same thread and depth again, which would be refused if the exception had left that
    // integrator marked as busy.
    EXPECT_EQ(list.Shade(state), 1);
    // The log covers both calls, so a sample left over from the failed one would raise this count.
    EXPECT_EQ(log.shaded.size(), 1u);
    // The lock was let go as well.
    vxScriptedAtmosphere& late = Make("late", 2);
    // Add waits for integrations in progress, so a lock still held would hang the test here.
    EXPECT_EQ(list.Add(&late), 1);
}

TEST_F(vxAtmosListTest, ChangesWaitForIntegrationsInProgress)
{
    vxScriptedAtmosphere& slow = Make("slow", 1);
    vxScriptedAtmosphere& late = Make("late", 2);
    std::promise<void> inside;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    slow.onGenerate = [&](vxRenderState&)
    {
        // A promise can be set once only, so the shader may generate just once in this test.
        inside.set_value();
        released.wait();
    };
    ASSERT_EQ(list.Add(&slow), 1);

    vxRenderState renderState = InSlot(7, 1);
    // Use no ASSERT between here and the joins: its early return would destroy a joinable thread
    // and end the program.
    std::thread render([&] { list.Shade(renderState); });
    // Waits until the render thread is inside the shader, so that the change surely begins during
    // an integration.
    inside.get_future().wait();
    std::atomic<bool> added{false};
    std::thread change(
        [&]
        {
            list.Add(&late);
            added = true;
        });
    // A change that went through now would have altered the list under the integration.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // A slow scheduler can make this check pass too easily but cannot make it fail wrongly.
    EXPECT_FALSE(added);
    release.set_value();
    render.join();
    change.join();
    EXPECT_TRUE(added);
    EXPECT_EQ(list.Count(), 2);
}

// Every integration sees the list whole: with or without the shader that the main thread keeps
// adding and destroying, never half changed.
TEST_F(vxAtmosListTest, RenderThreadsIntegrateWhileTheListChanges)
{
    vxFCol const half(0.5f, 0.5f, 0.5f);
    // Made without a log because several threads call it at once and the log would be shared
    // between them.
    vxScriptedAtmosphere& a = Make("A", 1, false);
    a.samples = {{0.2, vxFCol(1, 0, 0), half}};
    ASSERT_EQ(list.Add(&a), 1);

    constexpr int kThreads = 4;
    std::atomic<bool> stop{false};
    std::atomic<int> wrong{0};
    std::atomic<int> done{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [&, t]
            {
                // Each thread has its own slot, so no integration is refused as busy. A refused
                // call would leave the colour black and count as wrong.
                vxRenderState s = InSlot(10 + t, 1);
                while (!stop)
                {
                    // Shade blends over the previous result, so both colours must be reset before
                    // each call.
                    s.finalColour = kBlack;
                    s.finalOpacity = kBlack;
                    list.Shade(s);
                    // A alone gives red over black. With B behind it, half of the green passes:
                    // (1, 0, 0) + 0.5 * (0, 1, 0) = (1, 0.5, 0). These values are exact in binary,
                    // so plain equality will do.
                    bool const alone = s.finalColour == vxFCol(1, 0, 0);
                    bool const both = s.finalColour == vxFCol(1, 0.5f, 0);
                    if (!alone && !both)
                        ++wrong;
                    ++done;
                }
            });
    for (int round = 0; round < 200; ++round)
    {
        auto b = std::make_unique<vxScriptedAtmosphere>("B", 2);
        b->samples = {{0.6, vxFCol(0, 1, 0), kWhite}};
        list.Add(b.get());
        std::this_thread::yield();
        // Must take B out of the list before the end of the round frees it, or a render thread
        // could call a dead shader.
        b->RunPreDestroy();
    }
    // The rounds may finish before the threads have done much, so this waits for 1000 integrations
    // in total.
    while (done < 1000)
        std::this_thread::yield();
    stop = true;
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(wrong, 0);
    // Each round removed the entry it added, so A alone remains.
    EXPECT_EQ(list.Count(), 1);
}
} // namespace
