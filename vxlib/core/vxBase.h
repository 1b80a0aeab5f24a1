#pragma once

#include "Brummock/BRMessengerLib/BRMessenger.h"
#include "vxlib/core/vxColor.h"
#include "vxlib/core/vxDestructionNotifier.h"
#include "vxlib/core/vxFile.h"
#include "vxlib/core/vxGuiAction.h"
#include "vxlib/core/vxGuiHint.h"
#include "vxlib/core/vxParamType.h"
#include "vxlib/core/vxPtr.h"
#include "vxlib/core/vxString.h"
#include "vxlib/core/vxVector.h"

#include <cstddef>
#include <cstdio>
#include <memory>
#include <vector>

class vxAnimate;
class vxBase;
class vxClassPool;
class vxDoubleHint;
class vxGuiPushButton;
class vxIntHint;
class vxNameIndex;
class vxNetwork;
class vxParamReport;
class vxPreviewHandler;
struct vxBasePrivate;
struct vxParamEntry;

// Who caused a change: the last argument of every SetParam and notification. These three are tags,
// never dereferenced; any other value is the node that causes the change.
extern vxBase* const vxWhoSystem;
extern vxBase* const vxWhoUser;
extern vxBase* const vxWhoUserIndirect;

// Sent by every node through its messenger, with the node as data.
constexpr unsigned long vxMsgNodePreDestroy = 25001;
constexpr unsigned long vxMsgNodeDestroyed = 25002;
constexpr unsigned long vxMsgNodeRenamed = 25003;

// The node: a table of typed, named parameters over members of its own classes, truths, a place in a
// tree, links to other nodes, GUI declarations and a report. Main thread only; nothing locks.
class vxBase : public vxDestructionNotifier, public Brumm::BRMessenger
{
public:
    static constexpr long kMaxParams = 256;
    static constexpr long kMaxTruths = 256;
    static constexpr long kMaxOutputs = 256;
    // "name", two layout hints and the three "gui_" entries; a class's own entries start here.
    static constexpr long kNumStandardParams = 6;

    vxBase();
    vxBase(vxBase const&) = delete;
    vxBase& operator=(vxBase const&) = delete;

    // Lifecycle and hooks, in the order of the node's virtual table.
    ~vxBase() override;

protected:
    // Run by the class pool before destruction: tells the dependants and listeners, then clears
    // every link to and from this node.
    virtual void PreDestroy();

public:
    virtual long Init(vxBase* parent, unsigned char addToParent);
    virtual long OnCreate();
    virtual long OnFirstCreate();
    virtual long OnUserCreate();
    virtual long OnUserDestroy();
    virtual unsigned char CanUserDestroy();
    virtual long OnChildProgress(vxBase* child, vxString const& text, float progress, float secondary,
                                 unsigned char canAbort);
    virtual void OnParamChanged(long index, vxBase* who);
    virtual void OnDependencyParamChanged(vxBase* node, long index, vxBase* via, vxBase* who);
    virtual void OnChildParamChanged(vxBase* child, long index, vxBase* who);
    virtual void OnChildStateChanged(vxBase* child, vxString const& text);
    virtual vxPreviewHandler* PreviewHandler();
    virtual long SetParamFromString(char const* name, vxString const& text, vxBase* who);
    virtual long SetParamFromString(long index, vxString const& text, vxBase* who);
    virtual long GetStringFromParam(long index, vxString& out, vxBase* who);
    virtual long Request_double_from_vector(double& out, vxVector const& position, long);
    virtual void* RequestMember(char const* name);
    virtual long WriteXMLCustomData(vxString indent, vxString& out);
    virtual void HandleXMLCustomElement(vxString const& element, char const** attributes);
    virtual void HandleXMLCustomElementClosed(vxString const& element);
    virtual void HandleXMLCustomCharacterData(vxString const& text);

    // Registration.
    long RegisteredClassId() const;
    long IsRegistered() const;
    vxString RegisteredClassName() const;
    long UserCreate(unsigned char recordUndo);

    // Declaration, from node constructors. Each returns 0 when the table is full (the member still
    // gets its default).
    long Param(long& member, char const* name, long defaultValue, vxIntHint* hint = nullptr);
    long Param(double& member, char const* name, double const& defaultValue, vxDoubleHint* hint = nullptr);
    long Param(vxVector& member, char const* name, vxVector const& defaultValue);
    long Param(vxFCol& member, char const* name, vxFCol const& defaultValue);
    long Param(vxString& member, char const* name, vxString const& defaultValue);
    long Param(vxPtr& member, char const* name, vxPtr const& defaultValue);
    long Param(unsigned char& member, char const* name, unsigned char defaultValue);
    long Param(vxFile& member, char const* name, vxString const& fileString);
    long Param(vx2Vector& member, char const* name, vx2Vector const& defaultValue);

    long DeclareTrue(vxString const& truth);
    long IsTrue(vxString const& truth) const;

    // Lookup. Indexes outside the declared entries answer vxParamTypeNone, the empty name and none.
    long NumParams() const;
    long FindParam(long& index, char const* name) const;
    vxString ParamName(long index) const;
    vxParamType ParamType(long index) const;
    void* ParamHint(long index) const;
    void* ParamPtr(long index) const;

    // Access: 1 done, 0 refused with a warning (unknown name, index out of range or wrong type).
    long SetParam(long index, long value, vxBase* who);
    long SetParam(long index, double const& value, vxBase* who);
    long SetParam(long index, vxVector const& value, vxBase* who);
    long SetParam(long index, vxFCol const& value, vxBase* who);
    long SetParam(long index, vxString const& value, vxBase* who);
    long SetParam(long index, vxPtr const& value, vxBase* who);
    long SetParam(long index, unsigned char value, vxBase* who);
    long SetParam(long index, vxFile const& value, vxBase* who);
    long SetParam(long index, vx2Vector const& value, vxBase* who);
    long SetParam(char const* name, long value, vxBase* who);
    long SetParam(char const* name, double const& value, vxBase* who);
    long SetParam(char const* name, vxVector const& value, vxBase* who);
    long SetParam(char const* name, vxFCol const& value, vxBase* who);
    long SetParam(char const* name, vxString const& value, vxBase* who);
    long SetParam(char const* name, vxPtr const& value, vxBase* who);
    long SetParam(char const* name, unsigned char value, vxBase* who);
    long SetParam(char const* name, vxFile const& value, vxBase* who);
    long SetParam(char const* name, vx2Vector const& value, vxBase* who);

    long GetParam(long index, long& out, vxBase* who);
    long GetParam(long index, double& out, vxBase* who);
    long GetParam(long index, vxVector& out, vxBase* who);
    long GetParam(long index, vxFCol& out, vxBase* who);
    long GetParam(long index, vxString& out, vxBase* who);
    long GetParam(long index, vxPtr& out, vxBase* who);
    long GetParam(long index, unsigned char& out, vxBase* who);
    long GetParam(long index, vxFile& out, vxBase* who);
    long GetParam(long index, vx2Vector& out, vxBase* who);
    long GetParam(char const* name, long& out, vxBase* who);
    long GetParam(char const* name, double& out, vxBase* who);
    long GetParam(char const* name, vxVector& out, vxBase* who);
    long GetParam(char const* name, vxFCol& out, vxBase* who);
    long GetParam(char const* name, vxString& out, vxBase* who);
    long GetParam(char const* name, vxPtr& out, vxBase* who);
    long GetParam(char const* name, unsigned char& out, vxBase* who);
    long GetParam(char const* name, vxFile& out, vxBase* who);
    long GetParam(char const* name, vx2Vector& out, vxBase* who);

    // Animation keys and parameter files. The node core makes no keys: the key operations refuse.
    vxAnimate* ParamAnim(long index);
    long SetParamKey(long index, double const& frame, long);
    long RemoveParamKey(long index, double const& frame, long);
    long BakeAnimation(long, long, bool);
    long IsParamAnimated(long index);
    long IsParamKeyedAtFrame(long index, double const& frame, double const& tolerance);
    long DeleteParamAnim(long index);
    long UpdateParamFromAnim(long index, double const& frame);
    long UpdateAllFromAnim(double const& frame);
    long ReadParamFile(long index, char const* path);

    // Tree.
    vxBase* Parent() const;
    long IsRoot() const;
    vxBase* Root() const;
    long NumChildren() const;
    // None, with a warning, for an index outside 0 to NumChildren() - 1.
    vxBase* Child(long index) const;
    vxBase* Child(vxString const& name) const;
    vxBase* CreateChild(vxString const& className);
    vxBase* CreateChildLean(vxString const& className);
    long DestroyChild(long index);
    long DestroyChild(vxString const& name);
    vxBase* NextSiblingOfChild(vxBase* child) const;
    vxBase* NextSibling() const;
    vxBase* NextInTree() const;

    vxString Name() const;
    void SetName(vxString name);
    unsigned char NameExistsInTree(vxString const& name, vxBase const* except) const;
    vxString Path() const;
    vxString NameAndPath() const;
    vxBase* NodeByPath(vxString const& path) const;
    vxBase* NodeInScope(vxString const& name) const;
    double GetCurrentFrame();

    vxString AbsoluteContentFilePath() const;
    vxString ParentContentFilePath() const;
    void SetAbsoluteContentFilePath(vxString& path);

    long ReportProgress(vxString const& text, float progress, float secondary);
    long ReportProgressNoAbort(vxString const& text, float progress, float secondary);

    // Links and dependants.
    long AttachOutput(vxBase* node, long index);
    void DetachOutput(vxBase* node, long index);
    long NumOutputs() const;
    // None and -1, with a warning, for i outside 0 to NumOutputs() - 1.
    vxBase* OutputNode(long i) const;
    long OutputParamIndex(long i) const;
    unsigned char IsLinkedTo(vxBase* node);
    unsigned char IsLinkedTo(vxBase* node, vxString& inputName);
    unsigned char IsCircularLink(vxBase* node);
    vxBase* LinkedNode(vxString const& paramName);
    long IsParamInternalLink(long index);
    long IsParamExternalLink(long index);
    long FindParamByAnyInputIndex(long& index, long n);
    long FindParamByExternalInputIndex(long& index, long n);
    long FindParamByInternalInputIndex(long& index, long n);
    unsigned char ExternalInputsInside() const;
    void SetExternalInputsInside(unsigned char inside);
    void TriggerAllNodeLinks();
    vxBase* GuiGroupNode();
    void SetBundledWith(vxBase* owner);
    vxBase* GetBundledWith() const;
    std::vector<vxBase*> const& GetBundledNodeList() const;

    // GUI declarations, actions and the report.
    long Gui(vxGuiHint hint);
    long GuiTab(char const* label, char const* name);
    long PushButton(vxGuiPushButton& button, char const* name);
    long GetWidget(long index, void** out, vxBase* who);
    unsigned char AddGuiAction(std::vector<vxString>& triggers, std::vector<vxString>& targets,
                               vxGuiActionPreset const& preset);
    // Replaces any report this node had; a report attached elsewhere moves here. None detaches.
    long AttachParamReport(vxParamReport* report);
    void DetachParamReport();
    vxParamReport* ParamReport() const;

    // Project and clip XML: 1 done, 0 refused with a message. A read that fails leaves none of the
    // nodes it made.
    long ReadXMLFile(char const* path, char const* rootName);
    long ReadXMLBuffer(char const* text, char const* rootName);
    // Written beside the target and moved over it, so a failed write leaves the old file whole.
    long WriteXMLFile(char const* path, char const* rootName);
    long WriteXMLClipFile(char const* path, char const* wrapper);
    // This node's text with its subtree; always 0, a write error shows in the file's error flag.
    long WriteXMLChunk(FILE* file, char const* indent, char const* elementName);
    vxString GetXMLChunk(char const* indent, bool children, char const* elementName);
    // Empty on failure, and for data beyond what the decoder accepts.
    static vxString EncodeBlobForXML(void* data, unsigned long const& size);
    static long DecodeBlobForXML(char const* text, std::shared_ptr<unsigned char[]>& data,
                                 unsigned long& size);

protected:
    void ReportWrongParamType(unsigned char const& isGet, vxString const& paramName,
                              vxString const& className);
    void ReportUnknownParam(unsigned char const& isGet, vxString const& paramName, vxString const& className);
    void ReportCircularLink(vxBase* node, long index);

private:
    friend class vxClassPool;
    friend class vxFile;
    friend class vxNetwork;
    friend class vxParamReport;

    void SetRegisteredClassId(long id);
    // Exactly one of path and text.
    long ReadXML(char const* path, char const* text, char const* rootName);
    long DeclareParam(vxParamType type, void* value, char const* name, void* hint);
    vxBase* AddChild(vxBase* node);
    void InsertBundledNode(vxBase* node);
    void RemoveBundledNode(vxBase* node);

    vxParamEntry* EntryAt(long index) const;
    // The entry at index when it has the type; otherwise reports in the SetParam (isGet 0) or
    // GetParam form and gives none.
    vxParamEntry* CheckedEntry(long index, vxParamType type, unsigned char isGet);
    long FindParamOrReport(long& index, char const* name, unsigned char isGet);
    template <class T> long SetParamByName(char const* name, T const& value, vxBase* who);
    template <class T> long GetParamByName(char const* name, T& out, vxBase* who);
    template <class T, class Differs, class Record>
    long StoreParam(long index, vxParamType type, T const& value, vxBase* who, Differs differs,
                    Record record);
    long NotifyParam(long index, vxBase* who);
    void ReportBadIndex(char const* operation, long index, long count, char const* items) const;

    // Naming rule: appends "_1" while another node of the tree bears the name.
    vxString UniqueName(vxString name) const;
    vxString NumberedName(vxString const& stem) const;
    // Every change of the name after construction passes here, so the tree's index follows it.
    void StoreName(vxString const& name);
    // A node is listed while its parent's children hold it; the listed nodes below a node that is
    // not listed make up that node's tree, which its name index covers.
    bool IsListed() const;
    // Takes this node out of the parent's record of nodes placed below it without a list entry.
    void ForgetUnlisted(vxBase& parent);
    vxBase const* ListTop() const;
    vxNameIndex* ExistingNameIndex() const;
    vxNameIndex& NameIndex() const;
    void IndexSubtree(vxNameIndex& index, bool add) const;
    vxBase* ChildNamed(char const* name, std::size_t length) const;
    long ChildIndex(vxBase const* child) const;
    void RemoveChildEntry(vxBase const* child);
    // Refusal of a link that would close a cycle; 1 when the new input is accepted.
    long AcceptsInput(vxBase* node, long index);

    vxString m_name;
    std::unique_ptr<vxBasePrivate> m_private;
};
