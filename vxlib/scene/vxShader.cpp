#include "vxlib/scene/vxShader.h"

#include "vxlib/core/vxClassPool.h"
#include "vxlib/core/vxGuiHint.h"
#include "vxlib/render/vxRenderState.h"
#include "vxlib/scene/vxFunction.h"
#include "vxlib/scene/vxShaderPrivate.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>
#include <vector>

namespace
{
vxFCol const kBlack(0.0f, 0.0f, 0.0f);

using vxShaderCall = long (vxShader::*)(vxRenderState&);

// Pre-order over the tree below node, iterative so that a deep tree costs no stack.
void VisitChildren(vxBase* node, vxRenderState& state, unsigned char recursive, vxShaderCall call)
{
    std::vector<std::pair<vxBase*, long>> pending{{node, 0}};
    while (!pending.empty())
    {
        auto& [parent, next] = pending.back();
        if (next >= parent->NumChildren())
        {
            pending.pop_back();
            continue;
        }
        vxBase* child = parent->Child(next++);
        if (!child)
            continue;
        if (child->IsTrue("is_shader"))
            if (vxShader* shader = dynamic_cast<vxShader*>(child))
                (shader->*call)(state);
        if (recursive)
            pending.emplace_back(child, 0);
    }
}
} // namespace

vxShader* vxAsShader(vxBase* node)
{
    if (!node)
        return nullptr;
    // The cast's answer is a function of the node's class and of which of its bases node is, and both
    // are named by the table pointer at the start of the base: the same table, the same distance to the
    // shader part or none. Plug-ins are never unloaded, so a table's address never comes to name
    // another class.
    static_assert(std::is_polymorphic_v<vxBase>);
    struct Seen
    {
        void const* table = nullptr;
        std::ptrdiff_t offset = 0;
        bool shader = false;
    };
    // In the static block: this library is loaded with the program, never opened later.
    [[gnu::tls_model("initial-exec")]] thread_local Seen seen[16];
    void const* table;
    std::memcpy(&table, static_cast<void const*>(node), sizeof table);
    Seen& s = seen[(reinterpret_cast<std::uintptr_t>(table) >> 4) & 15];
    char* const at = reinterpret_cast<char*>(node);
    if (s.table != table)
    {
        vxShader* const shader = dynamic_cast<vxShader*>(node);
        s.table = table;
        s.shader = shader != nullptr;
        s.offset = shader ? reinterpret_cast<char*>(shader) - at : 0;
        return shader;
    }
    return s.shader ? reinterpret_cast<vxShader*>(at + s.offset) : nullptr;
}

vxShader::vxShader() : m_shader(std::make_unique<vxShaderPrivate>())
{
    vxShaderPrivate& p = *m_shader;
    Gui(vxGuiSameRow);
    Param(p.enable, "enable", 1);
    Gui(vxGuiHideFollowing);
    if (Param(p.input, "input_node", vxString("")))
        p.inputIndex = NumParams() - 1;
    Gui(vxGuiShowFollowing);
    Gui(vxGuiHideFollowing);
    Param(p.usePreviewPatchSize, "gui_use_preview_patch_size", 0);
    Param(p.previewPatchSize, "gui_preview_patch_size", vx2Vector(1000.0, 1000.0));
    Gui(vxGuiShowFollowing);
    DeclareTrue("is_shader");
}

vxShader::~vxShader() = default;

long vxShader::OnUserDestroy()
{
    // Relinking changes this node's outputs, so they are taken first.
    std::vector<vxBase*> nodes;
    std::vector<long> indexes;
    for (long i = 0; i < NumOutputs(); ++i)
    {
        nodes.push_back(OutputNode(i));
        indexes.push_back(OutputParamIndex(i));
    }
    vxString const inputString = m_shader->input.FileStringR();
    for (std::size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i])
            nodes[i]->SetParam(indexes[i], inputString, this);
    return vxBase::OnUserDestroy();
}

void vxShader::OnParamChanged(long index, vxBase* who)
{
    if (IsAtmosShader() && index == m_shader->inputIndex)
    {
        std::shared_ptr<vxAtmosList> dropped;
        {
            std::lock_guard<std::mutex> guard(m_shader->lock);
            dropped = std::move(m_shader->atmosList);
        }
    }
    vxBase::OnParamChanged(index, who);
}

bool vxShader::IsAtmosShader() const
{
    return false;
}

bool vxShader::IsFunction() const
{
    return false;
}

long vxShader::StartRender(vxRenderState&)
{
    return 0;
}

long vxShader::FinishRender(vxRenderState&)
{
    return 0;
}

long vxShader::Spawn(vxRenderState&)
{
    return 0;
}

float vxShader::FloatValue(vxRenderState& state)
{
    if (IsEnabled())
        return FColValue(state).LuminanceLinear();
    vxShader* input = InputShader();
    return input ? input->FloatValue(state) : 0.0f;
}

vxFCol vxShader::FColValue(vxRenderState& state)
{
    if (IsEnabled())
        return state.CallShaderCd(this, nullptr, nullptr);
    vxShader* input = InputShader();
    return input ? input->FColValue(state) : kBlack;
}

vxVector vxShader::VectorValue(vxRenderState& state)
{
    if (IsEnabled())
    {
        vxFCol const c = state.CallShaderCd(this, nullptr, nullptr);
        return vxVector(c.r, c.g, c.b);
    }
    vxShader* input = InputShader();
    return input ? input->VectorValue(state) : vxVector(0.0, 0.0, 0.0);
}

bool vxShader::IsEnabled() const
{
    return m_shader->enable != 0;
}

vxShader* vxShader::InputShader() const
{
    // The link admits shader nodes only, but a node of a plug-in may claim to be one without being
    // one; such an input counts as none.
    return vxAsShader(m_shader->input.LinkedNode(true));
}

uint32_t vxShader::InputDisplacementReads() const
{
    return vxDisplacementReadsOf(InputShader());
}

uint32_t vxShader::InputShadingReads() const
{
    return vxShadingReadsOf(InputShader());
}

bool vxShader::InputLeavesOpaque() const
{
    return vxLeavesOpaqueOf(InputShader());
}

bool vxShader::InputDisplacesNothing() const
{
    return vxDisplacesNothingOf(InputShader());
}

namespace
{
// Links followed at once by the declarations, and shaders asked by one question in all; a network is
// far smaller, but links that loop back would ask without end and branching ones without number.
constexpr int kMaxReadsDepth = 256;
constexpr long kMaxReadsAsked = 1L << 16;
thread_local int readsDepth = 0;
thread_local long readsAsked = 0;

// What ask says of shader; none for no shader, and deep for a question that goes too far.
template <class T, class Ask> T Guarded(vxShader const* shader, T none, T deep, Ask ask)
{
    if (!shader)
        return none;
    if (readsDepth == 0)
        readsAsked = 0;
    if (readsDepth >= kMaxReadsDepth || ++readsAsked > kMaxReadsAsked)
        return deep;
    ++readsDepth;
    T const answer = ask(*shader);
    --readsDepth;
    return answer;
}

template <class Ask> uint32_t GuardedReads(vxShader const* shader, Ask ask)
{
    return Guarded(shader, 0u, uint32_t(vxReadsEverything), ask);
}
} // namespace

uint32_t vxDisplacementReadsOf(vxShader const* shader)
{
    return GuardedReads(shader, [](vxShader const& s) { return s.DisplacementReads(); });
}

uint32_t vxValueReadsOf(vxShader const* shader)
{
    return GuardedReads(shader, [](vxShader const& s)
                        { return s.IsFunction() ? s.DisplacementReads() : s.ShadingReads(); });
}

uint32_t vxShadingReadsOf(vxShader const* shader)
{
    return GuardedReads(shader, [](vxShader const& s) { return s.ShadingReads(); });
}

bool vxLeavesOpaqueOf(vxShader const* shader)
{
    return Guarded(shader, true, false, [](vxShader const& s) { return s.LeavesOpaque(); });
}

bool vxDisplacesNothingOf(vxShader const* shader)
{
    return Guarded(shader, true, false, [](vxShader const& s) { return s.DisplacesNothing(); });
}

vxFunction* vxShader::InputFunction() const
{
    vxShader* input = InputShader();
    return input && input->IsFunction() ? static_cast<vxFunction*>(input) : nullptr;
}

vxShader* vxShader::FindNearestInputShaderByClass(long classId) const
{
    // The trail moves at half speed and meets the front only on a chain that comes back on itself.
    vxShader const* trail = this;
    bool moveTrail = false;
    for (vxShader* at = InputShader(); at; at = at->InputShader())
    {
        if (at->RegisteredClassId() == classId)
            return at;
        if (moveTrail)
            trail = trail->InputShader();
        moveTrail = !moveTrail;
        if (at == trail)
            return nullptr;
    }
    return nullptr;
}

vxShader* vxShader::FindNearestInputShaderByClass(vxString const& className) const
{
    long classId = -1;
    if (!vxClasses.FindClassIdFromClassName(classId, className))
        return nullptr;
    return FindNearestInputShaderByClass(classId);
}

long vxShader::ChildrenStartRender(vxBase* node, vxRenderState& state, unsigned char recursive)
{
    if (node)
        VisitChildren(node, state, recursive, &vxShader::StartRender);
    return 1;
}

long vxShader::ChildrenFinishRender(vxBase* node, vxRenderState& state, unsigned char recursive)
{
    if (node)
        VisitChildren(node, state, recursive, &vxShader::FinishRender);
    return 1;
}

long vxColorShader::Displace(vxRenderState&)
{
    return 0;
}

uint32_t vxColorShader::DisplacementReads() const
{
    return 0u;
}

bool vxColorShader::DisplacesNothing() const
{
    return true;
}

bool vxColorShader::HasDisplacement()
{
    return false;
}

bool vxColorShader::HasShade()
{
    return true;
}

long vxGeometryShader::Shade(vxRenderState&)
{
    return 0;
}

uint32_t vxGeometryShader::ShadingReads() const
{
    return 0u;
}

bool vxGeometryShader::LeavesOpaque() const
{
    return true;
}

bool vxGeometryShader::HasShade()
{
    return false;
}
