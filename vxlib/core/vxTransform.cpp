/*
 * Applies a 4x4 matrix to points, directions, normals, rays and boxes, and builds translations,
 * scalings and rotations paired with their inverses. Vectors are columns to the right of the
 * matrix, so a translation sits in the fourth column. Rays and boxes are mapped through Point,
 * while normals read the stored inverse, so m and mInv must change together. The factories and
 * composition fill both matrices without running an inversion.
 */
#include "vxlib/core/vxTransform.h"

#include <algorithm>
#include <cmath>

// mInv is computed from m, which works because the class declares m first and members are
// initialised in that order.
template <typename T> vxTransform<T>::vxTransform(T const a[4][4]) : m(a), mInv(m.Inverse()) {}

template <typename T> vxTransform<T>::vxTransform(vxMatrix4x4<T> const& matrix) : m(matrix), mInv(m.Inverse())
{
}

template <typename T>
vxTransform<T>::vxTransform(vxMatrix4x4<T> const& matrix, vxMatrix4x4<T> const& inverse)
    : m(matrix), mInv(inverse)
{
}

template <typename T> vxVector vxTransform<T>::Point(vxVector const& p) const
{
    T const x = T(p.x);
    T const y = T(p.y);
    T const z = T(p.z);
    auto const row = [&](int i) { return m.m[i][0] * x + m.m[i][1] * y + m.m[i][2] * z + m.m[i][3]; };
    T const xp = row(0);
    T const yp = row(1);
    T const zp = row(2);
    T const w = row(3);
    // A last row of 0, 0, 0, 1 makes w exactly 1 for finite input, so such matrices skip the
    // division.
    if (w == T(1))
        return vxVector(xp, yp, zp);
    // The quotient is formed in 64 bits even when T is float.
    double const dw = w;
    return vxVector(double(xp) / dw, double(yp) / dw, double(zp) / dw);
}

template <typename T> vxVector vxTransform<T>::Vector(vxVector const& v) const
{
    T const x = T(v.x);
    T const y = T(v.y);
    T const z = T(v.z);
    // The fourth column is left out, so a translation does not alter a direction.
    auto const row = [&](int i) { return m.m[i][0] * x + m.m[i][1] * y + m.m[i][2] * z; };
    return vxVector(row(0), row(1), row(2));
}

template <typename T> vxVector vxTransform<T>::Normal(vxVector const& n) const
{
    T const x = T(n.x);
    T const y = T(n.y);
    T const z = T(n.z);
    // Reading mInv by column transposes it. Under a scale of (2, 1, 1) the normal (1, 1, 0)
    // becomes (0.5, 1, 0), still perpendicular to the surface direction (1, -1, 0), which becomes
    // (2, -1, 0).
    auto const column = [&](int j) { return mInv.m[0][j] * x + mInv.m[1][j] * y + mInv.m[2][j] * z; };
    return vxVector(column(0), column(1), column(2));
}

template <typename T> vxRay vxTransform<T>::Ray(vxRay const& r) const
{
    return vxRay(Point(r.origin), Point(r.End()), r.id);
}

template <typename T> vxBoundingBox vxTransform<T>::BoundingBox(vxBoundingBox const& b) const
{
    vxBoundingBox result(Point(b.min));
    for (int corner = 1; corner < 8; ++corner)
    {
        // Bits 0, 1 and 2 of corner pick max for x, y and z, so 5 gives max.x, min.y, max.z.
        // Corner 0 is b.min, which already started the box.
        vxVector const c((corner & 1) ? b.max.x : b.min.x, (corner & 2) ? b.max.y : b.min.y,
                         (corner & 4) ? b.max.z : b.min.z);
        result.Union(Point(c));
    }
    return result;
}

template <typename T> vxTransform<T> vxTransform<T>::operator*(vxTransform const& t) const
{
    // The inverse of a product is the product of the inverses in reverse order, hence t.mInv on
    // the left.
    return vxTransform(vxMatrix4x4<T>::Mul(m, t.m), vxMatrix4x4<T>::Mul(t.mInv, mInv));
}

template class vxTransform<float>;
template class vxTransform<double>;

vxTransform<double> vxTranslate(vxVector const& d)
{
    vxMatrix4x4<double> m;
    vxMatrix4x4<double> inv;
    for (int i = 0; i < 3; ++i)
    {
        // Only the fourth column is written; the other entries rely on a default matrix being the
        // identity.
        m.m[i][3] = d(i);
        inv.m[i][3] = -d(i);
    }
    return vxTransform<double>(m, inv);
}

template <vxTransformScalar T> vxTransform<T> vxScale(T x, T y, T z)
{
    T const one = 1;
    vxMatrix4x4<T> m(x, 0, 0, 0, 0, y, 0, 0, 0, 0, z, 0, 0, 0, 0, 1);
    // The factors must be nonzero, since a 0 puts an infinity into the inverse that Normal reads.
    vxMatrix4x4<T> inv(one / x, 0, 0, 0, 0, one / y, 0, 0, 0, 0, one / z, 0, 0, 0, 0, 1);
    return vxTransform<T>(m, inv);
}

namespace
{
// Rotations are orthonormal: the inverse is the transpose.
template <typename T> vxTransform<T> Orthonormal(vxMatrix4x4<T> const& m)
{
    return vxTransform<T>(m, m.Transpose());
}
} // namespace

// A positive angle turns y towards z; likewise vxRotateY turns z towards x and vxRotateZ turns x
// towards y, which is why the minus sign sits in the lower row for Y.
template <vxTransformScalar T> vxTransform<T> vxRotateX(T a)
{
    T const c = std::cos(a);
    T const s = std::sin(a);
    return Orthonormal(vxMatrix4x4<T>(1, 0, 0, 0, 0, c, -s, 0, 0, s, c, 0, 0, 0, 0, 1));
}

template <vxTransformScalar T> vxTransform<T> vxRotateY(T a)
{
    T const c = std::cos(a);
    T const s = std::sin(a);
    return Orthonormal(vxMatrix4x4<T>(c, 0, s, 0, 0, 1, 0, 0, -s, 0, c, 0, 0, 0, 0, 1));
}

template <vxTransformScalar T> vxTransform<T> vxRotateZ(T a)
{
    T const c = std::cos(a);
    T const s = std::sin(a);
    return Orthonormal(vxMatrix4x4<T>(c, -s, 0, 0, s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1));
}

template <vxTransformScalar T> vxTransform<T> vxRotate(T a, vxVector const& axis)
{
    // The axis is always normalised in 64 bits; sine and cosine come in T and the entries are
    // rounded to T at the end.
    vxVector const u = axis.Normalized();
    double const x = u.x;
    double const y = u.y;
    double const z = u.z;
    double const s = T(std::sin(a));
    double const c = T(std::cos(a));
    double const d = 1.0 - c;
    // Entries mirrored across the diagonal differ only in the sign of their s term. Axis (0, 0, 2)
    // normalises to (0, 0, 1), and a quarter turn gives the rows (0, -1, 0), (1, 0, 0), (0, 0, 1)
    // up to rounding, as vxRotateZ does.
    return Orthonormal(vxMatrix4x4<T>(T(x * x + (1 - x * x) * c), T(x * y * d - z * s), T(x * z * d + y * s),
                                      0, T(x * y * d + z * s), T(y * y + (1 - y * y) * c),
                                      T(y * z * d - x * s), 0, T(x * z * d - y * s), T(y * z * d + x * s),
                                      T(z * z + (1 - z * z) * c), 0, 0, 0, 0, 1));
}

// The header only declares the factories, so other source files can link just the instantiations
// listed here.
template vxTransform<float> vxScale(float, float, float);
template vxTransform<double> vxScale(double, double, double);
template vxTransform<float> vxRotateX(float);
template vxTransform<double> vxRotateX(double);
template vxTransform<float> vxRotateY(float);
template vxTransform<double> vxRotateY(double);
template vxTransform<float> vxRotateZ(float);
template vxTransform<double> vxRotateZ(double);
template vxTransform<float> vxRotate(float, vxVector const&);
template vxTransform<double> vxRotate(double, vxVector const&);
