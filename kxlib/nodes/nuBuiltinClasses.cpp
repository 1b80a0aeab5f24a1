/*
 * Fills the class registry with the application's own node types from one static table. Each row
 * pairs a category and a name with functions generated for the node type, and
 * nuRegisterBuiltinClasses walks the rows from top to bottom. Table order is therefore
 * registration order, and a row inserted in the middle shifts the class numbers of those after it.
 */
#include "kxlib/nodes/nuBuiltinClasses.h"

#include "kxlib/nodes/EnviroLightMaker.h"
#include "kxlib/nodes/HeightfieldLoad.h"
#include "kxlib/nodes/LWOReader.h"
#include "kxlib/nodes/LightSourceMaker.h"
#include "kxlib/nodes/OBJReader.h"
#include "kxlib/nodes/PartsShader.h"
#include "kxlib/nodes/PrimitiveMakers.h"
#include "kxlib/nodes/SunlightMaker.h"
#include "kxlib/nodes/nuCameraNode.h"
#include "kxlib/nodes/nuNullNode.h"
#include "kxlib/nodes/nuRenderNode.h"
#include "kxlib/shell/nuGroupNode.h"

#include "vxlib/core/vxClassPool.h"

namespace
{
// A constructor that throws frees the memory and passes the exception on, as new does.
template <class Node> vxBase* Create()
{
    return new Node;
}

// Deletes through the base pointer, which relies on vxBase having a virtual destructor to reach
// the node's own.
template <class Node> void Destroy(vxBase* node)
{
    delete node;
}

struct Row
{
    char const* category;
    char const* name;
    vxClassCreateFunction create;
    vxClassDestroyFunction destroy;
};

// Taking both function addresses from the same Node keeps a row from creating one type and
// destroying another.
template <class Node> constexpr Row MakeRow(char const* category, char const* name)
{
    return Row{category, name, &Create<Node>, &Destroy<Node>};
}

// A row whose class is not built yet stays commented out in its place; the class that lands takes it in.
Row const kRows[] = {
    MakeRow<nuGroupNode>("", "group"),
    MakeRow<nuNullNode>("object", "null"),
    MakeRow<nuCameraNode>("camera", "camera"),
    MakeRow<nuRenderNode>("render", "render"),
    MakeRow<LWOMicroExporter>("micro_handler", "lwo_micro_exporter"),
    MakeRow<nuObjectPart>("hidden", "object_part"),
    MakeRow<HeightfieldLoad>("heightfield_operator", "heightfield_load"),
    MakeRow<LWOReader>("object", "lwo_reader"),
    MakeRow<OBJReader>("object", "obj_reader"),
    MakeRow<PlaneMaker>("object", "plane"),
    MakeRow<DiscMaker>("object", "disc"),
    MakeRow<SphereMaker>("object", "sphere"),
    MakeRow<SunlightMaker>("lighting", "sunlight"),
    MakeRow<LightSourceMaker>("lighting", "light_source"),
    MakeRow<EnviroLightMaker>("lighting", "enviro_light"),
    // MakeRow<PaintedShader>("shader/colour", "painted_shader"),
    MakeRow<PartsShader>("hidden", "parts_shader"),
};
} // namespace

void nuRegisterBuiltinClasses(void (*afterEachRow)())
{
    for (Row const& row : kRows)
    {
        vxClasses.AddClass(vxString(row.category), vxString(row.name), row.create, row.destroy);
        // Runs after the last row too; with the default null pointer the rows are registered
        // without a pause.
        if (afterEachRow)
            afterEachRow();
    }
}
