#pragma once

#include <cstddef>
#include <functional>
#include <vector>

class vxBase;
class vxShader;

// Free-standing shader nodes (outside the node tree, owned here) that the scenes a light or an object
// builds refer to, such as the sphere geometry and constant colour of a visible sun disc. Render
// threads read a set while a scene that refers to it renders, so a set whose values went into a scene
// is never written again: a build that needs other values takes an earlier set that holds them, or a
// new one. Every set lives as long as its owner.
class nuSceneShaders
{
public:
    explicit nuSceneShaders(std::vector<char const*> classNames);
    ~nuSceneShaders();
    nuSceneShaders(nuSceneShaders const&) = delete;
    nuSceneShaders& operator=(nuSceneShaders const&) = delete;

    // The first set, through the class registry; a class that is not registered leaves its place
    // empty in this and every later set (the registry warns once, here).
    void Create();

    // The set holding `values`; write sets the shaders' parameters of a set that takes new values.
    using Writer = std::function<void(std::vector<vxBase*> const& set)>;
    std::vector<vxBase*> const& ForValues(std::vector<double> const& values, Writer const& write);

    // Place i of the first set, as a shader (none when absent or not a shader).
    vxShader* FirstShader(std::size_t i) const;
    vxBase* First(std::size_t i) const;
    std::size_t NumSets() const { return m_sets.size(); }

private:
    struct Set
    {
        std::vector<vxBase*> nodes;
        std::vector<double> values;
        bool used = false;
    };

    static bool SameValues(std::vector<double> const& a, std::vector<double> const& b);

    std::vector<char const*> m_classes;
    std::vector<Set> m_sets;
};

vxShader* nuAsShader(vxBase* node);

class vxFCol;
class vxScene;
class vxVector;

// The visible body of a light: in a group of its own that casts no shadow and is hidden from other
// rays, a sphere of 16 x 8 polygons that the set's sphere geometry shader (place 0) makes exact and
// its constant shader (place 1) colours. 1 added, 0 when the scene refuses the group or the sphere.
long nuAddShinySphere(vxScene& scene, nuSceneShaders& shaders, vxVector const& centre, double radius,
                      vxFCol const& colour, vxBase* who);
