#include "vxlib/core/vxBase.h"

#include "vxlib/core/vxBasePrivate.h"
#include "vxlib/core/vxMessages.h"

#include <algorithm>
#include <unordered_set>

namespace
{
// Whether `from` reaches a node for which `hit` holds over a chain of outputs. Each node is expanded
// once, so a network of many converging paths, or a very long chain, costs no more than its size.
template <class Hit> bool ReachesDownstream(vxBase* from, Hit hit)
{
    std::unordered_set<vxBase*> seen{from};
    std::vector<vxBase*> pending{from};
    while (!pending.empty())
    {
        vxBase* node = pending.back();
        pending.pop_back();
        for (long i = 0; i < node->NumOutputs(); ++i)
        {
            vxBase* output = node->OutputNode(i);
            if (hit(output, node->OutputParamIndex(i)))
                return true;
            if (seen.insert(output).second)
                pending.push_back(output);
        }
    }
    return false;
}
} // namespace

long vxBase::AttachOutput(vxBase* node, long index)
{
    std::vector<vxOutputPair>& outputs = m_private->outputs;
    // A dying node would leave the new output's link pointing at it.
    if (!node || m_private->dying)
        return 0;
    for (vxOutputPair const& pair : outputs)
        if (pair.node == node && pair.index == index)
            return 1;
    if (static_cast<long>(outputs.size()) >= kMaxOutputs)
    {
        vxError(vxString("AttachOutput: Cannot attach more than 256 outputs to ") + NameAndPath());
        return 0;
    }
    outputs.push_back({node, index});
    return 1;
}

void vxBase::DetachOutput(vxBase* node, long index)
{
    std::vector<vxOutputPair>& outputs = m_private->outputs;
    for (std::size_t i = 0; i < outputs.size(); ++i)
        if (outputs[i].node == node && outputs[i].index == index)
        {
            outputs[i] = outputs.back();
            outputs.pop_back();
            return;
        }
}

long vxBase::NumOutputs() const
{
    return static_cast<long>(m_private->outputs.size());
}

vxBase* vxBase::OutputNode(long i) const
{
    if (i < 0 || i >= NumOutputs())
    {
        ReportBadIndex("OutputNode", i, NumOutputs(), "outputs");
        return nullptr;
    }
    return m_private->outputs[static_cast<std::size_t>(i)].node;
}

long vxBase::OutputParamIndex(long i) const
{
    if (i < 0 || i >= NumOutputs())
    {
        ReportBadIndex("OutputParamIndex", i, NumOutputs(), "outputs");
        return -1;
    }
    return m_private->outputs[static_cast<std::size_t>(i)].index;
}

unsigned char vxBase::IsLinkedTo(vxBase* node)
{
    if (!node)
        return 0;
    return ReachesDownstream(this, [node](vxBase* output, long) { return output == node; }) ? 1 : 0;
}

unsigned char vxBase::IsLinkedTo(vxBase* node, vxString& inputName)
{
    if (!node)
        return 0;
    return ReachesDownstream(this, [node, &inputName](vxBase* output, long index)
                             { return output == node && node->ParamName(index) == inputName; })
               ? 1
               : 0;
}

unsigned char vxBase::IsCircularLink(vxBase* node)
{
    if (!node)
        return 0;
    bool circular = node == this;
    for (long i = 0; !circular && i < node->NumOutputs(); ++i)
    {
        vxBase* output = node->OutputNode(i);
        circular = output == this || output->IsLinkedTo(this);
    }
    if (circular)
        vxOutMsg("Node cycles!");
    return circular ? 1 : 0;
}

long vxBase::AcceptsInput(vxBase* node, long index)
{
    bool refused = node == this;
    for (long i = 0; !refused && i < NumOutputs(); ++i)
    {
        vxBase* output = OutputNode(i);
        refused = output == node || output->IsLinkedTo(node);
    }
    if (!refused)
        return 1;
    vxOutMsg("Node cycles!");
    ReportCircularLink(node, index);
    return 0;
}

void vxBase::ReportCircularLink(vxBase* node, long index)
{
    vxInfoMsg(node->Name().Humanized() + " couldn't be connected to the " + ParamName(index).Humanized() +
              " input of " + Name().Humanized() +
              " because this would cause a circular path in the node network.");
}

void vxBase::OnDependencyParamChanged(vxBase* node, long index, vxBase*, vxBase* who)
{
    std::vector<vxOutputPair> const outputs = m_private->outputs;
    for (vxOutputPair const& output : outputs)
        output.node->OnDependencyParamChanged(node, index, this, who);
}

vxBase* vxBase::LinkedNode(vxString const& paramName)
{
    long index = 0;
    if (!FindParam(index, paramName.chars))
        return nullptr;
    // The parameter's own value: a copy is unowned and so resolves to nothing.
    vxParamEntry const* entry = CheckedEntry(index, vxParamTypeFile, 1);
    return entry ? static_cast<vxFile const*>(entry->value)->LinkedNode(true) : nullptr;
}

long vxBase::IsParamInternalLink(long index)
{
    vxParamEntry const* entry = EntryAt(index);
    if (!entry)
        ReportBadIndex("IsParamInternalLink", index, NumParams(), "parameters");
    return entry && entry->type == vxParamTypeFile && static_cast<vxFile const*>(entry->value)->IsInternal();
}

long vxBase::IsParamExternalLink(long index)
{
    vxParamEntry const* entry = EntryAt(index);
    if (!entry)
        ReportBadIndex("IsParamExternalLink", index, NumParams(), "parameters");
    return entry && entry->type == vxParamTypeFile && static_cast<vxFile const*>(entry->value)->IsExternal();
}

namespace
{
enum class InputKind
{
    Any,
    External,
    Internal
};

long FindInput(vxBase& node, long& index, long n, InputKind kind)
{
    long seen = 0;
    for (long i = 0; i < node.NumParams(); ++i)
    {
        if (node.ParamType(i) != vxParamTypeFile)
            continue;
        if (kind != InputKind::Any)
        {
            vxFile file;
            node.GetParam(i, file, &node);
            if (kind == InputKind::External ? !file.IsExternal() : !file.IsInternal())
                continue;
        }
        if (seen++ == n)
        {
            index = i;
            return 1;
        }
    }
    return 0;
}
} // namespace

long vxBase::FindParamByAnyInputIndex(long& index, long n)
{
    return FindInput(*this, index, n, InputKind::Any);
}

long vxBase::FindParamByExternalInputIndex(long& index, long n)
{
    return FindInput(*this, index, n, InputKind::External);
}

long vxBase::FindParamByInternalInputIndex(long& index, long n)
{
    return FindInput(*this, index, n, InputKind::Internal);
}

unsigned char vxBase::ExternalInputsInside() const
{
    return m_private->externalInputsInside;
}

void vxBase::SetExternalInputsInside(unsigned char inside)
{
    m_private->externalInputsInside = inside;
}

void vxBase::TriggerAllNodeLinks()
{
    for (long i = 0; i < NumParams(); ++i)
    {
        vxParamEntry* entry = EntryAt(i);
        if (entry->type != vxParamTypeFile)
            continue;
        vxFile* file = static_cast<vxFile*>(entry->value);
        if (!file->IsNodeLink())
            continue;
        file->SetHasChanged(true);
        if (entry->notifies)
            OnParamChanged(i, this);
    }
    for (long i = 0; i < NumChildren(); ++i)
        Child(i)->TriggerAllNodeLinks();
}

vxBase* vxBase::GuiGroupNode()
{
    return m_private->guiGroup.LinkedNode(true);
}

void vxBase::SetBundledWith(vxBase* owner)
{
    vxBasePrivate& p = *m_private;
    if (p.bundleOwner)
        p.bundleOwner->RemoveBundledNode(this);
    p.bundleOwner = owner;
    if (owner)
        owner->InsertBundledNode(this);
}

vxBase* vxBase::GetBundledWith() const
{
    return m_private->bundleOwner;
}

std::vector<vxBase*> const& vxBase::GetBundledNodeList() const
{
    return m_private->bundleMembers;
}

void vxBase::InsertBundledNode(vxBase* node)
{
    m_private->bundleMembers.push_back(node);
}

void vxBase::RemoveBundledNode(vxBase* node)
{
    std::vector<vxBase*>& members = m_private->bundleMembers;
    members.erase(std::remove(members.begin(), members.end(), node), members.end());
}
