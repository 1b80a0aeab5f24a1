/*
 * Supplies small node classes, a preview handler and a core listener for tests of the shell. The
 * constructors declare parameters or truths on the vxBase side, and RegisterTestClasses enters the
 * classes in the vxClasses pool, so that nodes can be made by class name. Create and Destroy are
 * the pool's matching pair of functions. CoreListener works apart from the nodes and only records
 * messages.
 */
#include "kxlib/shell/tests/nuShellTestNodes.h"

#include "kxlib/nodes/nuBuiltinClasses.h"
#include "kxlib/preview/nuPreviewHandler.h"
#include "kxlib/shell/KX2Core.h"

#include "vxlib/core/vxClassPool.h"
#include "vxlib/render/vxRenderState.h"
#include "vxlib/scene/vxShader.h"

namespace nuShellTest
{

namespace
{

class PlainNode : public vxBase
{
public:
    // Each Param call ties a member to a parameter name and a default, and the member initialisers
    // repeat the numeric defaults.
    PlainNode()
    {
        Param(enable, "enable", static_cast<unsigned char>(1));
        Param(amount, "amount", 0.0);
        Param(link, "link", vxString(""));
        Param(file, "file", vxString(""));
    }

    unsigned char enable = 1;
    double amount = 0.0;
    vxNodeLink link;
    vxFileForRead file;
};

class RendererNode : public vxBase
{
public:
    RendererNode()
    {
        Param(master, "master", static_cast<unsigned char>(0));
        Param(camera, "camera", vxString(""));
        DeclareTrue("is_render");
    }

    unsigned char master = 0;
    vxCameraLink camera;
};

class CameraNode : public vxBase
{
public:
    CameraNode() { DeclareTrue("is_camera"); }
};

class PlanetNode : public vxBase
{
public:
    PlanetNode()
    {
        Param(centre, "centre", vxVector(0.0, 0.0, 0.0));
        Param(radius, "radius", 1.0);
        Param(surfaceShader, "surface_shader", vxString(""));
    }

    vxVector centre;
    double radius = 1.0;
    vxShaderLink surfaceShader;
};

// Moves the position along the normal by "amount": with position (0, 0, 5), normal (0, 0, 1) and
// amount 2 the result is (0, 0, 7). With the default 0 the position stays as it was.
class Displacer : public vxShader
{
public:
    Displacer() { Param(amount, "amount", 0.0); }

    long Displace(vxRenderState& state) override
    {
        state.position = state.position + state.normal * amount;
        return 1;
    }
    long Shade(vxRenderState&) override { return 1; }
    bool HasDisplacement() override { return true; }
    bool HasShade() override { return false; }

    double amount = 0.0;
};

// Stands for the shader and terrain sets: a shader with both links.
class ShaderSet : public Displacer
{
public:
    ShaderSet()
    {
        Param(surfaceShader, "surface_shader", vxString(""));
        Param(terrainShader, "terrain_shader", vxString(""));
    }

    vxShaderLink surfaceShader;
    vxShaderLink terrainShader;
};

class Handle : public nuPreviewHandler
{
public:
    vxBoundingBox BoundingBoxL() override { return vxBoundingBox(); }
    vxVector HandlePositionL() override { return vxVector(0.0, 0.0, 0.0); }
    void MoveHandlePositionT(vxVector const&, vxBase*) override {}
    bool IsPreviewEnabled() override { return true; }
    void Select(bool selected) { m_selected = selected; }
};

class HandleNode : public vxBase
{
public:
    HandleNode() { Param(selected, "selected", static_cast<unsigned char>(0)); }
    vxPreviewHandler* PreviewHandler() override
    {
        // The handler belongs to the node and learns of the "selected" parameter only here, so a
        // changed value reaches it at the next call.
        handle.Select(selected != 0);
        return &handle;
    }

    unsigned char selected = 0;
    Handle handle;
};

// The instance for each node class gives the pool a plain function pointer; what it makes with new
// is released by Destroy.
template <class Node> vxBase* Create()
{
    return new Node;
}

void Destroy(vxBase* node)
{
    delete node;
}

} // namespace

void RegisterTestClasses()
{
    // The initialiser of a local static runs once, so later calls do nothing and no class is added
    // twice.
    static bool const registered = []
    {
        long id = -1;
        // A start-up run earlier in the process may have registered the built-in classes already,
        // and that can happen only once; finding "group" shows that it did.
        if (!vxClasses.FindClassIdFromClassName(id, "group"))
            nuRegisterBuiltinClasses();
        vxClasses.AddClass("test", "test_plain", &Create<PlainNode>, &Destroy);
        vxClasses.AddClass("test", "test_renderer", &Create<RendererNode>, &Destroy);
        vxClasses.AddClass("test", "test_camera", &Create<CameraNode>, &Destroy);
        vxClasses.AddClass("object", "planet", &Create<PlanetNode>, &Destroy);
        vxClasses.AddClass("shader/displacement", "test_displacer", &Create<Displacer>, &Destroy);
        // This row and "terrain_set" make the same C++ type, so the two differ only in category
        // and class name.
        vxClasses.AddClass("shader/surface", "shader_set", &Create<ShaderSet>, &Destroy);
        vxClasses.AddClass("shader/displacement", "terrain_set", &Create<ShaderSet>, &Destroy);
        vxClasses.AddClass("test", "test_handle", &Create<HandleNode>, &Destroy);
        return true;
    }();
    (void)registered;
}

CoreListener::CoreListener()
{
    ListenTo(KX2Core::GetInstance());
}

void CoreListener::ReceiveAMessage(Brumm::BRMessenger*, Brumm::BRMessage& message)
{
    // Stores the data pointer as it came, without copying what it points to, so a test should
    // compare it rather than read through it later.
    messages.emplace_back(message.GetID(), message.GetData());
}

} // namespace nuShellTest
