/*
 * Passes undo requests on to function pointers that stay null until the application installs them,
 * and creates the tokens that group changes. The token wrappers test their hook and fall back to
 * false or an empty token. The parameter, creation and generic hooks have no wrapper here, so
 * whoever calls one must test it for null first. vxUndoComponentCode works out the component
 * number that the vector hooks take.
 */
#include "vxlib/core/vxUndo.h"

#include <ostream>

#include "vxlib/core/vxVector.h"

// constinit has the generator seeded before any dynamic initialisation, so a token built by
// another static object already draws from the seeded sequence.
constinit vxRand vxUndoToken::ms_rand{90210};

// A token for vxUndoNoOperation keeps id 0, so it equals a default token and does not advance the
// sequence.
vxUndoToken::vxUndoToken(vxUndoOperation const& operation)
    : m_operation(operation), m_randomId(operation != vxUndoNoOperation ? GenerateID() : 0)
{
}

// Tokens share one generator, so an extra draw anywhere shifts the ids that follow.
uint32_t vxUndoToken::GenerateID()
{
    return ms_rand.Int();
}

std::ostream& operator<<(std::ostream& out, vxUndoToken const& token)
{
    // The operation is printed as a number because the application may use values the enum has no
    // name for.
    return out << "vxUndoToken(" << static_cast<uint32_t>(token.GetOperation()) << ", " << token.GetRandomId()
               << ")";
}

// Virtual, so deleting a derived record through this base also frees its index list.
vxUndoOperationData::~vxUndoOperationData() = default;

vxReadParamFileDeleteParamAnimUndoData::~vxReadParamFileDeleteParamAnimUndoData() = default;

// Null is a constant initialiser, set before any constructor runs, so a hook installed during
// static initialisation is not overwritten.
vxUndoSetUndoTokenHook vxUndoSetUndoToken = nullptr;
vxUndoClearUndoTokenHook vxUndoClearUndoToken = nullptr;
vxUndoGetNewUndoTokenHook vxUndoGetNewUndoToken = nullptr;
vxUndoGetAndSetNewUndoTokenHook vxUndoGetAndSetNewUndoToken = nullptr;
vxUndoCopyCurrentUndoTokenHook vxUndoCopyCurrentUndoToken = nullptr;

void (*vxUndoNodeParamInt)(vxBase*, long, long const&, vxBase*) = nullptr;
void (*vxUndoNodeParamDouble)(vxBase*, long, double const&, vxBase*) = nullptr;
void (*vxUndoNodeParamVector)(vxBase*, long, vxVector const&, long const&, vxBase*) = nullptr;
void (*vxUndoNodeParam2Vector)(vxBase*, long, vx2Vector const&, long const&, vxBase*) = nullptr;
void (*vxUndoNodeParamFCol)(vxBase*, long, vxFCol const&, vxBase*) = nullptr;
void (*vxUndoNodeParamString)(vxBase*, long, vxString const&, vxBase*) = nullptr;
void (*vxUndoNodeParamPtr)(vxBase*, long, vxPtr const&, vxBase*) = nullptr;
void (*vxUndoNodeParamBool)(vxBase*, long, unsigned char const&, vxBase*) = nullptr;
void (*vxUndoNodeParamFile)(vxBase*, long, vxFile const&, vxBase*) = nullptr;
void (*vxUndoNodeCreation)(std::vector<vxBase*>&) = nullptr;
void (*vxUndoGeneric)(vxUndoOperationData&) = nullptr;

bool vxSetUndoToken(vxUndoToken const& token)
{
    return vxUndoSetUndoToken ? vxUndoSetUndoToken(token) : false;
}

bool vxClearUndoToken(vxUndoToken const& token)
{
    return vxUndoClearUndoToken ? vxUndoClearUndoToken(token) : false;
}

vxUndoToken vxGetNewUndoToken(vxUndoOperation const& operation)
{
    return vxUndoGetNewUndoToken ? vxUndoGetNewUndoToken(operation) : vxUndoToken();
}

vxUndoToken vxGetAndSetNewUndoToken(vxUndoOperation const& operation, bool& isSet)
{
    // Cleared before the hook is tested, so without a hook the caller does not see its own old
    // value.
    isSet = false;
    return vxUndoGetAndSetNewUndoToken ? vxUndoGetAndSetNewUndoToken(operation, isSet) : vxUndoToken();
}

vxUndoToken vxCopyCurrentUndoToken()
{
    return vxUndoCopyCurrentUndoToken ? vxUndoCopyCurrentUndoToken() : vxUndoToken();
}

namespace
{
// 1-based index of the only changed component, or 0.
long SingleChange(bool const* changed, int count)
{
    long code = 0;
    for (int i = 0; i < count; ++i)
    {
        if (!changed[i])
            continue;
        // A second change makes the answer 0: x and z changed gives 1 at i = 0, then 0 at i = 2.
        // No change at all also ends as 0.
        if (code != 0)
            return 0;
        code = i + 1;
    }
    return code;
}
} // namespace

long vxUndoComponentCode(vxVector const& before, vxVector const& after)
{
    // NaN is unequal even to itself, so a component that is NaN on both sides counts as changed,
    // whereas 0.0 turning into -0.0 does not.
    bool const changed[3] = {!(before.x == after.x), !(before.y == after.y), !(before.z == after.z)};
    return SingleChange(changed, 3);
}

long vxUndoComponentCode(vx2Vector const& before, vx2Vector const& after)
{
    bool const changed[2] = {!(before.x == after.x), !(before.y == after.y)};
    return SingleChange(changed, 2);
}
