/*
 * Implements the node tree: parent and child links, names, paths, and calls that climb to the
 * ancestors. Each child records its place in its parent's list, so IsListed can check membership
 * without a scan. A tree's name index sits at the node ListTop finds; it is built on first need,
 * and AddChild, RemoveChildEntry and StoreName keep it in step. SetName finds a free name, stores
 * it and then sends the rename message. Children are created and destroyed through the class pool.
 */
#include "vxlib/core/vxBase.h"

#include "vxlib/core/vxBasePrivate.h"
#include "vxlib/core/vxClassPool.h"
#include "vxlib/core/vxMessages.h"
#include "vxlib/core/vxNameIndex.h"
#include "vxlib/core/vxNetwork.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

namespace
{
// Below this many children a scan beats finding the tree's index.
constexpr std::size_t kScannedChildren = 16;
} // namespace

vxBase* vxBase::Parent() const
{
    return m_private->parent;
}

long vxBase::IsRoot() const
{
    return m_private->parent ? 0 : 1;
}

vxBase* vxBase::Root() const
{
    vxBase const* node = this;
    while (node->m_private->parent)
        node = node->m_private->parent;
    return const_cast<vxBase*>(node);
}

long vxBase::NumChildren() const
{
    vxNetwork const* children = m_private->children;
    return children ? static_cast<long>(children->m_children.size()) : 0;
}

// An index out of range is also reported as an error, so code that merely probes checks
// NumChildren first.
vxBase* vxBase::Child(long index) const
{
    long const count = NumChildren();
    if (index < 0 || index >= count)
    {
        ReportBadIndex("Child", index, count, "children");
        return nullptr;
    }
    return m_private->children->m_children[static_cast<std::size_t>(index)];
}

vxBase* vxBase::Child(vxString const& name) const
{
    return ChildNamed(name.chars, std::strlen(name.chars));
}

// Takes a length because the name may be a slice of a longer path, with no terminator at its end.
// If several children share the name, the earliest in the list wins.
vxBase* vxBase::ChildNamed(char const* name, std::size_t length) const
{
    vxNetwork const* children = m_private->children;
    if (!children)
        return nullptr;
    if (children->m_children.size() <= kScannedChildren)
    {
        for (vxBase* child : children->m_children)
            if (std::strlen(child->m_name.chars) == length &&
                std::memcmp(child->m_name.chars, name, length) == 0)
                return child;
        return nullptr;
    }
    std::vector<vxBase*> const* bearers = ListTop()->NameIndex().Bearers(std::string_view(name, length));
    if (!bearers)
        return nullptr;
    // Every node of the tree but its top is listed, so those with this parent are its children. The
    // first in list order is the one a scan would find.
    vxBase* first = nullptr;
    for (vxBase* node : *bearers)
        if (node->m_private->parent == this && (!first || node->m_private->place < first->m_private->place))
            first = node;
    return first;
}

// Compares addresses and never reads the child, which matters in DestroyChild, where the child may
// already be gone.
long vxBase::ChildIndex(vxBase const* child) const
{
    if (vxNetwork const* children = m_private->children)
        for (std::size_t i = 0; i < children->m_children.size(); ++i)
            if (children->m_children[i] == child)
                return static_cast<long>(i);
    return -1;
}

void vxBase::RemoveChildEntry(vxBase const* child)
{
    // A list being torn down keeps its places, so that a child that dies early, say at the hands of
    // a sibling, is skipped rather than destroyed twice.
    if (vxNetwork* dying = m_private->dyingChildren)
    {
        std::replace(dying->m_children.begin(), dying->m_children.end(), const_cast<vxBase*>(child),
                     static_cast<vxBase*>(nullptr));
        return;
    }
    long const index = ChildIndex(child);
    if (index < 0)
        return;
    // The nodes below the child leave with it, so their names must go too; otherwise the index
    // would list nodes outside the tree.
    if (vxNameIndex* names = ExistingNameIndex())
        child->IndexSubtree(*names, false);
    std::vector<vxBase*>& list = m_private->children->m_children;
    // The last child fills the gap instead of the rest moving up, so order is not kept: removing B
    // from A, B, C, D leaves A, D, C.
    list[static_cast<std::size_t>(index)] = list.back();
    list[static_cast<std::size_t>(index)]->m_private->place = index;
    list.pop_back();
    // Must follow the line that sets the moved child's place: if the child is itself the last one,
    // that line writes to it, and -1 has to win.
    child->m_private->place = -1;
}

// Appends the node and returns it, or null on failure. A null node only makes sure that the list
// exists. The parent pointer is not set here, and IsListed stays false without it.
vxBase* vxBase::AddChild(vxBase* node)
{
    vxBasePrivate& p = *m_private;
    if (p.dying)
    {
        vxError("vxBase::AddChild: Cannot add a child to a node that is being destroyed!");
        return nullptr;
    }
    if (!p.children)
    {
        p.children = new (std::nothrow) vxNetwork;
        if (!p.children)
        {
            vxError("vxBase::AddChild: Unable to allocate child list!");
            return nullptr;
        }
    }
    if (!node)
        return node;
    if (static_cast<long>(p.children->m_children.size()) >= vxNetwork::kMaxChildren)
    {
        vxError("vxBase::AddChild: Cannot hold more than 65536 children!");
        return nullptr;
    }
    node->m_private->place = static_cast<long>(p.children->m_children.size());
    p.children->m_children.push_back(node);
    // The node's own tree joins this one, and whatever index it kept is now this tree's to keep.
    node->m_private->names.reset();
    if (vxNameIndex* names = ExistingNameIndex())
        node->IndexSubtree(*names, true);
    return node;
}

vxBase* vxBase::CreateChild(vxString const& className)
{
    return vxClasses.CreateObject(className, this, 1);
}

vxBase* vxBase::CreateChildLean(vxString const& className)
{
    return vxClasses.CreateObjectLean(className, this, 1);
}

long vxBase::DestroyChild(long index)
{
    if (!m_private->children)
        return 0;
    vxBase* child = Child(index);
    if (!child || !vxClasses.DestroyObject(child))
        return 0;
    // The child's destructor has normally left the list already; this covers one that did not die.
    RemoveChildEntry(child);
    return 1;
}

long vxBase::DestroyChild(vxString const& name)
{
    vxBase* child = Child(name);
    return child ? DestroyChild(ChildIndex(child)) : 0;
}

// If the child is last, goes on with this node's own next sibling, climbing until an ancestor has
// one. Where A holds B and C, and D follows A, the sibling after C is D.
vxBase* vxBase::NextSiblingOfChild(vxBase* child) const
{
    long const index = ChildIndex(child);
    if (index < 0)
        return nullptr;
    if (index + 1 < NumChildren())
        return Child(index + 1);
    vxBase* parent = m_private->parent;
    return parent ? parent->NextSiblingOfChild(const_cast<vxBase*>(this)) : nullptr;
}

vxBase* vxBase::NextSibling() const
{
    vxBase* parent = m_private->parent;
    return parent ? parent->NextSiblingOfChild(const_cast<vxBase*>(this)) : nullptr;
}

vxBase* vxBase::NextInTree() const
{
    return NumChildren() > 0 ? Child(0) : NextSibling();
}

vxString vxBase::Name() const
{
    return m_name;
}

// Other nodes' names count as taken, this node's own does not. With Box and Box_1 taken, Box
// becomes Box_1_1.
vxString vxBase::UniqueName(vxString name) const
{
    if (name.Length() == 0)
        name = "_1";
    // Usually the first candidate is free, so a walk that stops at the first clash beats gathering names.
    vxBase const* root = Root();
    while (root->NameExistsInTree(name, this))
        name += "_1";
    return name;
}

// Tries the stem with a number of at least two digits: "Box " gives "Box 01", "Box 02" and, past
// 99, "Box 100".
vxString vxBase::NumberedName(vxString const& stem) const
{
    vxBase const* root = Root();
    // Counting from 1 each time would make naming many nodes of one class quadratic.
    vxNameIndex* names = root->NumChildren() > 0 ? &root->NameIndex() : nullptr;
    long number = names ? names->FirstUnknownNumber(stem.chars) : 1;
    // This node's own number may be the one that is free.
    if (long const own = vxNameIndex::NumberAfterStem(m_name.chars, stem.chars); own > 0 && own < number)
        number = 1;
    vxString name;
    for (;; ++number)
    {
        name = stem + vxString().SetInt(number, "%02d");
        if (!root->NameExistsInTree(name, this))
            break;
    }
    // Stores the number just chosen, not the one after it, since the name is not in the tree until
    // the caller stores it.
    if (names)
        names->SetFirstUnknownNumber(stem.chars, number);
    return name;
}

// A name ending in "%02d" asks for a number: "Box %02d" becomes "Box 01" if that is free. Other
// names pass through UniqueName, so the stored name can differ from the one given. Setting the
// current name again sends no message.
void vxBase::SetName(vxString name)
{
    if (name == m_name)
        return;
    long const length = name.Length();
    if (length >= 4 && std::strcmp(name.chars + length - 4, "%02d") == 0)
        name = NumberedName(name.SubString(0, static_cast<int>(length - 4)));
    else
        name = UniqueName(name);
    StoreName(name);
    SendAMessage(vxMsgNodeRenamed, this);
}

void vxBase::StoreName(vxString const& name)
{
    // The old name is read from m_name here, so the index must be updated before the assignment
    // below.
    if (vxNameIndex* names = ExistingNameIndex())
    {
        names->Remove(this, m_name.chars);
        names->Add(this, name.chars);
    }
    m_name = name;
}

// Uses the index if this node tops its tree and has children; otherwise walks the subtree with its
// own stack, so depth costs no recursion.
unsigned char vxBase::NameExistsInTree(vxString const& name, vxBase const* except) const
{
    // A node no list holds tops a tree of its own, which its index covers.
    if (NumChildren() > 0 && !IsListed())
        return NameIndex().TakenExcept(name.chars, except) ? 1 : 0;
    std::vector<vxBase const*> pending{this};
    while (!pending.empty())
    {
        vxBase const* node = pending.back();
        pending.pop_back();
        if (node != except && node->m_name == name)
            return 1;
        for (long i = node->NumChildren() - 1; i >= 0; --i)
            pending.push_back(node->Child(i));
    }
    return 0;
}

// A parent pointer alone is no proof of membership, since parent and place are set separately; the
// list entry at the recorded place decides.
bool vxBase::IsListed() const
{
    vxBasePrivate const& p = *m_private;
    if (!p.parent || p.place < 0)
        return false;
    vxNetwork const* list = p.parent->m_private->children;
    auto const place = static_cast<std::size_t>(p.place);
    return list && place < list->m_children.size() && list->m_children[place] == this;
}

vxBase const* vxBase::ListTop() const
{
    vxBase const* node = this;
    while (node->IsListed())
        node = node->m_private->parent;
    return node;
}

vxNameIndex* vxBase::ExistingNameIndex() const
{
    return ListTop()->m_private->names.get();
}

// Builds the index of this node's subtree on the first call. Call it on the top of a tree: updates
// look for the index there, so one kept lower down would go stale.
vxNameIndex& vxBase::NameIndex() const
{
    std::unique_ptr<vxNameIndex>& names = m_private->names;
    if (!names)
    {
        names = std::make_unique<vxNameIndex>();
        IndexSubtree(*names, true);
    }
    return *names;
}

// Takes each name as it stands now, so entries must be removed before a node is renamed.
void vxBase::IndexSubtree(vxNameIndex& index, bool add) const
{
    std::vector<vxBase const*> pending{this};
    while (!pending.empty())
    {
        vxBase const* node = pending.back();
        pending.pop_back();
        auto* named = const_cast<vxBase*>(node);
        if (add)
            index.Add(named, node->m_name.chars);
        else
            index.Remove(named, node->m_name.chars);
        if (vxNetwork const* children = node->m_private->children)
            pending.insert(pending.end(), children->m_children.begin(), children->m_children.end());
    }
}

// Leaves out the root's name and the node's own: empty for the root, "/" for its children, "/A/"
// for a child of A just below the root.
vxString vxBase::Path() const
{
    vxBase const* parent = m_private->parent;
    if (!parent)
        return vxString();
    std::vector<vxBase const*> folders;
    for (; parent->m_private->parent; parent = parent->m_private->parent)
        folders.push_back(parent);
    vxString path("/");
    for (auto it = folders.rbegin(); it != folders.rend(); ++it)
    {
        path += (*it)->m_name;
        path += "/";
    }
    return path;
}

vxString vxBase::NameAndPath() const
{
    return Path() + m_name;
}

// A leading slash starts at the root; otherwise NodeInScope finds the first segment. Later
// segments must be direct children: "A/B" looks for A in scope, then for B in A.
vxBase* vxBase::NodeByPath(vxString const& path) const
{
    std::string_view const text(path.chars);
    if (text.empty())
        return nullptr;
    std::size_t const slash = text.find('/');
    if (slash == std::string_view::npos)
        return NodeInScope(path);

    // Walked segment by segment rather than folder by folder, so a hostile path of any depth costs no
    // stack.
    vxBase* node = slash == 0 ? Root() : NodeInScope(vxString(std::string(text.substr(0, slash)).c_str()));
    std::size_t start = slash + 1;
    while (node)
    {
        std::size_t const end = text.find('/', start);
        std::string_view const segment =
            text.substr(start, end == std::string_view::npos ? end : end - start);
        // A trailing slash leaves an empty last segment, which matches only a child with an empty
        // name.
        node = node->ChildNamed(segment.data(), segment.size());
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return node;
}

// Searches this node's children, then the parent's, and so on up, so the nearest level wins. The
// root itself is never found, being no one's child.
vxBase* vxBase::NodeInScope(vxString const& name) const
{
    if (name.Length() == 0)
        return nullptr;
    for (vxBase const* level = this; level; level = level->m_private->parent)
        if (vxBase* found = level->Child(name))
            return found;
    return nullptr;
}

double vxBase::GetCurrentFrame()
{
    vxBase* root = Root();
    long index = 0;
    double frame = 0.0;
    if (!root->FindParam(index, "current_frame") || !root->GetParam(index, frame, vxWhoSystem))
        return 0.0;
    return frame;
}

// The nearest non-empty path from here upwards decides, so nodes without one inherit it.
vxString vxBase::AbsoluteContentFilePath() const
{
    for (vxBase const* node = this; node; node = node->m_private->parent)
        if (node->m_private->contentFilePath.Length() > 0)
            return node->m_private->contentFilePath;
    return vxString();
}

vxString vxBase::ParentContentFilePath() const
{
    vxBase const* parent = m_private->parent;
    return parent ? parent->AbsoluteContentFilePath() : vxString();
}

void vxBase::SetAbsoluteContentFilePath(vxString& path)
{
    m_private->contentFilePath = path;
    vxOutMsg(vxString("Content path for \"") + NameAndPath() + "\" set to \"" + path + "\"");
}

// The child argument is passed on unchanged, so each ancestor learns which node the change began
// with.
void vxBase::OnChildParamChanged(vxBase* child, long index, vxBase* who)
{
    if (vxBase* parent = m_private->parent)
        parent->OnChildParamChanged(child, index, who);
}

void vxBase::OnChildStateChanged(vxBase* child, vxString const& text)
{
    if (vxBase* parent = m_private->parent)
        parent->OnChildStateChanged(child, text);
}

long vxBase::OnChildProgress(vxBase* child, vxString const& text, float progress, float secondary,
                             unsigned char canAbort)
{
    vxBase* parent = m_private->parent;
    return parent ? parent->OnChildProgress(child, text, progress, secondary, canAbort) : 1;
}

// Starts at this node's own OnChildProgress, so it handles the report before its ancestors do.
long vxBase::ReportProgress(vxString const& text, float progress, float secondary)
{
    return OnChildProgress(this, text, progress, secondary, 1);
}

long vxBase::ReportProgressNoAbort(vxString const& text, float progress, float secondary)
{
    return OnChildProgress(this, text, progress, secondary, 0);
}
