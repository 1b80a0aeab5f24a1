#pragma once

#include <memory>

class vxScene;

// Scenes that a running render or 3D preview reads. The node that drives one calls nuBeginSceneUse
// with the scene it built before the render starts and nuEndSceneUse after its cleanup (on the main
// thread, like scene building; nuEndSceneUse before the scene is deleted). Object nodes ask here before they
// change or drop a scene of their own that such a scene may refer to.
void nuBeginSceneUse(vxScene const* root);
void nuEndSceneUse(vxScene const* root);
// Whether a scene in use is scene itself or refers to it through its groups.
bool nuIsSceneInUse(vxScene const* scene);
// Deletes scene now when nothing in use refers to it, else as soon as the last use that does ends.
void nuRetireScene(std::unique_ptr<vxScene> scene);

// Marks root used for the guard's lifetime.
class nuSceneUseGuard
{
public:
    explicit nuSceneUseGuard(vxScene const* root) : m_root(root) { nuBeginSceneUse(m_root); }
    ~nuSceneUseGuard() { nuEndSceneUse(m_root); }
    nuSceneUseGuard(nuSceneUseGuard const&) = delete;
    nuSceneUseGuard& operator=(nuSceneUseGuard const&) = delete;

private:
    vxScene const* m_root;
};
