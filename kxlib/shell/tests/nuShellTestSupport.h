#pragma once

// The shell's tests start the process as a launcher does: the application's core factory first,
// then the framework's managers and the main thread's worker-message queue.

#include "kxlib/shell/nuStartup.h"

#include <string>
#include <vector>

namespace nuShellTest
{

// The command-line settings as the library loads them.
void ResetCommandLine();
// Runs the parser over the words, the program path first.
int Parse(std::vector<std::string> words);
// Passes of the main loop; each delivers at most one waiting message.
void ProcessEvents(int passes = 1);

} // namespace nuShellTest
