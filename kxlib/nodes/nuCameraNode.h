#pragma once

#include "kxlib/preview/nuPreviewHandler.h"

#include "vxlib/core/vxBase.h"
#include "vxlib/core/vxFile.h"
#include "vxlib/core/vxGuiPushButton.h"
#include "vxlib/core/vxHints.h"
#include "vxlib/scene/vxProjectionMode.h"

#include <memory>

class nuCameraNode;
class vxView;

// "Import chan file": reads the owning camera's motion file.
class CameraNode_ImportButton : public vxGuiPushButton
{
public:
    CameraNode_ImportButton();
    void OnClick() override;

    nuCameraNode* camera = nullptr;
};

// The viewpoint of a scene: position, rotation (pitch, heading, bank in degrees), a perspective or
// orthographic projection, exposure and shutter length. It keeps a view of a 1 x 1 image in step with
// its parameters for everything that projects through it. "aspect" below is image width times pixel
// aspect over image height.
class nuCameraNode : public vxBase, public nuPreviewHandler
{
public:
    nuCameraNode();
    ~nuCameraNode() override;

    void OnParamChanged(long index, vxBase* who) override;
    vxPreviewHandler* PreviewHandler() override;

    vxView* View() const { return m_view.get(); }
    vxProjectionMode ProjectionMode() const;
    double HorizontalFov(double aspect) const;
    double VerticalFov(double aspect) const;
    double OrthoWidth(double aspect) const;
    double OrthoHeight(double aspect) const;
    // Copies the view settings onto target (the exposure only when asked); 0 for no target.
    long CopyViewToCamera(nuCameraNode* target, bool withExposure);

    vxVector ForwardVector() const;
    vxVector RightVector() const;
    vxVector UpVector() const;
    // Aims the camera along direction, keeping the bank.
    void SetForwardVector(vxVector const& direction, vxBase* who);
    // Aims the camera along forward and rolls it so that its up vector leans towards up.
    void SetForwardAndUpVectors(vxVector const& forward, vxVector const& up, vxBase* who);
    // The motion import of "import_filename": 1 when read to its end.
    long ImportFile();

    vxBoundingBox BoundingBoxL() override;
    vxVector HandlePositionL() override;
    void MoveHandlePositionT(vxVector const& move, vxBase* who) override;
    bool IsPreviewEnabled() override;

    // The zoom that a field of view or an orthographic width gives, as the renderer takes it.
    static double PerspectiveZoom(double fovDegrees);
    static double OrthographicZoom(double width);

    vxDoubleHint exposureHint;
    vxDoubleHint fovHint;
    vxDoubleHint orthoSizeHint;
    vxVector position;
    vxVector rotation;
    double lightExposure = 1.0;
    double motionBlurLength = 0.5;
    unsigned char perspective = 1;
    unsigned char useHorizontalFov = 1;
    double horizontalFov = 60.0;
    unsigned char useVerticalFov = 0;
    double verticalFov = 40.0;
    unsigned char orthographic = 0;
    unsigned char useOrthoWidth = 1;
    double orthoWidth = 1000.0;
    unsigned char useOrthoHeight = 0;
    double orthoHeight = 1000.0;
    vxFileForRead importFile;
    CameraNode_ImportButton importButton;
    unsigned char importZUp = 0;

private:
    struct Flag
    {
        unsigned char& storage;
        char const* name;
        unsigned char value;
    };
    struct Size
    {
        double& storage;
        char const* name;
        double value;
    };
    void DeclareProjection(Flag mode, Flag useFirst, Size first, Flag useSecond, Size second,
                           vxDoubleHint& hint);
    void SetupView();
    vxVector FrameToScene(vxVector const& v) const;

    std::unique_ptr<vxView> m_view;
};
