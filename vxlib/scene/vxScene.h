#pragma once

#include "vxlib/core/vxBoundingBox.h"
#include "vxlib/core/vxSort.h"
#include "vxlib/core/vxTransform.h"
#include "vxlib/core/vxVector.h"
#include "vxlib/scene/vxAtmosList.h"
#include "vxlib/scene/vxGeomGroup.h"
#include "vxlib/scene/vxMaterial.h"
#include "vxlib/scene/vxSceneRecords.h"

#include <cstdint>
#include <memory>
#include <vector>

class vxAcceleratorClient;
class vxAtmosShader;
class vxBIH;
class vxParticleOctree;
class vxRender;
class vxRenderState;
class vxSceneMaker;
class vxTriOctree;
class vxView;

// The render database: flat lists of geometry, materials, lights, atmospheres and particles that the
// scene makers fill before a render, and the groups (nested scenes with their own transform and
// visibility) they open for their geometry. Every element gets a 1-based handle, its position in its
// list; 0 means none, and nothing is removed except by Cleanup.
//
// Filled and prepared on one thread, without locks; render threads then only read it.
class vxScene
{
public:
    // Lists stop growing here, so that every handle fits a signed 32-bit count as well.
    static constexpr uint32_t kMaxListSize = 0x7FFFFFFF;
    static constexpr uint32_t kMaxParticles = 0x3FFFFFFF;
    static constexpr uint32_t kParticleBlockSize = 32768;
    static constexpr uint32_t kParticleBlockCount = 32768;

    vxScene();
    ~vxScene();
    vxScene(vxScene const&) = delete;
    vxScene& operator=(vxScene const&) = delete;

    // Cleanup, the identity transform and a new atmosphere list. Always 1.
    long Init();
    // Releases everything the scene owns and resets counts, open group, background material, sorted
    // and prepared state; the transform, the four flags and the render stay. Always 1.
    long Cleanup();

    // From this scene's coordinates into its parent's.
    void SetTransform(vxTransform<double> const& t) { transform = t; }
    vxTransform<double> const& GetTransform() const { return transform; }

    // Each returns the new element's handle in the scene that receives it, 0 on failure. The first six
    // go to the innermost open group; lights and atmospheres stay in this scene.
    uint32_t AddPoint(vxPoint const& p);
    uint32_t AddTexVert(vxTexVert const& t);
    uint32_t AddNormal(vxNormal const& n);
    uint32_t AddTri(vxTri const& t);
    uint32_t AddMaterial(vxMaterial const& m);
    uint32_t AddParticle(vxParticle const& p);
    uint32_t AddLight(vxLight const& l);
    // The shaders are not owned. The shader and its chain of atmosphere inputs join the atmosphere
    // list, which waits for integrations in progress.
    uint32_t AddAtmosphere(vxAtmosShader* shader);

    // Whole tessellated primitives through the adding operations, so into the open group; every
    // triangle carries the material handle and no tex-verts or normals. 1 done, 0 failed (what was
    // added stays).
    long AddPolySphere(vxVector const& centre, double radius, vxVector const& axis, double startLongitude,
                       int segments, int rings, uint32_t material);
    long AddPolySphere(vxVector const& centre, double radius, int segments, int rings, uint32_t material);
    // A ring between the radii, or a disc of separate centre points when the inner radius is 0.
    long AddPolyDisc(vxVector const& centre, double outerRadius, double innerRadius, vxVector const& axis,
                     double startAngle, int segments, uint32_t material);
    long AddPolyPlane(vxVector const& corner, vxVector const& edgeU, vxVector const& edgeV,
                      uint32_t material);

    // Opens a new owned group of this scene and returns its 1-based index, 0 on failure.
    int BeginGroup();
    long EndGroup();
    // Adds a scene owned elsewhere as a group and leaves no group open: 1, or 0 for none, this scene,
    // or a scene that already holds this one (which would make the groups a cycle).
    long AddScene(vxScene* scene);
    // Whether other is this scene or a group of it at any depth.
    bool HoldsScene(vxScene const* other) const;
    // None outside 1 .. NumGroups().
    vxGeomGroup* GetPGroup(int i);
    vxGeomGroup const* GetPGroup(int i) const;
    int NumGroups() const { return static_cast<int>(groups.size()); }

    // Each gives the element of handle h, none outside 1 .. the count.
    vxPoint* GetPPoint(uint32_t h);
    vxPoint const* GetPPoint(uint32_t h) const;
    vxTexVert* GetPTexVert(uint32_t h);
    vxTexVert const* GetPTexVert(uint32_t h) const;
    vxNormal* GetPNormal(uint32_t h);
    vxNormal const* GetPNormal(uint32_t h) const;
    vxTri* GetPTri(uint32_t h);
    vxTri const* GetPTri(uint32_t h) const;
    // By handle only: a handle is never read as an address, whatever its size.
    vxMaterial* GetPMaterial(uint32_t h);
    vxMaterial const* GetPMaterial(uint32_t h) const;
    vxLight* GetPLight(uint32_t h);
    vxLight const* GetPLight(uint32_t h) const;
    vxParticle* GetPParticle(uint32_t h);
    vxParticle const* GetPParticle(uint32_t h) const;
    vxAtmosShader* GetPAtmosphere(uint32_t h) const;
    // The triangle's material: its external one, else the one its handle names here; none for handle 0.
    vxMaterial* GetPTriMaterial(vxTri const& tri);
    vxMaterial const* GetPTriMaterial(vxTri const& tri) const;

    int NumPts() const { return static_cast<int>(points.size()); }
    int NumTexVerts() const { return static_cast<int>(texVerts.size()); }
    int NumNormals() const { return static_cast<int>(normals.size()); }
    int NumTris() const { return static_cast<int>(tris.size()); }
    int NumMaterials() const { return static_cast<int>(materials.size()); }
    int NumLights() const { return static_cast<int>(lights.size()); }
    int NumParticles() const { return static_cast<int>(particleCount); }
    int NumAtmospheres() const { return static_cast<int>(atmospheres.size()); }

    // All count outputs are zeroed, then filled up to the first handle that is 0 (or names nothing).
    // The result is count when every handle was used, otherwise 0. With transform set, points go
    // through the forward matrix and normals through its transposed inverse (not normalised).
    int GetPointVecs(uint32_t const* handles, vxVector* out, int count, bool transform) const;
    int GetNormals(uint32_t const* handles, vxVector* out, int count, bool transform) const;
    int GetTexVecs(uint32_t const* handles, vxVector* out, int count) const;
    // The three corners of a triangle.
    int GetPointVecs(vxTri const& tri, vxVector out[3], bool transform) const;
    int GetNormals(vxTri const& tri, vxVector out[3], bool transform) const;
    int GetTexVecs(vxTri const& tri, vxVector out[3]) const;
    // Unit (p2 - p0) x (p1 - p0).
    vxVector CalcTriNormal(vxTri const* tri, bool transform) const;

    void SetBackgroundMaterial(uint32_t h) { backgroundMaterial = h; }
    uint32_t GetHBackgroundMaterial() const { return backgroundMaterial; }
    void SetAllowsTriSubdivision(bool f) { allowsTriSubdivision = f; }
    bool AllowsTriSubdivision() const { return allowsTriSubdivision; }
    void SetCastsShadows(bool f) { castsShadows = f; }
    bool CastsShadows() const { return castsShadows; }
    void SetIsVisibleInReflections(bool f) { visibleInReflections = f; }
    bool IsVisibleInReflections() const { return visibleInReflections; }
    void SetIsVisibleToCamera(bool f) { visibleToCamera = f; }
    bool IsVisibleToCamera() const { return visibleToCamera; }

    // Once: bounds and totals over the groups (preparing them first), the visibility a scene without
    // geometry of its own takes from its groups, and both accelerators. Later calls return at once.
    // Always 1.
    long PrepForRender();
    // Orders the triangles and particles of this scene and its visible groups for the rasterised pass,
    // by position along direction or, with bySize, largest first. Always 1.
    long SortElements(vxVector const& direction, bool bySize);
    bool IsSorted() const { return sorted; }
    bool IsPreppedForRender() const { return prepared; }
    int NumSortedElements() const { return sortedCount; }
    // Element i of the sorted order, 1-based; none outside 1 .. NumSortedElements().
    vxTriSortElmt const* GetSortedElementInfo(int i) const;
    vxTriSortElmt const* GetSortedElementInfoReversed(int i) const;

    vxBoundingBox const& BoundingBoxR() const { return boundingBox; }
    vxBoundingBox BoundingBoxT() const;
    int64_t TotalNumTrisAtPrep() const { return totalTrisAtPrep; }
    int64_t TotalNumParticlesAtPrep() const { return totalParticlesAtPrep; }

    // None before PrepForRender.
    vxAcceleratorClient const* GetPTriAcceleratorClient() const;
    vxAcceleratorClient const* GetPParticleAcceleratorClient() const;
    vxBIH const* GetPTriAccelerator() const;
    vxBIH const* GetPParticleAccelerator() const;

    long PreSplitTris(vxView& view, vxRenderState& state);
    // Integrates every atmosphere of the scene along the state's segment into its colours. Always 1.
    long AtmosShade(vxRenderState& state);
    // Whether AtmosShade has anything to integrate; safe on render threads. Inline: every traced ray
    // asks.
    bool HasAtmosphere() const { return atmosList && !atmosList->Empty(); }

    // Writes this scene through a new node of class "object_writer_kxo"; frame (when given) fills the
    // pattern's frame number. Returns the writer's result, 0 when no writer can be made.
    long WriteObjectFile(vxSceneMaker* maker, char const* pathPattern, long* frame);

    void SetRender(vxRender* r) { render = r; }
    vxRender* PRender() const { return render; }

private:
    // The innermost open group's scene, or this one.
    vxScene* AddTarget();
    bool AllocParticleList();
    int CollectSortedElements(vxVector const& direction, bool bySize);

    vxTransform<double> transform;
    std::vector<vxMaterial> materials;
    std::vector<vxPoint> points;
    std::vector<vxTexVert> texVerts;
    std::vector<vxNormal> normals;
    uint32_t particleCount = 0;
    // kParticleBlockCount entries once the first particle arrives; blocks are made on demand and never
    // move, so particle addresses stay valid while more are added.
    std::unique_ptr<std::unique_ptr<vxParticle[]>[]> particleBlocks;
    std::vector<vxTri> tris;
    std::vector<vxLight> lights;
    std::vector<vxAtmosShader*> atmospheres;
    std::vector<vxGeomGroup> groups;
    int openGroup = 0;
    uint32_t backgroundMaterial = 0;
    bool allowsTriSubdivision = true;
    bool castsShadows = true;
    bool visibleInReflections = true;
    bool visibleToCamera = true;
    bool sorted = false;
    // Element 0 stays empty, so that the sorted order is 1-based like the handles.
    std::vector<vxTriSortElmt> sortedElements;
    int sortedCount = 0;
    bool prepared = false;
    vxBoundingBox boundingBox;
    std::unique_ptr<vxTriOctree> triClient;
    std::unique_ptr<vxParticleOctree> particleClient;
    std::unique_ptr<vxBIH> triAccelerator;
    std::unique_ptr<vxBIH> particleAccelerator;
    int64_t totalTrisAtPrep = 0;
    int64_t totalParticlesAtPrep = 0;
    // Made by Init, or by the first AddAtmosphere when Init never ran.
    std::unique_ptr<vxAtmosList> atmosList;
    vxRender* render = nullptr;
};
