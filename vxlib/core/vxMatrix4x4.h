#pragma once

#include <ostream>
#include <string>

// Row-major 4x4 matrix applied to column vectors: the translation sits in column 3, and Mul(a, b)
// applies b first.
template <typename T> class vxMatrix4x4
{
public:
    T m[4][4];

    vxMatrix4x4();
    explicit vxMatrix4x4(T const a[4][4]);
    vxMatrix4x4(T t00, T t01, T t02, T t03, T t10, T t11, T t12, T t13, T t20, T t21, T t22, T t23, T t30,
                T t31, T t32, T t33);

    vxMatrix4x4 Transpose() const;
    static vxMatrix4x4 Mul(vxMatrix4x4 const& a, vxMatrix4x4 const& b);

    // Gauss-Jordan with full pivoting. A singular matrix is reported once per failing pivot step and
    // yields non-finite entries; it never stops the caller.
    vxMatrix4x4 Inverse() const;

    bool operator==(vxMatrix4x4 const& o) const;
    bool operator!=(vxMatrix4x4 const& o) const { return !(*this == o); }

    // Rows in order, separated by semicolons.
    std::string ToString() const;
};

template <typename T> void PrintTo(vxMatrix4x4<T> const& mat, std::ostream* os)
{
    *os << mat.ToString();
}

extern template class vxMatrix4x4<float>;
extern template class vxMatrix4x4<double>;
