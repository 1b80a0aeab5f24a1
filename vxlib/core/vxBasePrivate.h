#pragma once

// The node's private record. Only the node core's own sources include this header.

#include "vxlib/core/vxBase.h"
#include "vxlib/core/vxFile.h"
#include "vxlib/core/vxGuiAction.h"
#include "vxlib/core/vxNameIndex.h"
#include "vxlib/core/vxVector.h"

#include <memory>
#include <utility>
#include <vector>

class vxAnimate;

struct vxGuiActionEntry
{
    std::vector<vxString> triggers;
    std::vector<vxString> targets;
    std::shared_ptr<vxGuiAction> action;
};

struct vxGuiActionRecord
{
    vxBase* owner = nullptr;
    std::vector<vxGuiActionEntry> entries;
};

// Runs, in order, the actions of every entry whose triggers name the changed parameter.
void vxDispatchGuiActions(vxGuiActionRecord const& record, vxString const& changedParam);

struct vxParamEntry
{
    vxParamType type = vxParamTypeNone;
    // The member that holds the value; it belongs to the node object.
    void* value = nullptr;
    vxString name;
    // For long and double entries declared without one, ParamHint answers the default hint.
    void* hint = nullptr;
    vxAnimate* animation = nullptr;
    // When 0 a write stores the value without calling OnParamChanged.
    unsigned char notifies = 0;
};

struct vxOutputPair
{
    vxBase* node;
    long index;
};

struct vxBasePrivate
{
    vxBasePrivate();
    ~vxBasePrivate();

    vxBase* parent = nullptr;
    vxNetwork* children = nullptr;
    // Where the parent's list holds this node; checked against the list before it is believed.
    long place = -1;
    // Nodes that name this one as parent without being in its list (placed with Init(this, 0)); told
    // when this node dies, so that they do not keep a dead parent.
    std::vector<vxBase*> unlistedBelow;
    // The names of the tree this node tops, made on first use; only a node no list holds has one.
    std::unique_ptr<vxNameIndex> names;
    long classId = -1;
    std::vector<vxString> truths;
    std::vector<vxParamEntry> params;
    vxParamReport* report = nullptr;
    std::vector<vxOutputPair> outputs;
    // The link values resolved to this node, told to let go when it dies.
    std::vector<vxFile*> cachedBy;
    // Copies of this node's link and file parameters, told to forget it when it dies.
    std::vector<vxFile*> copiesOfParams;
    unsigned char externalInputsInside = 0;
    vxBase* bundleOwner = nullptr;
    std::vector<vxBase*> bundleMembers;
    unsigned char guiUseNodePos = 0;
    vxVector guiNodePos{0.0, 0.0, 0.0};
    vxNodeLink guiGroup;
    vxString contentFilePath;
    std::unique_ptr<vxGuiActionRecord> guiActions;
    // The list the destructor is tearing down, out of `children` so that the dying see no siblings.
    vxNetwork* dyingChildren = nullptr;
    // Set while the destructor runs: nothing joins a dying node or attaches to it.
    bool dying = false;
};
