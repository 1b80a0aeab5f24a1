/*
 * Checks undo tokens, the hook pointers through which an application supplies its undo manager,
 * and the code that names a changed vector component. The library's functions forward to the hooks
 * when these are set and otherwise report that nothing is current. A small fake manager stands
 * behind the hooks in the fixture tests. Hooks, the fake's state and the generator for token ids
 * are global, so tests must put hooks back to null and must not assume where the id sequence
 * stands.
 */
#include "vxlib/core/vxUndo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "vxlib/core/vxVector.h"

namespace
{
// The tests need this to differ from vxUndoNoOperation, because a token for that operation draws
// no id.
constexpr vxUndoOperation kMove = static_cast<vxUndoOperation>(17);

// The application's undo manager in miniature: one current token.
struct FakeManager
{
    // Static because the hooks are plain function pointers and carry no object.
    static vxUndoToken current;
    static int calls;

    static bool Set(vxUndoToken const& t)
    {
        ++calls;
        // A second token is refused while one is current, but the empty token always gets through,
        // which makes setting it a way to clear.
        if (current != vxUndoToken() && t != vxUndoToken())
            return false;
        current = t;
        return true;
    }
    static bool Clear(vxUndoToken const& t)
    {
        ++calls;
        // Only the holder of the current token can clear it, so a nested operation cannot end the
        // outer one.
        if (t != current)
            return false;
        current = vxUndoToken();
        return true;
    }
    static vxUndoToken New(vxUndoOperation const& op)
    {
        ++calls;
        return vxUndoToken(op);
    }
    static vxUndoToken NewAndSet(vxUndoOperation const& op, bool& isSet)
    {
        // The new token is returned even when it could not be set; the caller must look at isSet.
        // The call is counted once, inside Set.
        vxUndoToken const t(op);
        isSet = Set(t);
        return t;
    }
    static vxUndoToken Current()
    {
        ++calls;
        return current;
    }
};
vxUndoToken FakeManager::current;
int FakeManager::calls = 0;

class vxUndoHookTest : public testing::Test
{
protected:
    // The fake's state outlives each test object, so it is reset before the hooks are installed.
    void SetUp() override
    {
        FakeManager::current = vxUndoToken();
        FakeManager::calls = 0;
        vxUndoSetUndoToken = &FakeManager::Set;
        vxUndoClearUndoToken = &FakeManager::Clear;
        vxUndoGetNewUndoToken = &FakeManager::New;
        vxUndoGetAndSetNewUndoToken = &FakeManager::NewAndSet;
        vxUndoCopyCurrentUndoToken = &FakeManager::Current;
    }
    // Leaves the hooks null for tests outside this fixture that rely on nothing being installed.
    // The generic hook is set by a single test but cleared here, so it goes even if that test
    // fails.
    void TearDown() override
    {
        vxUndoSetUndoToken = nullptr;
        vxUndoClearUndoToken = nullptr;
        vxUndoGetNewUndoToken = nullptr;
        vxUndoGetAndSetNewUndoToken = nullptr;
        vxUndoCopyCurrentUndoToken = nullptr;
        vxUndoGeneric = nullptr;
    }
};
} // namespace

namespace
{
// Runs in a fresh process: the library as loaded, with no token made yet.
[[noreturn]] void ExpectLoadState()
{
    bool ok = vxUndoSetUndoToken == nullptr && vxUndoCopyCurrentUndoToken == nullptr &&
              vxUndoNodeParamInt == nullptr && vxUndoNodeCreation == nullptr && vxUndoGeneric == nullptr;
    vxUndoToken const empty(vxUndoNoOperation); // draws nothing
    // Made before the others on purpose: had it drawn an id, the three fixed ids below would be
    // shifted by one.
    ok = ok && empty.GetRandomId() == 0;
    vxUndoToken const first(kMove);
    vxUndoToken const second(vxUndoReadParamFile);
    vxUndoToken const third(kMove);
    ok = ok && first.GetRandomId() == 1029155517u && second.GetRandomId() == 1978888008u &&
         third.GetRandomId() == 4112005105u && second.GetOperation() == vxUndoReadParamFile;
    // The verdict leaves the process as its exit code, which the parent test compares with 0.
    std::exit(ok ? 0 : 1);
}
} // namespace

TEST(vxUndoTokenTest, TokensFollowTheSequenceOfSeed90210FromLoad)
{
    // This style runs the test program anew for the child, so the generator is in its load state.
    // A plain fork would inherit one that earlier tests had already advanced.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(ExpectLoadState(), testing::ExitedWithCode(0), "");
}

TEST(vxUndoTokenTest, EmptyTokenDrawsNothing)
{
    vxUndoToken const empty;
    EXPECT_EQ(empty.GetOperation(), vxUndoNoOperation);
    EXPECT_EQ(empty.GetRandomId(), 0u);
    // A copy of the generator predicts the next draw; if the empty token had taken a number, the
    // two would no longer agree.
    vxRand before = vxUndoToken::ms_rand;
    EXPECT_EQ(vxUndoToken(vxUndoNoOperation), empty);
    EXPECT_EQ(vxUndoToken::ms_rand.Int(), before.Int());
}

TEST(vxUndoTokenTest, TokensForOneOperationDiffer)
{
    // The copy runs through the same sequence as the tokens, so the ids must be checked in the
    // order a, b.
    vxRand expected = vxUndoToken::ms_rand;
    vxUndoToken const a(kMove);
    vxUndoToken const b(kMove);
    EXPECT_EQ(a.GetOperation(), kMove);
    EXPECT_EQ(a.GetRandomId(), expected.Int());
    EXPECT_EQ(b.GetRandomId(), expected.Int());
    EXPECT_NE(a, b);
    vxUndoToken c;
    c = a;
    EXPECT_EQ(c, a);
    EXPECT_NE(c, vxUndoToken());
}

TEST(vxUndoTokenTest, WithoutHooksNothingIsCurrent)
{
    vxUndoToken const t(kMove);
    EXPECT_FALSE(vxSetUndoToken(t));
    EXPECT_FALSE(vxClearUndoToken(t));
    EXPECT_EQ(vxGetNewUndoToken(kMove), vxUndoToken());
    EXPECT_EQ(vxCopyCurrentUndoToken(), vxUndoToken());
    // Starts as true so that the false below proves the function writes it even without a hook.
    bool isSet = true;
    EXPECT_EQ(vxGetAndSetNewUndoToken(kMove, isSet), vxUndoToken());
    EXPECT_FALSE(isSet);
}

TEST_F(vxUndoHookTest, GroupedOperationSetsAndClearsItsToken)
{
    bool isSet = false;
    vxUndoToken const outer = vxGetAndSetNewUndoToken(kMove, isSet);
    EXPECT_TRUE(isSet);
    EXPECT_EQ(vxCopyCurrentUndoToken(), outer);

    // A nested operation cannot take over, and so must not clear the outer token.
    isSet = true;
    vxUndoToken const inner = vxGetAndSetNewUndoToken(kMove, isSet);
    EXPECT_FALSE(isSet);
    EXPECT_NE(inner, outer);
    // The inner token never became current, so clearing it fails and the outer one stays in place.
    EXPECT_FALSE(vxClearUndoToken(inner));
    EXPECT_EQ(vxCopyCurrentUndoToken(), outer);

    EXPECT_TRUE(vxClearUndoToken(outer));
    EXPECT_EQ(vxCopyCurrentUndoToken(), vxUndoToken());
}

TEST_F(vxUndoHookTest, FunctionsPassTheHooksAnswers)
{
    vxUndoToken const t = vxGetNewUndoToken(kMove);
    EXPECT_EQ(t.GetOperation(), kMove);
    EXPECT_NE(t.GetRandomId(), 0u);
    EXPECT_TRUE(vxSetUndoToken(t));
    EXPECT_FALSE(vxSetUndoToken(vxUndoToken(kMove)));
    EXPECT_TRUE(vxSetUndoToken(vxUndoToken())); // the empty token clears
    EXPECT_EQ(vxCopyCurrentUndoToken(), vxUndoToken());
    // One new token, three sets and one copy make five; the token built directly in the second set
    // bypasses the manager.
    EXPECT_EQ(FakeManager::calls, 5);
}

TEST_F(vxUndoHookTest, GenericHookSeesTheRecordByItsClass)
{
    static long seenIndex = -1;
    static vxBase* seenNode = nullptr;
    // A lambda converts to a function pointer only if it captures nothing, hence the static
    // variables that carry the results out.
    vxUndoGeneric = [](vxUndoOperationData& data)
    {
        // The hook receives just the base class, so the cast finds out which record it is and
        // gives null for another class.
        auto* record = dynamic_cast<vxReadParamFileDeleteParamAnimUndoData*>(&data);
        if (record && data.GetOperation() == vxUndoDeleteParamAnim && record->ParamIndices().size() == 1)
        {
            seenIndex = record->ParamIndices()[0];
            seenNode = record->Node();
        }
    };
    // No object lives at this address; it is only stored and compared, and must never be
    // dereferenced.
    auto* node = reinterpret_cast<vxBase*>(0x1000);
    vxReadParamFileDeleteParamAnimUndoData record(vxUndoDeleteParamAnim, node);
    record.ParamIndices().push_back(12);
    vxUndoGeneric(record);
    EXPECT_EQ(seenIndex, 12);
    EXPECT_EQ(seenNode, node);
}

TEST(vxUndoComponentCodeTest, NamesTheOnlyChangedComponent)
{
    struct Case
    {
        vxVector before, after;
        long code;
    };
    // The code is 1, 2 or 3 for a change in x, y or z alone, and 0 when none or several changed.
    // NaN differs from itself, so an untouched NaN in y still gives 2, while 0.0 and -0.0 compare
    // equal and give 0.
    Case const cases[] = {
        {{1, 2, 3}, {1, 5, 3}, 2},   {{1, 2, 3}, {0, 5, 3}, 0},      {{1, 2, 3}, {9, 2, 3}, 1},
        {{1, 2, 3}, {1, 2, -3}, 3},  {{1, 2, 3}, {0, 2, 4}, 0},      {{1, NAN, 3}, {1, NAN, 3}, 2},
        {{1, 2, 3}, {1, 2, NAN}, 3}, {{0.0, 2, 3}, {-0.0, 2, 3}, 0},
    };
    for (Case const& c : cases)
        EXPECT_EQ(vxUndoComponentCode(c.before, c.after), c.code)
            << testing::PrintToString(c.before) << " -> " << testing::PrintToString(c.after);

    EXPECT_EQ(vxUndoComponentCode(vx2Vector(1, 2), vx2Vector(3, 2)), 1);
    EXPECT_EQ(vxUndoComponentCode(vx2Vector(1, 2), vx2Vector(1, 3)), 2);
    EXPECT_EQ(vxUndoComponentCode(vx2Vector(1, 2), vx2Vector(3, 3)), 0);
    // With two components the rule is the same: the NaN in x counts as the one change.
    EXPECT_EQ(vxUndoComponentCode(vx2Vector(NAN, 2), vx2Vector(NAN, 2)), 1);
}
