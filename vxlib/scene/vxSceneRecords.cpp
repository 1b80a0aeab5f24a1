/*
 * Constructs and updates the records a scene stores by value: coordinate triples, triangles,
 * lights and particles. Triangles and particles start with no ray recorded, and a triangle names
 * its material by handle or by address, one clearing the other.
 */
#include "vxlib/scene/vxSceneRecords.h"

namespace
{
float Narrow(double v)
{
    // Float keeps about seven significant digits, so 16777217.0 becomes 16777216.0.
    return static_cast<float>(v);
}
} // namespace

vxFloatTriple::vxFloatTriple(vxVector const& v) : x(Narrow(v.x)), y(Narrow(v.y)), z(Narrow(v.z)) {}

vxTri::vxTri() : vxTri(0, 0, 0, 0) {}

vxTri::vxTri(uint32_t p0, uint32_t p1, uint32_t p2, uint32_t materialHandle)
    : vxTri(p0, p1, p2, 0, 0, 0, 0, 0, 0, materialHandle)
{
}

vxTri::vxTri(uint32_t p0, uint32_t p1, uint32_t p2, uint32_t t0, uint32_t t1, uint32_t t2, uint32_t n0,
             uint32_t n1, uint32_t n2, uint32_t materialHandle)
    : pts{p0, p1, p2}, texVerts{t0, t1, t2}, normals{n0, n1, n2}, material(materialHandle),
      lastRayId(vxNoRayId), externalMaterial(nullptr)
{
}

void vxTri::SetPts(uint32_t p0, uint32_t p1, uint32_t p2)
{
    pts[0] = p0;
    pts[1] = p1;
    pts[2] = p2;
}

void vxTri::SetTexVerts(uint32_t t0, uint32_t t1, uint32_t t2)
{
    texVerts[0] = t0;
    texVerts[1] = t1;
    texVerts[2] = t2;
}

void vxTri::SetNormals(uint32_t n0, uint32_t n1, uint32_t n2)
{
    normals[0] = n0;
    normals[1] = n1;
    normals[2] = n2;
}

void vxTri::SetMat(uint32_t materialHandle)
{
    material = materialHandle;
    // A leftover address would win over the new handle, because the scene's material lookup takes
    // the external material first.
    externalMaterial = nullptr;
}

void vxTri::SetMat(vxMaterial* external)
{
    material = 0;
    externalMaterial = external;
}

// The default angular radius is one degree in radians, pi / 180.
vxLight::vxLight()
    : colour(1.0f, 1.0f, 1.0f), colourInAtmosphere(1.0f, 1.0f, 1.0f), radius(0.0),
      angularRadius(0.017453292519943278), softShadowRadius(0.0), softShadowAngularRadius(0.0),
      softShadowSamples(9), position(0.0, 0.0, 0.0), direction(1.0, 0.0, 0.0), view(nullptr), infinite(1),
      doShadows(1), shadowsFromSurfaces(1), shadowsFromAtmosphere(1), softShadows(0), glowInAtmosphere(1),
      specularHighlights(1), giLight(0), giSurfaces(1), giAtmosphere(1), enviroLight(0),
      detailFromSurfaces(0), detailFromAtmosphere(0)
{
}

void vxLight::SetCol(vxFCol const& c)
{
    colour = c;
    // A separate atmosphere colour has to be set after this call, or it is overwritten here.
    colourInAtmosphere = c;
}

void vxLight::SetDir(vxVector const& d)
{
    // For example (0, 3, 4) has length 5 and is stored as about (0, 0.6, 0.8).
    direction = d * vxGuardedReciprocal(d.Length());
}

vxParticle::vxParticle(vxVector const& pos, vxParticleInflator* inflatorOf, long tagOf)
    : position(pos), inflator(inflatorOf), tag(tagOf), ignoreRayId(vxNoRayId)
{
}

void vxParticle::SetPos(vxVector const& p)
{
    position = p;
}
