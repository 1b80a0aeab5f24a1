#pragma once

#include "vxlib/core/vxString.h"

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

class vxMaterial;
class vxScene;

// One material of a Wavefront library or file.
struct OBJMaterial
{
    vxString name;
    float kd[3] = {0.8f, 0.8f, 0.8f};
    float ks[3] = {0.0f, 0.0f, 0.0f};
    // The map as the library names it; mapPath is where it was found (empty when nowhere) and mapFolder
    // that path's folder with its separator.
    vxString map;
    vxString mapFolder;
    vxString mapPath;
};

// The materials that an object's faces name, numbered from 1 in their order.
class OBJMaterialTable
{
public:
    // Names beyond this many are not added: their faces take material 1, with one warning a file.
    static constexpr std::size_t kMaxEntries = 4096;

    std::size_t Count() const { return m_entries.size(); }
    OBJMaterial& operator[](std::size_t i) { return m_entries[i]; }
    OBJMaterial const& operator[](std::size_t i) const { return m_entries[i]; }
    void Clear();
    // The entry's place counted from 1, 0 when none has this name.
    std::size_t Find(vxString const& name) const;
    // A new entry with the defaults; none when the table is full.
    OBJMaterial* Add(vxString const& name);

private:
    std::vector<OBJMaterial> m_entries;
    std::unordered_map<std::string, std::size_t> m_byName;
};

// 1 when the file was read, 0 when it could not be opened. With scanOnly only the libraries are read.
int LoadOBJFile(vxScene& scene, char const* path, vxMaterial const& templateMaterial, bool flip,
                bool inCentimetres, bool zUp, OBJMaterialTable& table, bool scanOnly);
// Empties the table and reads the library; true when it holds an entry afterwards.
bool ReadMTLFile(OBJMaterialTable& table, char const* path);
void PrintMTLTable(OBJMaterialTable const& table);

// A file that the project names, found where the user-resource hook says (as written without a hook);
// false when it is not there.
bool nuLocateFile(vxString& path);
