#pragma once

// The parts of the power fractal's evaluation that its older versions share with it.

#include "vxlib/core/vxColor.h"
#include "vxlib/core/vxVector.h"

class vxBase;
class vxFile;
class vxIntHint;
class vxString;
class vxNoiseInst;
class vxRenderState;
class vxShader;

// One octave's main value n and modulator value c.
struct PowerFractalOctaveNoise
{
    double n = 0.0;
    double c = 0.0;
};

// Octave i at q by the noise flavour, from the octave's main and modulator instances; the Voronoi
// flavours draw their cells from the seed instead. The modulator is sampled only when wanted.
PowerFractalOctaveNoise PowerFractalSampleOctave(long flavour, long seed, int i, vxNoiseInst& main,
                                                 vxNoiseInst& modulator, vxVector const& q,
                                                 bool wantModulator);

// The blend factor b of a blending shader: 1 without blending. False when the evaluation is to end at
// once with `result`: 0 when blending is on without a shader, 1 when the blend is exactly 0. With fit,
// the blending shader sees the position over the feature scale as its texture position.
bool PowerFractalBlend(vxRenderState& rs, bool blendByShader, vxShader* blender, bool fit, bool invert,
                       double featureScale, float& b, long& result);

// Layers the colour of fractal value t, clamped to 0 .. 1 where asked, over the state's colours by
// blend b, as the power fractals do.
void PowerFractalApplyColour(vxRenderState& rs, double t, bool clampHigh, bool clampLow, bool applyHigh,
                             vxFCol const& high, bool applyLow, vxFCol const& low, float b);

// The menu of the five offered noise flavours.
void PowerFractalFillFlavourMenu(vxIntHint& hint);

// The blending group, "blend_by_shader" to "invert_blendshader", as every power fractal lays it out.
void PowerFractalDeclareBlend(vxBase& node, unsigned char& blendByShader, vxFile& blendingShader,
                              unsigned char& fit, unsigned char& invert);

// The high and low colour switches with their colours, named with the given spelling of "colour".
void PowerFractalDeclareColours(vxBase& node, unsigned char& applyHigh, vxFCol& high, unsigned char& applyLow,
                                vxFCol& low, char const* spelling, vxFCol const& lowDefault);

// The older fractals' coupling of the octave count and the smallest scale, after a change of the
// named parameter: the count follows the scales and the smallest scale the count, which is held to
// 0 .. maxOctaves in place.
void PowerFractalCoupleOlderOctaves(vxBase& node, vxString const& changed, double largest, double smallest,
                                    long& octaves, long maxOctaves);
