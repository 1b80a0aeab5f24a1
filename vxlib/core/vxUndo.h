#pragma once

#include <cstdint>
#include <iosfwd>
#include <vector>

#include "vxlib/core/vxRand.h"

class vxBase;
class vxFile;
class vxFCol;
class vxPtr;
class vxString;
class vxVector;
class vx2Vector;

// The kinds of undoable operation are the application's; the node core only looks for these two.
enum vxUndoOperation : uint32_t
{
    vxUndoNoOperation = 0,
    vxUndoReadParamFile = 3,
    vxUndoDeleteParamAnim = 4,
};

// Groups many node-core changes into one undoable operation. The default token is the empty one.
class vxUndoToken
{
public:
    vxUndoToken() = default;
    // Draws a random id from ms_rand unless the operation is vxUndoNoOperation.
    explicit vxUndoToken(vxUndoOperation const& operation);

    vxUndoOperation GetOperation() const { return static_cast<vxUndoOperation>(m_operation); }
    uint32_t GetRandomId() const { return m_randomId; }

    bool operator==(vxUndoToken const& other) const = default;

    // Seeded with 90210 at load, so the ids of a run follow a fixed sequence. Main thread only;
    // no lock.
    static vxRand ms_rand;

protected:
    static uint32_t GenerateID();

private:
    uint32_t m_operation = 0;
    uint32_t m_randomId = 0;
};

std::ostream& operator<<(std::ostream& out, vxUndoToken const& token);

// The payload of vxUndoGeneric. Hooks see it only for the duration of the call.
class vxUndoOperationData
{
public:
    explicit vxUndoOperationData(vxUndoOperation operation) : m_operation(operation) {}
    virtual ~vxUndoOperationData();

    vxUndoOperation GetOperation() const { return m_operation; }

private:
    vxUndoOperation m_operation;
};

// The record of reading a parameter file or deleting a parameter's animation.
class vxReadParamFileDeleteParamAnimUndoData : public vxUndoOperationData
{
public:
    vxReadParamFileDeleteParamAnimUndoData(vxUndoOperation operation, vxBase* node)
        : vxUndoOperationData(operation), m_node(node)
    {
    }
    ~vxReadParamFileDeleteParamAnimUndoData() override;

    vxBase* Node() const { return m_node; }
    std::vector<long>& ParamIndices() { return m_paramIndices; }
    std::vector<long> const& ParamIndices() const { return m_paramIndices; }

private:
    vxBase* m_node;
    std::vector<long> m_paramIndices;
};

// The application's undo manager installs these at start-up; all are null at load. They are
// called on the main thread only.
using vxUndoSetUndoTokenHook = bool (*)(vxUndoToken const&);
using vxUndoClearUndoTokenHook = bool (*)(vxUndoToken const&);
using vxUndoGetNewUndoTokenHook = vxUndoToken (*)(vxUndoOperation const&);
using vxUndoGetAndSetNewUndoTokenHook = vxUndoToken (*)(vxUndoOperation const&, bool& isSet);
using vxUndoCopyCurrentUndoTokenHook = vxUndoToken (*)();

extern vxUndoSetUndoTokenHook vxUndoSetUndoToken;
extern vxUndoClearUndoTokenHook vxUndoClearUndoToken;
extern vxUndoGetNewUndoTokenHook vxUndoGetNewUndoToken;
extern vxUndoGetAndSetNewUndoTokenHook vxUndoGetAndSetNewUndoToken;
extern vxUndoCopyCurrentUndoTokenHook vxUndoCopyCurrentUndoToken;

// Parameter hooks: called before a change with the old value, read during the call only. The
// vector forms get the changed component (see vxUndoComponentCode).
extern void (*vxUndoNodeParamInt)(vxBase* node, long index, long const& old, vxBase* who);
extern void (*vxUndoNodeParamDouble)(vxBase* node, long index, double const& old, vxBase* who);
extern void (*vxUndoNodeParamVector)(vxBase* node, long index, vxVector const& old, long const& component,
                                     vxBase* who);
extern void (*vxUndoNodeParam2Vector)(vxBase* node, long index, vx2Vector const& old, long const& component,
                                      vxBase* who);
extern void (*vxUndoNodeParamFCol)(vxBase* node, long index, vxFCol const& old, vxBase* who);
extern void (*vxUndoNodeParamString)(vxBase* node, long index, vxString const& old, vxBase* who);
extern void (*vxUndoNodeParamPtr)(vxBase* node, long index, vxPtr const& old, vxBase* who);
extern void (*vxUndoNodeParamBool)(vxBase* node, long index, unsigned char const& old, vxBase* who);
extern void (*vxUndoNodeParamFile)(vxBase* node, long index, vxFile const& old, vxBase* who);
extern void (*vxUndoNodeCreation)(std::vector<vxBase*>& nodes);
extern void (*vxUndoGeneric)(vxUndoOperationData& data);

// Without the matching hook: false, or the empty token.
bool vxSetUndoToken(vxUndoToken const& token);
bool vxClearUndoToken(vxUndoToken const& token);
vxUndoToken vxGetNewUndoToken(vxUndoOperation const& operation);
// isSet becomes false first; the hook sets it when it made the new token current.
vxUndoToken vxGetAndSetNewUndoToken(vxUndoOperation const& operation, bool& isSet);
vxUndoToken vxCopyCurrentUndoToken();

// Which single component changed between two values: 1 for x, 2 for y, 3 for z, 0 when more than
// one did. A NaN component counts as changed.
long vxUndoComponentCode(vxVector const& before, vxVector const& after);
long vxUndoComponentCode(vx2Vector const& before, vx2Vector const& after);
