#pragma once

#include "vxlib/core/vxBase.h"
#include "vxlib/core/vxString.h"

class vxScene;
class vxSceneMaker;

// A node that writes a scene to an object file; made by class name for one write and destroyed at once.
class vxObjectWriter : public vxBase
{
public:
    vxObjectWriter();
    ~vxObjectWriter() override;

    // 1 written, 0 failed. maker, when given, is the node the scene was made from.
    virtual long WriteFile(vxScene& scene, vxSceneMaker* maker, vxString const& path) = 0;
};
