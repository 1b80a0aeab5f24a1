#pragma once

// What the heightfield shader and its older form share: the fractal detail that warps where a
// heightfield is read, the weight of the effect at a located point and the colour of a covered point.

#include "vxlib/core/vxBase.h"
#include "vxlib/core/vxColor.h"
#include "vxlib/core/vxGuiHint.h"
#include "vxlib/core/vxHints.h"
#include "vxlib/render/vxRenderState.h"
#include "vxlib/scene/vxHeightfield.h"

class vxShader;

struct HfFractalDetail
{
    double amount = 0.0;
    double scaleAdjust = 1.0;
    double variation = 1.0;
    double roughness = 1.0;
    double flowFactor = 0.0;
    double heightMultiplier = 1.0;
};

// Moves the grid point (x, y) by the fractal detail; the flow form stretches the detail along the
// downhill direction. Nothing checks the bounds again.
void HfAddFractalDetail(vxHeightfield& hf, HfFractalDetail const& detail, bool flowForm, double& x,
                        double& y);

struct HfBlendSources
{
    double borderBlending = 0.0;
    vxHeightfield* heightfield = nullptr;
    vxShader* shader = nullptr;
    bool fitShader = false;
    bool invertShader = false;
};

// HfBlendAt where something blends.
double HfBlendSome(vxRenderState& state, double x, double y, double nx, double ny,
                   HfBlendSources const& from);

// The weight of the effect at grid point (x, y) of an nx by ny field: the border fade, then the blending
// heightfield and the blending shader where given; 0 where the point is not affected. Inline, since it
// is asked at every displaced point and mostly nothing blends.
inline double HfBlendAt(vxRenderState& state, double x, double y, double nx, double ny,
                        HfBlendSources const& from)
{
    if (!(from.borderBlending > 0.0) && !from.heightfield && !from.shader)
        return 1.0;
    return HfBlendSome(state, x, y, nx, ny, from);
}

struct HfCoverColour
{
    vxFCol diffuse{1.0f, 1.0f, 1.0f};
    vxFCol ambient{0.0f, 0.0f, 0.0f};
    bool byLight = true;
    bool byHeight = false;
    // The older shader writes the lit colour even when the state asks for no lighting.
    bool alwaysLight = false;
};

// Colours a covered point by blend: the diffuse colour, darkened by height where asked, replaces the
// state's, and lit where lighting is asked for.
void HfShadeCovered(vxRenderState& state, vxHeightfield& hf, double x, double y, float blend,
                    HfCoverColour const& colour);

// A new shader's own heightfield: a "heightfield_load" sibling, bundled with it and linked as its
// "heightfield". Nothing happens when the sibling cannot be made.
void HfCreateLoadSibling(vxBase& shader);

// The "Fractal Detail" tab and the blending group after it, as both heightfield shaders lay them out;
// hint a ranges 0..2 and b 0..4.
template <class Node>
void HfDeclareFractalAndBlend(Node& n, vxDoubleHint& a, vxDoubleHint& b, double scaleDefault,
                              double variationDefault)
{
    n.GuiTab("Fractal Detail", "fractal_tab");
    n.Param(n.addFractalDetail, "add_fractal_detail", 1);
    n.Gui(vxGuiIndent);
    n.Param(n.fractalAmount, "fractal_amount", 0.5, &a);
    n.Param(n.fractalScaleAdjust, "fractal_scale_adjust", scaleDefault, &b);
    n.Param(n.fractalVariation, "fractal_variation", variationDefault, &a);
    n.Param(n.fractalRoughness, "fractal_roughness", 1.0);
    n.Param(n.fractalFlowFactor, "fractal_flow_factor", 0.0, &a);
    n.Gui(vxGuiOutdent);
    n.Gui(vxGuiNotInTab);
    n.Param(n.borderBlending, "border_blending", 0.1);
    n.Param(n.blendByHeightfield, "blend_by_heightfield", 0);
    n.Gui(vxGuiSameRow);
    n.Gui(vxGuiNoLabel);
    n.Param(n.blendingHeightfield, "blending_heightfield", vxString());
    n.Param(n.blendByShader, "blend_by_shader", 0);
    n.Gui(vxGuiSameRow);
    n.Gui(vxGuiNoLabel);
    n.Param(n.blendingShader, "blending_shader", vxString());
    n.Gui(vxGuiIndent);
    n.Param(n.fitBlendshaderToThis, "fit_blendshader_to_this", 1);
    n.Gui(vxGuiSameRowShared);
    n.Param(n.invertBlendshader, "invert_blendshader", 0);
    n.Gui(vxGuiOutdent);
}

// Where a located point reads the heightfield: flipped where asked, then moved by the fractal detail;
// false when neither applies and the point stays where it was located.
template <class Node> bool HfReadPoint(Node const& n, vxHeightfield& hf, bool flowForm, double& x, double& y)
{
    bool const fractal = n.addFractalDetail && n.fractalAmount != 0.0 && n.fractalScaleAdjust != 0.0;
    if (!n.flipX && !n.flipY && !fractal)
        return false;
    if (n.flipX)
        x = double(hf.HfXSize()) - x;
    if (n.flipY)
        y = double(hf.HfYSize()) - y;
    if (fractal)
    {
        HfFractalDetail const detail{n.fractalAmount,    n.fractalScaleAdjust, n.fractalVariation,
                                     n.fractalRoughness, n.fractalFlowFactor,  n.heightMultiplier};
        HfAddFractalDetail(hf, detail, flowForm, x, y);
    }
    return true;
}

// Raises the state along world y by height h of a field of that vertical scale at the blend, flattened
// first where asked.
inline void HfRaise(vxRenderState& state, double zScale, double h, double blend, bool flatten)
{
    if (flatten)
        state.position.y = (1.0 - blend) * state.position.y + blend * 0.0;
    state.position.y = state.position.y + zScale * h * blend;
}
