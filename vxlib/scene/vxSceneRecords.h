#pragma once

#include "vxlib/core/vxColor.h"
#include "vxlib/core/vxVector.h"

#include <cstdint>

class vxMaterial;
class vxParticleInflator;
class vxView;

// Element records of the scene database. The scene stores them by value and hands out 1-based handles,
// 0 meaning none.

// Three floats: a point, a normal or a tex-vert (whose z is the third texture coordinate). The default
// constructor leaves them unset, as the scene's lists fill them at once.
struct vxFloatTriple
{
    float x, y, z;

    vxFloatTriple() = default;
    // Narrows the doubles.
    vxFloatTriple(vxVector const& v);
    vxFloatTriple(vxFVector const& v) : x(v.x), y(v.y), z(v.z) {}
    vxFloatTriple(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    vxVector Vector() const { return vxVector(x, y, z); }
};

struct vxPoint : vxFloatTriple
{
    using vxFloatTriple::vxFloatTriple;
};

struct vxNormal : vxFloatTriple
{
    using vxFloatTriple::vxFloatTriple;
};

struct vxTexVert : vxFloatTriple
{
    using vxFloatTriple::vxFloatTriple;
};

// Ray ids are 32-bit; this one stands for "no ray yet" (-1 as a signed value).
inline constexpr uint32_t vxNoRayId = 0xFFFFFFFFu;

// One triangle: handles of its corners' points, tex-verts and normals in the scene that holds it, and
// its material. A material is named either by handle into that scene's list or, for a material that
// lives outside every list, by address; the two are kept in separate fields so that no handle is ever
// taken for an address.
struct vxTri
{
    uint32_t pts[3];
    uint32_t texVerts[3];
    uint32_t normals[3];
    uint32_t material;
    // The last ray an accelerator's own walk tested against this triangle, so that a ray meets it once;
    // vxNoRayId after construction. Render threads write it concurrently, through atomic references
    // only.
    uint32_t lastRayId;
    vxMaterial* externalMaterial;

    vxTri();
    vxTri(uint32_t p0, uint32_t p1, uint32_t p2, uint32_t materialHandle);
    vxTri(uint32_t p0, uint32_t p1, uint32_t p2, uint32_t t0, uint32_t t1, uint32_t t2, uint32_t n0,
          uint32_t n1, uint32_t n2, uint32_t materialHandle);

    void SetPts(uint32_t p0, uint32_t p1, uint32_t p2);
    void SetTexVerts(uint32_t t0, uint32_t t1, uint32_t t2);
    void SetNormals(uint32_t n0, uint32_t n1, uint32_t n2);
    // Either form replaces the other.
    void SetMat(uint32_t materialHandle);
    void SetMat(vxMaterial* external);
};

// One light, filled by the light nodes. The view is not owned.
class vxLight
{
public:
    vxLight();

    // Sets the atmosphere colour as well.
    void SetCol(vxFCol const& c);
    vxFCol const& Col() const { return colour; }
    vxFCol const& Intensity() const { return colour; }
    vxFCol const& IntensityOnSurface() const { return colour; }
    void SetColInAtmosphere(vxFCol const& c) { colourInAtmosphere = c; }
    vxFCol const& ColInAtmosphere() const { return colourInAtmosphere; }
    vxFCol const& IntensityInAtmosphere() const { return colourInAtmosphere; }

    void SetRadius(double r) { radius = r; }
    double Radius() const { return radius; }
    void SetAngularRadiusInRadians(double a) { angularRadius = a; }
    double AngularRadiusInRadians() const { return angularRadius; }
    void SetSoftShadowRadius(double r) { softShadowRadius = r; }
    double SoftShadowRadius() const { return softShadowRadius; }
    void SetSoftShadowAngularRadiusInRadians(double a) { softShadowAngularRadius = a; }
    double SoftShadowAngularRadiusInRadians() const { return softShadowAngularRadius; }
    void SetNumSoftShadowSamples(int n) { softShadowSamples = n; }
    int NumSoftShadowSamples() const { return softShadowSamples; }

    void SetPos(vxVector const& p) { position = p; }
    vxVector const& Pos() const { return position; }
    // Stores the direction at unit length.
    void SetDir(vxVector const& d);
    vxVector const& Dir() const { return direction; }

    void AttachView(vxView* v) { view = v; }
    vxView* PView() const { return view; }

    void SetIsInfinite(unsigned char f) { infinite = f; }
    unsigned char IsInfinite() const { return infinite; }
    void SetDoShadows(unsigned char f) { doShadows = f; }
    unsigned char DoShadows() const { return doShadows; }
    void SetDoShadowsFromSurfaces(unsigned char f) { shadowsFromSurfaces = f; }
    unsigned char DoShadowsFromSurfaces() const { return shadowsFromSurfaces; }
    void SetDoShadowsFromAtmosphere(unsigned char f) { shadowsFromAtmosphere = f; }
    unsigned char DoShadowsFromAtmosphere() const { return shadowsFromAtmosphere; }
    void SetDoSoftShadows(unsigned char f) { softShadows = f; }
    unsigned char DoSoftShadows() const { return softShadows; }
    void SetDoGlowInAtmosphere(unsigned char f) { glowInAtmosphere = f; }
    unsigned char DoGlowInAtmosphere() const { return glowInAtmosphere; }
    void SetDoSpecularHighlights(unsigned char f) { specularHighlights = f; }
    unsigned char DoSpecularHighlights() const { return specularHighlights; }
    void SetIsGILight(unsigned char f) { giLight = f; }
    unsigned char IsGILight() const { return giLight; }
    void SetDoGISurfaces(unsigned char f) { giSurfaces = f; }
    unsigned char DoGISurfaces() const { return giSurfaces; }
    void SetDoGIAtmosphere(unsigned char f) { giAtmosphere = f; }
    unsigned char DoGIAtmosphere() const { return giAtmosphere; }
    void SetIsEnviroLight(unsigned char f) { enviroLight = f; }
    unsigned char IsEnviroLight() const { return enviroLight; }
    void SetDoDetailFromSurfaces(unsigned char f) { detailFromSurfaces = f; }
    unsigned char DoDetailFromSurfaces() const { return detailFromSurfaces; }
    void SetDoDetailFromAtmosphere(unsigned char f) { detailFromAtmosphere = f; }
    unsigned char DoDetailFromAtmosphere() const { return detailFromAtmosphere; }

private:
    vxFCol colour;
    vxFCol colourInAtmosphere;
    double radius;
    double angularRadius;
    double softShadowRadius;
    double softShadowAngularRadius;
    int softShadowSamples;
    vxVector position;
    vxVector direction;
    vxView* view;
    unsigned char infinite;
    unsigned char doShadows;
    unsigned char shadowsFromSurfaces;
    unsigned char shadowsFromAtmosphere;
    unsigned char softShadows;
    unsigned char glowInAtmosphere;
    unsigned char specularHighlights;
    unsigned char giLight;
    unsigned char giSurfaces;
    unsigned char giAtmosphere;
    unsigned char enviroLight;
    unsigned char detailFromSurfaces;
    unsigned char detailFromAtmosphere;
};

// One particle, which its inflator turns into geometry while the renderer works.
struct vxParticle
{
    vxFVector position;
    vxParticleInflator* inflator;
    long tag;
    // The last ray an accelerator's own walk tested against this particle; vxNoRayId after construction.
    // Render threads write it concurrently, through atomic references only.
    uint32_t ignoreRayId;

    // Leaves the fields unset.
    vxParticle() = default;
    vxParticle(vxVector const& pos, vxParticleInflator* inflatorOf, long tagOf);

    void SetPos(vxVector const& p);
    void SetPos(vxFVector const& p) { position = p; }
    void SetInflator(vxParticleInflator* i) { inflator = i; }
    void SetTag(long t) { tag = t; }
    void SetIgnoreRayId(uint32_t id) { ignoreRayId = id; }
};
