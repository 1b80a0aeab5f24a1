#include "vxlib/core/vxBase.h"

#include "vxlib/core/vxAnimate.h"
#include "vxlib/core/vxBasePrivate.h"
#include "vxlib/core/vxClassPool.h"
#include "vxlib/core/vxMessages.h"
#include "vxlib/core/vxNetwork.h"
#include "vxlib/core/vxParamReport.h"
#include "vxlib/core/vxUndo.h"

#include <algorithm>
#include <cstdint>

vxBase* const vxWhoSystem = reinterpret_cast<vxBase*>(std::uintptr_t{1});
vxBase* const vxWhoUser = reinterpret_cast<vxBase*>(std::uintptr_t{2});
vxBase* const vxWhoUserIndirect = reinterpret_cast<vxBase*>(std::uintptr_t{3});

vxBasePrivate::vxBasePrivate()
{
    guiGroup.SetIsHidden();
}

vxBasePrivate::~vxBasePrivate() = default;

vxBase::vxBase() : m_private(std::make_unique<vxBasePrivate>())
{
    vxBasePrivate& p = *m_private;
    Param(m_name, "name", vxString());
    Gui(vxGuiHideFollowing);
    Param(p.guiUseNodePos, "gui_use_node_pos", 0);
    Param(p.guiNodePos, "gui_node_pos", vxVector(0.0, 0.0, 0.0));
    Param(p.guiGroup, "gui_group", vxString());
    Gui(vxGuiShowFollowing);
    // The network view's own state: storing it must not look like an edit of the node.
    for (long i = 2; i <= 4; ++i)
        p.params[i].notifies = 0;
}

vxBase::~vxBase()
{
    vxBasePrivate& p = *m_private;
    p.dying = true;
    SendAMessage(vxMsgNodeDestroyed, this);

    if (vxParamReport* report = p.report)
    {
        // Cut both ends first, so that the report may detach or delete itself while it is told.
        p.report = nullptr;
        report->m_node = nullptr;
        report->OnObjectDestroy(this);
    }

    // A child deleted on its own rather than through its parent's list still leaves that list.
    if (p.parent)
    {
        ForgetUnlisted(*p.parent);
        p.parent->RemoveChildEntry(this);
    }
    for (vxBase* below : p.unlistedBelow)
        if (below->m_private->parent == this)
            below->m_private->parent = nullptr;
    p.unlistedBelow.clear();
    if (vxNetwork* children = p.children)
    {
        // Taken out first: the children, as they die, see a parent without children. Having left its
        // parent's list, this node tops its tree, whose names now go with the children.
        p.names.reset();
        p.children = nullptr;
        p.dyingChildren = children;
        delete children;
        p.dyingChildren = nullptr;
    }

    while (!p.bundleMembers.empty())
    {
        vxBase* member = p.bundleMembers.front();
        if (member->m_private->bundleOwner == this)
            member->SetBundledWith(nullptr);
        else
            RemoveBundledNode(member);
    }
    SetBundledWith(nullptr);

    // A node deleted without the registry ran no PreDestroy: links still resolved to it let go here.
    vxFile::ForgetTarget(*this);
    vxFile::ForgetOwner(*this);

    for (vxParamEntry& entry : p.params)
    {
        delete entry.animation;
        if (entry.type == vxParamTypeTab)
            delete static_cast<vxString*>(entry.value);
    }
    p.params.clear();
    m_private.reset();
}

void vxBase::PreDestroy()
{
    vxDestructionNotifier::PreDestroy();
    SendAMessage(vxMsgNodePreDestroy, this);

    // Clearing an output's link detaches its pair; detaching here as well guarantees that no pair
    // outlives this node even when a link did not let go.
    vxBasePrivate& p = *m_private;
    for (std::size_t n = p.outputs.size(); n > 0 && !p.outputs.empty(); --n)
    {
        vxOutputPair const pair = p.outputs.front();
        pair.node->SetParam(pair.index, vxString(), this);
        DetachOutput(pair.node, pair.index);
    }

    for (long i = 0; i < NumParams(); ++i)
        if (ParamType(i) == vxParamTypeFile)
            SetParam(i, vxString(), this);
}

void vxBase::ForgetUnlisted(vxBase& parent)
{
    std::vector<vxBase*>& list = parent.m_private->unlistedBelow;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

long vxBase::Init(vxBase* parent, unsigned char addToParent)
{
    vxBasePrivate& p = *m_private;
    for (vxBase const* above = parent; above; above = above->Parent())
        if (above == this)
        {
            vxError("Init: A node cannot be placed below itself!");
            return 0;
        }

    bool const listed = p.parent && p.parent == parent && IsListed();
    if (p.parent)
        ForgetUnlisted(*p.parent);
    if (p.parent && !listed)
        p.parent->RemoveChildEntry(this);
    p.parent = parent;
    // A node that could not join the list must not believe it has a parent that will destroy it.
    if (parent && addToParent == 1 && !listed && !parent->AddChild(this))
        p.parent = nullptr;
    if (p.parent && !IsListed())
        p.parent->m_private->unlistedBelow.push_back(this);
    return 1;
}

long vxBase::OnCreate()
{
    return 1;
}

long vxBase::OnFirstCreate()
{
    return 1;
}

long vxBase::OnUserCreate()
{
    return 1;
}

long vxBase::OnUserDestroy()
{
    return 1;
}

unsigned char vxBase::CanUserDestroy()
{
    return 1;
}

vxPreviewHandler* vxBase::PreviewHandler()
{
    return nullptr;
}

long vxBase::Request_double_from_vector(double&, vxVector const&, long)
{
    return 0;
}

void* vxBase::RequestMember(char const*)
{
    return nullptr;
}

long vxBase::WriteXMLCustomData(vxString, vxString&)
{
    return 1;
}

void vxBase::HandleXMLCustomElement(vxString const&, char const**) {}

void vxBase::HandleXMLCustomElementClosed(vxString const&) {}

void vxBase::HandleXMLCustomCharacterData(vxString const&) {}

long vxBase::RegisteredClassId() const
{
    return m_private->classId;
}

void vxBase::SetRegisteredClassId(long id)
{
    m_private->classId = id;
}

long vxBase::IsRegistered() const
{
    return m_private->classId >= 0 ? 1 : 0;
}

vxString vxBase::RegisteredClassName() const
{
    if (m_private->classId < 0)
        return vxString("UNREGISTERED_CLASS");
    return vxClasses.ClassName(m_private->classId);
}

long vxBase::UserCreate(unsigned char recordUndo)
{
    if (recordUndo && vxUndoNodeCreation)
    {
        std::vector<vxBase*> created{this};
        vxUndoNodeCreation(created);
    }
    return OnUserCreate();
}

void vxBase::ReportBadIndex(char const* operation, long index, long count, char const* items) const
{
    vxString text(operation);
    text += ": Index ";
    text += vxString().SetInt(index, "%ld");
    text += " is out of range (";
    text += vxString().SetInt(count, "%ld");
    text += " ";
    text += items;
    text += ") in class: ";
    text += RegisteredClassName();
    vxWarning(text);
}
