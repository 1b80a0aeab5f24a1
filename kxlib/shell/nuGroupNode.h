#pragma once

#include "vxlib/core/vxBase.h"
#include "vxlib/core/vxHints.h"

// A box of the node network that gathers nodes. Marked as one of the project's special groups, it is
// where the views that add objects, terrain, shaders and so on put their new nodes.
class nuGroupNode : public vxBase
{
public:
    // The values of "special_group".
    enum SpecialGroup : long
    {
        kNotSpecial = 0,
        kObjects = 1,
        kTerrain = 2,
        kShaders = 3,
        kWater = 4,
        kAtmosphere = 5,
        kLighting = 6,
        kCameras = 7,
        kRenderers = 8,
    };

    nuGroupNode();
    ~nuGroupNode() override;

    long OnCreate() override;

    // The group marked with kind below root, or none. Among root's children the last one marked wins;
    // a child's subtree is searched only while nothing has been found yet.
    static vxBase* FindSpecialGroup(long kind, vxBase* root);

    vxVector nodeSize;
    vxFCol nodeColour;
    long specialGroup = kNotSpecial;
    unsigned char globalBookmark = 0;

private:
    vxIntHint m_specialGroupHint;
};
