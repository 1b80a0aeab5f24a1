#pragma once

#include "vxlib/core/vxColor.h"
#include "vxlib/core/vxVector.h"
#include "vxlib/render/vxRender.h"
#include "vxlib/scene/vxProjectionMode.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>
#include <utility>
#ifdef __AVX__
#include <immintrin.h>
#endif

class vxBoundingBox;
class vxBucketRender;
class vxIrradianceCache;
class vxLightIrradianceCache;
class vxLightState;
class vxMaterial;
class vxMersenneTwister;
class vxRay;
class vxRenderTri;
class vxScene;
class vxSceneCacheAccess;
class vxShader;
class vxSubdivCache;
struct vxIntersection;
struct vxMidPointTable;
struct vxParticle;
struct vxTri;
template <typename T> class vxTransform;

// The next render pass identity; every state takes one at construction, a final pass after a pre pass
// takes a fresh one.
int vxNextRenderPassId();

// The public fields of the render state, in their contract order. Kept apart so that copying the
// whole record is one assignment; vxRenderState adds only operations.
struct vxRenderStateRecord
{
    int initialised = 0;
    int ownsIrradianceCaches = 1;
    int ownsSubdivCache = 0;
    int ownsSceneCacheAccess = 0;
    int ownsMidPointTable = 0;
    int ownsRand = 0;
    int ownsLightStates = 0;
    int ownsThread = 1;
    vxRender* render = nullptr;
    vxBucketRender* bucketRender = nullptr;
    int sceneLightCount = 0;
    vxSubdivCache* subdivCache = nullptr;
    vxSceneCacheAccess* sceneCacheAccess = nullptr;
    vxMidPointTable* midPointTable = nullptr;
    vxMersenneTwister* rand = nullptr;
    // One per light.
    vxLightIrradianceCache* lightIrradianceCaches = nullptr;
    vxIrradianceCache* atmosIrradianceCache = nullptr;
    // 0 .. vxMaxThreads() - 1; indexes vxRayId and the per-thread tables of shaders.
    int thread = 0;
    int renderPassId = 0;
    // Camera rays are traced at 0.
    int depth = 1;
    double pathLength = 0.0;
    int doShading = 1;
    unsigned char doShadows = 1;
    unsigned char doRayTracedShadows = 1;
    int maxDepth = 6;
    double detail = 1.0;
    double detailBlending = 1.0;
    double displacementFilter = 1.0;
    unsigned char doReversePrimaryRays = 0;
    double reversePrimaryRaysMultiplier = 1.0;
    unsigned char surfacesVisible = 1;
    unsigned char atmosphereVisible = 1;
    double footprintScale = 0.25;
    // footprintPerDistance * footprintScale * distance is one pixel's width there, divided by detail.
    double footprintPerDistance = -1.0;
    double footprintPerDistanceSq = -1.0;
    unsigned char rasterisedPass = 1;
    vxProjectionMode projection = vxProjectionPerspective;
    double frameNumber = 0.0;
    // Free channel between shaders; the state never reads it.
    double auxiliaryScale = 1.0;
    float footprintRadius = 0.0f;
    float sampleQuality = 1.0f;
    vxVector cameraPosition{0.0, 0.0, 0.0};
    vxVector rayOrigin{0.0, 0.0, 0.0};
    vxVector positionInGeometry{0.0, 0.0, 0.0};
    vxVector position{0.0, 0.0, 0.0};
    vxVector normalInGeometry{0.0, 0.0, 0.0};
    vxVector smoothNormal{0.0, 0.0, 0.0};
    vxVector normal{0.0, 0.0, 0.0};
    vxVector positionInTexture{0.0, 0.0, 0.0};
    vxVector normalInTexture{0.0, 0.0, 0.0};
    // Null for camera rays.
    vxMaterial* material = nullptr;
    vxVector cornerPosition[3] = {};
    // During subdivision entry 0 of these three holds the new midpoint.
    vxVector cornerFinalPosition[3] = {};
    vxVector cornerViewPosition[3] = {};
    vxVector cornerScreenPosition[3] = {};
    vxVector edge02{0.0, 0.0, 0.0};
    vxVector edge01{0.0, 0.0, 0.0};
    vxFCol emittedColour{0.0f, 0.0f, 0.0f};
    vxFCol diffuseColour{0.0f, 0.0f, 0.0f};
    vxFCol specularColour{0.0f, 0.0f, 0.0f};
    vxFCol finalColour{0.0f, 0.0f, 0.0f};
    vxFCol finalOpacity{0.0f, 0.0f, 0.0f};
    vxFCol finalAlpha{0.0f, 0.0f, 0.0f};
    vxFCol surfaceColour{0.0f, 0.0f, 0.0f};
    vxFCol surfaceOpacity{0.0f, 0.0f, 0.0f};
    vxFCol surfaceAlpha{0.0f, 0.0f, 0.0f};
    int lightCount = 0;
    int plainLightCount = 0;
    int enviroLightCount = 0;
    int enviroAtmosLightCount = 0;
    vxLightState* lightStates = nullptr;
    // Requests: a shader writes only the outputs it is asked for.
    unsigned char doEmission = 0;
    unsigned char doDiffuseColour = 0;
    unsigned char doSpecular = 0;
    unsigned char doLighting = 0;
    unsigned char doOpacity = 0;
    unsigned char doAlpha = 0;
    // Scales the detail shaders add; a caller that lowers it (clouds sampling densities) restores 1.0.
    double detailFactor = 1.0;
    // World corners of the triangle or micro-triangle being displaced or shaded; the renderer sets them
    // whenever it takes up a triangle, in the rasterised and the traced passes.
    vxVector triCorners[3] = {};
};

// The per-thread context of all rendering work. Shaders and function nodes of the plug-ins read and
// write the public fields by name, so their order, types and meaning are a contract with every
// shader: change none of them.
//
// Ownership: a state frees exactly what its ownership flags name. A copy owns nothing and shares every
// cache and the thread slot of its source until it is forked. One state serves one thread; nothing in
// it is locked (the irradiance caches lock themselves).
class vxRenderState : public vxRenderStateRecord
{
public:
    // Takes a free thread slot. While all vxMaxThreads() are held it shares the slot of the calling
    // thread's own states, or waits when the thread holds none.
    explicit vxRenderState(vxRender* render);
    vxRenderState(vxRenderState const& other);
    // Copies every field but keeps this state's ownership flags, and the thread slot and resources
    // that it owns: the restore step of a protected evaluation.
    vxRenderState& operator=(vxRenderState const& other);
    // The same from a saved record, which may be this state's own.
    void Restore(vxRenderStateRecord const& saved);
    ~vxRenderState();

    // One-time set-up before the first use in a render; always 1.
    long Init(bool makeCaches);
    // Gives a fresh copy its own thread slot, caches, midpoint table, random generator and light
    // states; the irradiance caches stay shared.
    vxRenderState* ForkForThread();
    // The same in two parts, for a render thread that finishes its own fork: the thread slot, random
    // generator and light states, made in turn by the thread that copies the states; then the caches
    // and midpoint table, the costly part.
    void ForkOwnParts();
    // Without midpoints, the state keeps no table rather than make one to drop (a ray-traced pass).
    void ForkCaches(bool midPoints = true);
    void AllocAndInitKnownLights();
    // vxLightState::RestartRandom on every light state.
    void RestartLightRandoms(uint32_t start);
    // vxIrradianceCache::CommitPending on every irradiance cache the state holds.
    void CommitIrradianceSamples();

    // The renderer calls it whenever it takes up a triangle to displace or shade.
    void SetTriCorners(vxVector const corners[3])
    {
        for (int k = 0; k < 3; ++k)
            triCorners[k] = corners[k];
    }

    vxRenderContext::Context RenderContext() const;
    vxRender* PRender() const;
    vxBucketRender* PBucketRender() const;
    int Thread() const;
    int RenderPassId() const;

    // A state that was never initialised or forked makes its generator on first use.
    uint32_t RandInt();
    // RandInt() scaled by 2^-32.
    float RandFloat();
    // RandInt() / (2^32 - 1), in [0, 1].
    double RandDouble();

    // Hands a micro-triangle to the bucket renderer: 1 taken, 0 stack full or no bucket renderer (then
    // nothing is displaced). The caller keeps a triangle that was not taken.
    long PushRenderTri(vxRenderTri* tri, bool displace);
    // 0 without a bucket renderer, and nothing is made; a triangle the bucket renderer refuses is
    // freed. The bool is not used.
    long PushTri(bool unused, vxVector const& a, vxVector const& b, vxVector const& c, vxMaterial* m);
    long PushTri(bool unused, vxTri& tri, vxScene& scene);
    // The root a scene triangle's push hands over: filled from the scene, its corners displaced.
    std::unique_ptr<vxRenderTri> MakeSceneRoot(vxTri& tri, vxScene& scene);

    // Ray tracing. kind: 0 secondary colour, 1 secondary opacity, 2 camera colour, 3 camera opacity.
    vxFCol TraceRay(int kind, vxVector const& from, vxVector const& to, unsigned char internal,
                    unsigned char doSurfaces, unsigned char doAtmosphere, vxIntersection& isect,
                    unsigned char giRay);
    // The light a segment blocks, as TraceOpacity gives it (not internal, no GI ray), for a shadow test
    // that reads nothing else: any blocker answers it, and it needs no record of the caller's.
    vxFCol TraceShadow(vxVector const& from, vxVector const& to, unsigned char doSurfaces,
                       unsigned char doAtmosphere);
    // The same answer, for a test whose rays from nearby points end as near each other as they start
    // (at one point light, or along one direction to a light at infinity): the ray cache's rows for
    // them reach little farther at their ends than at their starts.
    vxFCol TraceHardShadow(vxVector const& from, vxVector const& to, unsigned char doSurfaces,
                           unsigned char doAtmosphere);
    // The kinds from the depth, here so that a shadow ray's caller calls TraceRay itself.
    vxFCol TraceColor(vxVector const& from, vxVector const& to, unsigned char internal,
                      unsigned char doSurfaces, unsigned char doAtmosphere, vxIntersection& isect,
                      unsigned char giRay)
    {
        return TraceRay(depth <= 0 ? 2 : 0, from, to, internal, doSurfaces, doAtmosphere, isect, giRay);
    }
    vxFCol TraceOpacity(vxVector const& from, vxVector const& to, unsigned char internal,
                        unsigned char doSurfaces, unsigned char doAtmosphere, vxIntersection& isect,
                        unsigned char giRay)
    {
        return TraceRay(depth <= 0 ? 3 : 1, from, to, internal, doSurfaces, doAtmosphere, isect, giRay);
    }
    // The ray is in the space of the given scene; a hit shortens it unless the test may stop there.
    bool IntersectRayTriAccelerator(int kind, vxRay& ray, vxScene* scene, vxIntersection& isect, bool giRay);
    bool IntersectRayParticleAccelerator(int kind, vxRay& ray, vxScene* scene, vxIntersection& isect);
    bool IntersectRayTri(unsigned long triHandle, int kind, vxRay& ray, vxScene* scene, vxIntersection& isect,
                         bool giRay);
    bool IntersectRayParticle(vxParticle* particle, int kind, vxRay& ray, vxIntersection& isect);

    // Called before the renderer changes fields of the state in the middle of a traced ray (a split
    // displaces, a hit is shaded, a shader or inflator is run): the rays of this state on this thread
    // that have not yet kept a copy of it to put back keep one now. A ray that never needs one changes
    // nothing but its depth, and most shadow rays are such rays.
    void WillChange();
    // For a ray-traced pass: its splits of cached trees cost the same without the midpoint table, which
    // would fill a megabyte a thread.
    void DropDispCache();

    // Shading services for shaders, lights and the tracer.
    long Shade(vxShader* shader, vxVector const& p);
    long Displace(vxShader* shader, vxVector const& p);
    // The shader's diffuse colour; the whole state is as it was afterwards. Either pointer may be null.
    vxFCol CallShaderCd(vxShader* shader, vxVector const* texturePosition, vxVector const* normal);
    // The displaced position of p; the whole state is as it was afterwards. Either pointer may be null.
    vxVector CallDisplacementOnPlane(vxShader* shader, vxVector const* p, vxVector const* normal);
    vxFCol DiffuseIllumination(vxFCol const& translucency);
    double SpotSize(vxVector const& p) const;
    vxFCol AtmosRay(int kind, vxVector const& from, vxVector const& to, vxFCol* opacity);
    vxFCol AtmosColor(vxVector const& from, vxVector const& to, vxFCol* opacity);
    vxFCol AtmosOpacity(vxVector const& from, vxVector const& to);
    vxFCol QuickTraceColor(vxVector const& from, vxVector const& to, vxVector const& normal);
    vxFCol EnviroIlluminationInAtmosphere(vxVector const& p, vxVector const& extent);

private:
    // Each replaces what the state owns of its kind by a new one of its own.
    void ForkSceneCache();
    void ForkDispCache();
    void ForkRand();
    void ForkLightStates();
    void MakeIrradianceCaches();
    // Each frees what the state owns of its kind, and forgets the pointers either way.
    void FreeIrradianceCaches();
    void FreeSceneCaches();
    void FreeLightStates();
    template <class T> static void Drop(T*& resource, int& owned)
    {
        if (owned)
            delete resource;
        resource = nullptr;
        owned = 0;
    }
    // Counts the plain, environment and atmosphere-lit environment lights of the render's scene.
    void CountLights();
    // 0 when the bucket renderer refuses the triangle (or there is none).
    long PushToBucket(vxRenderTri* tri);
};

// The scene whose groups rays meet: the render's, or for a state made without a renderer the scene its
// subdivision cache serves. Shadow-map depths come from the same scene.
vxScene* vxTracedScene(vxRenderState const& state);

// Whether the segment from..to, carried into a group's space by the group's transform as the tracer
// carries rays, is clear of the box there (see vxSegmentClearOfBox): such a segment meets nothing
// inside the box.
bool vxSegmentClearOfGroupBox(vxTransform<double> const& toWorld, vxBoundingBox const& localBox,
                              vxVector const& from, vxVector const& to);

// Copies through the C library's block copy. For records of some hundred bytes that is several times
// faster on the machines we render on than the string move a compiler puts inline for a copy of known
// size, which is slow to start.
void vxCopyBytes(void* to, void const* from, std::size_t bytes);

#ifdef __AVX__
// One unaligned 32-byte move per index, written out rather than looped: a loop of moves would be
// turned back into a string move.
template <std::size_t... I>
void vxCopyWide(unsigned char* to, unsigned char const* from, std::index_sequence<I...>)
{
    ((_mm256_storeu_si256(reinterpret_cast<__m256i*>(to + 32 * I),
                          _mm256_loadu_si256(reinterpret_cast<__m256i const*>(from + 32 * I)))),
     ...);
}
#endif

// Copies a block of known size in vector-wide moves, which for a record of a few hundred bytes costs
// fewer instructions than the call to the C library's copy, and never becomes a string move.
template <std::size_t N> void vxCopyBlock(void* to, void const* from)
{
#ifdef __AVX__
    auto* const d = static_cast<unsigned char*>(to);
    auto const* const s = static_cast<unsigned char const*>(from);
    vxCopyWide(d, s, std::make_index_sequence<N / 32>());
    if constexpr (N % 32 != 0)
        std::memcpy(d + N / 32 * 32, s + N / 32 * 32, N % 32);
#else
    vxCopyBytes(to, from, N);
#endif
}

// A copy of a plain record made by one block copy instead of member by member.
template <class T> class vxBlockCopy
{
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

public:
    explicit vxBlockCopy(T const& from) { vxCopyBlock<sizeof(T)>(&m_storage.value, &from); }
    vxBlockCopy(vxBlockCopy const&) = delete;
    vxBlockCopy& operator=(vxBlockCopy const&) = delete;

    T& operator*() { return m_storage.value; }
    T const& operator*() const { return m_storage.value; }

private:
    // Left unset until the copy fills it: setting every member first would cost as much again.
    union Storage
    {
        Storage() {}
        T value;
    } m_storage;
};

// The sub-evaluation protocol: saves the whole state and assigns it back on every way out, an exception
// included. The saved record is plain data that owns nothing, and what the live state owns (also
// anything it made meanwhile) stays its own. Read results before the guard goes out of scope.
class vxRenderStateRestore
{
public:
    explicit vxRenderStateRestore(vxRenderState& state) : m_state(state), m_saved(state) {}
    ~vxRenderStateRestore() { m_state.Restore(*m_saved); }
    vxRenderStateRestore(vxRenderStateRestore const&) = delete;
    vxRenderStateRestore& operator=(vxRenderStateRestore const&) = delete;

private:
    vxRenderState& m_state;
    vxBlockCopy<vxRenderStateRecord> const m_saved;
};
