#pragma once

#include "vxlib/core/vxFile.h"
#include "vxlib/core/vxGuiPushButton.h"
#include "vxlib/core/vxHints.h"
#include "vxlib/core/vxString.h"
#include "vxlib/core/vxVector.h"
#include "vxlib/scene/vxSceneMaker.h"

class nuSceneMaker;

// "Import chan file": reads the owning node's motion file as one undoable step.
class SceneMaker_ImportButton : public vxGuiPushButton
{
public:
    SceneMaker_ImportButton();
    void OnClick() override;

    nuSceneMaker* maker = nullptr;
};

// Filled by the application shell: the eye and the unit forward vector of the active camera of the
// project whose root node is `project`; false when the project has none. Unset, no project has one.
using nuActiveCameraLookHook = bool (*)(vxBase* project, vxVector& eye, vxVector& forward);
extern nuActiveCameraLookHook nuActiveCameraLook;

// Base of the application's positioned scene makers. The subclass declares its own position and
// rotation parameters and names them here; it may add an angular position that moves with the
// position, and a motion-file import of seven columns (frame, position, rotation).
class nuSceneMaker : public vxSceneMaker
{
public:
    nuSceneMaker(vxString positionParamName, vxString rotationParamName);
    ~nuSceneMaker() override;

    // A user's edit of the angles moves the position; any other writer's change of the position
    // updates the angles. Subclasses that override it call it last.
    void OnParamChanged(long index, vxBase* who) override;

    void DeclareImportMotionFileParams();
    void DeclareAngularPositionParams();
    // The motion import closing the current tab, then the tab "Angular Position" with the angles: what
    // every maker with both declares after its rotation.
    void DeclareMotionImportAndAngularTab();
    bool IsAngularPositionParam(void* storage) const;

    // factor steps of 10 scene units in front of the project's active camera; the origin without one.
    vxVector RecommendedStartPosition(double factor);

    // 1 when the file was read to its end, 0 on failure (what earlier lines set stays).
    long ImportMotionFile();

private:
    bool m_updating = false;
    vxFileForRead m_motionFile;
    SceneMaker_ImportButton m_importButton;
    vxString m_positionName;
    vxString m_rotationName;
    bool m_angularDeclared = false;
    vxDoubleHint m_headingHint;
    vxDoubleHint m_elevationHint;
    vxDoubleHint m_distanceHint;
    double m_heading = 0.0;
    double m_elevation = 0.0;
    double m_distance = 1.0;
};
