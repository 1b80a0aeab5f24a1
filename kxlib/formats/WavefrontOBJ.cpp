/*
 * Loads Wavefront objects and their material libraries into a scene. LoadOBJFile reads the object
 * twice: the first pass counts points, texture vertices and normals, fills the material table from
 * mtllib lines and notes whether material names are used, and the second adds the geometry. Three
 * vectors map the file's numbering to the indexes the scene returned, so a face resolves against
 * the lines read above it. Triangles carry material numbers that the scene only gets at the end,
 * when the template is appended once per table entry in table order, so no other material may be
 * added in between.
 */
#include "kxlib/formats/WavefrontOBJ.h"

#include "kxlib/nodes/nuTextLines.h"

#include "vxlib/core/vxMessages.h"
#include "vxlib/scene/vxMaterial.h"
#include "vxlib/scene/vxScene.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

namespace
{
// Longer lines keep their start; what follows is dropped, not read as a line of its own.
constexpr std::size_t kMaxLine = 4096;
// Slots per kind of index kept between faces. Only faces of three or four corners are taken, so
// the first four are the ones in use.
constexpr std::size_t kMaxCorners = 10;

// True when at least one byte was consumed, so a blank line still counts as a line and a last line
// without a newline is delivered; false only at the end of the file.
bool ReadLine(std::FILE* file, std::string& line)
{
    line.clear();
    int c;
    bool any = false;
    while ((c = std::fgetc(file)) != EOF)
    {
        any = true;
        if (c == '\n')
            break;
        // Carriage returns are dropped wherever they stand, so files with either line ending read
        // alike.
        if (c != '\r' && line.size() < kMaxLine)
            line.push_back(char(c));
    }
    return any;
}

// The rest of the line when it starts with the keyword and a blank, a tab or its end; none otherwise.
char const* After(std::string const& line, char const* keyword)
{
    std::size_t const n = std::strlen(keyword);
    if (line.compare(0, n, keyword) != 0)
        return nullptr;
    // Looking at the character after the keyword keeps "v" from matching "vt" or "vn", so callers
    // may test keywords in any order.
    char const next = line.size() > n ? line[n] : '\0';
    return next == ' ' || next == '\t' || next == '\0' ? line.c_str() + n : nullptr;
}

// The first word after the keyword; empty when there is none.
std::string Word(char const* rest)
{
    std::vector<std::string> const words = nuTokens(rest, 1);
    return words.empty() ? std::string() : words[0];
}

// Up to count numbers; the missing ones and those no float can hold read as 0.
void Numbers(char const* rest, double* out, int count)
{
    std::vector<std::string> const words = nuTokens(rest, std::size_t(count));
    for (int i = 0; i < count; ++i)
    {
        // A word that is no number also gives 0, because strtod then returns 0.
        double const v = size_t(i) < words.size() ? std::strtod(words[size_t(i)].c_str(), nullptr) : 0.0;
        // The value is later narrowed to float; 1e39 is finite as a double but beyond FLT_MAX, so
        // it becomes 0 here rather than overflowing in the cast.
        out[i] = std::isfinite(v) && std::fabs(v) <= FLT_MAX ? v : 0.0;
    }
}

// Counts the leading words that begin with a number and stops at the first that does not.
// ReadMTLFile uses it to tell a full colour triple from other forms: "0.5 0.5" gives 2 and the
// colour keeps its earlier value.
int CountNumbers(char const* rest, int count)
{
    std::vector<std::string> const words = nuTokens(rest, std::size_t(count));
    int n = 0;
    for (std::string const& w : words)
    {
        char* end = nullptr;
        std::strtod(w.c_str(), &end);
        if (end == w.c_str())
            break;
        ++n;
    }
    return n;
}

// The path up to and including its last separator of either kind, so a file name can be appended
// directly: "a/b\c.mtl" gives "a/b\". A bare file name has no folder and gives an empty string.
vxString FolderOf(char const* path)
{
    char const* slash = std::strrchr(path, '/');
    char const* back = std::strrchr(path, '\\');
    if (back && (!slash || back > slash))
        slash = back;
    return slash ? vxString(std::string(path, std::size_t(slash - path + 1)).c_str()) : vxString("");
}

// A vxString may hold a null pointer, which std::string must not be built from.
std::string Str(vxString const& s)
{
    return s.chars ? std::string(s.chars) : std::string();
}

// An index as written: positive from the start, negative back from the count read so far. 0 when it
// names nothing before the start or nothing at all.
int64_t Resolve(long written, std::size_t count)
{
    // A positive index is returned without an upper check, so callers must compare it with the
    // count themselves.
    if (written > 0)
        return written;
    // With 5 points read, -1 gives 5 and -5 gives 1, while -6 fails the test and gives 0. Adding 1
    // before negating keeps the most negative long from overflowing.
    if (written < 0 && uint64_t(-(written + 1)) < count)
        return int64_t(count) + 1 + written;
    return 0;
}

// Looks for the map beside the library. nuLocateFile may rewrite mapPath, so the folder is taken
// from the path as found; when nothing is found both are emptied, while map keeps the name as
// written.
void FindMap(OBJMaterial& entry, vxString const& folder)
{
    entry.mapPath = folder + entry.map;
    if (entry.map.Length() > 0 && nuLocateFile(entry.mapPath))
        entry.mapFolder = FolderOf(entry.mapPath.chars);
    else
        entry.mapFolder = entry.mapPath = vxString("");
}

// The numbers of one face corner in the order written. Since empty parts are dropped, "3//7" and
// "3/7" both give 3 and 7 with a count of 2, and LoadOBJFile must decide what the second number
// names.
struct Corner
{
    long parts[3];
    int count;
};

// Splits at "/", dropping empty parts; at most three numbers are kept.
Corner SplitCorner(std::string const& word)
{
    Corner c{{0, 0, 0}, 0};
    std::size_t at = 0;
    while (at <= word.size() && c.count < 3)
    {
        // Without another slash the part runs to the end of the word; at then becomes size + 1,
        // which ends the loop.
        std::size_t const slash = std::min(word.find('/', at), word.size());
        if (slash > at)
            c.parts[c.count++] = std::strtol(word.substr(at, slash - at).c_str(), nullptr, 10);
        at = slash + 1;
    }
    return c;
}

// The caller owns the flag, one for each kind of warning, so a file with thousands of bad faces
// reports each kind once.
void OnceWarning(bool& given, char const* text)
{
    if (!given)
        vxWarning(text);
    given = true;
}
} // namespace

// Both containers go together, because the map holds places in the vector.
void OBJMaterialTable::Clear()
{
    m_entries.clear();
    m_byName.clear();
}

// Places count from 1, which leaves 0 free to mean that the name is unknown.
std::size_t OBJMaterialTable::Find(vxString const& name) const
{
    auto const at = m_byName.find(Str(name));
    return at == m_byName.end() ? 0 : at->second;
}

// The pointer is good only until the next Add or Clear, since the vector may move its entries.
OBJMaterial* OBJMaterialTable::Add(vxString const& name)
{
    if (m_entries.size() >= kMaxEntries)
        return nullptr;
    m_entries.emplace_back();
    m_entries.back().name = name;
    // The size after the insertion is the new entry's place counted from 1. emplace does not
    // replace an existing key, so when a name is added twice Find keeps giving the first entry.
    m_byName.emplace(Str(name), m_entries.size());
    return &m_entries.back();
}

bool nuLocateFile(vxString& path)
{
    if (path.Length() == 0)
        return false;
    // The hook receives the address of the path and can put the found location there, so callers
    // must use path after the call and keep a copy if they need the original text.
    if (vxCallBackLoadUserResource)
        return vxCallBackLoadUserResource(&path);
    return nuFile(std::fopen(path.chars, "rb")) != nullptr;
}

bool ReadMTLFile(OBJMaterialTable& table, char const* path)
{
    // Emptied before the path is looked at, so a failed read leaves no entries of an earlier
    // library behind.
    table.Clear();
    if (!path || !*path)
        return false;
    nuFile file = nuOpenText(path);
    if (!file)
        return false;
    vxString const folder = FolderOf(path);
    OBJMaterial* current = nullptr;
    bool full = false;
    std::string line;
    while (ReadLine(file.get(), line))
    {
        char const* rest;
        // Kept apart so that comparing rest with it below tells which keyword matched; a line
        // cannot start with both.
        char const* const mapEntry = After(line, "newmap");
        if ((rest = After(line, "newmtl")) || (rest = mapEntry))
        {
            std::vector<std::string> const words = nuTokens(rest, 2);
            bool const isMap = rest == mapEntry;
            // A newmap line needs a material name and a map file, newmtl only the name. An
            // incomplete line is skipped and the previous material stays current.
            if (words.empty() || (isMap && words.size() < 2))
                continue;
            // When the table is full this becomes null, so the properties that follow are skipped
            // instead of overwriting the last material that did fit.
            current = table.Add(vxString(words[0].c_str()));
            if (!current)
                OnceWarning(
                    full, "OBJReader: The material library holds too many materials; the rest are left out");
            else if (isMap)
            {
                current->map = vxString(words[1].c_str());
                FindMap(*current, folder);
            }
        }
        else if (!current)
            continue;
        else if ((rest = After(line, "Kd")) && CountNumbers(rest, 3) == 3)
        {
            double v[3];
            Numbers(rest, v, 3);
            for (int i = 0; i < 3; ++i)
                current->kd[i] = float(v[i]);
        }
        else if ((rest = After(line, "Ks")) && CountNumbers(rest, 3) == 3)
        {
            double v[3];
            Numbers(rest, v, 3);
            for (int i = 0; i < 3; ++i)
                current->ks[i] = float(v[i]);
        }
        else if ((rest = After(line, "map_Kd")))
        {
            std::string const name = Word(rest);
            // A map_Kd line without a name leaves the map set so far.
            if (name.empty())
                continue;
            current->map = vxString(name.c_str());
            FindMap(*current, folder);
        }
    }
    // A library that opened but named no material counts as a failure, which lets ReadLibrary go
    // on to its second candidate.
    return table.Count() > 0;
}

// Lists the table in the message output. Names go through vxString rather than the fixed buffer,
// which only has to hold the numbers, so a long name is not cut.
void PrintMTLTable(OBJMaterialTable const& table)
{
    char text[128];
    std::snprintf(text, sizeof text, "mtllib: %zu materials", table.Count());
    vxOutMsg(text);
    for (std::size_t i = 0; i < table.Count(); ++i)
    {
        OBJMaterial const& m = table[i];
        vxOutMsg(vxString("newmtl: ") + m.name);
        std::snprintf(text, sizeof text, "Kd: %.6g, %.6g, %.6g", m.kd[0], m.kd[1], m.kd[2]);
        vxOutMsg(text);
        std::snprintf(text, sizeof text, "Ks: %.6g, %.6g, %.6g", m.ks[0], m.ks[1], m.ks[2]);
        vxOutMsg(text);
        vxOutMsg(vxString("map_Kd: ") + m.map);
    }
}

namespace
{
// Tries the library in the object's folder first, then under the name as written. Each successful
// read replaces the table, so of several mtllib lines the last one decides its contents.
void ReadLibrary(OBJMaterialTable& table, char const* objPath, std::string const& name)
{
    vxString first = FolderOf(objPath) + vxString(name.c_str());
    vxString second(name.c_str());
    // nuLocateFile may change the paths, and the warning should show what was asked for.
    vxString const firstAsWritten = first;
    vxString const secondAsWritten = second;
    if ((nuLocateFile(first) && ReadMTLFile(table, first.chars)) ||
        (nuLocateFile(second) && ReadMTLFile(table, second.chars)))
    {
        PrintMTLTable(table);
        return;
    }
    // When neither file was located ReadMTLFile never ran, so older entries would still be in the
    // table.
    table.Clear();
    vxWarning(vxString("OBJReader: could not open mtllib. Attempted \"") + firstAsWritten + "\" and \"" +
              secondAsWritten + "\"");
}

// What the first reading of the object finds out. The counts size the index vectors and also limit
// how many lines of each kind the second reading accepts.
struct Pass
{
    std::size_t points = 0;
    std::size_t texVerts = 0;
    std::size_t normals = 0;
    bool namesMaterials = false;
};

// Asks for something after the keyword, so a bare "v" is no point. Both readings use this test,
// which keeps their counts in step.
bool IsLine(std::string const& line, char const* keyword)
{
    return After(line, keyword) != nullptr && line.size() > std::strlen(keyword);
}
} // namespace

// The table is emptied only through an mtllib line; without one, entries the caller passes in stay
// and keep their places ahead of names added here.
int LoadOBJFile(vxScene& scene, char const* path, vxMaterial const& templateMaterial, bool flip,
                bool inCentimetres, bool zUp, OBJMaterialTable& table, bool scanOnly)
{
    if (!path || !*path)
        return 0;
    vxOutMsg(vxString("OBJReader: Attempting to open file: ") + path);
    nuFile file = nuOpenText(path);
    if (!file)
    {
        vxError("OBJReader: Unable to open file");
        return 0;
    }
    Pass counted;
    std::string line;
    while (ReadLine(file.get(), line))
    {
        if (IsLine(line, "v"))
            ++counted.points;
        else if (IsLine(line, "vt"))
            ++counted.texVerts;
        else if (IsLine(line, "vn"))
            ++counted.normals;
        else if (After(line, "usemtl") || After(line, "usemap"))
            counted.namesMaterials = true;
        else if (char const* rest = After(line, "mtllib"))
        {
            // The library is read during the first pass, so its materials already have their
            // places when the second pass looks names up.
            std::string const name = Word(rest);
            if (!name.empty())
                ReadLibrary(table, path, name);
        }
    }
    // The scene has not been touched at this point.
    if (scanOnly)
        return 1;

    // Position i holds the scene index of the file's element i + 1. Reserving up front means a
    // shortage of memory is reported before the scene is changed.
    std::vector<uint32_t> pointMap, texMap, normalMap;
    try
    {
        pointMap.reserve(std::max<std::size_t>(counted.points, 1));
    }
    catch (std::exception const&)
    {
        vxError("OBJ Loader: Unable to allocate point list!");
        return 0;
    }
    try
    {
        texMap.reserve(std::max<std::size_t>(counted.texVerts, 1));
    }
    catch (std::exception const&)
    {
        vxError("OBJ Loader: Unable to allocate texture vertex list!");
        return 0;
    }
    try
    {
        normalMap.reserve(std::max<std::size_t>(counted.normals, 1));
    }
    catch (std::exception const&)
    {
        vxError("OBJ Loader: Unable to allocate normals list!");
        return 0;
    }

    scene.SetAllowsTriSubdivision(false);
    // Besides going back to the start, rewind clears the end-of-file state left by the first pass.
    std::rewind(file.get());
    uint32_t const firstMaterial = uint32_t(scene.NumMaterials());
    // The last index given for points, texture vertices and normals, by corner position. A corner
    // that leaves a part out takes the value of the same corner in an earlier face: after "f 1/5
    // 2/6 3/7", with those numbers read as texture vertices, "f 4 8 9" uses 5, 6 and 7 again. The
    // values are stored resolved, so a negative index does not shift as more lines are read.
    int64_t remembered[3][kMaxCorners];
    for (auto& kind : remembered)
        for (int64_t& slot : kind)
            slot = 1;
    std::size_t current = 0;
    bool texWarned = false, indexWarned = false, normalWarned = false, fullWarned = false;

    // Makes the named material current and adds names the library lacks. If the table is full, at
    // stays 0 and the faces fall back to material 1.
    auto select = [&](std::string const& name)
    {
        vxString const n(name.c_str());
        std::size_t at = table.Find(n);
        if (at == 0)
        {
            if (table.Add(n))
                at = table.Count();
            else
                OnceWarning(fullWarned, "OBJReader: The object names too many materials; the faces of the "
                                        "rest use the first material");
        }
        current = at;
    };

    while (ReadLine(file.get(), line))
    {
        char const* rest;
        if (IsLine(line, "v") && pointMap.size() < counted.points)
        {
            double v[3];
            Numbers(line.c_str() + 1, v, 3);
            if (inCentimetres)
                for (double& c : v)
                    c *= 0.1;
            // Turns the axes into the scene's: (1, 2, 3) becomes (1, 3, 2) with zUp and (1, 2, -3)
            // without. Normals below need the same change, or they would no longer match the
            // surface.
            if (zUp)
                std::swap(v[1], v[2]);
            else
                v[2] = -v[2];
            pointMap.push_back(scene.AddPoint(vxPoint(float(v[0]), float(v[1]), float(v[2]))));
        }
        else if (IsLine(line, "vt") && texMap.size() < counted.texVerts)
        {
            double v[2];
            Numbers(line.c_str() + 2, v, 2);
            texMap.push_back(scene.AddTexVert(vxTexVert(float(v[0]), float(v[1]), 0.0f)));
        }
        else if (IsLine(line, "vn") && normalMap.size() < counted.normals)
        {
            double v[3];
            Numbers(line.c_str() + 2, v, 3);
            if (zUp)
                std::swap(v[1], v[2]);
            else
                v[2] = -v[2];
            normalMap.push_back(scene.AddNormal(vxNormal(float(v[0]), float(v[1]), float(v[2]))));
        }
        else if (!counted.namesMaterials && ((rest = After(line, "g")) || (rest = After(line, "o"))))
        {
            // Group and object names stand in for materials only when the first pass found no
            // usemtl or usemap line.
            std::string const name = Word(rest);
            if (!name.empty())
                select(name);
        }
        else if ((rest = After(line, "usemtl")) || (rest = After(line, "usemap")))
        {
            std::string const name = Word(rest);
            if (!name.empty())
                select(name);
        }
        else if ((rest = After(line, "f")))
        {
            // Asking for more words than a quad has is what makes larger polygons show up as n
            // above 4; they are skipped whole and leave the remembered indexes alone.
            std::vector<std::string> const words = nuTokens(rest, kMaxCorners + 1);
            std::size_t const n = words.size();
            if (n != 3 && n != 4)
                continue;
            uint32_t pts[4], tex[4], nor[4];
            bool valid = true;
            // The loop goes on after a bad point, so the remaining corners still update what later
            // faces may reuse.
            for (std::size_t i = 0; i < n; ++i)
            {
                Corner const c = SplitCorner(words[i]);
                if (c.count >= 1)
                    remembered[0][i] = Resolve(c.parts[0], pointMap.size());
                if (c.count == 3)
                {
                    remembered[1][i] = Resolve(c.parts[1], texMap.size());
                    remembered[2][i] = Resolve(c.parts[2], normalMap.size());
                }
                else if (c.count == 2)
                {
                    // A second number names a texture vertex while fewer normals than those were read.
                    bool const asTexture = normalMap.size() < texMap.size();
                    // With 8 texture vertices and no normals, "5/7" names texture vertex 7; with 6
                    // normals and no texture vertices, "5//6" names normal 6.
                    remembered[asTexture ? 1 : 2][i] =
                        Resolve(c.parts[1], asTexture ? texMap.size() : normalMap.size());
                }
                int64_t const p = remembered[0][i];
                if (p < 1 || uint64_t(p) > pointMap.size())
                    valid = false;
                else
                    pts[i] = pointMap[size_t(p - 1)];
                int64_t t = remembered[1][i];
                tex[i] = 0;
                if (!texMap.empty())
                {
                    if (t < 1 || uint64_t(t) > texMap.size())
                    {
                        OnceWarning(texWarned, "OBJ Reader: One or more texture vertices were out of bounds");
                        int64_t const size = int64_t(texMap.size());
                        // Wraps the index into 1 to size. With 4 texture vertices, 6 becomes 2 and
                        // 0 becomes 4; size is added because % keeps the sign of a negative left
                        // side.
                        t = ((t - 1) % size + size) % size + 1;
                    }
                    tex[i] = texMap[size_t(t - 1)];
                }
                int64_t const q = remembered[2][i];
                // Unlike texture vertices, a normal out of range is not wrapped: 0 marks the
                // corner as having none.
                nor[i] = q >= 1 && uint64_t(q) <= normalMap.size() ? normalMap[size_t(q - 1)] : 0;
                if (!normalMap.empty() && nor[i] == 0)
                    OnceWarning(normalWarned, "OBJ Reader: One or more normals were out of bounds; those "
                                              "corners have none");
            }
            // An entry of pts is unset for a bad point, so the face must be dropped before the
            // triangles are built.
            if (!valid)
            {
                OnceWarning(indexWarned, "OBJ Reader: One or more faces named points that were not read; "
                                         "they were left out");
                continue;
            }
            // The table's materials will follow those already in the scene: with 2 present, the
            // table's first entry is number 3. With no name selected the first entry is used.
            uint32_t const material = firstMaterial + uint32_t(current ? current : 1);
            auto add = [&](int a, int b, int c)
            {
                vxTri tri(pts[a], pts[b], pts[c], tex[a], tex[b], tex[c], nor[a], nor[b], nor[c], material);
                scene.AddTri(tri);
            };
            if (n == 3)
            {
                if (flip)
                    add(2, 1, 0);
                else
                    add(0, 1, 2);
            }
            else
            {
                // The quad's corners in the order they are taken: reversed when flipped.
                int const o[4] = {flip ? 3 : 0, flip ? 2 : 1, flip ? 1 : 2, flip ? 0 : 3};
                // The two triangles share the edge o[1] to o[3] and keep the quad's direction.
                // Unflipped they are 0, 1, 3 and 3, 1, 2; flipped they are 3, 2, 0 and 0, 2, 1, so
                // the cut then runs between corners 0 and 2.
                add(o[0], o[1], o[3]);
                add(o[3], o[1], o[2]);
            }
        }
    }

    // The order must stay that of the table, since the triangles already carry these numbers. Only
    // id and name are set here; colours and maps stay in the table for the caller.
    for (std::size_t i = 0; i < table.Count(); ++i)
    {
        vxMaterial m = templateMaterial;
        m.SetId(long(i + 1));
        m.SetName(table[i].name);
        scene.AddMaterial(m);
    }
    // Faces without any named material refer to the first number after the existing ones, so one
    // material must exist there.
    if (table.Count() == 0)
        scene.AddMaterial(templateMaterial);
    return 1;
}
