#pragma once

#include <windows.h>

#include <string>
#include <vector>

// The Windows entry points of the application library, called by the launchers once their core objects
// exist. Both answer the exit condition the application set (Brumm::BRMainSetExitCondition).

// The windowed program: the arguments come from the process's command line.
int BRMain(HINSTANCE instance, char* commandLine, int showCommand);
// The command-line program: the arguments as given. An exception that reaches it is reported and
// answers failure (1).
int BRConsoleMain(HINSTANCE instance, int argc, char** argv);

namespace Brumm
{

// The arguments of a command line as the system keeps it, program name first: blanks separate
// (two in a row give an empty argument, trailing ones nothing), double quotes group and are dropped,
// a double quote after a backslash is kept with the backslash, a tab is an ordinary character.
std::vector<std::string> BRWSplitCommandLine(char const* line);

} // namespace Brumm
