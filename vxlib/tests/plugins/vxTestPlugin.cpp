// The loader tests' plug-in, built as several modules: VX_TEST_PLUGIN_RESULT gives a module the entry
// with that result (registering VX_TEST_PLUGIN_CLASS when set); VX_TEST_PLUGIN_PLAIN gives one without
// an entry whose factories have plain C names.

#include "vxlib/core/vxClassPool.h"
#include "vxlib/core/vxMessages.h"

namespace
{
class vxTestPluginNode : public vxBase
{
public:
    vxTestPluginNode() { Param(pluginValue, "plugin_value", 7L); }

    long pluginValue;
};
} // namespace

#ifdef VX_TEST_PLUGIN_PLAIN

extern "C" vxBase* vxPlainNode_create()
{
    return new vxTestPluginNode;
}

extern "C" void vxPlainNode_destroy(vxBase* node)
{
    delete node;
}

#else

vxBase* vxTestPluginNode_create()
{
    return new vxTestPluginNode;
}

void vxTestPluginNode_destroy(vxBase* node)
{
    delete node;
}

long vxPluginStartup(vxPluginStartupInfo* info)
{
    vxOutMsg(vxString("Test plug-in started in: ") + info->PluginDirectory());
#ifdef VX_TEST_PLUGIN_CLASS
    info->AddClass("hidden/test", VX_TEST_PLUGIN_CLASS, vxTestPluginNode_create, vxTestPluginNode_destroy);
#endif
    return VX_TEST_PLUGIN_RESULT;
}

#endif
