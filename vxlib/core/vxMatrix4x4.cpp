/*
 * Builds, multiplies, transposes, inverts, compares and prints 4x4 matrices. Each operation
 * returns a new matrix and leaves its operands alone, so a result may be assigned back to an
 * operand. Inverse works on a copy and reports a singular matrix through vxOutError, which prints
 * without calling any hook, then carries on.
 */
#include "vxlib/core/vxMatrix4x4.h"

#include "vxlib/core/vxMessages.h"
#include "vxlib/core/vxVector.h"

#include <cmath>
#include <limits>
#include <utility>

namespace
{
void ReportSingular()
{
    vxOutError("Singular matrix in Matrix Invert");
}
} // namespace

template <typename T> vxMatrix4x4<T>::vxMatrix4x4()
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            m[i][j] = i == j ? T(1) : T(0);
}

template <typename T> vxMatrix4x4<T>::vxMatrix4x4(T const a[4][4])
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            m[i][j] = a[i][j];
}

template <typename T>
vxMatrix4x4<T>::vxMatrix4x4(T t00, T t01, T t02, T t03, T t10, T t11, T t12, T t13, T t20, T t21, T t22,
                            T t23, T t30, T t31, T t32, T t33)
    : m{{t00, t01, t02, t03}, {t10, t11, t12, t13}, {t20, t21, t22, t23}, {t30, t31, t32, t33}}
{
}

template <typename T> vxMatrix4x4<T> vxMatrix4x4<T>::Transpose() const
{
    vxMatrix4x4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = m[j][i];
    return r;
}

template <typename T> vxMatrix4x4<T> vxMatrix4x4<T>::Mul(vxMatrix4x4 const& a, vxMatrix4x4 const& b)
{
    vxMatrix4x4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] =
                a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] + a.m[i][3] * b.m[3][j];
    return r;
}

// Inverts in place: as each pivot column is cleared, its freed places take the matching entries of
// the inverse, so no second matrix is needed. A column that has served as pivot is marked in used,
// and so is the row of the same number, because the pivot is swapped onto the diagonal.
template <typename T> vxMatrix4x4<T> vxMatrix4x4<T>::Inverse() const
{
    vxMatrix4x4 a(*this);
    int used[4] = {0, 0, 0, 0};
    int pivotRow[4];
    int pivotCol[4];

    for (int step = 0; step < 4; ++step)
    {
        // Starting from 0 with ">=" means that an all-zero remainder still yields a pivot
        // position; only NaN entries leave row at -1.
        T largest = 0;
        int row = -1;
        int col = -1;
        for (int j = 0; j < 4; ++j)
        {
            if (used[j] == 1)
                continue;
            for (int k = 0; k < 4; ++k)
            {
                if (used[k] == 0)
                {
                    // ">=" so that among equal candidates the last one scanned is taken.
                    if (std::fabs(a.m[j][k]) >= largest)
                    {
                        largest = std::fabs(a.m[j][k]);
                        row = j;
                        col = k;
                    }
                }
                else if (used[k] > 1)
                    ReportSingular();
            }
        }
        if (row < 0)
        {
            // Every remaining candidate is NaN: nothing sensible can follow.
            ReportSingular();
            T const nan = std::numeric_limits<T>::quiet_NaN();
            return vxMatrix4x4(nan, nan, nan, nan, nan, nan, nan, nan, nan, nan, nan, nan, nan, nan, nan,
                               nan);
        }

        ++used[col];
        if (row != col)
            for (int k = 0; k < 4; ++k)
                std::swap(a.m[row][k], a.m[col][k]);
        // Recorded so that the row swaps can be undone as column swaps at the end.
        pivotRow[step] = row;
        pivotCol[step] = col;

        if (a.m[col][col] == T(0))
            ReportSingular();
        T const p = T(1) / a.m[col][col];
        // The 1 is scaled along with the row and becomes the inverse's entry: a pivot of 4 gives p
        // = 0.25 and leaves 0.25 here.
        a.m[col][col] = T(1);
        for (int k = 0; k < 4; ++k)
            a.m[col][k] *= p;

        for (int j = 0; j < 4; ++j)
        {
            if (j == col)
                continue;
            // The factor is saved before its place is zeroed; the subtraction then leaves -s * p
            // there, again an entry of the inverse.
            T const s = a.m[j][col];
            a.m[j][col] = T(0);
            for (int k = 0; k < 4; ++k)
                a.m[j][k] -= s * a.m[col][k];
        }
    }

    // Swapping rows of the input swaps columns of its inverse, so the columns are swapped back,
    // last step first. The order matters when several swaps touch the same column.
    for (int step = 3; step >= 0; --step)
        if (pivotRow[step] != pivotCol[step])
            for (int j = 0; j < 4; ++j)
                std::swap(a.m[j][pivotRow[step]], a.m[j][pivotCol[step]]);
    return a;
}

template <typename T> bool vxMatrix4x4<T>::operator==(vxMatrix4x4 const& o) const
{
    // Exact comparison without tolerance: a matrix holding a NaN is unequal even to itself, while
    // 0 and -0 compare equal.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (m[i][j] != o.m[i][j])
                return false;
    return true;
}

template <typename T> std::string vxMatrix4x4<T>::ToString() const
{
    std::string s = "[";
    for (int i = 0; i < 4; ++i)
    {
        if (i)
            s += "; ";
        s += vxValueText::Tuple(m[i][0], m[i][1], m[i][2], m[i][3]);
    }
    return s + "]";
}

// The header declares these two instantiations extern, so their member definitions come from here;
// another element type would need its own line in both places.
template class vxMatrix4x4<float>;
template class vxMatrix4x4<double>;
