/*
 * Keeps a scene's geometry, materials, lights, particles and groups in lists and hands out 1-based
 * handles, with 0 standing for none or failure. A handle has meaning only in the scene that took
 * the item. While a group made by BeginGroup is open, geometry, materials and particles go to that
 * group's own scene, whereas lights and atmospheres stay in the scene they are added to. Cleanup
 * empties the lists but keeps the transform, which Init resets.
 */
#include "vxlib/scene/vxScene.h"

#include "vxlib/core/vxMessages.h"
#include "vxlib/core/vxString.h"
#include "vxlib/render/vxBIH.h"
#include "vxlib/render/vxParticleOctree.h"
#include "vxlib/render/vxTriOctree.h"
#include "vxlib/scene/vxAtmosList.h"

#include <algorithm>
#include <new>
#include <unordered_set>

namespace
{
// The handle is the size after the push: the first item gets 1, and 0 is left to mean that nothing
// was added, because the list is full or memory ran out.
template <class T> uint32_t Append(std::vector<T>& list, T const& item, char const* operation)
{
    if (list.size() >= vxScene::kMaxListSize)
    {
        vxOutError(vxString(operation) + ": maximum count exceeded!");
        return 0;
    }
    try
    {
        list.push_back(item);
    }
    catch (std::bad_alloc const&)
    {
        vxOutError(vxString(operation) + ": Out of memory");
        return 0;
    }
    return static_cast<uint32_t>(list.size());
}

// Handle h sits at index h - 1; 0 and handles past the end give null. The vector may move its
// items when it grows, so keep the handle rather than the pointer across additions.
template <class T> T* At(std::vector<T>& list, uint32_t h)
{
    return h >= 1 && h <= list.size() ? &list[h - 1] : nullptr;
}

template <class T> T const* At(std::vector<T> const& list, uint32_t h)
{
    return h >= 1 && h <= list.size() ? &list[h - 1] : nullptr;
}

// Fills out up to the first handle that names nothing; count when every handle was used, else 0.
template <class Convert> int CornerVecs(uint32_t const* handles, vxVector* out, int count, Convert convert)
{
    if (!handles || !out || count <= 0)
        return 0;
    // Zeroing first gives each slot a defined value when a handle fails. Handles {5, 0, 7} with a
    // valid 5 return 0 and leave the first vector filled and the other two zero.
    std::fill(out, out + count, vxVector(0.0, 0.0, 0.0));
    for (int i = 0; i < count; ++i)
        if (handles[i] == 0 || !convert(handles[i], out[i]))
            return 0;
    return count;
}
} // namespace

vxScene::vxScene() = default;

// Going through Cleanup keeps the accelerators dying before their clients, however the members are
// declared.
vxScene::~vxScene()
{
    Cleanup();
}

long vxScene::Init()
{
    Cleanup();
    transform = vxTransform<double>();
    atmosList = std::make_unique<vxAtmosList>();
    return 1;
}

long vxScene::Cleanup()
{
    // Accelerators first: they were built over the clients, which read this scene's lists.
    triAccelerator.reset();
    particleAccelerator.reset();
    triClient.reset();
    particleClient.reset();
    materials.clear();
    points.clear();
    texVerts.clear();
    normals.clear();
    particleBlocks.reset();
    particleCount = 0;
    tris.clear();
    lights.clear();
    atmospheres.clear();
    atmosList.reset();
    groups.clear();
    openGroup = 0;
    backgroundMaterial = 0;
    sorted = false;
    sortedElements.clear();
    sortedCount = 0;
    prepared = false;
    boundingBox = vxBoundingBox();
    totalTrisAtPrep = 0;
    totalParticlesAtPrep = 0;
    return 1;
}

// Follows open groups inwards, as a group's scene may itself have a group open; the innermost one
// takes the item. The handle an Add method gives back belongs to the scene found here, not to the
// one that was called.
vxScene* vxScene::AddTarget()
{
    vxScene* target = this;
    while (target->openGroup >= 1 && target->openGroup <= target->NumGroups())
    {
        vxScene* inner = target->groups[target->openGroup - 1].Scene();
        if (!inner)
            break;
        target = inner;
    }
    return target;
}

uint32_t vxScene::AddPoint(vxPoint const& p)
{
    return Append(AddTarget()->points, p, "AddPoint");
}

uint32_t vxScene::AddTexVert(vxTexVert const& t)
{
    return Append(AddTarget()->texVerts, t, "AddTexVert");
}

uint32_t vxScene::AddNormal(vxNormal const& n)
{
    return Append(AddTarget()->normals, n, "AddNormal");
}

// Corner handles are later looked up in the scene that holds the triangle, so its points, normals
// and texture vertices must be added under the same open group.
uint32_t vxScene::AddTri(vxTri const& t)
{
    return Append(AddTarget()->tris, t, "AddTri");
}

uint32_t vxScene::AddMaterial(vxMaterial const& m)
{
    return Append(AddTarget()->materials, m, "AddMaterial");
}

// Goes to this scene's own list even while a group is open.
uint32_t vxScene::AddLight(vxLight const& l)
{
    return Append(lights, l, "AddLight");
}

uint32_t vxScene::AddAtmosphere(vxAtmosShader* shader)
{
    if (!shader)
        return 0;
    uint32_t const handle = Append(atmospheres, shader, "AddAtmosphere");
    if (handle)
    {
        if (!atmosList)
            atmosList = std::make_unique<vxAtmosList>();
        atmosList->AddWithInputs(shader);
    }
    return handle;
}

// The table starts with null blocks, which AddParticle allocates when first needed. An earlier
// table is dropped while particleCount stays, so call this only while the count is 0.
bool vxScene::AllocParticleList()
{
    particleBlocks.reset(new (std::nothrow) std::unique_ptr<vxParticle[]>[kParticleBlockCount]);
    if (!particleBlocks)
    {
        vxError("vxScene::AllocParticleList: Cannot allocate list");
        return false;
    }
    return true;
}

uint32_t vxScene::AddParticle(vxParticle const& p)
{
    vxScene& target = *AddTarget();
    if (!target.particleBlocks && !target.AllocParticleList())
        return 0;
    if (target.particleCount >= kMaxParticles)
    {
        vxOutError("AddParticle: maximum count exceeded!");
        return 0;
    }
    // Handles index the blocks directly, so slot 0 of block 0 stays unused: handle 1 goes to slot
    // 1 of block 0, and handle kParticleBlockSize to slot 0 of block 1. Blocks do not move, so
    // pointers to particles survive later additions.
    uint32_t const h = target.particleCount + 1;
    std::unique_ptr<vxParticle[]>& block = target.particleBlocks[h / kParticleBlockSize];
    if (!block)
    {
        block.reset(new (std::nothrow) vxParticle[kParticleBlockSize]);
        if (!block)
        {
            vxOutError("AddParticle: Out of memory");
            return 0;
        }
    }
    block[h % kParticleBlockSize] = p;
    // The count moves only after the particle is stored, so a failure leaves it unchanged and each
    // counted handle has a block; GetPParticle relies on that.
    target.particleCount = h;
    return h;
}

// Adds to this scene's own groups, so a second call before EndGroup makes a sibling, not a nested
// group, and opens that one instead. A return of 0 leaves the open group as it was.
int vxScene::BeginGroup()
{
    if (groups.size() >= kMaxListSize)
        return 0;
    vxScene* scene = new (std::nothrow) vxScene;
    if (!scene)
        return 0;
    try
    {
        groups.emplace_back(scene, true);
    }
    catch (std::bad_alloc const&)
    {
        delete scene;
        return 0;
    }
    openGroup = NumGroups();
    return openGroup;
}

long vxScene::EndGroup()
{
    openGroup = 0;
    return 1;
}

bool vxScene::HoldsScene(vxScene const* other) const
{
    // Groups may share scenes, so each is visited once.
    std::unordered_set<vxScene const*> seen;
    std::vector<vxScene const*> pending{this};
    while (!pending.empty())
    {
        vxScene const* s = pending.back();
        pending.pop_back();
        // The starting scene is tested too, which is how AddScene refuses to add a scene to
        // itself.
        if (s == other)
            return true;
        if (!seen.insert(s).second)
            continue;
        for (vxGeomGroup const& g : s->groups)
            if (g.Scene())
                pending.push_back(g.Scene());
    }
    return false;
}

long vxScene::AddScene(vxScene* scene)
{
    // The search keeps the groups free of cycles: if B is a group of A, adding A to B is refused
    // because A already holds B.
    if (!scene || scene->HoldsScene(this) || groups.size() >= kMaxListSize)
        return 0;
    groups.emplace_back(scene, false);
    // Closes any open group, so items added next go to this scene.
    openGroup = 0;
    return 1;
}

vxGeomGroup* vxScene::GetPGroup(int i)
{
    return i >= 1 && i <= NumGroups() ? &groups[i - 1] : nullptr;
}

vxGeomGroup const* vxScene::GetPGroup(int i) const
{
    return i >= 1 && i <= NumGroups() ? &groups[i - 1] : nullptr;
}

vxPoint* vxScene::GetPPoint(uint32_t h)
{
    return At(points, h);
}

vxPoint const* vxScene::GetPPoint(uint32_t h) const
{
    return At(points, h);
}

vxTexVert* vxScene::GetPTexVert(uint32_t h)
{
    return At(texVerts, h);
}

vxTexVert const* vxScene::GetPTexVert(uint32_t h) const
{
    return At(texVerts, h);
}

vxNormal* vxScene::GetPNormal(uint32_t h)
{
    return At(normals, h);
}

vxNormal const* vxScene::GetPNormal(uint32_t h) const
{
    return At(normals, h);
}

vxTri* vxScene::GetPTri(uint32_t h)
{
    return At(tris, h);
}

vxTri const* vxScene::GetPTri(uint32_t h) const
{
    return At(tris, h);
}

vxMaterial* vxScene::GetPMaterial(uint32_t h)
{
    return At(materials, h);
}

vxMaterial const* vxScene::GetPMaterial(uint32_t h) const
{
    return At(materials, h);
}

vxLight* vxScene::GetPLight(uint32_t h)
{
    return At(lights, h);
}

vxLight const* vxScene::GetPLight(uint32_t h) const
{
    return At(lights, h);
}

vxParticle* vxScene::GetPParticle(uint32_t h)
{
    if (h < 1 || h > particleCount)
        return nullptr;
    return &particleBlocks[h / kParticleBlockSize][h % kParticleBlockSize];
}

vxParticle const* vxScene::GetPParticle(uint32_t h) const
{
    return const_cast<vxScene*>(this)->GetPParticle(h);
}

vxAtmosShader* vxScene::GetPAtmosphere(uint32_t h) const
{
    vxAtmosShader* const* s = At(atmospheres, h);
    return s ? *s : nullptr;
}

// A material pointer on the triangle wins over its handle. The handle is looked up in this scene's
// list, so ask the scene that holds the triangle.
vxMaterial* vxScene::GetPTriMaterial(vxTri const& tri)
{
    return tri.externalMaterial ? tri.externalMaterial : GetPMaterial(tri.material);
}

vxMaterial const* vxScene::GetPTriMaterial(vxTri const& tri) const
{
    return const_cast<vxScene*>(this)->GetPTriMaterial(tri);
}

int vxScene::GetPointVecs(uint32_t const* handles, vxVector* out, int count, bool doTransform) const
{
    return CornerVecs(handles, out, count,
                      [&](uint32_t h, vxVector& v)
                      {
                          vxPoint const* p = GetPPoint(h);
                          if (p)
                              v = doTransform ? transform.Point(p->Vector()) : p->Vector();
                          return p != nullptr;
                      });
}

int vxScene::GetNormals(uint32_t const* handles, vxVector* out, int count, bool doTransform) const
{
    return CornerVecs(handles, out, count,
                      [&](uint32_t h, vxVector& v)
                      {
                          vxNormal const* n = GetPNormal(h);
                          if (n)
                              v = doTransform ? transform.Normal(n->Vector()) : n->Vector();
                          return n != nullptr;
                      });
}

int vxScene::GetTexVecs(uint32_t const* handles, vxVector* out, int count) const
{
    return CornerVecs(handles, out, count,
                      [&](uint32_t h, vxVector& v)
                      {
                          vxTexVert const* t = GetPTexVert(h);
                          if (t)
                              v = t->Vector();
                          return t != nullptr;
                      });
}

int vxScene::GetPointVecs(vxTri const& tri, vxVector out[3], bool doTransform) const
{
    return GetPointVecs(tri.pts, out, 3, doTransform);
}

int vxScene::GetNormals(vxTri const& tri, vxVector out[3], bool doTransform) const
{
    return GetNormals(tri.normals, out, 3, doTransform);
}

int vxScene::GetTexVecs(vxTri const& tri, vxVector out[3]) const
{
    return GetTexVecs(tri.texVerts, out, 3);
}

// Corners are transformed before the cross product, so the result is the normal of the transformed
// triangle. Corners (0,0,0), (1,0,0), (0,1,0) give (0,1,0) x (1,0,0) = (0,0,-1): seen from the
// side the normal points to, they run clockwise.
vxVector vxScene::CalcTriNormal(vxTri const* tri, bool doTransform) const
{
    vxVector p[3];
    if (tri)
        GetPointVecs(*tri, p, doTransform);
    else
        std::fill(p, p + 3, vxVector(0.0, 0.0, 0.0));
    return (p[2] - p[0]).Cross(p[1] - p[0]).Normalized();
}

// boundingBox is kept untransformed and mapped on each call, so a changed transform shows up at
// once.
vxBoundingBox vxScene::BoundingBoxT() const
{
    return transform.BoundingBox(boundingBox);
}

vxAcceleratorClient const* vxScene::GetPTriAcceleratorClient() const
{
    return triClient.get();
}

vxAcceleratorClient const* vxScene::GetPParticleAcceleratorClient() const
{
    return particleClient.get();
}

vxBIH const* vxScene::GetPTriAccelerator() const
{
    return triAccelerator.get();
}

vxBIH const* vxScene::GetPParticleAccelerator() const
{
    return particleAccelerator.get();
}

long vxScene::PreSplitTris(vxView&, vxRenderState&)
{
    return 0;
}

// The result is 1 with or without a list; with none, the state is left as it was.
long vxScene::AtmosShade(vxRenderState& state)
{
    if (atmosList)
        atmosList->Shade(state);
    return 1;
}
