/*
 * Checks how many cores the library decides to use: an override if one is set, otherwise the
 * answer of a probe that runs once and is kept. The fixture tests give vxCoreCount a fake probe
 * steered by namespace variables, which must be set before the first query that probes. The last
 * tests call the library's global functions and compare them with a count taken here from the
 * machine.
 */
#include "vxlib/core/vxSystem.h"

#include "vxlib/core/vxString.h"

#include <gtest/gtest.h>

#include <thread>

#if VX_BUILD_WINDOWS
#include "vxlib/tests/vxMachineCores.h"
#include "vxlib/windows/vxSystemWin.h"
#endif

namespace
{
int probeCalls = 0;
int probeAnswer = 0;
bool probeSucceeds = true;

bool FakeProbe(int& count)
{
    ++probeCalls;
    if (probeSucceeds)
        count = probeAnswer;
    return probeSucceeds;
}

class vxCoreCountTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // These variables outlive a test while the fixture is built anew, so they are reset here.
        probeCalls = 0;
        probeAnswer = 6;
        probeSucceeds = true;
    }

    vxCoreCount cores{FakeProbe};
};

TEST_F(vxCoreCountTest, OverrideAnswersWithoutProbing)
{
    cores.SetOverride(true, 3);
    bool ok = false;
    EXPECT_EQ(cores.ToUse(ok), 3);
    EXPECT_TRUE(ok);
    EXPECT_FALSE(cores.Probed());
    EXPECT_EQ(probeCalls, 0);

    cores.SetOverride(false, 3);
    EXPECT_EQ(cores.ToUse(ok), 6);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(cores.Probed());
}

TEST_F(vxCoreCountTest, ProbesOnlyOnceAcrossEveryForm)
{
    bool ok = false;
    EXPECT_EQ(cores.Detected(ok), 6);
    // A second probe would now answer 12, so the 6 below must be the kept value.
    probeAnswer = 12;
    EXPECT_EQ(cores.Detected(ok), 6);
    EXPECT_EQ(cores.ToUse(ok), 6);
    EXPECT_EQ(probeCalls, 1);
}

TEST_F(vxCoreCountTest, DetectedCountIgnoresTheOverride)
{
    cores.SetOverride(true, 3);
    bool ok = false;
    EXPECT_EQ(cores.Detected(ok), 6);
    EXPECT_TRUE(ok);
}

TEST_F(vxCoreCountTest, FailedOrSenselessProbeLeavesOneCore)
{
    struct Case
    {
        bool succeeds;
        int answer;
    };
    // The failed probe never stores its 8; the other two succeed but report fewer than one core.
    Case const cases[] = {{false, 8}, {true, 0}, {true, -4}};
    for (Case const& c : cases)
    {
        probeSucceeds = c.succeeds;
        probeAnswer = c.answer;
        vxCoreCount fresh(FakeProbe);
        // Starts true so that the check proves the call cleared it.
        bool ok = true;
        EXPECT_EQ(fresh.ToUse(ok), 1) << c.succeeds << " " << c.answer;
        EXPECT_FALSE(ok);
        ok = true;
        EXPECT_EQ(fresh.Detected(ok), 1);
        EXPECT_FALSE(ok);
    }
}

TEST_F(vxCoreCountTest, OverrideCountIsTakenAsGiven)
{
    // An override of 0 stays 0, whereas a probed 0 becomes 1.
    cores.SetOverride(true, 0);
    bool ok = false;
    EXPECT_EQ(cores.ToUse(ok), 0);
}

// What the platform's probe counts on this machine: every logical processor, or in the Windows build
// each physical core once where the processor reports hyper-threading.
unsigned MachineCount()
{
#if VX_BUILD_WINDOWS
    vxMachineCores const machine = vxMachineCores::Of();
    if (machine.logical > 0)
        return unsigned(vxHostHyperThreading() == vxHyperThreading::NotReported ? machine.logical
                                                                                : machine.cores);
#endif
    return std::thread::hardware_concurrency();
}

TEST(vxSystemTest, LibraryCountMatchesTheMachine)
{
    unsigned const machine = MachineCount();
    bool ok = false;
    int const detected = vxDetectedNumCores(ok);
    EXPECT_EQ(ok, machine != 0);
    EXPECT_EQ(detected, machine != 0 ? static_cast<int>(machine) : 1);

    vxSetOverrideNumCores(true, 3);
    EXPECT_EQ(vxNumCoresToUse(), 3);
    // The override is shared by the whole executable, so it is switched off again for later tests.
    vxSetOverrideNumCores(false, 3);
    EXPECT_EQ(vxNumCoresToUse(ok), detected);
    EXPECT_EQ(vxDetectedNumCores(), detected);
}

TEST(vxSystemTest, FixedAnswers)
{
    EXPECT_FALSE(vxAnimationCapable());
    EXPECT_STREQ(vxAppPath.chars, "");
}
} // namespace
