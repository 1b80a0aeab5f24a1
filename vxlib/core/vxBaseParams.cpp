#include "vxlib/core/vxBase.h"

#include "vxlib/core/vxBasePrivate.h"
#include "vxlib/core/vxHints.h"
#include "vxlib/core/vxMessages.h"
#include "vxlib/core/vxParamReport.h"
#include "vxlib/core/vxUndo.h"

#include <cstring>
#include <utility>

namespace
{
// Per-parameter recording is off while an operation groups the changes under a token of its own.
template <class Hook, class... Args> void RecordUndo(Hook hook, Args&&... args)
{
    if (hook && vxCopyCurrentUndoToken() == vxUndoToken())
        hook(std::forward<Args>(args)...);
}

// A NaN never equals anything, itself included, so it always counts as a change.
bool Differs(double a, double b)
{
    return !(a == b);
}

bool Differs(vxVector const& a, vxVector const& b)
{
    return Differs(a.x, b.x) || Differs(a.y, b.y) || Differs(a.z, b.z);
}

bool Differs(vx2Vector const& a, vx2Vector const& b)
{
    return Differs(a.x, b.x) || Differs(a.y, b.y);
}

bool Differs(vxFCol const& a, vxFCol const& b)
{
    return Differs(a.r, b.r) || Differs(a.g, b.g) || Differs(a.b, b.b);
}
} // namespace

long vxBase::DeclareParam(vxParamType type, void* value, char const* name, void* hint)
{
    std::vector<vxParamEntry>& params = m_private->params;
    if (static_cast<long>(params.size()) >= kMaxParams)
    {
        vxError("DeclareParam: Cannot declare more than 256 parameters!");
        return 0;
    }
    vxParamEntry entry;
    entry.type = type;
    entry.value = value;
    entry.name = name;
    entry.hint = hint;
    entry.notifies = type < vxParamTypePushButton ? 1 : 0;
    params.push_back(entry);
    return 1;
}

long vxBase::Param(long& member, char const* name, long defaultValue, vxIntHint* hint)
{
    long const declared = DeclareParam(vxParamTypeLong, &member, name, hint);
    member = defaultValue;
    return declared;
}

long vxBase::Param(double& member, char const* name, double const& defaultValue, vxDoubleHint* hint)
{
    long const declared = DeclareParam(vxParamTypeDouble, &member, name, hint);
    member = defaultValue;
    return declared;
}

long vxBase::Param(vxVector& member, char const* name, vxVector const& defaultValue)
{
    long const declared = DeclareParam(vxParamTypeVector, &member, name, nullptr);
    member = defaultValue;
    return declared;
}

long vxBase::Param(vxFCol& member, char const* name, vxFCol const& defaultValue)
{
    long const declared = DeclareParam(vxParamTypeFCol, &member, name, nullptr);
    member = defaultValue;
    return declared;
}

long vxBase::Param(vxString& member, char const* name, vxString const& defaultValue)
{
    long const declared = DeclareParam(vxParamTypeString, &member, name, nullptr);
    member = defaultValue;
    return declared;
}

long vxBase::Param(vxPtr& member, char const* name, vxPtr const& defaultValue)
{
    long const declared = DeclareParam(vxParamTypePtr, &member, name, nullptr);
    member = defaultValue;
    return declared;
}

long vxBase::Param(unsigned char& member, char const* name, unsigned char defaultValue)
{
    long const declared = DeclareParam(vxParamTypeBool, &member, name, nullptr);
    member = defaultValue;
    return declared;
}

long vxBase::Param(vxFile& member, char const* name, vxString const& fileString)
{
    long const declared = DeclareParam(vxParamTypeFile, &member, name, nullptr);
    // A value the table refused belongs to no slot, so it stays unowned.
    if (declared)
        member.SetOwner(this, NumParams() - 1);
    member.SetFileString(fileString);
    return declared;
}

long vxBase::Param(vx2Vector& member, char const* name, vx2Vector const& defaultValue)
{
    long const declared = DeclareParam(vxParamType2Vector, &member, name, nullptr);
    member = defaultValue;
    return declared;
}

long vxBase::DeclareTrue(vxString const& truth)
{
    std::vector<vxString>& truths = m_private->truths;
    if (static_cast<long>(truths.size()) >= kMaxTruths)
    {
        vxError("DeclareTrue: Cannot declare more than 256 truths!");
        return 0;
    }
    truths.push_back(truth);
    return 1;
}

long vxBase::IsTrue(vxString const& truth) const
{
    if (truth.Length() == 0)
        return 1;
    for (vxString const& declared : m_private->truths)
        if (declared == truth)
            return 1;
    return 0;
}

long vxBase::NumParams() const
{
    return static_cast<long>(m_private->params.size());
}

vxParamEntry* vxBase::EntryAt(long index) const
{
    if (index < 0 || index >= NumParams())
        return nullptr;
    return &m_private->params[static_cast<std::size_t>(index)];
}

long vxBase::FindParam(long& index, char const* name) const
{
    index = 0;
    if (!name)
        return 0;
    std::vector<vxParamEntry> const& params = m_private->params;
    for (std::size_t i = 0; i < params.size(); ++i)
        if (std::strcmp(params[i].name.chars, name) == 0)
        {
            index = static_cast<long>(i);
            return 1;
        }
    return 0;
}

vxString vxBase::ParamName(long index) const
{
    vxParamEntry const* entry = EntryAt(index);
    return entry ? entry->name : vxString();
}

vxParamType vxBase::ParamType(long index) const
{
    vxParamEntry const* entry = EntryAt(index);
    return entry ? entry->type : vxParamTypeNone;
}

void* vxBase::ParamHint(long index) const
{
    vxParamEntry const* entry = EntryAt(index);
    if (!entry)
        return nullptr;
    // Resolved here rather than at declaration, so that the default hints, themselves nodes with long
    // and double entries, can be built without needing themselves.
    if (!entry->hint && entry->type == vxParamTypeLong)
        return vxDefaultIntHint();
    if (!entry->hint && entry->type == vxParamTypeDouble)
        return vxDefaultDoubleHint();
    return entry->hint;
}

void* vxBase::ParamPtr(long index) const
{
    vxParamEntry const* entry = EntryAt(index);
    return entry ? entry->value : nullptr;
}

void vxBase::ReportWrongParamType(unsigned char const& isGet, vxString const& paramName,
                                  vxString const& className)
{
    vxWarning(vxString(isGet ? "GetParam" : "SetParam") + ": Wrong type for parameter: \"" + paramName +
              "\" in class: " + className);
}

void vxBase::ReportUnknownParam(unsigned char const& isGet, vxString const& paramName,
                                vxString const& className)
{
    vxWarning(vxString(isGet ? "GetParam" : "SetParam") + ": Unknown parameter: \"" + paramName +
              "\" in class: " + className);
}

vxParamEntry* vxBase::CheckedEntry(long index, vxParamType type, unsigned char isGet)
{
    vxParamEntry* entry = EntryAt(index);
    if (!entry)
    {
        ReportBadIndex(isGet ? "GetParam" : "SetParam", index, NumParams(), "parameters");
        return nullptr;
    }
    if (entry->type != type)
    {
        ReportWrongParamType(isGet, entry->name, RegisteredClassName());
        return nullptr;
    }
    return entry;
}

long vxBase::FindParamOrReport(long& index, char const* name, unsigned char isGet)
{
    if (FindParam(index, name))
        return 1;
    ReportUnknownParam(isGet, vxString(name), RegisteredClassName());
    return 0;
}

long vxBase::NotifyParam(long index, vxBase* who)
{
    vxParamEntry const* entry = EntryAt(index);
    if (entry && entry->notifies)
        OnParamChanged(index, who);
    return 1;
}

template <class T, class DiffersFn, class Record>
long vxBase::StoreParam(long index, vxParamType type, T const& value, vxBase* who, DiffersFn differs,
                        Record record)
{
    vxParamEntry* entry = CheckedEntry(index, type, 0);
    if (!entry)
        return 0;
    T& member = *static_cast<T*>(entry->value);
    if (differs(member, value))
    {
        // The hook reads the old value in the member itself, so it runs before the store.
        record(member);
        member = value;
    }
    return NotifyParam(index, who);
}

long vxBase::SetParam(long index, long value, vxBase* who)
{
    return StoreParam(
        index, vxParamTypeLong, value, who, [](long a, long b) { return a != b; },
        [&](long const& old) { RecordUndo(vxUndoNodeParamInt, this, index, old, who); });
}

long vxBase::SetParam(long index, double const& value, vxBase* who)
{
    return StoreParam(
        index, vxParamTypeDouble, value, who, [](double a, double b) { return Differs(a, b); },
        [&](double const& old) { RecordUndo(vxUndoNodeParamDouble, this, index, old, who); });
}

long vxBase::SetParam(long index, vxVector const& value, vxBase* who)
{
    return StoreParam(
        index, vxParamTypeVector, value, who,
        [](vxVector const& a, vxVector const& b) { return Differs(a, b); },
        [&](vxVector const& old)
        {
            long const component = vxUndoComponentCode(old, value);
            RecordUndo(vxUndoNodeParamVector, this, index, old, component, who);
        });
}

long vxBase::SetParam(long index, vxFCol const& value, vxBase* who)
{
    return StoreParam(
        index, vxParamTypeFCol, value, who, [](vxFCol const& a, vxFCol const& b) { return Differs(a, b); },
        [&](vxFCol const& old) { RecordUndo(vxUndoNodeParamFCol, this, index, old, who); });
}

long vxBase::SetParam(long index, vxPtr const& value, vxBase* who)
{
    return StoreParam(
        index, vxParamTypePtr, value, who, [](vxPtr const&, vxPtr const&) { return true; },
        [&](vxPtr const& old) { RecordUndo(vxUndoNodeParamPtr, this, index, old, who); });
}

long vxBase::SetParam(long index, unsigned char value, vxBase* who)
{
    return StoreParam(
        index, vxParamTypeBool, value, who, [](unsigned char a, unsigned char b) { return a != b; },
        [&](unsigned char const& old) { RecordUndo(vxUndoNodeParamBool, this, index, old, who); });
}

long vxBase::SetParam(long index, vx2Vector const& value, vxBase* who)
{
    return StoreParam(
        index, vxParamType2Vector, value, who,
        [](vx2Vector const& a, vx2Vector const& b) { return Differs(a, b); },
        [&](vx2Vector const& old)
        {
            long const component = vxUndoComponentCode(old, value);
            RecordUndo(vxUndoNodeParam2Vector, this, index, old, component, who);
        });
}

long vxBase::SetParam(long index, vxString const& text, vxBase* who)
{
    vxParamEntry* entry = EntryAt(index);
    if (!entry)
    {
        ReportBadIndex("SetParam", index, NumParams(), "parameters");
        return 0;
    }

    if (entry->type == vxParamTypeString)
    {
        bool const isName = entry->value == &m_name;
        vxString const wanted = isName ? UniqueName(text) : text;
        vxString& member = *static_cast<vxString*>(entry->value);
        if (!(member == wanted))
        {
            // Strings store first; the hook gets a copy of the old text.
            vxString const old(member);
            if (isName)
                StoreName(wanted);
            else
                member = wanted;
            RecordUndo(vxUndoNodeParamString, this, index, old, who);
            if (isName)
                SendAMessage(vxMsgNodeRenamed, this);
        }
        return NotifyParam(index, who);
    }

    if (entry->type == vxParamTypeFile)
    {
        vxFile& file = *static_cast<vxFile*>(entry->value);
        if (file.IsNodeLink())
            if (vxBase* found = NodeByPath(text))
                if (!AcceptsInput(found, index))
                    return 0;
        vxString const old = file.LinkString();
        if (!(old == text))
        {
            RecordUndo(vxUndoNodeParamString, this, index, old, who);
            file.SetLinkString(text);
        }
        return NotifyParam(index, who);
    }

    ReportWrongParamType(0, entry->name, RegisteredClassName());
    return 0;
}

long vxBase::SetParam(long index, vxFile const& value, vxBase* who)
{
    vxParamEntry* entry = CheckedEntry(index, vxParamTypeFile, 0);
    if (!entry)
        return 0;
    // The value's own resolution belongs to whichever slot it came from; what counts is the node its
    // string names from here.
    if (value.IsNodeLink())
        if (vxBase* found = NodeByPath(value.LinkString()))
            if (!AcceptsInput(found, index))
                return 0;
    vxFile& member = *static_cast<vxFile*>(entry->value);
    RecordUndo(vxUndoNodeParamFile, this, index, member, who);
    member = value;
    member.SetHasChanged(true);
    return NotifyParam(index, who);
}

template <class T> long vxBase::SetParamByName(char const* name, T const& value, vxBase* who)
{
    long index = 0;
    if (!FindParamOrReport(index, name, 0))
        return 0;
    return SetParam(index, value, who);
}

long vxBase::SetParam(char const* name, long value, vxBase* who)
{
    return SetParamByName(name, value, who);
}

long vxBase::SetParam(char const* name, double const& value, vxBase* who)
{
    return SetParamByName(name, value, who);
}

long vxBase::SetParam(char const* name, vxVector const& value, vxBase* who)
{
    return SetParamByName(name, value, who);
}

long vxBase::SetParam(char const* name, vxFCol const& value, vxBase* who)
{
    return SetParamByName(name, value, who);
}

long vxBase::SetParam(char const* name, vxString const& value, vxBase* who)
{
    return SetParamByName(name, value, who);
}

long vxBase::SetParam(char const* name, vxPtr const& value, vxBase* who)
{
    return SetParamByName(name, value, who);
}

long vxBase::SetParam(char const* name, unsigned char value, vxBase* who)
{
    return SetParamByName(name, value, who);
}

long vxBase::SetParam(char const* name, vxFile const& value, vxBase* who)
{
    return SetParamByName(name, value, who);
}

long vxBase::SetParam(char const* name, vx2Vector const& value, vxBase* who)
{
    return SetParamByName(name, value, who);
}

namespace
{
template <class T> long CopyOut(vxParamEntry const* entry, T& out)
{
    if (!entry)
        return 0;
    out = *static_cast<T const*>(entry->value);
    return 1;
}
} // namespace

long vxBase::GetParam(long index, long& out, vxBase*)
{
    return CopyOut(CheckedEntry(index, vxParamTypeLong, 1), out);
}

long vxBase::GetParam(long index, double& out, vxBase*)
{
    return CopyOut(CheckedEntry(index, vxParamTypeDouble, 1), out);
}

long vxBase::GetParam(long index, vxVector& out, vxBase*)
{
    return CopyOut(CheckedEntry(index, vxParamTypeVector, 1), out);
}

long vxBase::GetParam(long index, vxFCol& out, vxBase*)
{
    return CopyOut(CheckedEntry(index, vxParamTypeFCol, 1), out);
}

long vxBase::GetParam(long index, vxString& out, vxBase*)
{
    vxParamEntry const* entry = EntryAt(index);
    if (entry && entry->type == vxParamTypeFile)
    {
        out = static_cast<vxFile const*>(entry->value)->FileStringR();
        return 1;
    }
    return CopyOut(CheckedEntry(index, vxParamTypeString, 1), out);
}

long vxBase::GetParam(long index, vxPtr& out, vxBase*)
{
    return CopyOut(CheckedEntry(index, vxParamTypePtr, 1), out);
}

long vxBase::GetParam(long index, unsigned char& out, vxBase*)
{
    return CopyOut(CheckedEntry(index, vxParamTypeBool, 1), out);
}

long vxBase::GetParam(long index, vxFile& out, vxBase*)
{
    return CopyOut(CheckedEntry(index, vxParamTypeFile, 1), out);
}

long vxBase::GetParam(long index, vx2Vector& out, vxBase*)
{
    return CopyOut(CheckedEntry(index, vxParamType2Vector, 1), out);
}

template <class T> long vxBase::GetParamByName(char const* name, T& out, vxBase* who)
{
    long index = 0;
    if (!FindParamOrReport(index, name, 1))
        return 0;
    return GetParam(index, out, who);
}

long vxBase::GetParam(char const* name, long& out, vxBase* who)
{
    return GetParamByName(name, out, who);
}

long vxBase::GetParam(char const* name, double& out, vxBase* who)
{
    return GetParamByName(name, out, who);
}

long vxBase::GetParam(char const* name, vxVector& out, vxBase* who)
{
    return GetParamByName(name, out, who);
}

long vxBase::GetParam(char const* name, vxFCol& out, vxBase* who)
{
    return GetParamByName(name, out, who);
}

long vxBase::GetParam(char const* name, vxString& out, vxBase* who)
{
    return GetParamByName(name, out, who);
}

long vxBase::GetParam(char const* name, vxPtr& out, vxBase* who)
{
    return GetParamByName(name, out, who);
}

long vxBase::GetParam(char const* name, unsigned char& out, vxBase* who)
{
    return GetParamByName(name, out, who);
}

long vxBase::GetParam(char const* name, vxFile& out, vxBase* who)
{
    return GetParamByName(name, out, who);
}

long vxBase::GetParam(char const* name, vx2Vector& out, vxBase* who)
{
    return GetParamByName(name, out, who);
}

void vxBase::OnParamChanged(long index, vxBase* who)
{
    vxParamEntry const* entry = EntryAt(index);
    if (!entry)
    {
        ReportBadIndex("OnParamChanged", index, NumParams(), "parameters");
        return;
    }
    bool const isName = entry->name == "name";
    bool const isGui = entry->name.BeginsWith("gui_", true);

    // The loop may change the list (relinking detaches and attaches pairs); it works on what was there.
    std::vector<vxOutputPair> const outputs = m_private->outputs;
    for (vxOutputPair const& output : outputs)
    {
        if (isName)
        {
            vxBase* parent = Parent();
            bool const nearby = parent == output.node || parent == output.node->Parent();
            output.node->SetParam(output.index, nearby ? Name() : Path() + Name(), this);
        }
        else if (!isGui)
            output.node->OnDependencyParamChanged(this, index, this, who);
    }

    // Read afresh: the calls above may have detached or destroyed the report.
    if (vxParamReport* report = m_private->report)
        report->OnObjectParamChanged(this, index, who);
    if (vxBase* parent = Parent())
        parent->OnChildParamChanged(this, index, who);
    if (vxGuiActionRecord const* actions = m_private->guiActions.get())
        vxDispatchGuiActions(*actions, vxString(EntryAt(index)->name));
}
