#pragma once

#include "vxlib/core/vxBase.h"

#include <cstdint>

class vxScene;

// A node that adds geometry, lights or particles to a scene. Make may run many times (each render,
// each preview rebuild, each export) and adds into whatever scene it is given; it runs on the thread
// that builds the scene.
class vxSceneMaker : public vxBase
{
public:
    // Why a scene is being made.
    enum Context : int32_t
    {
        FinalRender = 0,
        InteractivePreview = 1,
        ObjectFileExport = 2,
    };

    vxSceneMaker();
    ~vxSceneMaker() override;

    // Non-zero on success.
    virtual long Make(vxScene& scene, Context context) = 0;
    virtual bool SupportsVariations();
    virtual long NumVariations();
    // Makes this node alone into a scene of its own and writes that scene to an object file; frame
    // (when given) fills the path pattern. 1 written, 0 failed.
    virtual long WriteObjectFile(char const* pathPattern, long* frame);

    long IsEnabled() const;
    void SetVariationId(long id);
    long VariationId() const;

    // Depth-first, in child order: every enabled child true for "is_scene_maker" makes itself into
    // scene; with recursive set the children of every child are visited too, made or not. Always 1.
    static long ChildrenMake(vxBase* parent, vxScene& scene, Context context, unsigned char recursive);

protected:
    // Only makers that call this from their constructor have the three visibility parameters.
    void DeclareVisibilityParams(unsigned char camera, unsigned char otherRays, unsigned char shadows);
    // Onto the scene of the group opened for this maker's geometry.
    void ApplyVisibilityParams(vxScene* scene);

private:
    unsigned char m_enable = 1;
    // Visible until declared otherwise, so that applying undeclared parameters hides nothing.
    unsigned char m_visibleToCamera = 1;
    unsigned char m_visibleToOtherRays = 1;
    unsigned char m_castShadows = 1;
    long m_variationId = 0;
};
