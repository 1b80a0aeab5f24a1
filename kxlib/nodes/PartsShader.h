#pragma once

#include "vxlib/core/vxFile.h"
#include "vxlib/core/vxString.h"
#include "vxlib/scene/vxShader.h"

#include <map>
#include <mutex>

// Hands each surface of an imported object to the shader of the object-part child whose "part"
// names the surface's material.
class PartsShader : public vxShader
{
public:
    PartsShader();
    ~PartsShader() override;

    unsigned char CanUserDestroy() override;
    void OnChildParamChanged(vxBase* child, long index, vxBase* who) override;
    long Displace(vxRenderState& state) override;
    uint32_t DisplacementReads() const override;
    long Shade(vxRenderState& state) override;
    uint32_t ShadingReads() const override;
    bool HasDisplacement() override;
    bool HasShade() override;
    bool LeavesOpaque() const override;
    bool DisplacesNothing() const override;

    // The shader of the part that the state's current material names; none for a material without a
    // name or a part without a shader.
    vxShader* PartShader(vxRenderState& state);
    bool IsCacheDirty();
    std::size_t CacheSize();

private:
    vxShader* FindPartShader(vxString const& part);
    // The input's and every part's shader's reads, by reads.
    uint32_t PartReads(uint32_t (*reads)(vxShader const*)) const;
    // Whether the input says so and, while enabled, every part's shader does.
    bool InputAndEveryPart(bool (*says)(vxShader const*)) const;

    // Render threads look parts up while the main thread marks the cache dirty; m_cacheLock guards
    // both members below.
    std::mutex m_cacheLock;
    bool m_cacheDirty = true;
    std::map<long, vxShader*> m_cache;
};

// Ties a surface name of an imported object to the shader that shades it.
class nuObjectPart : public vxBase
{
public:
    nuObjectPart();
    ~nuObjectPart() override;

    long OnFirstCreate() override;
    // Only while another part node of the same parent names the same part.
    unsigned char CanUserDestroy() override;

    vxString part;
    vxShaderLink shader;
};
