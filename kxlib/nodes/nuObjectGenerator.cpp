/*
 * Keeps one generated scene per variation and hands the current one to the scene being built.
 * Parameter changes do little work themselves: a placement change moves the cached scenes at once
 * where it can, and other changes mark the cache stale. Make then settles a pending placement,
 * regenerates the one slot it needs through Generate, and adds that scene if the context asks for
 * it.
 */
#include "kxlib/nodes/nuObjectGenerator.h"

#include "kxlib/nodes/nuSceneUse.h"

#include "vxlib/core/vxMessages.h"
#include "vxlib/scene/vxScene.h"

#include <algorithm>
#include <new>

nuObjectGenerator::nuObjectGenerator() : m_cache(1), m_generated(1, false) {}

nuObjectGenerator::~nuObjectGenerator()
{
    for (std::unique_ptr<vxScene>& s : m_cache)
        nuDropScene(s);
}

void nuObjectGenerator::DeclareObjectGeneratorTabbedParams()
{
    DeclareTransformAndShaderTabs(vxString("Surface1"));
}

long nuObjectGenerator::OnFirstCreate()
{
    if (vxBase* const shader = CreateChild("default_shader"))
        SetParam("surface_shader", shader->Name(), this);
    return vxBase::OnFirstCreate();
}

vxScene* nuObjectGenerator::CachedScene(long slot) const
{
    // A slot out of range gives null: with one cached scene, slots 1 and -1 both do.
    return slot >= 0 && size_t(slot) < m_cache.size() ? m_cache[size_t(slot)].get() : nullptr;
}

void nuObjectGenerator::SetTransformFromParams()
{
    // One refused scene is enough to leave the placement pending. Empty slots do not count, since
    // Make places a scene when it creates it.
    m_placementPending = false;
    for (std::unique_ptr<vxScene>& s : m_cache)
        if (s && !PlaceScene(*s))
            m_placementPending = true;
}

void nuObjectGenerator::OnParamChanged(long index, vxBase* who)
{
    if (IsPlacementChange(index))
        SetTransformFromParams();
    else
        m_cacheValid = false;
    nuSceneMaker::OnParamChanged(index, who);
}

long nuObjectGenerator::Make(vxScene& scene, Context context)
{
    if (m_placementPending)
    {
        SetTransformFromParams();
        // What a render still reads keeps its old placement; the new one gets a scene of its own.
        for (size_t i = 0; i < m_cache.size(); ++i)
            if (m_cache[i] && nuIsSceneInUse(m_cache[i].get()))
            {
                nuDropScene(m_cache[i]);
                // With the flag cleared, the slot is generated again once Make wants its
                // variation, which may be later in this same call.
                m_generated[i] = false;
            }
        m_placementPending = false;
    }
    long const last = long(m_cache.size()) - 1;
    size_t k = size_t(std::clamp(VariationId(), 0L, last));
    if (!m_cacheValid || !m_generated[k])
    {
        ReportProgressNoAbort(Name() + ": Loading/Generating Object", 0.0f, -1.0f);
        if (!m_cacheValid)
            std::fill(m_generated.begin(), m_generated.end(), false);
        m_cacheValid = true;
        // Marked before generation, so while the number of slots stays the same a failed attempt
        // is not repeated until a parameter other than the placement changes.
        m_generated[k] = true;
        size_t const n = size_t(std::max(1L, NumVariations()));
        if (m_cache.size() != n)
        {
            for (std::unique_ptr<vxScene>& s : m_cache)
                nuDropScene(s);
            m_cache.clear();
            m_cache.resize(n);
            m_generated.assign(n, false);
            k = std::min(k, n - 1);
        }
        nuDropScene(m_cache[k]);
        m_cache[k].reset(new (std::nothrow) vxScene);
        if (!m_cache[k])
        {
            vxError(Name() + ": Not enough memory to allocate scene!");
            ReportDone();
            return 0;
        }
        vxScene& fresh = *m_cache[k];
        fresh.Init();
        // The result can be ignored, as no render is using a scene just made.
        PlaceScene(fresh);
        uint32_t const material = fresh.AddMaterial(TemplateMaterial());
        ++m_generations;
        // A material index of zero counts as failure, and Generate is then not called. Either way
        // the slot ends up empty, which the test before AddScene catches.
        if (!material || !Generate(fresh, material, flipNormals))
        {
            nuDropScene(m_cache[k]);
            ClearPlacement();
            ReportDone();
            return 0;
        }
        ReportProgressNoAbort(Name() + ": Preparing Object", 0.75f, -1.0f);
        fresh.PrepForRender();
        TakePlacement(fresh);
        char counts[96];
        std::snprintf(counts, sizeof counts, ": Generated %ld triangles, %ld particles",
                      long(fresh.NumTris()), long(fresh.NumParticles()));
        vxOutMsg(Name() + counts);
    }
    ReportDone();
    if (AddsInContext(context) && m_cache[k])
        return scene.AddScene(m_cache[k].get());
    return 0;
}
