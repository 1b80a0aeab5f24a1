#include "vxlib/core/vxFile.h"

#include "vxlib/core/vxBase.h"
#include "vxlib/core/vxBasePrivate.h"

#include <algorithm>
#include <mutex>
#include <ostream>
#include <unordered_set>

struct vxFile::Record
{
    vxString fileString;
    int32_t openMode = vxFileOpenUnspecified;
    bool isExternal = true;
    bool isInternal = false;
    bool hasChanged = true;
    bool isResolved = false;
    vxBase* linkedNode = nullptr;
    vxFile* forwardLink = nullptr;
    // The values whose forwardLink is this one; they are cut loose when this value dies. A set: a
    // group's input may stand for the inputs of thousands of members, which leave one by one.
    std::unordered_set<vxFile*> forwarders;
    bool isDirectlyEditable = true;
    vxNodeType nodeType = vxNodeTypeAny;
    vxBase* owner = nullptr;
    int32_t ownerParamIndex = -1;
    // Declared as the owner's parameter: only the slot itself registers the owner as an output of the
    // target. A copy of it answers the same target but leaves the registration to the slot.
    bool isSlot = false;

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

// Guards the lists by which targets, forwarded values and owners know the values bound to them: a
// plug-in may copy a link on a render thread while other threads copy theirs.
std::mutex& BindingsMutex()
{
    static std::mutex bindings;
    return bindings;
}

void Unlist(std::vector<vxFile*>& list, vxFile* value)
{
    list.erase(std::remove(list.begin(), list.end(), value), list.end());
}

bool IsAbsolute(vxString const& path)
{
    char const* s = path.chars;
    return s[0] == '/' || s[0] == '\\' || (s[0] != '\0' && s[1] == ':');
}

// The node's "input_node" value; none when it has no such parameter or it holds no file value.
vxFile* InputNodeValue(vxBase const* node)
{
    long index = 0;
    if (!node || !node->FindParam(index, "input_node") || node->ParamType(index) != vxParamTypeFile)
        return nullptr;
    return static_cast<vxFile*>(node->ParamPtr(index));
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
    TakeBindingOf(other);
}

vxFile::~vxFile()
{
    Unbind();
    SetCopiedOwner(nullptr, -1);
    std::lock_guard<std::mutex> const lock(BindingsMutex());
    for (vxFile* forwarder : m_record->forwarders)
        forwarder->m_record->forwardLink = nullptr;
}

vxFile& vxFile::operator=(vxFile const& other)
{
    if (this == &other)
        return *this;
    Unbind();
    m_record->CopyValue(*other.m_record);
    if (!m_record->isSlot)
    {
        // Not a parameter of its own: the value becomes one more copy of other's.
        TakeBindingOf(other);
        return *this;
    }
    m_record->isResolved = false;
    // A parameter follows its new string at once, under its own owner.
    CacheLink(true);
    return *this;
}

void vxFile::TakeBindingOf(vxFile const& other)
{
    Record& r = *m_record;
    Record const& o = *other.m_record;
    SetCopiedOwner(o.owner, o.ownerParamIndex);
    r.isResolved = o.isResolved;
    if (o.linkedNode)
        Cache(o.linkedNode);
    SetForward(o.forwardLink);
}

void vxFile::SetCopiedOwner(vxBase* owner, long paramIndex)
{
    Record& r = *m_record;
    std::lock_guard<std::mutex> const lock(BindingsMutex());
    if (!r.isSlot && r.owner)
        Unlist(r.owner->m_private->copiesOfParams, this);
    r.owner = owner;
    r.ownerParamIndex = static_cast<int32_t>(paramIndex);
    if (!r.isSlot && owner)
        owner->m_private->copiesOfParams.push_back(this);
}

void vxFile::Unbind()
{
    Record& r = *m_record;
    if (vxBase* target = r.linkedNode)
    {
        {
            std::lock_guard<std::mutex> const lock(BindingsMutex());
            r.linkedNode = nullptr;
            Unlist(target->m_private->cachedBy, this);
        }
        if (r.isSlot)
            target->DetachOutput(r.owner, r.ownerParamIndex);
    }
    SetForward(nullptr);
}

void vxFile::Bind(vxBase* node)
{
    Record& r = *m_record;
    // A target that cannot list the owner (full, or going) could neither relink nor clear this link,
    // so the link stays unconnected.
    if (r.isSlot && !node->AttachOutput(r.owner, r.ownerParamIndex))
        return;
    Cache(node);
}

void vxFile::Cache(vxBase* node)
{
    std::lock_guard<std::mutex> const lock(BindingsMutex());
    m_record->linkedNode = node;
    node->m_private->cachedBy.push_back(this);
}

void vxFile::SetForward(vxFile* target)
{
    Record& r = *m_record;
    std::lock_guard<std::mutex> const lock(BindingsMutex());
    if (r.forwardLink == target)
        return;
    if (r.forwardLink)
        r.forwardLink->m_record->forwarders.erase(this);
    r.forwardLink = target;
    if (target)
        target->m_record->forwarders.insert(this);
}

void vxFile::ForgetTarget(vxBase& node)
{
    std::lock_guard<std::mutex> const lock(BindingsMutex());
    std::vector<vxFile*>& cachedBy = node.m_private->cachedBy;
    for (vxFile* link : cachedBy)
        link->m_record->linkedNode = nullptr;
    cachedBy.clear();
}

void vxFile::ForgetOwner(vxBase& node)
{
    std::lock_guard<std::mutex> const lock(BindingsMutex());
    std::vector<vxFile*>& copies = node.m_private->copiesOfParams;
    for (vxFile* copy : copies)
    {
        copy->m_record->owner = nullptr;
        copy->m_record->ownerParamIndex = -1;
    }
    copies.clear();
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
    Record& r = *m_record;
    if (!r.isSlot || owner != r.owner || paramIndex != r.ownerParamIndex)
        Unbind();
    SetCopiedOwner(nullptr, -1);
    r.isSlot = owner != nullptr;
    r.owner = owner;
    r.ownerParamIndex = static_cast<int32_t>(paramIndex);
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
    Record& r = *m_record;
    r.isResolved = true;
    if (r.owner && IsNodeLink())
    {
        Unbind();
        if (r.fileString == "{parent.input_node}")
            SetForward(InputNodeValue(r.owner->Parent()));
        else if (r.fileString == "{input_node}")
        {
            SetForward(InputNodeValue(r.owner));
            if (!IsHidden())
                SetIsInternal();
        }
        else if (vxBase* node = r.owner->NodeByPath(r.fileString))
        {
            if (!IsHidden())
            {
                if (node->Parent() == r.owner)
                    SetIsInternal();
                else
                    SetIsExternal();
            }
            // Links resolved after the fact (a project read in any order, a refresh of every link)
            // meet the same cycle rule as a set: a cycle would make change propagation endless.
            if ((r.nodeType == vxNodeTypeAny || node->IsTrue(vxAssertStringFromNodeType(r.nodeType))) &&
                r.owner->AcceptsInput(node, r.ownerParamIndex))
                Bind(node);
        }
    }
    if (r.nodeType != vxNodeTypeAny && r.forwardLink && r.forwardLink->NodeType() != r.nodeType)
        SetForward(nullptr);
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
