#include "vxlib/scene/vxReflectance.h"

#include <algorithm>
#include <cmath>

namespace
{

// A zero denominator leaves the numerator undivided rather than producing an infinity.
float DivideUnlessZero(float num, float den)
{
    return den == 0.0f ? num : num / den;
}

float ClampedAcos(float x)
{
    return std::acos(std::clamp(x, -1.0f, 1.0f));
}

// Unpolarised reflectance of a dielectric interface for the cosine c of the angle to the facet.
float FresnelTerm(float c, float n)
{
    // The reflectance depends on the angle only, not on the side the cosine was measured from.
    c = std::fabs(c);
    float const radicand = c * c + n * n - 1.0f;
    // Total internal reflection: passing into a thinner medium beyond the critical angle nothing is
    // transmitted. The formula tends to 1 as the radicand falls to 0, so this is continuous with it.
    if (radicand < 0.0f || (radicand == 0.0f && c > 0.0f))
        return 1.0f;
    float const g = std::sqrt(radicand);
    float const ratio = DivideUnlessZero((g - c) * (g - c), (g + c) * (g + c));
    float const u = c * (g + c) - 1.0f;
    float const w = c * (g - c) + 1.0f;
    return 0.5f * ratio * (1.0f + DivideUnlessZero(u * u, w * w));
}

float TrowbridgeReitz(float cosA, float c)
{
    float const s = cosA * cosA;
    float const c2 = c * c;
    float const d = DivideUnlessZero(c2, (c2 - 1.0f) * s + 1.0f);
    float const invC2 = std::fabs(c) <= 1e-6f ? 1e12f : 1.0f / c2;
    return d * d * 0.25f * invC2;
}

float GeneralisedBeckmann(float cosA, float m, float k)
{
    // Rounding can put acos just past pi/2, where tan turns negative; the slope is a magnitude.
    float const t = std::fabs(std::tan(ClampedAcos(cosA)));
    float const x = m == 0.0f ? t : t / m;
    float const c2 = cosA * cosA;
    return DivideUnlessZero(std::exp(-std::pow(x, k)), 4.0f * m * m * c2 * c2);
}

float MFDistribution(float x, float a)
{
    float q, b;
    if (std::fabs(a) > 1e-6f)
    {
        q = 0.6f / a;
        b = 1.0f / (a * a);
    }
    else
    {
        q = a < 0.0f ? -600000.0f : 600000.0f;
        b = 1e12f;
    }
    float const d = (ClampedAcos(x) - 1e-6f) * q;
    float const e = d < 1e-6f ? 7.5e-7f : 0.75f * d;
    float const f = 0.75f * (1.0f - std::exp(-1.0f / e));
    return f * f * f * f * b;
}

struct FacetGeometry
{
    double g;    // N . V
    double e;    // N . L
    double h;    // V . H, kept away from zero
    double cosA; // N . H
    double G1, G2;
    float c; // L . H, the Fresnel cosine
    double denominator;
};

// False when the viewer is below the surface.
bool MeasureFacet(vxVector const& N, vxVector const& L, vxVector const& V, FacetGeometry& f)
{
    f.g = N.Dot(V);
    if (f.g < 0.0)
        return false;
    vxVector const H = (V + L).Normalized();
    f.cosA = N.Dot(H);
    f.e = N.Dot(L);
    // V . H vanishes only for a light straight behind the viewer; guarded, that gives a zero
    // shadowing term instead of 0 / 0.
    f.h = vxGuardedDivisor(V.Dot(H));
    f.G1 = 2.0 * f.cosA * f.g / f.h;
    f.G2 = 2.0 * f.cosA * f.e / f.h;
    f.c = static_cast<float>(L.Dot(H));
    f.denominator = std::max(1e-12, f.g * f.e);
    return true;
}

vxFCol Black()
{
    return vxFCol(0.0f, 0.0f, 0.0f);
}

template <class Distribution>
vxFCol Combine(FacetGeometry const& f, double shadowing, vxFCol const& index, Distribution distribution)
{
    vxFCol out;
    for (int k = 0; k < 3; ++k)
    {
        double const F = FresnelTerm(f.c, index(k));
        out(k) = static_cast<float>(F * distribution(k) * shadowing / f.denominator);
    }
    return out;
}

// The shadowing variants; each returns false when the geometry gives no highlight.
bool MinShadowing(FacetGeometry const& f, double& s)
{
    s = std::min({1.0, f.G1, f.G2});
    return !(s <= 0.0);
}

bool SeparableShadowing(FacetGeometry const& f, double& s)
{
    if (f.G1 <= 0.0 || f.G2 <= 0.0)
        return false;
    s = (1.0 - std::exp(-f.G1)) * (1.0 - std::exp(-f.G2));
    return true;
}

bool ProductShadowing(FacetGeometry const& f, double& s)
{
    double const Gp = f.G1 * f.G2;
    if (Gp <= 0.0)
        return false;
    s = 1.0 - std::exp(-Gp);
    return true;
}

using Shadowing = bool (*)(FacetGeometry const&, double&);

vxFCol TrowbridgeReitzModel(vxVector const& N, vxVector const& L, vxVector const& V, vxFCol const& roughness,
                            vxFCol const& index, Shadowing shadowing)
{
    FacetGeometry f;
    double s;
    if (!MeasureFacet(N, L, V, f) || !shadowing(f, s))
        return Black();
    float const cosA = static_cast<float>(f.cosA);
    return Combine(f, s, index, [&](int k) { return TrowbridgeReitz(cosA, roughness(k)); });
}

vxFCol BeckmannModel(vxVector const& N, vxVector const& L, vxVector const& V, vxFCol const& roughness,
                     vxFCol const& index, vxFCol const& exponent, Shadowing shadowing)
{
    FacetGeometry f;
    double s;
    if (!MeasureFacet(N, L, V, f) || !shadowing(f, s))
        return Black();
    float const cosA = static_cast<float>(f.cosA);
    return Combine(f, s, index, [&](int k) { return GeneralisedBeckmann(cosA, roughness(k), exponent(k)); });
}

} // namespace

double vxFresnelS(double const& n, double const& cosI, double const& cosT)
{
    double const r = (cosI - n * cosT) / vxGuardedDivisor(cosI + n * cosT);
    return r * r;
}

double vxFresnelP(double const& n, double const& cosI, double const& cosT)
{
    double const r = (cosT - n * cosI) / vxGuardedDivisor(cosT + n * cosI);
    return r * r;
}

double vxFresnel(double const& n, double const& cosI, double const& cosT)
{
    return 0.5 * (vxFresnelS(n, cosI, cosT) + vxFresnelP(n, cosI, cosT));
}

vxFCol vxBlinn(vxVector const& N, vxVector const& L, vxVector const& V, vxFCol const& roughness,
               vxFCol const& index)
{
    return TrowbridgeReitzModel(N, L, V, roughness, index, MinShadowing);
}

vxFCol vxBlinnModified(vxVector const& N, vxVector const& L, vxVector const& V, vxFCol const& roughness,
                       vxFCol const& index)
{
    return TrowbridgeReitzModel(N, L, V, roughness, index, SeparableShadowing);
}

vxFCol vxSpecular(vxVector const& N, vxVector const& L, vxVector const& V, vxFCol const& roughness,
                  vxFCol const& index, bool)
{
    return TrowbridgeReitzModel(N, L, V, roughness, index, ProductShadowing);
}

vxFCol vxCookTorrance(vxVector const& N, vxVector const& L, vxVector const& V, vxFCol const& roughness,
                      vxFCol const& index, vxFCol const& exponent)
{
    return BeckmannModel(N, L, V, roughness, index, exponent, MinShadowing);
}

vxFCol vxCookTorranceModified(vxVector const& N, vxVector const& L, vxVector const& V,
                              vxFCol const& roughness, vxFCol const& index, vxFCol const& exponent)
{
    return BeckmannModel(N, L, V, roughness, index, exponent, SeparableShadowing);
}

vxFCol vxMFSpecular(vxVector const& N, vxVector const& L, vxVector const& V, vxFCol const& roughness,
                    vxFCol const& index, float)
{
    FacetGeometry f;
    if (!MeasureFacet(N, L, V, f))
        return Black();
    float const w = static_cast<float>(f.cosA);
    float const g = static_cast<float>(f.g);
    float const e = static_cast<float>(f.e);
    float const h = static_cast<float>(f.h);
    float const Gp = (2.0f * w * g / h) * (2.0f * w * e / h);
    if (Gp <= 0.0f)
        return Black();
    float const D = MFDistribution(w, (roughness.g + roughness.r + roughness.b) * 0.33333334f);
    return Combine(f, 1.0f - std::exp(-Gp), index, [D](int) { return D; });
}

vxFCol vxFresnelLegacy(vxVector const& A, vxVector const& B, vxFCol const& index)
{
    float const c = static_cast<float>(A.Dot(B));
    vxFCol out;
    for (int k = 0; k < 3; ++k)
        out(k) = FresnelTerm(c, index(k));
    return out;
}
