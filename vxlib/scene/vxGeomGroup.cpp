/*
 * Holds a group's scene pointer and deletes the scene only when it owns it.
 */
#include "vxlib/scene/vxGeomGroup.h"

#include "vxlib/scene/vxScene.h"

#include <utility>

vxGeomGroup::vxGeomGroup(vxScene* groupScene, bool ownsScene) : scene(groupScene), owned(ownsScene) {}

vxGeomGroup::~vxGeomGroup()
{
    if (owned)
        delete scene;
}

// The source is left null and not owning, so only one entry deletes the scene.
vxGeomGroup::vxGeomGroup(vxGeomGroup&& other) noexcept
    : scene(std::exchange(other.scene, nullptr)), owned(std::exchange(other.owned, false))
{
}

vxGeomGroup& vxGeomGroup::operator=(vxGeomGroup&& other) noexcept
{
    // Without this test, self-assignment would delete the scene being kept.
    if (this != &other)
    {
        if (owned)
            delete scene;
        scene = std::exchange(other.scene, nullptr);
        owned = std::exchange(other.owned, false);
    }
    return *this;
}
