#pragma once

// The framework's entry: makes the application, echoes each argument on its own line, runs the
// start-up chain and answers the exit condition (0 success). The launcher calls its core factory's
// CreateCoreObjects first.
int BRMain(int argc, char const** argv);

// Exported for launchers that load the library by hand; does nothing.
void BRInit();

namespace Brumm
{

// Stores the value BRMain will answer.
void BRMainSetExitCondition(long condition);

namespace details
{
// Main thread only.
extern long gMainExitCondition;
} // namespace details

} // namespace Brumm
