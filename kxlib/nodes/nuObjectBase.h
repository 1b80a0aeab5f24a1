#pragma once

#include "kxlib/nodes/nuSceneMaker.h"
#include "kxlib/preview/nuPreviewHandler.h"

#include "vxlib/core/vxBoundingBox.h"
#include "vxlib/core/vxFile.h"
#include "vxlib/core/vxHints.h"
#include "vxlib/core/vxTransform.h"
#include "vxlib/scene/vxMaterial.h"

#include <memory>

class vxScene;

// What the object generator and the object reader share: the transform, the shader link, the
// population choice, the surface flags and the 3D-preview box of geometry kept in scenes of their own.
//
// A scene that a running render or preview refers to (nuSceneUse.h) is never changed or deleted
// under it: it is retired and rebuilt instead.
class nuObjectBase : public nuSceneMaker, public nuPreviewHandler
{
public:
    nuObjectBase();
    ~nuObjectBase() override;

    vxPreviewHandler* PreviewHandler() override;
    vxTransform<double> Transform() override;
    vxBoundingBox BoundingBoxL() override;
    vxVector HandlePositionL() override;
    void MoveHandlePositionT(vxVector const& move, vxBase* who) override;
    bool IsPreviewEnabled() override;

    // Scaled, then turned by bank, pitch and heading (degrees), then moved.
    static vxTransform<double> TransformFor(vxVector const& t, vxVector const& r, vxVector const& s);

    long populationMode = 0;
    unsigned char showBoxInPreview = 1;
    vxShaderLink surfaceShader;
    vxVector translate;
    vxVector rotate;
    vxVector scale;
    unsigned char useSmoothNormals = 1;
    unsigned char flipNormals = 0;
    unsigned char doubleSided = 1;

protected:
    // The tabs "Transform", "Angular Position" and "Surface Shaders".
    void DeclareTransformAndShaderTabs(vxString const& shaderDefault);
    // The surface shaders of "surface_shader", the two flags, the rest defaults.
    vxMaterial TemplateMaterial() const;
    // True for a change that only moves or shows the object differently; false when the geometry must
    // be made again (a shader link that now names another node, any parameter but the placement).
    bool IsPlacementChange(long index);
    // Gives scene the parameters' transform and visibility and takes its box; false, changing nothing,
    // while a render uses it.
    bool PlaceScene(vxScene& scene);
    void ClearPlacement();
    bool AddsInContext(Context context) const;
    // Keeps the box and transform of the last scene placed or prepared.
    void TakePlacement(vxScene const& scene);
    void ReportDone();

    vxBoundingBox m_box;
    vxTransform<double> m_transform;

private:
    vxIntHint m_populationHint;
    vxBase* m_cachedShader = nullptr;
};

// Drops a scene of an object node, waiting for the uses that refer to it.
void nuDropScene(std::unique_ptr<vxScene>& scene);
