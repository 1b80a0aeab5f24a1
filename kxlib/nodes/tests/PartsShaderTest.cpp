/*
 * Checks how a PartsShader picks a shader for a surface by matching the material's name against
 * its object_part children. The fixture creates a fresh node per test, and AddPart gives it a
 * constant shader together with a part node that links to it by name. The red channel then tells
 * which shader ran. Other tests cover the lookup cache and when it goes stale, the answer about
 * displacement, the deletion of part nodes, and lookups from several threads during edits.
 */
#include "kxlib/nodes/tests/nuNodesTestSupport.h"

#include "kxlib/nodes/PartsShader.h"

#include "vxlib/render/vxRenderState.h"
#include "vxlib/scene/vxMaterial.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
class PartsShaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(nuTestRegisterClasses());
        nuCaptured(
            [&] { parts = dynamic_cast<PartsShader*>(vxClasses.CreateObject("parts_shader", nullptr, 0)); });
        ASSERT_NE(parts, nullptr);
    }
    void TearDown() override
    {
        nuCaptured([&] { vxClasses.DestroyObject(parts); });
    }

    // Creates a node below the parts shader and captures what is printed meanwhile, which keeps it
    // out of the messages a test compares.
    vxBase* Child(char const* className)
    {
        vxBase* node = nullptr;
        nuCaptured([&] { node = parts->CreateChild(vxString(className)); });
        EXPECT_NE(node, nullptr);
        return node;
    }

    // A constant shader of its own colour and a part node that assigns it to the part.
    vxShader* AddPart(char const* part, float red)
    {
        vxBase* const shader = Child("constant_shader");
        shader->SetParam("colour", vxFCol(red, 0.0f, 0.0f), vxWhoUser);
        vxBase* const node = Child("object_part");
        node->SetParam("part", vxString(part), vxWhoUser);
        node->SetParam("shader", shader->Name(), vxWhoUser);
        // Holds only the part nodes, in the order of the AddPart calls, so partNodes[1] belongs to
        // the second call. The shaders are not in the list.
        partNodes.push_back(node);
        return dynamic_cast<vxShader*>(shader);
    }

    // The red channel that shading a surface of the material leaves.
    float ShadedRed(vxMaterial const& material)
    {
        vxRenderState state(nullptr);
        state.doEmission = 1;
        state.doLighting = 1;
        state.material = const_cast<vxMaterial*>(&material);
        // No shader in these tests has a negative red, so finding -1 afterwards means that the
        // surface was not shaded. Shade returns 1 in that case as well.
        state.finalColour = vxFCol(-1.0f, -1.0f, -1.0f);
        EXPECT_EQ(parts->Shade(state), 1);
        return state.finalColour.r;
    }

    // The name selects the part. Tests give different parts different ids, so that their materials
    // are distinct.
    static vxMaterial Named(long id, char const* name)
    {
        return vxMaterial(nullptr, nullptr, nullptr, nullptr, 1.0f, 0, id, vxString(name));
    }

    PartsShader* parts = nullptr;
    std::vector<vxBase*> partNodes;
};

TEST_F(PartsShaderTest, EachSurfaceIsShadedByItsPartsShader)
{
    AddPart("bark", 0.25f);
    AddPart("leaf", 0.75f);
    EXPECT_FLOAT_EQ(ShadedRed(Named(2, "leaf")), 0.75f);
    EXPECT_FLOAT_EQ(ShadedRed(Named(1, "bark")), 0.25f);
    EXPECT_EQ(parts->CacheSize(), 2u);
    // A surface without a name, or whose name no part node holds, is left alone.
    EXPECT_FLOAT_EQ(ShadedRed(Named(3, "")), -1.0f);
    // Having no match is not an error. The two unmatched surfaces together raise the cache from 2
    // entries to 3.
    EXPECT_FLOAT_EQ(ShadedRed(Named(4, "stem")), -1.0f);
    EXPECT_EQ(parts->CacheSize(), 3u);
}

TEST_F(PartsShaderTest, TheFirstOfTwoPartNodesWinsWithAWarning)
{
    AddPart("bark", 0.25f);
    AddPart("bark", 0.5f);
    std::string const printed = nuCaptured([&] { EXPECT_FLOAT_EQ(ShadedRed(Named(1, "bark")), 0.25f); });
    EXPECT_NE(printed.find((parts->Name() + "contains more than one part node assigned to \"bark\"").chars),
              std::string::npos)
        << printed;
    // Looked up once: the cache answers the next sample without a second warning.
    EXPECT_EQ(nuCaptured([&] { ShadedRed(Named(1, "bark")); }), "");
}

TEST_F(PartsShaderTest, AChangedPartNodeTakesEffectAtTheNextLookup)
{
    AddPart("bark", 0.25f);
    vxShader* const other = AddPart("other", 0.5f);
    EXPECT_FLOAT_EQ(ShadedRed(Named(1, "bark")), 0.25f);
    EXPECT_FALSE(parts->IsCacheDirty());
    // Points the bark part at the other shader. The edit only marks the cache dirty; the next
    // lookup then finds 0.5 in place of the cached 0.25.
    partNodes[0]->SetParam("shader", other->Name(), vxWhoUser);
    EXPECT_TRUE(parts->IsCacheDirty());
    EXPECT_FLOAT_EQ(ShadedRed(Named(1, "bark")), 0.5f);
}

TEST_F(PartsShaderTest, ADisabledPartsShaderShadesNoPart)
{
    AddPart("bark", 0.25f);
    parts->SetParam("enable", static_cast<unsigned char>(0), vxWhoUser);
    // The part and its link are still there, so only the enable switch can be the reason that red
    // stays at -1.
    EXPECT_FLOAT_EQ(ShadedRed(Named(1, "bark")), -1.0f);
}

// Any part may be asked to displace, and the input is asked even while the shader is disabled: a
// material is skipped only while none of them displaces.
TEST_F(PartsShaderTest, DisplacesNothingOnlyWhileTheInputAndEveryPartDo)
{
    AddPart("bark", 0.25f);
    vxMaterial material(nullptr, parts, nullptr, 1.0f);
    auto says = [&](bool nothing)
    {
        // The links change between the calls, so the material has to note its reads again before
        // SurfaceMayDisplace is asked.
        material.NoteDisplacementReads();
        EXPECT_EQ(parts->DisplacesNothing(), nothing);
        EXPECT_EQ(material.SurfaceMayDisplace(), !nothing);
    };
    {
        SCOPED_TRACE("constant parts");
        says(true);
    }
    vxBase* const crater = Child("crater_shader");
    // The leaf part first gets a constant shader and is then linked to the crater shader, which
    // leaves one part of two displacing.
    AddPart("leaf", 0.75f);
    partNodes[1]->SetParam("shader", crater->Name(), vxWhoUser);
    {
        SCOPED_TRACE("one displacing part");
        says(false);
    }
    parts->SetParam("enable", static_cast<unsigned char>(0), vxWhoUser);
    {
        SCOPED_TRACE("disabled");
        says(true);
    }
    // Disabling took the crater out of play as a part, but as the input it still counts.
    parts->SetParam("input_node", crater->Name(), vxWhoUser);
    {
        SCOPED_TRACE("disabled over a displacing input");
        says(false);
    }
    parts->SetParam("enable", static_cast<unsigned char>(1), vxWhoUser);
    parts->SetParam("input_node", vxString(), vxWhoUser);
    // The crater node still exists under the parts shader. It no longer counts, because neither a
    // part nor the input links to it.
    partNodes[1]->SetParam("shader", vxString(), vxWhoUser);
    {
        SCOPED_TRACE("the displacing part unlinked");
        says(true);
    }
}

TEST_F(PartsShaderTest, TheLastPartNodeOfAPartCannotBeDeleted)
{
    AddPart("bark", 0.25f);
    AddPart("leaf", 0.75f);
    EXPECT_FALSE(partNodes[0]->CanUserDestroy());
    // A second node for bark makes either of the two deletable, since one would remain. Leaf still
    // has just one, so that node stays protected.
    AddPart("bark", 0.5f);
    EXPECT_TRUE(partNodes[0]->CanUserDestroy());
    EXPECT_TRUE(partNodes[2]->CanUserDestroy());
    EXPECT_FALSE(partNodes[1]->CanUserDestroy());
}

TEST_F(PartsShaderTest, RenderThreadsLookUpWhileTheMainThreadEdits)
{
    vxShader* const bark = AddPart("bark", 0.25f);
    vxShader* const leaf = AddPart("leaf", 0.75f);
    std::atomic<bool> stop{false};
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(
            [&, t]
            {
                // Even threads look up bark and odd ones leaf. Each has its own material and
                // render state, so the parts shader is the only thing they share apart from the
                // counters.
                vxMaterial const material = Named(1 + t % 2, t % 2 ? "leaf" : "bark");
                vxRenderState state(nullptr);
                state.material = const_cast<vxMaterial*>(&material);
                while (!stop)
                    if (parts->PartShader(state) != (t % 2 ? leaf : bark))
                        ++wrong;
            });
    // Reports a change 2000 times without altering any link. The right answer therefore stays the
    // same throughout, and a single mismatch is an error.
    for (int i = 0; i < 2000; ++i)
        parts->OnChildParamChanged(partNodes[0], 0, vxWhoUser);
    // The threads loop until they see this flag, so it has to be set before join. Joining also
    // ensures that no lookup is running when TearDown destroys the node.
    stop = true;
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(wrong, 0);
}
} // namespace
