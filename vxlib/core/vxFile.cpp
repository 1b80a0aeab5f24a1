#include "vxlib/core/vxFile.h"

#include "vxlib/core/vxBase.h"

#include <ostream>

struct vxFile::Record
{
    vxString fileString;
    int32_t openMode = vxFileOpenUnspecified;
    bool isExternal = true;
    bool isInternal = false;
    bool hasChanged = true;
    bool isResolved = false;
    vxBase* linkedNode = nullptr;
    vxFile const* forwardLink = nullptr;
    bool isDirectlyEditable = true;
    vxNodeType nodeType = vxNodeTypeAny;
    vxBase* owner = nullptr;
    int32_t ownerParamIndex = -1;

    // Everything but the binding to an owner and a target.
    void CopyValue(Record const& other)
    {
        fileString = other.fileString;
        openMode = other.openMode;
        isExternal = other.isExternal;
        isInternal = other.isInternal;
        hasChanged = other.hasChanged;
        isDirectlyEditable = other.isDirectlyEditable;
        nodeType = other.nodeType;
    }
};

namespace
{
char const* const kNodeTypeNames[] = {"",       "shader", "camera", "heightfield", "micro_handler",
                                      "object", "planet"};
constexpr long kNumNodeTypes = sizeof(kNodeTypeNames) / sizeof(kNodeTypeNames[0]);

bool IsAbsolute(vxString const& path)
{
    char const* s = path.chars;
    return s[0] == '/' || s[0] == '\\' || (s[0] != '\0' && s[1] == ':');
}
} // namespace

vxString vxStringFromNodeType(vxNodeType type)
{
    if (type < 0 || type >= kNumNodeTypes)
        return vxString();
    return vxString(kNodeTypeNames[type]);
}

vxString vxAssertStringFromNodeType(vxNodeType type)
{
    if (type == vxNodeTypeAny)
        return vxString();
    if (type == vxNodeTypeObject)
        return vxString("is_scene_maker");
    return vxString("is_") + vxStringFromNodeType(type);
}

vxFile::vxFile() : m_record(std::make_unique<Record>()) {}

vxFile::vxFile(long openMode) : vxFile()
{
    m_record->openMode = static_cast<int32_t>(openMode);
}

vxFile::vxFile(vxString const& string, long openMode) : vxFile(openMode)
{
    m_record->fileString = string;
}

vxFile::vxFile(vxFile const& other) : vxFile()
{
    m_record->CopyValue(*other.m_record);
}

vxFile::~vxFile()
{
    Unbind();
}

vxFile& vxFile::operator=(vxFile const& other)
{
    if (this == &other)
        return *this;
    Unbind();
    m_record->CopyValue(*other.m_record);
    m_record->isResolved = false;
    // An owned value follows its new string at once, under its own owner.
    if (m_record->owner)
        CacheLink(true);
    return *this;
}

void vxFile::Unbind()
{
    Record& r = *m_record;
    if (r.owner && r.linkedNode)
        r.linkedNode->DetachOutput(r.owner, r.ownerParamIndex);
    r.linkedNode = nullptr;
    r.forwardLink = nullptr;
}

vxString vxFile::FileStringR() const
{
    return m_record->fileString;
}

vxString const* vxFile::PFileStringR() const
{
    return &m_record->fileString;
}

vxString vxFile::LinkString() const
{
    return m_record->fileString;
}

void vxFile::SetFileString(vxString const& string)
{
    Record& r = *m_record;
    r.fileString = string;
    if (r.owner && !IsNodeLink())
    {
        vxString const base = r.owner->ParentContentFilePath();
        if (string.BeginsWith(base, true))
            r.fileString =
                string.SubString(static_cast<int>(base.Length()), static_cast<int>(string.Length()));
    }
    r.hasChanged = true;
    r.isResolved = false;
    CacheLink(true);
}

void vxFile::SetLinkString(vxString const& string)
{
    SetFileString(string);
}

vxString vxFile::FullPath() const
{
    Record const& r = *m_record;
    if (!r.owner || IsNodeLink())
        return r.fileString;
    vxString const base = r.owner->ParentContentFilePath();
    if (r.fileString.Length() == 0 || base.Length() == 0 || IsAbsolute(r.fileString))
        return r.fileString;
    return base + r.fileString;
}

bool vxFile::IsNodeLink() const
{
    return m_record->openMode == vxFileOpenNodeLink;
}

long vxFile::OpenMode() const
{
    return m_record->openMode;
}

void vxFile::SetOpenMode(long openMode)
{
    m_record->openMode = static_cast<int32_t>(openMode);
}

bool vxFile::IsExternal() const
{
    return m_record->isExternal;
}

bool vxFile::IsInternal() const
{
    return m_record->isInternal;
}

bool vxFile::IsHidden() const
{
    return !m_record->isExternal && !m_record->isInternal;
}

void vxFile::SetIsExternal()
{
    m_record->isExternal = true;
    m_record->isInternal = false;
}

void vxFile::SetIsInternal()
{
    m_record->isExternal = false;
    m_record->isInternal = true;
}

void vxFile::SetIsHidden()
{
    m_record->isExternal = false;
    m_record->isInternal = false;
}

bool vxFile::IsDirectlyEditable() const
{
    return m_record->isDirectlyEditable;
}

void vxFile::SetIsDirectlyEditable(bool editable)
{
    m_record->isDirectlyEditable = editable;
}

bool vxFile::HasChanged() const
{
    return m_record->hasChanged;
}

void vxFile::AcceptChange()
{
    m_record->hasChanged = false;
}

void vxFile::SetHasChanged(bool changed)
{
    m_record->hasChanged = changed;
    if (changed)
    {
        m_record->isResolved = false;
        CacheLink(true);
    }
}

vxNodeType vxFile::NodeType() const
{
    return m_record->nodeType;
}

void vxFile::SetNodeType(vxNodeType type)
{
    m_record->nodeType = type;
}

void vxFile::SetOwner(vxBase* owner, long paramIndex)
{
    if (owner != m_record->owner || paramIndex != m_record->ownerParamIndex)
        Unbind();
    m_record->owner = owner;
    m_record->ownerParamIndex = static_cast<int32_t>(paramIndex);
}

vxBase* vxFile::Owner() const
{
    return m_record->owner;
}

long vxFile::OwnerParamIndex() const
{
    return m_record->ownerParamIndex;
}

vxBase* vxFile::LinkedNode(bool follow) const
{
    // A trail moving at half speed meets the front only when the chain comes back on itself, so
    // cycles end without any bookkeeping on this often-called path.
    vxFile const* at = this;
    vxFile const* trail = this;
    bool moveTrail = false;
    for (;;)
    {
        Record const& r = *at->m_record;
        if (!r.isResolved)
            return nullptr;
        if (!follow || !r.forwardLink)
            return r.linkedNode;
        at = r.forwardLink;
        if (moveTrail)
            trail = trail->m_record->forwardLink;
        moveTrail = !moveTrail;
        if (at == trail)
            return nullptr;
    }
}

vxBase* vxFile::LinkedNodeDirectOnly() const
{
    return LinkedNode(false);
}

vxBase* vxFile::CacheLink(bool follow)
{
    // Finding the target by path and registering with it is not done yet: a link resolves to
    // nothing, which every caller already treats as an unconnected input.
    m_record->isResolved = true;
    return LinkedNode(follow);
}

std::string vxFile::ToString() const
{
    Record const& r = *m_record;
    return std::string("{\"") + r.fileString.chars + "\" mode " + std::to_string(r.openMode) + " kind " +
           std::to_string(r.nodeType) + "}";
}

void PrintTo(vxFile const& file, std::ostream* os)
{
    *os << file.ToString();
}

vxFileForRead::vxFileForRead() : vxFile(vxFileOpenRead) {}

vxFileForWrite::vxFileForWrite() : vxFile(vxFileOpenWrite) {}

vxNodeLink::vxNodeLink() : vxFile(vxFileOpenNodeLink) {}

vxShaderLink::vxShaderLink()
{
    SetNodeType(vxNodeTypeShader);
}

vxCameraLink::vxCameraLink()
{
    SetNodeType(vxNodeTypeCamera);
}

vxHeightfieldLink::vxHeightfieldLink()
{
    SetNodeType(vxNodeTypeHeightfield);
}

vxMicroHandlerLink::vxMicroHandlerLink()
{
    SetNodeType(vxNodeTypeMicroHandler);
}

vxObjectLink::vxObjectLink()
{
    SetNodeType(vxNodeTypeObject);
}

vxPlanetLink::vxPlanetLink()
{
    SetNodeType(vxNodeTypePlanet);
}
