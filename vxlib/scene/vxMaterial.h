#pragma once

#include "vxlib/core/vxString.h"

#include <cstdint>

class vxRenderState;
class vxShader;

// The shader roles of one surface and the switches the renderer reads with them. The shaders are not
// owned. Dispatch runs on every render thread at once and changes nothing in the material.
class vxMaterial
{
public:
    vxMaterial();
    // One surface shader fills both surface roles.
    vxMaterial(vxShader* geometryDisplace, vxShader* surface, vxShader* atmos,
               float const& displacementTolerance);
    vxMaterial(vxShader* geometryDisplace, vxShader* surfaceDisplace, vxShader* surfaceShade, vxShader* atmos,
               float const& displacementTolerance, unsigned char doubleSided, long id, vxString const& name);

    // Each returns 0 when its role is empty; otherwise it makes this the state's current material and
    // returns what the shader returns.
    long GeometryDisplace(vxRenderState& state) const;
    long SurfaceDisplace(vxRenderState& state) const;
    long SurfaceShade(vxRenderState& state) const;
    long SurfaceSpawn(vxRenderState& state) const;
    long AtmosShade(vxRenderState& state) const;

    // The vxShadingReads groups that the surface and atmosphere shaders read; none without them.
    uint32_t ShadingReads() const;
    // Whether a surface shading that starts opaque ends opaque: there is no surface shader, or it leaves
    // opacity white (vxShader::LeavesOpaque).
    bool ShadesOpaque() const;
    // The vxShadingReads groups that the two displacement shaders read; none without them. Worked out
    // when a displacement shader is set and again by NoteDisplacementReads, which the renderer calls
    // as each pass starts, since a shader's reads follow its parameters and links; every split that
    // finds its midpoint made asks.
    uint32_t DisplacementReads() const { return displacementReads; }
    void NoteDisplacementReads();
    // Whether a displacement role has a shader that may move the point: one that does not say it
    // displaces nothing (vxShader::DisplacesNothing). Worked out with DisplacementReads; a split skips
    // the roles that cannot.
    bool GeometryMayDisplace() const { return geometryMayDisplace != 0; }
    bool SurfaceMayDisplace() const { return surfaceMayDisplace != 0; }

    vxShader* GeometryDisplaceShader() const { return geometryDisplaceShader; }
    vxShader* SurfaceDisplaceShader() const { return surfaceDisplaceShader; }
    vxShader* SurfaceShadeShader() const { return surfaceShadeShader; }
    vxShader* AtmosShader() const { return atmosShader; }
    void SetGeometryDisplaceShader(vxShader* s)
    {
        geometryDisplaceShader = s;
        NoteDisplacementReads();
    }
    void SetSurfaceDisplaceShader(vxShader* s)
    {
        surfaceDisplaceShader = s;
        NoteDisplacementReads();
    }
    void SetSurfaceShadeShader(vxShader* s) { surfaceShadeShader = s; }
    void SetAtmosShader(vxShader* s) { atmosShader = s; }

    // The margin of the view's visibility test; when positive in a scene that subdivides, triangle
    // boxes grow by their longest edge.
    float DisplacementTolerance() const { return displacementTolerance; }
    void SetDisplacementTolerance(float t) { displacementTolerance = t; }
    // The shading normal is turned towards the viewer.
    unsigned char IsDoubleSided() const { return doubleSided; }
    void SetIsDoubleSided(unsigned char f) { doubleSided = f; }
    // Vertex normals are interpolated where a triangle has all three.
    unsigned char UseVertexNormals() const { return useVertexNormals; }
    void SetUseVertexNormals(unsigned char f) { useVertexNormals = f; }
    // Stored in object files for the material and each of its triangles.
    long Id() const { return id; }
    void SetId(long i) { id = i; }
    vxString const& Name() const { return name; }
    void SetName(vxString const& n) { name = n; }

private:
    long Dispatch(vxShader* shader, long (vxShader::*call)(vxRenderState&), vxRenderState& state) const;

    vxShader* geometryDisplaceShader;
    vxShader* surfaceDisplaceShader;
    vxShader* surfaceShadeShader;
    vxShader* atmosShader;
    uint32_t displacementReads;
    unsigned char geometryMayDisplace;
    unsigned char surfaceMayDisplace;
    float displacementTolerance;
    unsigned char doubleSided;
    unsigned char useVertexNormals;
    long id;
    vxString name;
};
