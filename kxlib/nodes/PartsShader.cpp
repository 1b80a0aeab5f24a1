/*
 * Routes displacement and shading of a surface to the shader of the child node whose part name
 * equals the current material's name. Shade and Displace run the input shader first, then ask
 * PartShader, which answers from a cache keyed by material id and falls back to a scan of the
 * children. A changed child parameter marks the cache dirty, and the next lookup empties it. The
 * queries about reads, opacity and displacement get no render state, so they combine the answers
 * of the input and of the part children's shaders.
 */
#include "kxlib/nodes/PartsShader.h"

#include "vxlib/core/vxGuiHint.h"
#include "vxlib/core/vxMessages.h"
#include "vxlib/render/vxRenderState.h"
#include "vxlib/scene/vxMaterial.h"

PartsShader::PartsShader() = default;

PartsShader::~PartsShader() = default;

unsigned char PartsShader::CanUserDestroy()
{
    return 0;
}

void PartsShader::OnChildParamChanged(vxBase*, long, vxBase*)
{
    std::lock_guard<std::mutex> const lock(m_cacheLock);
    m_cacheDirty = true;
}

bool PartsShader::IsCacheDirty()
{
    std::lock_guard<std::mutex> const lock(m_cacheLock);
    return m_cacheDirty;
}

std::size_t PartsShader::CacheSize()
{
    std::lock_guard<std::mutex> const lock(m_cacheLock);
    return m_cache.size();
}

vxShader* PartsShader::FindPartShader(vxString const& part)
{
    vxShader* found = nullptr;
    for (long i = 0; i < NumChildren(); ++i)
    {
        auto* const node = dynamic_cast<nuObjectPart*>(Child(i));
        if (!node)
            continue;
        vxString name;
        if (!node->GetParam("part", name, this) || !(name == part))
            continue;
        // The first matching node that yields a shader wins. A match without one leaves found
        // null, so if node A has no shader and node B does, B's is returned and no warning is
        // given.
        if (found)
        {
            vxWarning(Name() + "contains more than one part node assigned to \"" + part + "\"");
            continue;
        }
        found = dynamic_cast<vxShader*>(node->shader.LinkedNode(true));
    }
    return found;
}

vxShader* PartsShader::PartShader(vxRenderState& state)
{
    vxMaterial const* const material = state.material;
    // An unnamed material cannot match a part, so it is turned away before the lock is taken.
    if (!material || material->Name().Length() == 0)
        return nullptr;
    // Held through the search and the insertion, so the cache cannot be marked dirty between
    // finding a shader and storing it. The mutex is not recursive: nothing called from here may
    // take it again.
    std::lock_guard<std::mutex> const lock(m_cacheLock);
    if (m_cacheDirty)
    {
        m_cache.clear();
        m_cacheDirty = false;
    }
    auto const cached = m_cache.find(material->Id());
    if (cached != m_cache.end())
        return cached->second;
    vxShader* const found = FindPartShader(material->Name());
    // A null result is stored too, so a material without a part costs one search, not one for each
    // lookup.
    m_cache.emplace(material->Id(), found);
    return found;
}

long PartsShader::Displace(vxRenderState& state)
{
    if (vxShader* const input = InputShader())
        input->Displace(state);
    // The input has already run: disabling the node switches off the parts alone.
    if (!IsEnabled())
        return 1;
    vxShader* const shader = PartShader(state);
    return shader ? shader->Displace(state) : 1;
}

uint32_t PartsShader::PartReads(uint32_t (*reads)(vxShader const*)) const
{
    // The material names the part: any part's shader may be asked.
    uint32_t found = reads(InputShader());
    for (long i = 0; i < NumChildren(); ++i)
        if (auto const* node = dynamic_cast<nuObjectPart const*>(Child(i)))
            found |= reads(vxAsShader(node->shader.LinkedNode(true)));
    return found;
}

uint32_t PartsShader::DisplacementReads() const
{
    return PartReads(vxDisplacementReadsOf);
}

uint32_t PartsShader::ShadingReads() const
{
    return PartReads(vxShadingReadsOf);
}

long PartsShader::Shade(vxRenderState& state)
{
    if (vxShader* const input = InputShader())
        input->Shade(state);
    if (!IsEnabled())
        return 1;
    vxShader* const shader = PartShader(state);
    return shader ? shader->Shade(state) : 1;
}

bool PartsShader::HasDisplacement()
{
    return true;
}

bool PartsShader::HasShade()
{
    return true;
}

bool PartsShader::InputAndEveryPart(bool (*says)(vxShader const*)) const
{
    // Shade and Displace hand on to the input even while disabled, then to the part the material
    // names: any part's shader may be asked.
    if (!says(InputShader()))
        return false;
    // While disabled, the parts are not reached, so the input's yes settles the answer.
    if (!IsEnabled())
        return true;
    for (long i = 0; i < NumChildren(); ++i)
        if (auto const* node = dynamic_cast<nuObjectPart const*>(Child(i)))
            if (!says(vxAsShader(node->shader.LinkedNode(true))))
                return false;
    return true;
}

bool PartsShader::LeavesOpaque() const
{
    return InputAndEveryPart(vxLeavesOpaqueOf);
}

bool PartsShader::DisplacesNothing() const
{
    return InputAndEveryPart(vxDisplacesNothingOf);
}

nuObjectPart::nuObjectPart()
{
    Gui(vxGuiStaticString);
    Param(part, "part", vxString("None"));
    Param(shader, "shader", vxString());
}

nuObjectPart::~nuObjectPart() = default;

long nuObjectPart::OnFirstCreate()
{
    return 1;
}

unsigned char nuObjectPart::CanUserDestroy()
{
    vxBase* const parent = Parent();
    if (!parent)
        return 0;
    long count = 0;
    for (long i = 0; i < parent->NumChildren(); ++i)
    {
        auto* const node = dynamic_cast<nuObjectPart*>(parent->Child(i));
        vxString name;
        // This node is among its parent's children and counts itself, so a count of 1 means that
        // it is the last one for its part.
        if (node && node->GetParam("part", name, this) && name == part)
            ++count;
    }
    return count > 1 ? 1 : 0;
}
