#pragma once

#include "vxlib/core/vxColor.h"
#include "vxlib/core/vxVector.h"

// Specular reflectance for shaders. n is the relative refractive index, cosI and cosT the cosines of
// the incidence and transmission angles; the caller finds cosT (and handles total internal reflection).
double vxFresnelS(double const& n, double const& cosI, double const& cosT);
double vxFresnelP(double const& n, double const& cosI, double const& cosT);
double vxFresnel(double const& n, double const& cosI, double const& cosT);

// Microfacet models, evaluated per colour channel. N is the unit normal, L the unit direction towards
// the light, V the unit direction towards the viewer; roughness, index and exponent are per channel.
// Black when the viewer or the light is below the surface.
vxFCol vxBlinn(vxVector const& N, vxVector const& L, vxVector const& V, vxFCol const& roughness,
               vxFCol const& index);
vxFCol vxBlinnModified(vxVector const& N, vxVector const& L, vxVector const& V, vxFCol const& roughness,
                       vxFCol const& index);
vxFCol vxSpecular(vxVector const& N, vxVector const& L, vxVector const& V, vxFCol const& roughness,
                  vxFCol const& index, bool unused);
vxFCol vxCookTorrance(vxVector const& N, vxVector const& L, vxVector const& V, vxFCol const& roughness,
                      vxFCol const& index, vxFCol const& exponent);
vxFCol vxCookTorranceModified(vxVector const& N, vxVector const& L, vxVector const& V,
                              vxFCol const& roughness, vxFCol const& index, vxFCol const& exponent);
vxFCol vxMFSpecular(vxVector const& N, vxVector const& L, vxVector const& V, vxFCol const& roughness,
                    vxFCol const& index, float unused);

// The unpolarised dielectric Fresnel reflectance per channel for the angle whose cosine is A . B.
vxFCol vxFresnelLegacy(vxVector const& A, vxVector const& B, vxFCol const& index);
