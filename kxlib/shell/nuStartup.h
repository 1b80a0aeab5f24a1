#pragma once

// Start-up and the command-line settings. The settings are written only while the command line is
// parsed, before any reader exists, and read afterwards without locks.

#include "vxlib/core/vxString.h"

extern long gRenderFromCommandLine;
extern long gHideMainWindow;
extern long gExitWhenDone;
extern long gDialogsAllowed;
extern long gNetworkViewEnabled;
extern long g3DPreviewEnabled;
extern long gFrameGiven;
extern long gFirstFrame;
extern long gLastFrame;
extern long gFrameStep;
extern long gOutputFileGiven;
extern vxString gOutputFileName;
extern long gExtraOutputFileGiven;
extern vxString gExtraOutputFileName;
extern long gProjectFileGiven;
extern vxString gProjectFileName;
// Set once a command-line render has written its image: the application then ends without its loop.
extern long gCommandLineRunDone;
extern vxString gOutputExtension;
extern vxString gTempOutputExtension;

extern char const* const gProgramName;
extern char const* const gVersionText;
extern char const* const gBuildNumber;
// "1" until start-up replaces it with the start time in seconds since 1970.
extern vxString gStartTimeText;

// The launcher's entry: answers what the framework's start answers.
extern "C" int KickOff(int argc, char const** argv);
// 0 when start-up succeeded and the event loop is to run, 1 when it failed.
int nuMain(int argc, char** argv);
// 1 when the command line was accepted, 0 after a parse error (already printed). Never reads past
// argv[argc - 1].
int nuParseArgs(int argc, char** argv);
