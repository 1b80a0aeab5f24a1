#pragma once

class vxScene;

// One group of a scene: a nested scene with its own transform and visibility flags. An owned group
// scene is deleted with its entry; one added from outside is only referred to.
class vxGeomGroup
{
public:
    vxGeomGroup(vxScene* groupScene, bool ownsScene);
    ~vxGeomGroup();
    vxGeomGroup(vxGeomGroup&& other) noexcept;
    vxGeomGroup& operator=(vxGeomGroup&& other) noexcept;
    vxGeomGroup(vxGeomGroup const&) = delete;
    vxGeomGroup& operator=(vxGeomGroup const&) = delete;

    vxScene* Scene() const { return scene; }
    bool IsOwned() const { return owned; }

private:
    // Kept first, so that the entry's address reads as the address of its scene pointer.
    vxScene* scene;
    bool owned;
};
