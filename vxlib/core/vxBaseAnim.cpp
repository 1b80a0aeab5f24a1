#include "vxlib/core/vxAnimate.h"
#include "vxlib/core/vxBase.h"
#include "vxlib/core/vxBasePrivate.h"
#include "vxlib/core/vxMessages.h"
#include "vxlib/core/vxUndo.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <vector>

// The node's animation keys, frame updates of file parameters and motion files. The node core makes
// no keys, so the key operations refuse and a frame change acts on file names only.

namespace
{
void RecordGenericUndo(vxUndoOperation operation, vxBase* node, long index)
{
    if (!vxUndoGeneric || vxCopyCurrentUndoToken().GetOperation() != operation)
        return;
    vxReadParamFileDeleteParamAnimUndoData data(operation, node);
    data.ParamIndices().push_back(index);
    vxUndoGeneric(data);
}

// floor(frame) as a frame number; frames no long can hold are clamped rather than converted
// undefinedly.
long FrameNumber(double frame)
{
    double const f = std::floor(frame);
    if (std::isnan(f))
        return 0;
    constexpr double lo = static_cast<double>(std::numeric_limits<long>::min());
    constexpr double hi = static_cast<double>(std::numeric_limits<long>::max());
    if (f <= lo)
        return std::numeric_limits<long>::min();
    if (f >= hi)
        return std::numeric_limits<long>::max();
    return static_cast<long>(f);
}

// The white space of the C locale, which is what "%s" stops at.
bool IsBlank(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// One line of a motion file, split as "%s %s %s %s" splits it: at most four tokens.
std::vector<std::string> Tokens(char const* line)
{
    std::vector<std::string> tokens;
    char const* p = line;
    while (tokens.size() < 4)
    {
        while (IsBlank(*p))
            ++p;
        if (*p == '\0')
            break;
        char const* start = p;
        while (*p != '\0' && !IsBlank(*p))
            ++p;
        tokens.emplace_back(start, p);
    }
    return tokens;
}

bool IsComment(std::string const& token)
{
    return token[0] == '#' || token[0] == ';' || token.compare(0, 2, "//") == 0;
}

struct FileCloser
{
    void operator()(std::FILE* f) const { std::fclose(f); }
};
} // namespace

vxAnimate* vxBase::ParamAnim(long index)
{
    vxParamEntry* entry = EntryAt(index);
    return entry ? entry->animation : nullptr;
}

long vxBase::SetParamKey(long, double const&, long)
{
    return 0;
}

long vxBase::RemoveParamKey(long, double const&, long)
{
    return 0;
}

long vxBase::BakeAnimation(long, long, bool)
{
    return 0;
}

long vxBase::IsParamAnimated(long)
{
    return 0;
}

long vxBase::IsParamKeyedAtFrame(long, double const&, double const&)
{
    return 0;
}

long vxBase::DeleteParamAnim(long index)
{
    vxParamEntry* entry = EntryAt(index);
    if (!entry)
    {
        ReportBadIndex("DeleteParamAnim", index, NumParams(), "parameters");
        return 0;
    }
    RecordGenericUndo(vxUndoDeleteParamAnim, this, index);
    delete entry->animation;
    entry->animation = nullptr;
    return 1;
}

long vxBase::UpdateParamFromAnim(long index, double const& frame)
{
    if (ParamType(index) != vxParamTypeFile)
        return 0;
    vxFile file;
    if (!GetParam(index, file, vxWhoSystem) || file.IsNodeLink())
        return 0;
    vxString const name = file.FileStringR();
    if (name.WithFrameNumber(FrameNumber(frame)) == name)
        return 0;
    OnParamChanged(index, vxWhoSystem);
    return 1;
}

long vxBase::UpdateAllFromAnim(double const& frame)
{
    long changed = 0;
    for (long i = 0; i < NumParams(); ++i)
        changed += UpdateParamFromAnim(i, frame);
    for (long i = 0; i < NumChildren(); ++i)
        if (vxBase* child = Child(i))
            changed += child->UpdateAllFromAnim(frame);
    return changed;
}

long vxBase::ReadParamFile(long index, char const* path)
{
    char const* const shownPath = path ? path : "";
    std::unique_ptr<std::FILE, FileCloser> file(path ? std::fopen(path, "r") : nullptr);
    if (!file)
    {
        vxError(vxString("ReadParamFile: Cannot open file: \"") + shownPath + "\"");
        return 0;
    }
    RecordGenericUndo(vxUndoReadParamFile, this, index);
    double const frame = GetCurrentFrame();
    DeleteParamAnim(index);
    UpdateParamFromAnim(index, frame);

    // A longer line arrives in pieces of 1023 bytes, each taken as a line of its own.
    char line[1024];
    long keyLines = 0;
    while (keyLines == 0 && std::fgets(line, sizeof line, file.get()))
    {
        std::vector<std::string> const tokens = Tokens(line);
        if (tokens.empty() || IsComment(tokens[0]))
            continue;
        // The first token is the key's frame; a value is all the node core takes from a key.
        vxString value;
        for (std::size_t t = 1; t < tokens.size(); ++t)
            value += (tokens[t] + " ").c_str();
        if (!SetParamFromString(index, value, this))
        {
            vxWarning("ReadParamFile: Bad formatting in motion file");
            return 0;
        }
        ++keyLines;
    }
    if (keyLines == 0)
    {
        vxWarning("ReadParamFile: No valid key frames were found in motion file");
        return 0;
    }
    UpdateParamFromAnim(index, frame);
    vxAnimate const* anim = ParamAnim(index);
    long const keys = anim ? anim->NumKeys() : 0;
    if (keys > 0)
    {
        vxString count;
        count.SetInt(keys, "%d");
        vxInfoMsg(vxString("ReadParamFile: Successfully imported ") + count + " key frames");
    }
    else
    {
        // The value was set but no key was made; claiming imported key frames would be false.
        vxInfoMsg(vxString("ReadParamFile: Set parameter \"") + ParamName(index) +
                  "\" from motion file; no key frames were imported");
    }
    return 1;
}
