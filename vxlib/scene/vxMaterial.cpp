/*
 * Routes each shading role of a surface to the shader that fills it, and keeps a summary of what
 * the displacement shaders read and whether they can move points. The role methods all go through
 * Dispatch, which records the material in the render state before calling the shader. The summary
 * is recomputed by NoteDisplacementReads, at construction and whenever it is called later.
 */
#include "vxlib/scene/vxMaterial.h"

#include "vxlib/render/vxRenderState.h"
#include "vxlib/scene/vxShader.h"

vxMaterial::vxMaterial() : vxMaterial(nullptr, nullptr, nullptr, nullptr, 1.0f, 0, 1, vxString()) {}

vxMaterial::vxMaterial(vxShader* geometryDisplace, vxShader* surface, vxShader* atmos,
                       float const& displacementToleranceOf)
    : vxMaterial(geometryDisplace, surface, surface, atmos, displacementToleranceOf, 0, 1, vxString())
{
}

vxMaterial::vxMaterial(vxShader* geometryDisplace, vxShader* surfaceDisplace, vxShader* surfaceShade,
                       vxShader* atmos, float const& displacementToleranceOf, unsigned char doubleSidedOf,
                       long idOf, vxString const& nameOf)
    : geometryDisplaceShader(geometryDisplace), surfaceDisplaceShader(surfaceDisplace),
      surfaceShadeShader(surfaceShade), atmosShader(atmos), displacementReads(vxReadsEverything),
      geometryMayDisplace(1), surfaceMayDisplace(1), displacementTolerance(displacementToleranceOf),
      doubleSided(doubleSidedOf), useVertexNormals(1), id(idOf), name(nameOf)
{
    // Replaces the cautious starting values above, which assume that everything is read and both
    // roles displace.
    NoteDisplacementReads();
}

// The call is given as a member pointer, so one null test serves all roles. An empty role leaves
// state.material as it was; otherwise the pointer stays set after the shader returns.
long vxMaterial::Dispatch(vxShader* shader, long (vxShader::*call)(vxRenderState&),
                          vxRenderState& state) const
{
    if (!shader)
        return 0;
    // Shaders read the current material through the state; they never change it.
    state.material = const_cast<vxMaterial*>(this);
    return (shader->*call)(state);
}

long vxMaterial::GeometryDisplace(vxRenderState& state) const
{
    return Dispatch(geometryDisplaceShader, &vxShader::Displace, state);
}

long vxMaterial::SurfaceDisplace(vxRenderState& state) const
{
    return Dispatch(surfaceDisplaceShader, &vxShader::Displace, state);
}

long vxMaterial::SurfaceShade(vxRenderState& state) const
{
    return Dispatch(surfaceShadeShader, &vxShader::Shade, state);
}

// Spawning belongs to the displacement shader, not to the one that shades the surface.
long vxMaterial::SurfaceSpawn(vxRenderState& state) const
{
    return Dispatch(surfaceDisplaceShader, &vxShader::Spawn, state);
}

long vxMaterial::AtmosShade(vxRenderState& state) const
{
    return Dispatch(atmosShader, &vxShader::Shade, state);
}

bool vxMaterial::ShadesOpaque() const
{
    return !surfaceShadeShader || surfaceShadeShader->LeavesOpaque();
}

uint32_t vxMaterial::ShadingReads() const
{
    return (surfaceShadeShader ? surfaceShadeShader->ShadingReads() : 0u) |
           (atmosShader ? atmosShader->ShadingReads() : 0u);
}

// Empty roles are passed on as null. This writes plain fields without a lock, so it must not
// overlap with threads that read them.
void vxMaterial::NoteDisplacementReads()
{
    displacementReads =
        vxDisplacementReadsOf(geometryDisplaceShader) | vxDisplacementReadsOf(surfaceDisplaceShader);
    geometryMayDisplace = vxDisplacesNothingOf(geometryDisplaceShader) ? 0 : 1;
    surfaceMayDisplace = vxDisplacesNothingOf(surfaceDisplaceShader) ? 0 : 1;
}
