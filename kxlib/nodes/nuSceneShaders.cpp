/*
 * Keeps sets of shader nodes, one set for each distinct list of values, and builds a light's
 * visible sphere from such a set. ForValues looks for a used set with the same values, else fills
 * the still unused first set, else appends a new one. Sets are only added until the destructor
 * gives their nodes back to the registry, so the owner must outlive the scenes that point at them.
 */
#include "kxlib/nodes/nuSceneShaders.h"

#include "vxlib/core/vxClassPool.h"
#include "vxlib/scene/vxScene.h"
#include "vxlib/scene/vxShader.h"

#include <bit>
#include <cstdint>

nuSceneShaders::nuSceneShaders(std::vector<char const*> classNames) : m_classes(std::move(classNames)) {}

nuSceneShaders::~nuSceneShaders()
{
    for (Set& set : m_sets)
        for (vxBase* node : set.nodes)
            if (node)
                vxClasses.DestroyObject(node);
}

void nuSceneShaders::Create()
{
    // Further calls do nothing, so ForValues can call this each time.
    if (!m_sets.empty())
        return;
    Set first;
    for (char const* name : m_classes)
        first.nodes.push_back(vxClasses.CreateObject(vxString(name), nullptr, 0));
    m_sets.push_back(std::move(first));
}

// Bit for bit, so that a value that is not a number still finds its set.
bool nuSceneShaders::SameValues(std::vector<double> const& a, std::vector<double> const& b)
{
    if (a.size() != b.size())
        return false;
    // Comparing bits also makes 0.0 and -0.0 different values, which costs a further set but gives
    // no wrong match.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::bit_cast<uint64_t>(a[i]) != std::bit_cast<uint64_t>(b[i]))
            return false;
    return true;
}

// The reference returned points into m_sets, so a later call that appends a set can invalidate it.
// The node pointers in it stay good.
std::vector<vxBase*> const& nuSceneShaders::ForValues(std::vector<double> const& values, Writer const& write)
{
    Create();
    for (Set& set : m_sets)
        if (set.used && SameValues(set.values, values))
            return set.nodes;
    Set* target = &m_sets.front();
    if (target->used)
    {
        Set fresh;
        // A place that is empty in the first set stays empty here, without asking the registry
        // again.
        for (std::size_t i = 0; i < m_classes.size(); ++i)
            fresh.nodes.push_back(m_sets.front().nodes[i]
                                      ? vxClasses.CreateObject(vxString(m_classes[i]), nullptr, 0)
                                      : nullptr);
        m_sets.push_back(std::move(fresh));
        // Taken after the push, which may have moved the sets.
        target = &m_sets.back();
    }
    write(target->nodes);
    target->values = values;
    target->used = true;
    return target->nodes;
}

vxBase* nuSceneShaders::First(std::size_t i) const
{
    // Null before Create has run or when i is past the last class.
    return m_sets.empty() || i >= m_sets.front().nodes.size() ? nullptr : m_sets.front().nodes[i];
}

vxShader* nuSceneShaders::FirstShader(std::size_t i) const
{
    return nuAsShader(First(i));
}

vxShader* nuAsShader(vxBase* node)
{
    // Gives null for a null node as well as for one that is not a shader.
    return dynamic_cast<vxShader*>(node);
}

long nuAddShinySphere(vxScene& scene, nuSceneShaders& shaders, vxVector const& centre, double radius,
                      vxFCol const& colour, vxBase* who)
{
    int const group = scene.BeginGroup();
    if (group == 0)
        return 0;
    vxScene* const body = scene.GetPGroup(group)->Scene();
    body->SetCastsShadows(false);
    body->SetIsVisibleInReflections(false);
    // The list must name every value the writer sets; one left out would let a set with a
    // different value be reused.
    std::vector<vxBase*> const& set =
        shaders.ForValues({centre.x, centre.y, centre.z, radius, colour.r, colour.g, colour.b},
                          [&](std::vector<vxBase*> const& fresh)
                          {
                              if (fresh[0])
                              {
                                  fresh[0]->SetParam("centre", centre, who);
                                  fresh[0]->SetParam("radius", radius, who);
                              }
                              if (fresh[1])
                                  fresh[1]->SetParam("colour", colour, who);
                          });
    vxShader* const surface = nuAsShader(set[1]);
    uint32_t const material =
        scene.AddMaterial(vxMaterial(nuAsShader(set[0]), surface, surface, nullptr, 1.0f, 0, 1, vxString()));
    // A material of 0 skips the sphere, but the group opened above is still closed.
    long const added = material && scene.AddPolySphere(centre, radius, 16, 8, material) ? 1 : 0;
    scene.EndGroup();
    return added;
}
