// Loaded by the loader tests: one export by plain name, one by the C++ name
// a plug-in entry gets from this compiler. It calls into the C library so that
// the C library is one of its dependencies.

#include <unistd.h>

class vxPluginStartupInfo;

extern "C" int emuTestAnswer()
{
    return getpid() > 0 ? 42 : 0;
}

long vxPluginStartup(vxPluginStartupInfo*)
{
    return 7;
}
