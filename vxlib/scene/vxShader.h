#pragma once

#include "vxlib/core/vxBase.h"
#include "vxlib/core/vxColor.h"
#include "vxlib/core/vxString.h"
#include "vxlib/core/vxVector.h"

#include <cstdint>
#include <memory>

class vxFunction;
class vxRenderState;
struct vxShaderPrivate;

// Groups of the render state's fields that a shading may read beyond the point, its three normals
// (normal, normalInGeometry, smoothNormal), cornerPosition, the lights and the requests. The
// rasterised pass may leave a group no shader of the material reads as it was, holding another
// point's values.
enum vxShadingReads : uint32_t
{
    // triCorners, cornerFinalPosition, cornerViewPosition and cornerScreenPosition.
    vxReadsCorners = 1u << 0,
    // positionInTexture and normalInTexture.
    vxReadsTexture = 1u << 1,
    vxReadsGeometryPosition = 1u << 2,
    // edge01 and edge02.
    vxReadsEdges = 1u << 3,
    vxReadsEverything = ~0u
};

// Every node that takes part in shading. Shaders stack through their input: each names one input
// shader, and a shader that is switched off passes its input's values through.
//
// Shade, Displace and the value getters run on every render thread at once and only read node state.
class vxShader : public vxBase
{
public:
    vxShader();
    ~vxShader() override;

    // Relinks every node that takes this shader as an input to this shader's own input.
    long OnUserDestroy() override;
    void OnParamChanged(long index, vxBase* who) override;

    virtual bool IsAtmosShader() const;
    virtual bool IsFunction() const;
    // Per-render preparation; the results are only passed back.
    virtual long StartRender(vxRenderState& state);
    virtual long FinishRender(vxRenderState& state);
    // Moves the state's position, and may change its normal.
    virtual long Displace(vxRenderState& state) = 0;
    // Writes the outputs that the state's request flags ask for.
    virtual long Shade(vxRenderState& state) = 0;
    // The vxShadingReads groups that Shade reads, with what its input, the functions linked to its
    // parameters and the shaders it calls or blends by read while it shades. Asked while a pass shades,
    // so a shader may answer for its parameters and links as they are during the render. Every group
    // unless a shader says less.
    virtual uint32_t ShadingReads() const { return vxReadsEverything; }
    // Whether Shade, with what its input, the functions linked to its parameters and the shaders it calls
    // or blends by do, always leaves a white finalOpacity white. The rasterised pass then draws a piece's
    // depths before it shades it, and shades only the pieces that nothing nearer hides. Asked as
    // ShadingReads is; not unless a shader says so.
    virtual bool LeavesOpaque() const { return false; }
    // The same for Displace, with what it asks of its input, of the functions linked to its parameters
    // and of the shaders it blends by or calls; for a function, whose Displace does nothing, what its
    // values read. Asked as a render starts, so a shader may answer for its parameters and links as
    // they are then. The two sides of an edge share one midpoint only while no corners are read.
    virtual uint32_t DisplacementReads() const { return vxReadsEverything; }
    // Whether Displace, with what it asks of its input, of the functions linked to its parameters and of
    // the shaders it blends by or calls, never changes the state: the renderer then skips the call as it
    // skips an empty role. Asked as DisplacementReads is; not unless a shader says so.
    virtual bool DisplacesNothing() const { return false; }
    virtual long Spawn(vxRenderState& state);
    virtual bool HasDisplacement() = 0;
    virtual bool HasShade() = 0;
    // For a shader plugged in where a function value is wanted.
    virtual float FloatValue(vxRenderState& state);
    virtual vxFCol FColValue(vxRenderState& state);
    virtual vxVector VectorValue(vxRenderState& state);

    bool IsEnabled() const;
    vxShader* InputShader() const;
    // DisplacementReads and ShadingReads of the input; none without one.
    uint32_t InputDisplacementReads() const;
    uint32_t InputShadingReads() const;
    // LeavesOpaque and DisplacesNothing of the input; true without one.
    bool InputLeavesOpaque() const;
    bool InputDisplacesNothing() const;
    // The input when it is a function; otherwise none.
    vxFunction* InputFunction() const;
    // Walks the input chain from this shader's input, never this shader itself.
    vxShader* FindNearestInputShaderByClass(long classId) const;
    vxShader* FindNearestInputShaderByClass(vxString const& className) const;

    // Depth-first, in child order: every child true for "is_shader" is told, then, when recursive, its
    // own children. Always 1.
    static long ChildrenStartRender(vxBase* node, vxRenderState& state, unsigned char recursive);
    static long ChildrenFinishRender(vxBase* node, vxRenderState& state, unsigned char recursive);

private:
    friend class vxAtmosShader;

    std::unique_ptr<vxShaderPrivate> m_shader;
};

// dynamic_cast<vxShader*>(node), as cheap as a table lookup after a node's class has been seen on this
// thread: shaders resolve their links at every shaded point, and a cast across libraries compares the
// names of the classes on the way as strings.
vxShader* vxAsShader(vxBase* node);

// What a linked shader reads when it is made to displace, when it is asked a value (a function's
// getters; any other shader's Shade, which vxShader's getters call) or when it is shaded; none for
// none. A chain of links deeper than any real network, as a cycle would make, reads everything.
uint32_t vxDisplacementReadsOf(vxShader const* shader);
uint32_t vxValueReadsOf(vxShader const* shader);
uint32_t vxShadingReadsOf(vxShader const* shader);
// LeavesOpaque of a shader that is shaded on the same state; true for none, false for a chain too deep.
bool vxLeavesOpaqueOf(vxShader const* shader);
// DisplacesNothing of a shader that is made to displace on the same state; true for none, false for a
// chain too deep.
bool vxDisplacesNothingOf(vxShader const* shader);

// Base of surface and terrain shaders: everything stays to be written.
class vxSurfaceShader : public vxShader
{
};

// A shader that only colours.
class vxColorShader : public vxShader
{
public:
    long Displace(vxRenderState& state) override;
    // Displace does nothing.
    uint32_t DisplacementReads() const override;
    bool DisplacesNothing() const override;
    bool HasDisplacement() override;
    bool HasShade() override;
};

// A shader that only displaces.
class vxGeometryShader : public vxShader
{
public:
    long Shade(vxRenderState& state) override;
    // Shade does nothing.
    uint32_t ShadingReads() const override;
    bool LeavesOpaque() const override;
    bool HasShade() override;
};
