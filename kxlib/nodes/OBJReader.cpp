/*
 * Loads Wavefront objects and, when the user creates the node, sets up shaders for their
 * materials. OnFirstCreate asks for a file, scans its materials into m_table, builds the parts
 * shader from that table and then loads the geometry. Scanning and loading use the same
 * LoadOBJFile, whose last argument tells them apart, and both are given the same table.
 */
#include "kxlib/nodes/OBJReader.h"

#include "vxlib/core/vxGuiHint.h"
#include "vxlib/scene/vxMaterial.h"
#include "vxlib/scene/vxScene.h"

#include <cstring>

bool (*nuChooseOBJFile)(vxString& path) = nullptr;
bool (*nuAskYesNo)(char const* question) = nullptr;

namespace
{
// Plant leaves and needles let light through and are cut out by their map's alpha.
bool IsFoliage(vxString const& name)
{
    // Matches only the start of the name, in two spellings: "Leaves_01" counts, "OakLeaves" and
    // "LEAVES" do not. A null name is treated as empty.
    char const* n = name.chars ? name.chars : "";
    for (char const* word : {"Needle", "needle", "Leaves", "leaves"})
        if (std::strncmp(n, word, 6) == 0)
            return true;
    for (char const* word : {"Leaf", "leaf"})
        if (std::strncmp(n, word, 4) == 0)
            return true;
    return false;
}
} // namespace

OBJReader::OBJReader()
{
    GuiTab("OBJ Options", "obj_options");
    Param(sourceInCm, "source_in_cm", 0);
    Gui(vxGuiIndent);
    Gui(vxGuiIndent);
    Gui(vxGuiIndent);
    Gui(vxGuiSameRow);
    Param(sourceZUp, "source_Z_up", 0);
    Gui(vxGuiOutdent);
    Gui(vxGuiOutdent);
    Gui(vxGuiOutdent);
    Gui(vxGuiNotInTab);
}

OBJReader::~OBJReader() = default;

bool OBJReader::AreThereNormals()
{
    return true;
}

long OBJReader::LoadFile(vxScene& scene, char const* path, vxMaterial const& templateMaterial,
                         unsigned char flip)
{
    return LoadOBJFile(scene, path, templateMaterial, flip != 0, sourceInCm != 0, sourceZUp != 0, m_table,
                       false);
}

int OBJReader::ScanOBJMaterials()
{
    // The scan needs a scene and a material to pass on, but both are thrown away; what remains is
    // the filled table.
    vxScene scratch;
    scratch.Init();
    vxMaterial const plain(nullptr, nullptr, nullptr, nullptr, 1.0f, 0, 1, vxString(""));
    return LoadOBJFile(scratch, filename.FullPath().chars, plain, false, sourceInCm != 0, sourceZUp != 0,
                       m_table, true);
}

long OBJReader::OnFirstCreate()
{
    nuObjectReader::OnFirstCreate();
    vxString path;
    // With no dialog or a cancelled one the node is still created, just without a file.
    if (!nuChooseOBJFile || !nuChooseOBJFile(path))
        return 1;
    bool const compatibility =
        nuAskYesNo &&
        nuAskYesNo("Is this object from Xfrog?\n\nClick \"Yes\" to apply compatibility options.");
    if (compatibility)
    {
        // Set before the scan and the load below, which both read these options.
        SetParam("source_in_cm", (unsigned char)1, this);
        SetParam("source_Z_up", (unsigned char)1, this);
    }
    SetParam("filename", path, this);
    vxString folder, name;
    vxExtractFilePathAndName(path, folder, name);
    SetName(name);
    // Must come before MakePartsShader, which walks the table. A file that cannot be opened leaves
    // the node without shaders but does not undo its creation.
    if (!ScanOBJMaterials())
        return 1;
    MakePartsShader(compatibility);
    LoadNow();
    return 1;
}

void OBJReader::MakePartsShader(bool compatibility)
{
    // Everything made below hangs under this one child: a shader and an object part for each table
    // entry, in table order.
    vxBase* const parts = CreateChild("parts_shader");
    if (!parts)
        return;
    for (std::size_t i = 0; i < m_table.Count(); ++i)
    {
        OBJMaterial const& entry = m_table[i];
        vxBase* const shader = parts->CreateChild("default_shader");
        if (!shader)
            continue;
        shader->SetName(entry.name + " shader");
        // The diffuse colour is halved: a kd of 0.8 becomes 0.4. The specular colour below is
        // taken unchanged.
        shader->SetParam("diffuse_colour", vxFCol(0.5f * entry.kd[0], 0.5f * entry.kd[1], 0.5f * entry.kd[2]),
                         this);
        shader->SetParam("reflectivity", vxFCol(entry.ks[0], entry.ks[1], entry.ks[2]), this);
        // A stored mapPath wins; otherwise folder and file name are joined as they stand, so the
        // folder must bring its own separator.
        vxString const map = entry.mapPath.Length() > 0 ? entry.mapPath : entry.mapFolder + entry.map;
        if (entry.map.Length() > 0)
            shader->SetParam("colour_image", map, this);
        if (compatibility && IsFoliage(entry.name))
        {
            shader->SetParam("translucency", vxFCol(0.5f, 0.5f, 0.5f), this);
            shader->SetParam("specular_roughness", 0.3, this);
            // Foliage uses its colour map a second time for opacity, read from the alpha channel.
            shader->SetParam("opacity_image", map, this);
            shader->SetParam("use_alpha_channel", (unsigned char)1, this);
        }
        if (vxBase* const part = parts->CreateChild("object_part"))
        {
            part->SetName(entry.name);
            part->SetParam("part", entry.name, this);
            // The shader's name is read back from the node, so the link holds even if it differs
            // from the name asked for above.
            part->SetParam("shader", shader->Name(), this);
        }
    }
    // Connects the finished parts shader to this node, again by the name the child really has.
    SetParam("surface_shader", parts->Name(), this);
}
