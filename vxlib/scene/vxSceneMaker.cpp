/*
 * Gives scene-building nodes their shared behaviour: an enable switch, a variation id, visibility
 * parameters and two ways to run Make. ChildrenMake walks a node tree and lets the enabled makers
 * in it add to the one scene its caller passes in. WriteObjectFile instead runs Make on a
 * temporary scene, which is destroyed on return, and passes it on for writing.
 */
#include "vxlib/scene/vxSceneMaker.h"

#include "vxlib/core/vxGuiHint.h"
#include "vxlib/scene/vxScene.h"

#include <memory>
#include <utility>
#include <vector>

vxSceneMaker::vxSceneMaker()
{
    DeclareTrue("is_scene_maker");
    // The checkbox sits on the row of the widget before it.
    Gui(vxGuiSameRow);
    Param(m_enable, "enable", 1);
}

vxSceneMaker::~vxSceneMaker() = default;

bool vxSceneMaker::SupportsVariations()
{
    return false;
}

long vxSceneMaker::NumVariations()
{
    return 1;
}

long vxSceneMaker::WriteObjectFile(char const* pathPattern, long* frame)
{
    auto scene = std::make_unique<vxScene>();
    if (!scene->Init())
        return 0;
    if (!Make(*scene, ObjectFileExport))
        return 0;
    return scene->WriteObjectFile(this, pathPattern, frame) ? 1 : 0;
}

long vxSceneMaker::IsEnabled() const
{
    return m_enable;
}

void vxSceneMaker::SetVariationId(long id)
{
    m_variationId = id;
}

long vxSceneMaker::VariationId() const
{
    return m_variationId;
}

long vxSceneMaker::ChildrenMake(vxBase* parent, vxScene& scene, Context context, unsigned char recursive)
{
    if (!parent)
        return 1;
    // Depth-first by hand, so that a deep tree costs no stack.
    std::vector<std::pair<vxBase*, long>> pending{{parent, 0}};
    while (!pending.empty())
    {
        // Node and index are copied out, and the stored index advanced, before anything is pushed:
        // emplace_back may reallocate the vector and would leave a reference into it dangling.
        vxBase* const node = pending.back().first;
        long const index = pending.back().second++;
        if (index >= node->NumChildren())
        {
            pending.pop_back();
            continue;
        }
        vxBase* const child = node->Child(index);
        if (!child)
            continue;
        // The flag is only a declaration, so the cast still has to confirm the type before Make is
        // called.
        if (child->IsTrue("is_scene_maker"))
            if (auto* maker = dynamic_cast<vxSceneMaker*>(child); maker && maker->IsEnabled())
                maker->Make(scene, context);
        // The child goes on top of the stack, so its whole subtree is finished before the loop
        // comes back to node for the next sibling.
        if (recursive)
            pending.emplace_back(child, 0);
    }
    return 1;
}

void vxSceneMaker::DeclareVisibilityParams(unsigned char camera, unsigned char otherRays,
                                           unsigned char shadows)
{
    Param(m_visibleToCamera, "visible_to_camera", camera);
    Gui(vxGuiSameRowShared);
    Param(m_visibleToOtherRays, "visible_to_other_rays", otherRays);
    Gui(vxGuiSameRowShared);
    Param(m_castShadows, "cast_shadows", shadows);
}

void vxSceneMaker::ApplyVisibilityParams(vxScene* scene)
{
    if (!scene)
        return;
    scene->SetIsVisibleToCamera(m_visibleToCamera != 0);
    scene->SetIsVisibleInReflections(m_visibleToOtherRays != 0);
    scene->SetCastsShadows(m_castShadows != 0);
}
