/*
 * Turns plain corners or scene triangles into root render triangles and hands them to the bucket
 * renderer. Each PushTri builds a root under a unique_ptr, offers it, and lets go of it only when
 * the bucket renderer took it, so a refusal or an exception on the way frees it. Without a bucket
 * renderer nothing is built and the result is 0.
 */
#include "vxlib/render/vxRenderState.h"

#include "vxlib/render/vxBucketRender.h"

#include "vxlib/render/vxRenderTri.h"
#include "vxlib/scene/vxMaterial.h"
#include "vxlib/scene/vxScene.h"

#include <memory>

namespace
{
// The third corner's edge comes first in the product, which fixes the side the normal points to:
// corners (0,0,0), (1,0,0), (0,1,0) give (0,0,-1).
vxVector FaceNormal(vxVector const p[3])
{
    return (p[2] - p[0]).Cross(p[1] - p[0]).Normalized();
}

void SetAll(vxVector out[3], vxVector const& v)
{
    out[0] = v;
    out[1] = v;
    out[2] = v;
}

void Copy(vxVector out[3], vxVector const in[3])
{
    out[0] = in[0];
    out[1] = in[1];
    out[2] = in[2];
}

std::unique_ptr<vxRenderTri> NewRoot(vxMaterial* material)
{
    auto tri = std::make_unique<vxRenderTri>();
    tri->OnConstruct();
    tri->material = material;
    return tri;
}
} // namespace

long vxRenderState::PushToBucket(vxRenderTri* tri)
{
    return bucketRender && bucketRender->PushRenderTri(tri) ? 1 : 0;
}

// On a result of 0 the triangle still belongs to the caller, though it may have been displaced
// already.
long vxRenderState::PushRenderTri(vxRenderTri* tri, bool displace)
{
    if (!bucketRender || !tri)
        return 0;
    if (displace)
        tri->InitialDisplacement(*this);
    return PushToBucket(tri);
}

long vxRenderState::PushTri(bool, vxVector const& a, vxVector const& b, vxVector const& c, vxMaterial* m)
{
    if (!bucketRender)
        return 0;
    std::unique_ptr<vxRenderTri> tri = NewRoot(m);
    vxVector const corners[3] = {a, b, c};
    Copy(tri->geomPosition, corners);
    Copy(tri->texturePosition, corners);
    vxVector const n = FaceNormal(corners);
    SetAll(tri->geomNormal, n);
    SetAll(tri->textureNormal, n);
    SetAll(tri->smoothNormal, n);
    long const taken = PushRenderTri(tri.get(), false);
    // The bucket renderer deletes what it takes; a refused triangle is ours to free.
    if (taken)
        tri.release();
    return taken;
}

std::unique_ptr<vxRenderTri> vxRenderState::MakeSceneRoot(vxTri& sceneTri, vxScene& scene)
{
    std::unique_ptr<vxRenderTri> tri = NewRoot(nullptr);
    tri->FillFromScene(scene, sceneTri);
    tri->InitialDisplacement(*this);
    return tri;
}

long vxRenderState::PushTri(bool, vxTri& sceneTri, vxScene& scene)
{
    if (!bucketRender)
        return 0;
    std::unique_ptr<vxRenderTri> tri = MakeSceneRoot(sceneTri, scene);
    // Goes straight to the bucket, because MakeSceneRoot has displaced the root already and a
    // second displacement would move it again.
    long const taken = PushToBucket(tri.get());
    if (taken)
        tri.release();
    return taken;
}
