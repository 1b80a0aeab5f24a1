/*
 * Holds the one scene read from the object file and adds it to the scene being built. A placement
 * change moves the loaded scene at once or leaves the move pending while a render uses it; other
 * changes only clear m_loaded, so the file is read at the next Make and not on each edit. LoadNow
 * does the reading through the subclass's LoadFile.
 */
#include "kxlib/nodes/nuObjectReader.h"

#include "kxlib/nodes/nuSceneUse.h"

#include "vxlib/core/vxGuiHint.h"
#include "vxlib/core/vxMessages.h"
#include "vxlib/scene/vxScene.h"

#include <cstdio>
#include <new>

nuObjectReader::nuObjectReader()
{
    DeclareTrue("is_object_reader");
    filename.SetIsHidden();
    Param(filename, "filename", vxString(""));
    Gui(vxGuiSeparator);
    DeclareTransformAndShaderTabs(vxString(""));
}

nuObjectReader::~nuObjectReader()
{
    nuDropScene(m_scene);
}

long nuObjectReader::OnFirstCreate()
{
    // No shader child is made here, in keeping with the empty shader default that the constructor
    // declares.
    return 1;
}

bool nuObjectReader::AreThereNormals()
{
    return false;
}

void nuObjectReader::SetTransformFromParams()
{
    // Without a scene nothing stays pending, because LoadNow places the scene it makes.
    m_placementPending = m_scene && !PlaceScene(*m_scene);
}

void nuObjectReader::OnParamChanged(long index, vxBase* who)
{
    if (IsPlacementChange(index))
        SetTransformFromParams();
    else
        m_loaded = false;
    if (ParamPtr(index) == &filename)
    {
        vxString folder, name;
        vxExtractFilePathAndName(filename.FullPath(), folder, name);
        SetAbsoluteContentFilePath(folder);
    }
    nuSceneMaker::OnParamChanged(index, who);
}

long nuObjectReader::LoadNow()
{
    ReportProgressNoAbort(Name() + ": Loading/Generating Object", 0.0f, -1.0f);
    // Set before anything can fail, so Make does not try a bad file again until a parameter other
    // than the placement changes. A direct call to LoadNow reads the file again regardless.
    m_loaded = true;
    m_placementPending = false;
    ++m_loads;
    nuDropScene(m_scene);
    m_scene.reset(new (std::nothrow) vxScene);
    if (!m_scene)
    {
        vxError("ObjectLoader: Not enough memory to allocate scene!");
        ReportDone();
        return 0;
    }
    m_scene->Init();
    PlaceScene(*m_scene);
    vxMaterial const templateMaterial = TemplateMaterial();
    vxString const named = filename.FullPath();
    // The callback gets a pointer to this copy, so the message below can still give the name as
    // the user set it.
    vxString path = named;
    if (!vxCallBackLoadUserResource || !vxCallBackLoadUserResource(&path))
    {
        vxError(vxString("ObjectLoader: Cannot locate file ") + named);
        ReportDone();
        return 0;
    }
    if (!LoadFile(*m_scene, path.chars, templateMaterial, flipNormals))
    {
        // An empty m_scene together with m_loaded set is how a failed parse is remembered; Make
        // tests the pointer before adding it.
        nuDropScene(m_scene);
        ClearPlacement();
        ReportDone();
        return 0;
    }
    if (m_scene->NumMaterials() == 0)
        m_scene->AddMaterial(templateMaterial);
    ReportProgressNoAbort(Name() + ": Preparing Object", 0.75f, -1.0f);
    m_scene->PrepForRender();
    TakePlacement(*m_scene);
    char counts[96];
    std::snprintf(counts, sizeof counts, ": Loaded %ld triangles, %ld particles", long(m_scene->NumTris()),
                  long(m_scene->NumParticles()));
    vxOutMsg(Name() + counts);
    ReportDone();
    return 1;
}

long nuObjectReader::Make(vxScene& scene, Context context)
{
    // A placement that a running render kept from the loaded scene needs a scene of its own.
    if (m_placementPending && m_scene && nuIsSceneInUse(m_scene.get()))
        m_loaded = false;
    else if (m_placementPending)
        SetTransformFromParams();
    // By now a pending placement has either been applied to the free scene or, if a render holds
    // it, has cleared m_loaded so that a new scene is loaded with the new placement.
    if (!m_loaded && !LoadNow())
        return 0;
    ReportDone();
    if (AddsInContext(context) && m_scene)
        return scene.AddScene(m_scene.get());
    return 0;
}

long nuObjectReader::WriteKXOFile(char const* path)
{
    return WriteObjectFile(path, nullptr);
}
