/*
 * Exercises the render state from construction through Init, forking, copying, assignment and
 * restore to destruction, with a null render throughout. The tests share two process-wide
 * resources, the thread slots and the running pass identity, so a state that outlives its test
 * would change the slot numbers another test expects. The checks read the plain record's fields
 * directly, and the owns flags tell which of several states frees a shared resource. The slot
 * tests fill all 256 slots, once with a second thread asking for one more and once with the same
 * thread asking. The last tests check the block copy down to single bytes.
 */
#include "vxlib/render/vxRenderState.h"
#include "vxlib/core/vxIntersection.h"
#include "vxlib/core/vxMersenneTwister.h"
#include "vxlib/render/vxRender.h"
#include "vxlib/render/vxRenderTri.h"
#include "vxlib/scene/vxAtmosList.h"
#include "vxlib/scene/vxIrradianceCache.h"
#include "vxlib/scene/vxLightState.h"
#include "vxlib/scene/vxScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include <poll.h>
#include <unistd.h>

// Plug-ins read the fields by name, compiled against this header: the record must stay plain and
// keep its order.
static_assert(std::is_standard_layout_v<vxRenderState>);
static_assert(std::is_standard_layout_v<vxRenderTri>);

TEST(vxRenderStateTest, FieldsKeepTheirContractOrder)
{
    // offsetof is only guaranteed for standard-layout types, which the assertion above secures.
    // The list is a selection in declaration order, not the whole record: doShading, for one, is
    // left out.
    std::size_t const order[] = {
        offsetof(vxRenderState, initialised),
        offsetof(vxRenderState, ownsThread),
        offsetof(vxRenderState, render),
        offsetof(vxRenderState, bucketRender),
        offsetof(vxRenderState, sceneLightCount),
        offsetof(vxRenderState, subdivCache),
        offsetof(vxRenderState, rand),
        offsetof(vxRenderState, atmosIrradianceCache),
        offsetof(vxRenderState, thread),
        offsetof(vxRenderState, renderPassId),
        offsetof(vxRenderState, depth),
        offsetof(vxRenderState, pathLength),
        offsetof(vxRenderState, maxDepth),
        offsetof(vxRenderState, footprintScale),
        offsetof(vxRenderState, projection),
        offsetof(vxRenderState, frameNumber),
        offsetof(vxRenderState, auxiliaryScale),
        offsetof(vxRenderState, footprintRadius),
        offsetof(vxRenderState, sampleQuality),
        offsetof(vxRenderState, cameraPosition),
        offsetof(vxRenderState, position),
        offsetof(vxRenderState, normalInTexture),
        offsetof(vxRenderState, material),
        offsetof(vxRenderState, cornerPosition),
        offsetof(vxRenderState, edge01),
        offsetof(vxRenderState, emittedColour),
        offsetof(vxRenderState, finalAlpha),
        offsetof(vxRenderState, surfaceAlpha),
        offsetof(vxRenderState, lightCount),
        offsetof(vxRenderState, lightStates),
        offsetof(vxRenderState, doEmission),
        offsetof(vxRenderState, doAlpha),
        offsetof(vxRenderState, detailFactor),
        offsetof(vxRenderState, triCorners),
    };
    // Each entry is compared with the one before it, so the loop starts at 1. The strict
    // comparison also rejects two fields that share an offset.
    for (std::size_t i = 1; i < std::size(order); ++i)
        EXPECT_LT(order[i - 1], order[i]) << "field " << i;
}

TEST(vxRenderStateTest, EveryThreadSlotHasARayCounter)
{
    EXPECT_EQ(vxMaxThreads(), 256u);
    // 64 threads for one render times 4 gives the 256 slots, so changing either constant alone
    // fails here.
    EXPECT_EQ(vxRender::kMaxRenderThreads * 4, int(vxMaxThreads()));
}

TEST(vxRenderStateTest, AStateWithoutARenderStartsFromTheDocumentedValues)
{
    vxRenderState state(nullptr);
    EXPECT_EQ(state.RenderContext(), vxRenderContext::None);
    EXPECT_EQ(state.PRender(), nullptr);
    EXPECT_EQ(state.PBucketRender(), nullptr);
    EXPECT_EQ(state.sceneLightCount, 0);
    EXPECT_EQ(state.initialised, 0);
    // Ownership is set before there are any caches, so whatever Init makes later already belongs
    // to this state. A copy gets 0 here instead.
    EXPECT_EQ(state.ownsIrradianceCaches, 1);
    EXPECT_EQ(state.ownsThread, 1);
    EXPECT_EQ(state.depth, 1);
    EXPECT_EQ(state.maxDepth, 6);
    EXPECT_EQ(state.footprintScale, 0.25);
    EXPECT_EQ(state.footprintPerDistance, -1.0);
    EXPECT_EQ(state.sampleQuality, 1.0f);
    EXPECT_EQ(state.doShading, 1);
    EXPECT_EQ(state.rasterisedPass, 1);
    EXPECT_EQ(state.detailFactor, 1.0);
    EXPECT_EQ(state.Thread(), state.thread);
}

TEST(vxRenderStateTest, EveryStateTakesTheNextPassIdentity)
{
    vxRenderState first(nullptr);
    vxRenderState second(nullptr);
    // Earlier tests have moved the counter on, so the check is relative: if the first state gets
    // n, the second gets n + 1 and the call below returns n + 2. A state built in between by
    // another thread would break this.
    EXPECT_EQ(second.RenderPassId(), first.RenderPassId() + 1);
    EXPECT_EQ(vxNextRenderPassId(), second.RenderPassId() + 1);
}

namespace
{
// Stands in for the process's stdout while it lives, so a test can wait for a line to be printed.
class StdoutPipe
{
public:
    StdoutPipe()
    {
        // Text still buffered from earlier output has to reach the real stdout before the
        // descriptor changes, or it would land in the pipe.
        std::fflush(stdout);
        if (pipe(fds) == 0)
        {
            // dup2 closes the old stdout descriptor, so a duplicate is kept for the destructor to
            // put back.
            saved = dup(STDOUT_FILENO);
            dup2(fds[1], STDOUT_FILENO);
        }
    }
    ~StdoutPipe()
    {
        // Flushed while stdout is still the pipe, so leftovers of the test do not spill into the
        // real output.
        std::fflush(stdout);
        // When the pipe could not be made, saved is still -1 and there is nothing to undo.
        if (saved >= 0)
        {
            dup2(saved, STDOUT_FILENO);
            close(saved);
        }
        for (int fd : fds)
            if (fd >= 0)
                close(fd);
    }
    // Collects output until the text turns up or the limit passes. Everything read stays in seen,
    // so a text split over two reads is still found, and one that arrived during an earlier call
    // is found without reading again.
    bool WaitFor(std::string const& text, std::chrono::milliseconds limit)
    {
        auto const end = std::chrono::steady_clock::now() + limit;
        while (seen.find(text) == std::string::npos)
        {
            // The rest of the time is worked out anew on each turn, so several small reads cannot
            // stretch the limit.
            auto const left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (fds[0] < 0 || left.count() <= 0)
                return false;
            pollfd p{fds[0], POLLIN, 0};
            // A timeout gives 0 and an error or interruption -1. Both go back to the top of the
            // loop, where the clock decides whether to go on.
            if (poll(&p, 1, int(left.count())) <= 0)
                continue;
            char buffer[256];
            // The object itself holds the write end open, so a read from an empty pipe would block
            // without end. Reading only after poll reports data avoids that.
            ssize_t const n = read(fds[0], buffer, sizeof buffer);
            if (n > 0)
                seen.append(buffer, std::size_t(n));
        }
        return true;
    }

private:
    // -1 marks a descriptor that was never opened, which the destructor skips and WaitFor treats
    // as a failure.
    int fds[2] = {-1, -1};
    int saved = -1;
    std::string seen;
};
} // namespace

TEST(vxRenderStateTest, A257thStateWaitsForAFreeSlot)
{
    std::vector<std::unique_ptr<vxRenderState>> held;
    for (unsigned i = 0; i < vxMaxThreads(); ++i)
        held.push_back(std::make_unique<vxRenderState>(nullptr));
    std::vector<int> slots;
    for (auto const& state : held)
    {
        EXPECT_EQ(state->ownsThread, 1);
        slots.push_back(state->Thread());
    }
    // The order in which slots are handed out does not matter here. Once sorted, finding i at each
    // index i from 0 to 255 rules out both gaps and duplicates.
    std::sort(slots.begin(), slots.end());
    for (int i = 0; i < int(vxMaxThreads()); ++i)
        ASSERT_EQ(slots[std::size_t(i)], i) << "every slot is held exactly once";

    // Written by the maker thread and read by this one only after the join. The flag next to it is
    // atomic because it is read while the maker is still running.
    std::unique_ptr<vxRenderState> late;
    std::atomic<bool> made{false};
    // Redirected before the maker starts, so its warning cannot slip past to the real stdout.
    StdoutPipe out;
    std::thread maker(
        [&]
        {
            late = std::make_unique<vxRenderState>(nullptr);
            made = true;
        });
    // The warning comes before the wait; waiting for it, not for a guessed time, keeps a loaded
    // machine from freeing the slot before the late state has looked.
    bool const warned = out.WaitFor("Warning: ", std::chrono::seconds(20));
    EXPECT_TRUE(warned);
    EXPECT_FALSE(made) << "a 257th state took a slot that a live state holds";

    // The holder is looked up by its slot number, because its place in the vector need not match.
    auto const holder =
        std::find_if(held.begin(), held.end(), [](auto const& s) { return s->Thread() == 0; });
    ASSERT_NE(holder, held.end());
    // Destroying the holder gives slot 0 back, which is what lets the maker's constructor return.
    // Joining before this would wait forever.
    holder->reset();
    maker.join();
    ASSERT_TRUE(made);
    EXPECT_EQ(late->Thread(), 0);
    EXPECT_EQ(late->ownsThread, 1);

    // The late state gives slot 0 back like any other.
    late.reset();
    // The other 255 slots are still held, so 0 is the only one this state can get without waiting
    // or sharing.
    vxRenderState next(nullptr);
    EXPECT_EQ(next.Thread(), 0);
}

// Runs make on another thread and says whether it finished within a few seconds; a hang shows as a
// failure rather than a stuck suite.
template <class Make> bool FinishesSoon(Make make)
{
    // After a timeout the detached thread is still running, so the flag must outlive this call.
    // Both sides hold it through a shared pointer, and make is captured by value for the same
    // reason.
    auto done = std::make_shared<std::atomic<bool>>(false);
    std::thread(
        [done, make]
        {
            make();
            *done = true;
        })
        .detach();
    // 500 turns of 10 ms give a limit of about five seconds, and the loop stops early once the
    // flag is set.
    for (int i = 0; i < 500 && !*done; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return *done;
}

TEST(vxRenderStateTest, AThreadHoldingEverySlotSharesItsOwnForOneMore)
{
    // Unlike the test with the separate maker thread, every slot here is held by the thread that
    // asks for another. Waiting would then never end, because the only thread able to free a slot
    // would be the one waiting.
    ASSERT_TRUE(FinishesSoon(
        []
        {
            std::vector<std::unique_ptr<vxRenderState>> held;
            for (unsigned i = 0; i < vxMaxThreads(); ++i)
                held.push_back(std::make_unique<vxRenderState>(nullptr));
            // The thread's own states evaluate one at a time on it, so one more may share a slot.
            auto extra = std::make_unique<vxRenderState>(nullptr);
            EXPECT_EQ(extra->Thread(), 0);
            // A sharer still has the flag set, since it has a share to give back. A plain copy
            // shows the same slot number but has the flag at 0.
            EXPECT_EQ(extra->ownsThread, 1);
            // So may a state forked for a render thread: nothing else could ever give a slot back.
            vxRenderState forked(*held.back());
            forked.ForkForThread();
            EXPECT_EQ(forked.Thread(), 0);

            // Sharing holds slot 0 until the last of its states goes.
            held.front().reset();
            extra.reset();
            // The first holder and the extra state are gone, but the forked one still holds slot 0
            // and the other 255 are taken. The new state therefore has to share slot 0 again.
            vxRenderState stillShared(nullptr);
            EXPECT_EQ(stillShared.Thread(), 0);
        }));
    // Every slot came back.
    std::vector<std::unique_ptr<vxRenderState>> fresh;
    for (unsigned i = 0; i < vxMaxThreads(); ++i)
        fresh.push_back(std::make_unique<vxRenderState>(nullptr));
    // With all slots free, the 256th state ends at slot 255. If the thread above had left one
    // occupied, the last state could not land there without a gap being filled.
    EXPECT_EQ(fresh.back()->Thread(), int(vxMaxThreads()) - 1);
}

TEST(vxRenderStateTest, InitWithoutARenderMakesTheTableAndGeneratorOnce)
{
    vxRenderState state(nullptr);
    EXPECT_EQ(state.Init(true), 1);
    EXPECT_EQ(state.initialised, 1);
    // Without a render, Init leaves the subdivision cache and the scene cache access null, and the
    // matching flag stays 0.
    EXPECT_EQ(state.subdivCache, nullptr);
    EXPECT_EQ(state.sceneCacheAccess, nullptr);
    EXPECT_EQ(state.ownsSubdivCache, 0);
    ASSERT_NE(state.midPointTable, nullptr);
    EXPECT_EQ(state.ownsMidPointTable, 1);
    ASSERT_NE(state.midPointTable->Entry(0, 63), nullptr);
    // The entry can be looked up, but nothing has been stored in it: valid is 0 in a new table.
    EXPECT_EQ(state.midPointTable->Entry(0, 63)->valid, 0);
    ASSERT_NE(state.rand, nullptr);
    EXPECT_EQ(state.ownsRand, 1);
    EXPECT_EQ(state.sceneLightCount, 0);
    EXPECT_EQ(state.lightCount, 0);
    EXPECT_EQ(state.plainLightCount, 0);
    EXPECT_NE(state.atmosIrradianceCache, nullptr);
    EXPECT_EQ(state.lightIrradianceCaches, nullptr) << "one per light, and there are none";
    EXPECT_EQ(state.ownsIrradianceCaches, 1);

    // The addresses are kept to show that a second Init finds both objects and leaves them in
    // place. Replacing them would show as a changed pointer.
    vxMidPointTable* const table = state.midPointTable;
    vxMersenneTwister* const generator = state.rand;
    EXPECT_EQ(state.Init(true), 1);
    EXPECT_EQ(state.midPointTable, table);
    EXPECT_EQ(state.rand, generator);
}

TEST(vxRenderStateTest, AForkedCopyHasItsOwnSlotTableAndGenerator)
{
    auto main = std::make_unique<vxRenderState>(nullptr);
    main->Init(false);
    main->depth = 3;
    // The copy alone still shares the main state's slot, table and generator. It is ForkForThread
    // that gives it its own, so a copy must be forked before another thread uses it.
    auto fork = std::make_unique<vxRenderState>(*main);
    EXPECT_EQ(fork->Thread(), main->Thread());
    EXPECT_EQ(fork->ForkForThread(), fork.get());

    EXPECT_NE(fork->Thread(), main->Thread());
    EXPECT_EQ(fork->ownsThread, 1);
    EXPECT_NE(fork->midPointTable, main->midPointTable);
    EXPECT_EQ(fork->ownsMidPointTable, 1);
    EXPECT_NE(fork->rand, main->rand);
    EXPECT_EQ(fork->ownsRand, 1);
    EXPECT_EQ(fork->subdivCache, nullptr);
    EXPECT_EQ(fork->ownsIrradianceCaches, 0) << "the irradiance caches stay the main state's";
    EXPECT_EQ(fork->atmosIrradianceCache, main->atmosIrradianceCache);
    // The fork works on the same pass as the main state, so unlike a newly constructed state it
    // takes no new pass identity.
    EXPECT_EQ(fork->renderPassId, main->renderPassId);
    EXPECT_EQ(fork->depth, 3);

    // The fork's table is its own: writing it leaves the main state's alone.
    fork->midPointTable->entries[9].valid = 1;
    EXPECT_EQ(main->midPointTable->entries[9].valid, 0);

    // The slot number is noted before the fork goes, because the next state is expected to pick up
    // exactly that slot.
    int const forkSlot = fork->Thread();
    fork.reset();
    vxRenderState taker(nullptr);
    EXPECT_EQ(taker.Thread(), forkSlot);
    // The main state is whole after its fork is gone.
    EXPECT_EQ(main->midPointTable->entries[9].valid, 0);
    EXPECT_EQ(main->atmosIrradianceCache->SampleCount(), 0);
    // Drawing a number uses the main state's generator after the fork has freed its own. Had the
    // two shared one, this would touch freed memory.
    main->RandInt();
}

// A forked table relies on fresh memory reading as an empty table, and the memory of a table just
// dropped is the likeliest to come back: every entry of every new table must be invalid.
TEST(vxRenderStateTest, EveryTableAForkMakesIsEmptyThroughout)
{
    auto main = std::make_unique<vxRenderState>(nullptr);
    main->Init(false);
    auto fork = std::make_unique<vxRenderState>(*main);
    // From the second round on, the fork already owns a table that the call replaces, which makes
    // it likely that the new one reuses memory filled in the round before.
    for (int round = 0; round < 3; ++round)
    {
        fork->ForkForThread();
        vxMidPointTable* const table = fork->midPointTable;
        ASSERT_NE(table, nullptr);
        ASSERT_NE(table, main->midPointTable);
        // The filled entries are counted first, so a bad table gives one failure with its number
        // instead of one for each entry.
        int filled = 0;
        for (vxMidPoint const& entry : table->entries)
            filled += entry.valid != 0;
        EXPECT_EQ(filled, 0) << round;
        // Every entry is marked and given a position, so a later table that reuses this memory
        // without clearing it would be caught.
        for (vxMidPoint& entry : table->entries)
        {
            entry.valid = 1;
            entry.position = vxVector(1.0, 2.0, 3.0);
        }
    }
    // The fork's writes went to its own tables in all three rounds, so the main state's table must
    // still be empty.
    for (vxMidPoint const& entry : main->midPointTable->entries)
        ASSERT_EQ(entry.valid, 0);
}

TEST(vxRenderStateTest, RandomNumbersComeFromTheStatesGenerator)
{
    vxRenderState state(nullptr);
    vxMersenneTwister mine;
    mine.sgenrand(1234);
    // The seeded generator is copied before anything is drawn, so both yield the same sequence.
    // Each draw on the state below is matched by one draw here, and an extra call on either side
    // would put all later checks out of step.
    vxMersenneTwister expected = mine;
    state.rand = &mine;

    EXPECT_EQ(state.RandInt(), expected.genrand());
    // The two conversions divide by different numbers: 4294967296 for float and 4294967295 for
    // double. The largest draw, 4294967295, thus becomes exactly 1.0 as a double.
    EXPECT_EQ(state.RandFloat(), float(double(expected.genrand()) / 4294967296.0));
    EXPECT_EQ(state.RandDouble(), double(expected.genrand()) / 4294967295.0);
    // A copy draws from the same stream until it is forked.
    vxRenderState copy(state);
    EXPECT_EQ(copy.RandInt(), expected.genrand());
    EXPECT_EQ(state.RandInt(), expected.genrand());
    // The generator is a local object and not one made with new, so both states let go of it
    // before they are destroyed.
    state.rand = nullptr;
    copy.rand = nullptr;
}

TEST(vxRenderStateTest, AStateWithoutAGeneratorMakesOneWhenItFirstDraws)
{
    vxRenderState state(nullptr);
    ASSERT_EQ(state.rand, nullptr);
    double const d = state.RandDouble();
    EXPECT_GE(d, 0.0);
    // The upper bound is included, because the largest draw divided by 4294967295 is 1.0.
    EXPECT_LE(d, 1.0);
    EXPECT_NE(state.rand, nullptr);
    EXPECT_EQ(state.ownsRand, 1);

    // Made during a protected evaluation, it survives the restore and is freed once.
    vxRenderState other(nullptr);
    // The copy is taken before the generator exists, so its pointer is null. Assigning it back
    // must not put that null over the generator made meanwhile, or nothing would be left to free
    // it.
    vxRenderState const saved(other);
    other.RandInt();
    vxMersenneTwister* const made = other.rand;
    other = saved;
    EXPECT_EQ(other.rand, made);
    EXPECT_EQ(other.ownsRand, 1);
}

TEST(vxRenderStateTest, PushingWithoutABucketRendererTakesNothing)
{
    vxRenderState state(nullptr);
    vxVector const a(0.0, 0.0, 0.0);
    vxVector const b(1.0, 0.0, 0.0);
    vxVector const c(0.0, 0.0, 1.0);
    EXPECT_EQ(state.PushTri(false, a, b, c, nullptr), 0);
    vxScene scene;
    scene.Init();
    vxTri sceneTri(scene.AddPoint(vxPoint(a)), scene.AddPoint(vxPoint(b)), scene.AddPoint(vxPoint(c)), 0);
    // The scene triangle holds point indices, so the scene has to be passed along with it. With no
    // bucket renderer this form answers 0, like the one with plain vectors.
    EXPECT_EQ(state.PushTri(false, sceneTri, scene), 0);

    vxRenderTri tri;
    tri.OnConstruct();
    tri.geomPosition[1] = b;
    EXPECT_EQ(state.PushRenderTri(&tri, true), 0);
    EXPECT_EQ(tri.boundRadius, -1.0) << "nothing is displaced for a triangle nobody takes";
    // A null triangle is answered with 0 as well, the same result as for one that nobody takes.
    EXPECT_EQ(state.PushRenderTri(nullptr, false), 0);
}

TEST(vxRenderStateTest, ACopyOwnsNothingAndFreesNothing)
{
    vxRenderState source(nullptr);
    source.depth = 4;
    int const slot = source.Thread();
    {
        vxRenderState copy(source);
        EXPECT_EQ(copy.Thread(), slot);
        EXPECT_EQ(copy.depth, 4);
        // All seven ownership flags are checked, because one copied as 1 would make both the copy
        // and its source free the same resource.
        for (int flag : {copy.ownsIrradianceCaches, copy.ownsSubdivCache, copy.ownsSceneCacheAccess,
                         copy.ownsMidPointTable, copy.ownsRand, copy.ownsLightStates, copy.ownsThread})
            EXPECT_EQ(flag, 0);
    }
    // The copy gave nothing back, so the source's slot is still taken.
    vxRenderState next(nullptr);
    EXPECT_NE(next.Thread(), slot);
}

TEST(vxRenderStateTest, AssignmentCopiesTheFieldsButKeepsWhatTheStateOwns)
{
    vxRenderState live(nullptr);
    vxRenderState other(nullptr);
    int const liveSlot = live.Thread();
    // The table is handed to the state by hand: with the flag set to 1, the state frees it, so the
    // test never does.
    auto* ownTable = new vxMidPointTable;
    live.midPointTable = ownTable;
    live.ownsMidPointTable = 1;
    other.depth = 5;
    other.position = vxVector(1.0, 2.0, 3.0);
    // The other state has no table to offer, so the assignment has to choose between its null and
    // the table that the live state owns.
    other.midPointTable = nullptr;

    live = other;
    EXPECT_EQ(live.depth, 5);
    EXPECT_EQ(live.position.y, 2.0);
    EXPECT_EQ(live.ownsThread, 1);
    EXPECT_EQ(live.Thread(), liveSlot);
    EXPECT_EQ(live.ownsMidPointTable, 1);
    EXPECT_EQ(live.midPointTable, ownTable);
    EXPECT_EQ(live.ownsIrradianceCaches, 1);

    // Restoring from a copy of itself, the protected-evaluation step, leaves the state whole.
    vxRenderState const saved(live);
    live.depth = 9;
    live = saved;
    EXPECT_EQ(live.depth, 5);
    EXPECT_EQ(live.ownsMidPointTable, 1);
    EXPECT_EQ(live.Thread(), liveSlot);
}

TEST(vxRenderStateTest, RestoringKeepsEachResourceTheStateOwnsAndTakesTheRest)
{
    // Stand-ins that are never dereferenced: each case clears them before the state goes.
    auto fake = [](uintptr_t v) { return reinterpret_cast<void*>(v); };
    // Describes one resource: the flag that tells who owns it, and how to write and read the
    // fields this flag governs. The loop below can then run the same check on each of them.
    struct Kind
    {
        char const* name;
        int vxRenderStateRecord::*owns;
        void (*set)(vxRenderStateRecord&, void*);
        std::vector<void*> (*get)(vxRenderStateRecord const&);
    };
    // Two rows cover more than one field. The irradiance flag governs two pointers, and the light
    // state flag governs a pointer and its count, which must be kept or taken together.
    Kind const kinds[] = {
        {"irradiance caches", &vxRenderStateRecord::ownsIrradianceCaches,
         [](vxRenderStateRecord& r, void* p)
         {
             r.lightIrradianceCaches = static_cast<vxLightIrradianceCache*>(p);
             r.atmosIrradianceCache = static_cast<vxIrradianceCache*>(p);
         },
         [](vxRenderStateRecord const& r) -> std::vector<void*> {
             return {r.lightIrradianceCaches, r.atmosIrradianceCache};
         }},
        {"subdivision cache", &vxRenderStateRecord::ownsSubdivCache,
         [](vxRenderStateRecord& r, void* p) { r.subdivCache = static_cast<vxSubdivCache*>(p); },
         [](vxRenderStateRecord const& r) -> std::vector<void*> { return {r.subdivCache}; }},
        {"ray cache", &vxRenderStateRecord::ownsSceneCacheAccess,
         [](vxRenderStateRecord& r, void* p) { r.sceneCacheAccess = static_cast<vxSceneCacheAccess*>(p); },
         [](vxRenderStateRecord const& r) -> std::vector<void*> { return {r.sceneCacheAccess}; }},
        {"midpoint table", &vxRenderStateRecord::ownsMidPointTable,
         [](vxRenderStateRecord& r, void* p) { r.midPointTable = static_cast<vxMidPointTable*>(p); },
         [](vxRenderStateRecord const& r) -> std::vector<void*> { return {r.midPointTable}; }},
        {"generator", &vxRenderStateRecord::ownsRand,
         [](vxRenderStateRecord& r, void* p) { r.rand = static_cast<vxMersenneTwister*>(p); },
         [](vxRenderStateRecord const& r) -> std::vector<void*> { return {r.rand}; }},
        {"light states", &vxRenderStateRecord::ownsLightStates,
         [](vxRenderStateRecord& r, void* p)
         {
             r.lightStates = static_cast<vxLightState*>(p);
             // The count is derived from the address so that it differs between the two sides:
             // 0x1000 gives 16 and 0x2000 gives 32. A restore that takes one side's pointer and
             // the other side's count is thus noticed.
             r.lightCount = p ? int(reinterpret_cast<uintptr_t>(p) >> 8) : 0;
         },
         [](vxRenderStateRecord const& r) -> std::vector<void*> {
             // The count is returned in pointer form so that a single vector comparison covers it
             // too.
             return {r.lightStates, reinterpret_cast<void*>(uintptr_t(r.lightCount))};
         }},
    };
    for (Kind const& kind : kinds)
        for (int owned : {0, 1})
        {
            SCOPED_TRACE(std::string(kind.name) + (owned ? ", owned" : ", shared"));
            vxRenderState live(nullptr);
            // Only the plain record is copied here. It has no part in freeing anything, so the
            // made-up addresses in it need no clearing.
            vxRenderStateRecord saved = live;
            kind.set(saved, fake(0x2000));
            saved.depth = 7;
            // The saved record says the opposite of the live one, so the flag check below shows
            // that ownership stays with the live state and does not come from the record.
            saved.*kind.owns = 1 - owned;
            kind.set(live, fake(0x1000));
            live.*kind.owns = owned;
            // Both expected values are read before the restore, which may overwrite the live
            // fields.
            std::vector<void*> const mine = kind.get(live);
            std::vector<void*> const theirs = kind.get(saved);
            live.Restore(saved);
            // An owned resource stays at 0x1000, and a shared one is replaced by the saved 0x2000.
            // The depth, which has no owner, becomes 7 in both cases.
            EXPECT_EQ(kind.get(live), owned ? mine : theirs);
            EXPECT_EQ(live.*kind.owns, owned);
            EXPECT_EQ(live.depth, 7);
            // The pointer and the flag are cleared before the state is destroyed, or it would try
            // to free an address that was never allocated.
            kind.set(live, nullptr);
            live.*kind.owns = 0;
        }
}

TEST(vxRenderStateTest, ASubEvaluationPutsEverythingBackEvenWhenItThrows)
{
    vxRenderState state(nullptr);
    state.depth = 2;
    state.finalColour = vxFCol(0.5f, 0.5f, 0.5f);
    state.position = vxVector(1.0, 1.0, 1.0);
    try
    {
        // The guard remembers the state as it is here and puts it back in its destructor, so all
        // changes to be undone have to come after this line.
        vxRenderStateRestore const restore(state);
        state.depth = 3;
        state.finalColour = vxFCol(1.0f, 0.0f, 0.0f);
        state.position = vxVector(9.0, 9.0, 9.0);
        // A table made meanwhile belongs to the live state and outlives the restore.
        state.midPointTable = new vxMidPointTable();
        state.ownsMidPointTable = 1;
        // Unwinding destroys the guard before the handler runs, so the checks after the block see
        // the restored state.
        throw 1;
    }
    catch (int)
    {
    }
    EXPECT_EQ(state.depth, 2);
    EXPECT_EQ(state.finalColour.r, 0.5f);
    EXPECT_EQ(state.position.x, 1.0);
    // The snapshot had no table, but the live state owns one by now, so the restore leaves it in
    // place and the state frees it at the end of the test.
    EXPECT_NE(state.midPointTable, nullptr);
    EXPECT_EQ(state.ownsMidPointTable, 1);
}

TEST(vxRenderStateTest, ASubEvaluationPutsBackTheWholeRecordFromEndToEnd)
{
    vxRenderState state(nullptr);
    // This field comes first and triCorners last in the order checked above, so a snapshot that
    // falls short at either end would be noticed.
    state.initialised = 3;
    state.triCorners[2] = vxVector(4.0, 5.0, 6.0);
    {
        vxRenderStateRestore const restore(state);
        state.initialised = 0;
        state.triCorners[2] = vxVector(0.0, 0.0, 0.0);
        state.detailFactor = 0.5;
    }
    EXPECT_EQ(state.initialised, 3);
    EXPECT_EQ(state.triCorners[2], vxVector(4.0, 5.0, 6.0));
    // The value was not set before the guard was made, so the one from construction, 1.0, must
    // return.
    EXPECT_EQ(state.detailFactor, 1.0);
    // Restoring from its own record changes nothing.
    state.Restore(state);
    EXPECT_EQ(state.initialised, 3);
    EXPECT_EQ(state.triCorners[2], vxVector(4.0, 5.0, 6.0));
}

// Every byte of a block is copied and none beyond it, for sizes with and without a part narrower than a
// vector move.
template <std::size_t N> void ExpectExactBlockCopy()
{
    // The 8 extra bytes leave one guard byte before the block and 7 after it. Starting at offset 1
    // also makes the copy work on addresses that are not aligned for wide moves.
    unsigned char from[N + 8];
    unsigned char to[N + 8];
    for (std::size_t i = 0; i < sizeof from; ++i)
    {
        // Neighbouring bytes differ (10 at index 1, 17 at index 2) and the pattern repeats only
        // after 256 bytes, so a copy shifted by a few bytes fails.
        from[i] = static_cast<unsigned char>(i * 7 + 3);
        to[i] = 0xEE;
    }
    vxCopyBlock<N>(to + 1, from + 1);
    EXPECT_EQ(to[0], 0xEE) << N;
    for (std::size_t i = 1; i <= N; ++i)
        ASSERT_EQ(to[i], from[i]) << "byte " << i << " of " << N;
    for (std::size_t i = N + 1; i < sizeof to; ++i)
        EXPECT_EQ(to[i], 0xEE) << "byte " << i << " past " << N;
}

TEST(vxRenderStateTest, BlockCopiesTakeExactlyTheirBytes)
{
    // 31, 32 and 33 lie around a 32-byte boundary and 1 is the smallest block. The last two are
    // the sizes of real records, which follow any change to their fields.
    ExpectExactBlockCopy<1>();
    ExpectExactBlockCopy<31>();
    ExpectExactBlockCopy<32>();
    ExpectExactBlockCopy<33>();
    ExpectExactBlockCopy<sizeof(vxIntersection)>();
    ExpectExactBlockCopy<sizeof(vxRenderStateRecord)>();
}
