/*
 * Adds a radial height profile to whatever the input has displaced. Displace runs the input, asks
 * Profile for a height and a weight at the point's distance from the centre, and moves the point
 * along the geometry normal. A linked rim shader then displaces from that raised position, and its
 * result is mixed in by the weight, which peaks at the rim.
 */
#include "src/plugins/kxstd/terrain/CraterShader.h"

#include "src/plugins/kxstd/terrain/TerrainShaderSupport.h"

#include "vxlib/render/vxRenderState.h"

#include <cmath>

CraterShader::CraterShader()
{
    m_sizeHint.SetParam("min_value", 0.0, this);
    m_sizeHint.SetParam("max_value", 1000000.0, this);
    m_sizeHint.SetParam("focus_power", 4.0, this);
    m_tightnessHint.SetParam("min_value", 0.0, this);
    m_tightnessHint.SetParam("max_value", 16.0, this);
    m_tightnessHint.SetParam("focus_power", 2.0, this);
    Param(center, "center", vxVector(0.0, 0.0, 0.0));
    Param(diameter, "diameter", 1000.0, &m_sizeHint);
    Param(depth, "depth", 100.0, &m_sizeHint);
    Param(rimHeight, "rim_height", 10.0, &m_sizeHint);
    Param(rimSkirt, "rim_skirt", 1000.0, &m_sizeHint);
    Param(rimSoftness, "rim_softness", 0.125);
    Param(rimTightness, "rim_tightness", 4.0, &m_tightnessHint);
    Param(rimShader, "rim_shader", vxString());
}

void CraterShader::Profile(double d2, double& a, double& h) const
{
    double const R = diameter * 0.5, S = rimSkirt;
    a = 0.0;
    h = 0.0;
    // Written as a negated test so that a distance that is not a number also leaves the ground
    // untouched.
    if (!((R + S) * (R + S) > d2))
        return;
    double const P = 1.0 + rimSoftness, D = depth, H = rimHeight, T = rimTightness;
    double const r = std::sqrt(d2);
    // K is the height at the rim, where both branches meet. It equals H when the softness is 0,
    // and a larger softness lowers it.
    double const K = (D + H) / vxGuardedDivisor(P) - D;
    if (diameter * diameter * 0.25 > d2)
    {
        double const t = r / vxGuardedDivisor(R);
        double const v = t * std::exp((t - 1.0) * T);
        // At the centre t = 0, so v = 0, w = 1 and a = -D; at the rim t = 1, so v = 1, w = 0 and a
        // = K. A tightness of zero or more keeps v within 0 to 1, so pow gets no negative base.
        double const w = std::pow(1.0 - v, P);
        a = K - w * (D + K);
        h = v / vxGuardedDivisor(P);
    }
    else
    {
        double const s = (r - R) / vxGuardedDivisor(S);
        double const u = 1.0 - s;
        double const v = u * std::exp((u - 1.0) * T);
        double const w = std::pow(1.0 - v, P);
        // The skirt runs from K at s = 0 down to 0 at s = 1, so it joins the ground without a
        // step. The weight starts at 1/P on both sides of the rim and falls faster out here, as v
        // squared.
        a = (1.0 - w) * K;
        h = v * v / vxGuardedDivisor(P);
    }
}

long CraterShader::Displace(vxRenderState& state)
{
    kxDisplaceInput(*this, state);
    if (!IsEnabled())
        return 1;
    // The distance is taken in all three axes, so height above or below the centre counts too.
    vxVector const d = state.positionInTexture - center;
    double a, h;
    Profile(d.Dot(d), a, h);
    double const g = 1.0 - h;
    state.position = state.position + state.normalInGeometry * a;
    vxVector const keptPosition = state.position, keptNormal = state.normal;
    if (auto* rim = dynamic_cast<vxShader*>(rimShader.LinkedNode(true)))
    {
        rim->Displace(state);
        // Only position and normal are mixed; anything else the rim shader changes in the state
        // stays changed.
        state.position = keptPosition * g + state.position * h;
        state.normal = keptNormal * g + state.normal * h;
    }
    // A mix of two unit normals is shorter than a unit: equal parts of two perpendicular ones have
    // length 0.707.
    state.normal = state.normal * vxGuardedReciprocal(state.normal.Length());
    return 1;
}

uint32_t CraterShader::DisplacementReads() const
{
    return vxReadsTexture | InputDisplacementReads() | vxDisplacementReadsOf(kxLinkedShader(rimShader));
}

long CraterShader::Shade(vxRenderState& state)
{
    kxShadeInput(*this, state);
    return 1;
}

bool CraterShader::HasDisplacement()
{
    return true;
}

bool CraterShader::HasShade()
{
    return false;
}
