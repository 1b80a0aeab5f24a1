#pragma once

#include "vxlib/core/vxBoundingBox.h"
#include "vxlib/core/vxMatrix4x4.h"
#include "vxlib/core/vxRay.h"
#include "vxlib/core/vxVector.h"

#include <concepts>
#include <ostream>
#include <string>

template <typename T>
concept vxTransformScalar = std::same_as<T, float> || std::same_as<T, double>;

// A matrix travelling with its inverse. Only building from a bare matrix inverts; the factories,
// Inverse() and composition reuse what is stored. The 32-bit form rounds its inputs to 32 bits and
// works in 32 bits, but takes and returns 64-bit vectors.
template <typename T> class vxTransform
{
public:
    vxMatrix4x4<T> m;
    vxMatrix4x4<T> mInv;

    vxTransform() = default;
    explicit vxTransform(T const a[4][4]);
    explicit vxTransform(vxMatrix4x4<T> const& matrix);
    // The caller vouches that inverse is the inverse of matrix.
    vxTransform(vxMatrix4x4<T> const& matrix, vxMatrix4x4<T> const& inverse);

    // Divides by w unless w is exactly 1.
    vxVector Point(vxVector const& p) const;
    vxVector Vector(vxVector const& v) const;
    // Through the transposed inverse; not normalised.
    vxVector Normal(vxVector const& n) const;
    // Both end points go through Point; the id is kept and the derived fields are rebuilt.
    vxRay Ray(vxRay const& r) const;
    vxBoundingBox BoundingBox(vxBoundingBox const& b) const;

    vxTransform Inverse() const { return vxTransform(mInv, m); }
    // t is applied first.
    vxTransform operator*(vxTransform const& t) const;

    bool operator==(vxTransform const& o) const { return m == o.m && mInv == o.mInv; }
    bool operator!=(vxTransform const& o) const { return !(*this == o); }

    std::string ToString() const { return m.ToString() + " inverse " + mInv.ToString(); }
};

template <typename T> void PrintTo(vxTransform<T> const& t, std::ostream* os)
{
    *os << t.ToString();
}

extern template class vxTransform<float>;
extern template class vxTransform<double>;

// Each factory builds the exact inverse alongside, so no inversion runs. Angles are in radians.
vxTransform<double> vxTranslate(vxVector const& d);
template <vxTransformScalar T> vxTransform<T> vxScale(T x, T y, T z);
template <vxTransformScalar T> vxTransform<T> vxRotateX(T a);
template <vxTransformScalar T> vxTransform<T> vxRotateY(T a);
template <vxTransformScalar T> vxTransform<T> vxRotateZ(T a);
// The axis is normalised with the guard, so a zero axis leaves only diag(cos a, cos a, cos a, 1).
template <vxTransformScalar T> vxTransform<T> vxRotate(T a, vxVector const& axis);
