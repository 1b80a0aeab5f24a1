/*
 * Writes OBJ and MTL text to a scratch directory and checks the scene, the material table and the
 * messages that come out. Most tests call LoadOBJFile through the fixture's Load, which reads into
 * the shared scene and table. The last three work with the OBJReader node instead: creating it
 * with its shaders, deciding when to read the file again, and leaving a scene alone while a render
 * uses it. Points, triangles and materials in the scene are numbered from 1, while the table is
 * indexed from 0.
 */
#include "kxlib/nodes/tests/nuNodesTestSupport.h"

#include "kxlib/formats/WavefrontOBJ.h"
#include "kxlib/nodes/OBJReader.h"
#include "kxlib/nodes/PartsShader.h"
#include "kxlib/nodes/nuSceneUse.h"

#include "vxlib/core/vxColor.h"
#include "vxlib/render/vxRenderState.h"
#include "vxlib/scene/vxMaterial.h"
#include "vxlib/scene/vxScene.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace
{
using Tri = std::array<uint32_t, 3>;

class OBJReaderTest : public nuScratchTest
{
protected:
    // Loads text as an OBJ file into a fresh scene.
    int Load(std::string const& text, bool flip = false, bool cm = false, bool zUp = false)
    {
        // Several tests load more than once, and their counts and indices hold only if each load
        // starts from an empty scene.
        scene.Init();
        std::string const path = Write("object.obj", text);
        int result = 0;
        printed = nuCaptured(
            [&] { result = LoadOBJFile(scene, path.c_str(), vxMaterial(), flip, cm, zUp, table, false); });
        return result;
    }
    std::vector<Tri> Points() const
    {
        std::vector<Tri> out;
        for (int i = 1; i <= scene.NumTris(); ++i)
        {
            vxTri const& t = *scene.GetPTri(uint32_t(i));
            out.push_back({t.pts[0], t.pts[1], t.pts[2]});
        }
        return out;
    }
    // Gives the scene's material number, which is one more than the matching table index: material
    // 2 is table[1].
    uint32_t Material(int tri) const { return scene.GetPTri(uint32_t(tri))->material; }

    vxScene scene;
    OBJMaterialTable table;
    std::string printed;
};

std::string const kQuad = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 3 4\n";

TEST_F(OBJReaderTest, AQuadMakesTwoTrianglesReversedWhenFlipped)
{
    ASSERT_EQ(Load(kQuad), 1);
    EXPECT_EQ(Points(), (std::vector<Tri>{{1, 2, 4}, {4, 2, 3}}));
    ASSERT_EQ(Load(kQuad, true), 1);
    // Flipping reverses the quad to 4, 3, 2, 1 and then splits it by the same pattern. The cut now
    // runs between points 3 and 1, not between 2 and 4, so the triangles differ in more than their
    // winding.
    EXPECT_EQ(Points(), (std::vector<Tri>{{4, 3, 1}, {1, 3, 2}}));
    ASSERT_EQ(Load("v 0 0 0\nv 1 0 0\nv 1 1 0\nf 1 2 3\n", true), 1);
    EXPECT_EQ(Points(), (std::vector<Tri>{{3, 2, 1}}));
}

TEST_F(OBJReaderTest, PointsTurnIntoSceneSpace)
{
    struct Case
    {
        bool cm, zUp;
        float x, y, z;
    };
    // From the point 1, 2, 3 the default only negates z. With zUp, y and z change places without a
    // change of sign, and cm also scales everything by a tenth.
    for (Case c : {Case{false, false, 1.0f, 2.0f, -3.0f}, Case{false, true, 1.0f, 3.0f, 2.0f},
                   Case{true, true, 0.1f, 0.3f, 0.2f}})
    {
        ASSERT_EQ(Load("v 1 2 3\n", false, c.cm, c.zUp), 1);
        vxPoint const& p = *scene.GetPPoint(1);
        EXPECT_FLOAT_EQ(p.x, c.x);
        EXPECT_FLOAT_EQ(p.y, c.y);
        EXPECT_FLOAT_EQ(p.z, c.z);
    }
}

TEST_F(OBJReaderTest, NegativeIndicesCountBackButNotBeforeTheStart)
{
    // After three points, -3 means point 1 and -4 falls before the start. Indices 4 and 0 name no
    // point either, and the last value is the lowest 64-bit integer, which cannot be negated
    // without overflow. Only the first face survives, and the load still succeeds.
    ASSERT_EQ(Load("v 0 0 0\nv 1 0 0\nv 1 1 0\nf -3 -2 -1\nf -4 -2 -1\nf 1 2 4\nf 0 1 2\nf 1 2 "
                   "-9223372036854775808\n"),
              1);
    EXPECT_EQ(Points(), (std::vector<Tri>{{1, 2, 3}}));
    EXPECT_NE(printed.find("faces named points that were not read"), std::string::npos) << printed;
}

TEST_F(OBJReaderTest, ASecondNumberIsATextureOrANormalByWhatWasRead)
{
    ASSERT_EQ(Load("v 0 0 0\nv 1 0 0\nv 1 1 0\nvt 0 0\nvt 1 0\nvt 1 1\nf 1/1 2/2 3/3\n"), 1);
    EXPECT_EQ(scene.GetPTri(1)->texVerts[2], 3u);
    // Zero means that the corner has no normal, or no texture vertex in the case below.
    EXPECT_EQ(scene.GetPTri(1)->normals[2], 0u);
    ASSERT_EQ(Load("v 0 0 0\nv 1 0 0\nv 1 1 0\nvn 0 1 0\nvn 0 1 0\nvn 0 0 1\nf 1//1 2//2 3//3\n"), 1);
    EXPECT_EQ(scene.GetPTri(1)->normals[2], 3u);
    EXPECT_EQ(scene.GetPTri(1)->texVerts[2], 0u);
    // Normals are turned like points, so a z of 1 in the file becomes -1.
    EXPECT_FLOAT_EQ(scene.GetPNormal(3)->z, -1.0f);
}

TEST_F(OBJReaderTest, OutOfRangeTexturesWrapWithOneWarningAndNormalsAreDropped)
{
    // The file has two texture vertices and one normal. Texture index 3 wraps round to 1 and index
    // 2 stays, while normal 7 becomes 0 and the face is kept. The 9 in the second face is also out
    // of range but must not repeat the warning.
    ASSERT_EQ(Load("v 0 0 0\nv 1 0 0\nv 1 1 0\nvt 0 0\nvt 1 0\nvn 0 1 0\nf 1/3/1 2/-5/7 3/2/1\nf 1/9/1 2/1/1 "
                   "3/1/1\n"),
              1);
    ASSERT_EQ(scene.NumTris(), 2);
    vxTri const& t = *scene.GetPTri(1);
    EXPECT_EQ(t.texVerts[0], 1u);
    EXPECT_EQ(t.texVerts[2], 2u);
    EXPECT_EQ(t.normals[1], 0u);
    EXPECT_EQ(t.normals[0], 1u);
    char const* const warning = "Warning: OBJ Reader: One or more texture vertices were out of bounds";
    std::size_t const first = printed.find(warning);
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(printed.find(warning, first + 1), std::string::npos) << printed;
}

TEST_F(OBJReaderTest, OnlyTrianglesAndQuadsAreKept)
{
    // Faces of five, two and no corners are dropped without failing the load, and the points they
    // name stay in the scene.
    ASSERT_EQ(Load("v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 2 2 2\nf 1 2 3 4 5\nf 1 2\nf\n"), 1);
    EXPECT_EQ(scene.NumPts(), 5);
    EXPECT_EQ(scene.NumTris(), 0);
}

TEST_F(OBJReaderTest, GroupsNameMaterialsOnlyWithoutUsemtl)
{
    // The second "g trunk" finds the existing entry again, so three groups give two materials.
    ASSERT_EQ(Load("v 0 0 0\nv 1 0 0\nv 1 1 0\ng trunk\nf 1 2 3\ng leaves\nf 1 2 3\ng trunk\nf 1 2 3\n"), 1);
    ASSERT_EQ(table.Count(), 2u);
    EXPECT_EQ(table[1].name, vxString("leaves"));
    EXPECT_EQ(Material(1), 1u);
    EXPECT_EQ(Material(2), 2u);
    EXPECT_EQ(Material(3), 1u);
    ASSERT_EQ(scene.NumMaterials(), 2);
    EXPECT_EQ(scene.GetPMaterial(2)->Name(), vxString("leaves"));
    EXPECT_EQ(scene.GetPMaterial(2)->Id(), 2);
    table.Clear();
    // Once usemtl names a material, the group name gets no entry of its own.
    ASSERT_EQ(Load("v 0 0 0\nv 1 0 0\nv 1 1 0\ng trunk\nusemtl bark\nf 1 2 3\n"), 1);
    ASSERT_EQ(table.Count(), 1u);
    EXPECT_EQ(table[0].name, vxString("bark"));
}

TEST_F(OBJReaderTest, MaterialsBeyondTheTableUseTheFirst)
{
    std::string text = "v 0 0 0\nv 1 0 0\nv 1 1 0\n";
    // The loop runs one time more than the table has room for, so the last name is refused and its
    // face falls back to material 1. Checking face 300 shows that material numbers above 255
    // survive.
    for (std::size_t i = 0; i <= OBJMaterialTable::kMaxEntries; ++i)
        text += "usemtl m" + std::to_string(i) + "\nf 1 2 3\n";
    ASSERT_EQ(Load(text), 1);
    EXPECT_EQ(table.Count(), OBJMaterialTable::kMaxEntries);
    EXPECT_EQ(Material(300), 300u);
    EXPECT_EQ(Material(scene.NumTris()), 1u);
    EXPECT_NE(printed.find("too many materials"), std::string::npos);
}

TEST_F(OBJReaderTest, LongLinesAndLongNamesAreReadWhole)
{
    std::string const name(1000, 'n');
    // The name and the run of spaces test that no fixed line length cuts the text. If the long
    // face line upset the reading, the vertex after it would be lost and the count would stay at
    // 3.
    ASSERT_EQ(Load("v 0 0 0\nv 1 0 0\nv 1 1 0\nusemtl " + name + "\nf 1 2 3" + std::string(9000, ' ') +
                   "7\nv 5 5 5\n"),
              1);
    EXPECT_EQ(table[0].name, vxString(name.c_str()));
    EXPECT_EQ(scene.NumPts(), 4);
}

TEST_F(OBJReaderTest, LibrariesAndMapsAreFoundBesideTheObject)
{
    Write("leaf.png", "x");
    // The first Kd comes before any newmtl and so belongs to no material. The Ks line has only two
    // of its three numbers and leaves ks at 0. The newmap line makes a third entry whose image
    // does not exist.
    Write("plant.mtl", "Kd 1 1 1\nnewmtl bark\nKd 0.6 0.4 0.2\nKs 0.1 0.2\nnewmtl leaf\nmap_Kd leaf.png\n"
                       "newmap twig missing.png\n");
    ASSERT_EQ(Load("mtllib plant.mtl\nv 0 0 0\n"), 1);
    ASSERT_EQ(table.Count(), 3u);
    EXPECT_FLOAT_EQ(table[0].kd[2], 0.2f);
    EXPECT_FLOAT_EQ(table[0].ks[0], 0.0f);
    EXPECT_EQ(table[1].mapPath, vxString(Path("leaf.png").c_str()));
    EXPECT_EQ(table[2].map, vxString("missing.png"));
    // The map name is kept as written, but the path stays empty because no such file was found.
    EXPECT_EQ(table[2].mapPath.Length(), 0);
    EXPECT_NE(printed.find("mtllib: 3 materials"), std::string::npos) << printed;
    // A missing library does not fail the load. It is looked for beside the object first, then
    // under the name as given, and the table ends up empty.
    ASSERT_EQ(Load("mtllib absent.mtl\nv 0 0 0\n"), 1);
    EXPECT_EQ(table.Count(), 0u);
    EXPECT_NE(
        printed.find("could not open mtllib. Attempted \"" + Path("absent.mtl") + "\" and \"absent.mtl\""),
        std::string::npos)
        << printed;
}

// The shell's dialog and question, answered by the test.
std::string gChosen;
bool Choose(vxString& path)
{
    path = vxString(gChosen.c_str());
    return true;
}
bool Yes(char const*)
{
    return true;
}

TEST_F(OBJReaderTest, ANewNodeShadesEachMaterialThroughItsPart)
{
    Write("leaf.png", "x");
    Write("plant.mtl", "newmtl bark\nKd 0.6 0.4 0.2\nnewmtl leaf\nmap_Kd leaf.png\nnewmtl Foliage\n");
    gChosen = Write("plant.obj", "mtllib plant.mtl\nv 0 0 0\nv 10 0 0\nv 0 10 0\nusemtl leaf\nf 1 2 3\n");
    // Both hooks are global, so they are set just for the creation of the node and cleared right
    // after it, or they would answer for later tests too.
    nuChooseOBJFile = Choose;
    nuAskYesNo = Yes;
    vxBase* node = nullptr;
    printed = nuCaptured([&] { node = vxClasses.CreateObject("obj_reader", nullptr, 0); });
    nuChooseOBJFile = nullptr;
    nuAskYesNo = nullptr;
    auto* reader = dynamic_cast<OBJReader*>(node);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->Name(), vxString("plant.obj"));
    EXPECT_EQ(reader->sourceZUp, 1);
    auto* parts = dynamic_cast<PartsShader*>(reader->NodeByPath(reader->surfaceShader.LinkString()));
    ASSERT_NE(parts, nullptr);
    vxFCol diffuse;
    ASSERT_EQ(parts->Child(vxString("bark shader"))->GetParam("diffuse_colour", diffuse, vxWhoSystem), 1);
    // The shader receives half of the file's Kd: 0.6 becomes 0.3 and 0.2 becomes 0.1.
    EXPECT_FLOAT_EQ(diffuse.r, 0.3f);
    EXPECT_FLOAT_EQ(diffuse.b, 0.1f);
    vxBase* const leaf = parts->Child(vxString("leaf shader"));
    vxString opacity;
    leaf->GetParam("opacity_image", opacity, vxWhoSystem);
    EXPECT_NE(std::string(opacity.chars).find("leaf.png"), std::string::npos);
    // The string still holds the leaf image from the call before, so an empty result shows that
    // this shader's own empty value was returned.
    parts->Child(vxString("Foliage shader"))->GetParam("opacity_image", opacity, vxWhoSystem);
    EXPECT_EQ(opacity.Length(), 0);

    vxScene* const loaded = reader->LoadedScene();
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(loaded->NumTris(), 1);
    vxRenderState state(nullptr);
    // The only face uses leaf, so looking up its material has to lead to the very shader node
    // found by name above.
    state.material = loaded->GetPTriMaterial(*loaded->GetPTri(1));
    EXPECT_EQ(parts->PartShader(state), dynamic_cast<vxShader*>(leaf));
    nuCaptured([&] { vxClasses.DestroyObject(reader); });
}

TEST_F(OBJReaderTest, TheNodeReadsOnlyWhenTheGeometryMustChange)
{
    OBJReader reader;
    reader.SetParam("filename", vxString(Write("a.obj", kQuad).c_str()), vxWhoUser);
    EXPECT_EQ(reader.AbsoluteContentFilePath(), vxString((dir.string() + "/").c_str()));
    vxScene target;
    target.Init();
    printed = nuCaptured([&] { EXPECT_EQ(reader.Make(target, vxSceneMaker::FinalRender), 1); });
    EXPECT_NE(printed.find(": Loaded 2 triangles, 0 particles"), std::string::npos) << printed;
    // A rotation leaves the loaded geometry usable, so the count stays at 1. Flipping the normals
    // changes the triangles themselves and needs a second read.
    reader.SetParam("rotate", vxVector(90.0, 0.0, 0.0), vxWhoUser);
    nuCaptured([&] { reader.Make(target, vxSceneMaker::FinalRender); });
    EXPECT_EQ(reader.LoadCount(), 1);
    reader.SetParam("flip_normals", (unsigned char)1, vxWhoUser);
    nuCaptured([&] { reader.Make(target, vxSceneMaker::FinalRender); });
    EXPECT_EQ(reader.LoadCount(), 2);

    reader.SetParam("filename", vxString(Path("none.obj").c_str()), vxWhoUser);
    printed = nuCaptured([&] { EXPECT_EQ(reader.Make(target, vxSceneMaker::FinalRender), 0); });
    EXPECT_NE(printed.find("ObjectLoader: Cannot locate file"), std::string::npos) << printed;
    // The failure has been reported for this file name already, so another Make stays silent.
    printed = nuCaptured([&] { reader.Make(target, vxSceneMaker::FinalRender); });
    EXPECT_EQ(printed.find("Cannot locate"), std::string::npos);
}
TEST_F(OBJReaderTest, ARunningRenderKeepsTheSceneItWasBuiltFrom)
{
    OBJReader reader;
    reader.SetParam("filename", vxString(Write("a.obj", kQuad).c_str()), vxWhoUser);
    vxScene render;
    render.Init();
    nuCaptured([&] { reader.Make(render, vxSceneMaker::FinalRender); });
    vxScene* const used = reader.LoadedScene();
    // Marks the render scene as in use until the end of the test. The reader must then leave the
    // loaded scene behind it untouched, transform included.
    nuSceneUseGuard guard(&render);
    reader.SetParam("translate", vxVector(3.0, 0.0, 0.0), vxWhoUser);
    EXPECT_EQ(used->GetTransform().Point(vxVector(0.0, 0.0, 0.0)).x, 0.0);
    vxScene next;
    next.Init();
    nuCaptured([&] { reader.Make(next, vxSceneMaker::FinalRender); });
    // With no render running, a new transform would not cause a read. Here the old scene is taken,
    // so the file is read into a second one that gets the translation.
    EXPECT_EQ(reader.LoadCount(), 2);
    EXPECT_NE(reader.LoadedScene(), used);
    EXPECT_NEAR(reader.LoadedScene()->GetTransform().Point(vxVector(0.0, 0.0, 0.0)).x, 3.0, 1e-9);
    EXPECT_EQ(used->NumTris(), 2);
}
} // namespace
