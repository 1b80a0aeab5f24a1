#pragma once

#include "kxlib/nodes/nuObjectBase.h"

#include <memory>
#include <vector>

// Base of nodes that compute their own triangles: one cached scene per variation, made again only
// when a parameter other than the placement changes. The subclass supplies Generate.
class nuObjectGenerator : public nuObjectBase
{
public:
    nuObjectGenerator();
    ~nuObjectGenerator() override;

    // Makes a "default_shader" child and links it.
    long OnFirstCreate() override;
    void OnParamChanged(long index, vxBase* who) override;
    long Make(vxScene& scene, Context context) override;

    // Fills scene with the triangles of the current variation, all of material; non-zero on success.
    virtual long Generate(vxScene& scene, unsigned long material, unsigned char flip) = 0;

    // How many scenes were generated since the node was made (whether or not they succeeded).
    long GenerationCount() const { return m_generations; }
    // The cached scene of a variation, none when it is empty.
    vxScene* CachedScene(long slot) const;

protected:
    void DeclareObjectGeneratorTabbedParams();
    void SetTransformFromParams();

private:
    std::vector<std::unique_ptr<vxScene>> m_cache;
    std::vector<bool> m_generated;
    bool m_cacheValid = false;
    // A placement edit reached a scene that a render was reading; the next Make places it or, when
    // still in use, makes it again.
    bool m_placementPending = false;
    long m_generations = 0;
};
