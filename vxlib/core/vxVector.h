/*
 * Provides small vector value types: three doubles, three floats and two doubles. The
 * three-component types convert into each other implicitly, and in a mixed sum or difference the
 * left operand decides the precision. Normalising copies and component inverses go through the
 * guarded helpers at the top, so a zero vector stays zero instead of turning into NaN, while the
 * in-place Normalize divides directly. Text output for all three runs through vxValueText.
 */
#pragma once

#include <algorithm>
#include <charconv>
#include <cmath>
#include <ostream>
#include <string>

// Divisions by a length or a component never see a value closer to zero than the
// epsilon: near zero the divisor is replaced by +-epsilon and the reciprocal by +-big.
inline constexpr double vxVectorEpsilon = 1e-12;
// Kept at the reciprocal of the epsilon so that vxGuardedReciprocal does not jump at the
// threshold; change the two together, and likewise the float pair.
inline constexpr double vxVectorBig = 1e12;
inline constexpr float vxFVectorEpsilon = 1e-6f;
inline constexpr float vxFVectorBig = 1e6f;

// The result never exceeds 1e12 in size: 4 gives 0.25, -1e-13 gives -1e12, and a value of exactly
// the epsilon already takes the fallback.
inline double vxGuardedReciprocal(double v)
{
    if (std::fabs(v) > vxVectorEpsilon)
        return 1.0 / v;
    // Zero of either sign and NaN fail the less-than test, so they give the positive value.
    return v < 0.0 ? -vxVectorBig : vxVectorBig;
}

// The argument type picks the overload and with it the threshold: 1e-8 gives 1e6 here but 1e8 as a
// double.
inline float vxGuardedReciprocal(float v)
{
    if (std::fabs(v) > vxFVectorEpsilon)
        return 1.0f / v;
    return v < 0.0f ? -vxFVectorBig : vxFVectorBig;
}

// Returns something to divide by, not a reciprocal, for callers that have their own numerator. An
// input of 0 gives 1e-12, so the quotient stays finite for ordinary numerators.
inline double vxGuardedDivisor(double v)
{
    if (std::fabs(v) > vxVectorEpsilon)
        return v;
    return v < 0.0 ? -vxVectorEpsilon : vxVectorEpsilon;
}

inline float vxGuardedDivisor(float v)
{
    if (std::fabs(v) > vxFVectorEpsilon)
        return v;
    return v < 0.0f ? -vxFVectorEpsilon : vxFVectorEpsilon;
}

// Shortest text that reads back to the same value; used by the value types' ToString.
namespace vxValueText
{
template <typename T> inline void Append(std::string& out, T v)
{
    // The shortest form of a double needs at most 24 characters, as in -2.2250738585072014e-308,
    // so the buffer cannot run out for float or double.
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof(buf), v);
    // to_chars writes no terminator, so the end of the text is known only from res.ptr. It also
    // ignores the locale, so the decimal mark is a point everywhere.
    out.append(buf, res.ptr);
}

// Both arguments must have the same type or T cannot be deduced. The doubles 1 and 0.5 give "(1,
// 0.5)", without a trailing ".0" on whole numbers.
template <typename T> inline std::string Tuple(T a, T b)
{
    std::string s = "(";
    Append(s, a);
    s += ", ";
    Append(s, b);
    s += ')';
    return s;
}

template <typename T> inline std::string Tuple(T a, T b, T c)
{
    std::string s = "(";
    Append(s, a);
    s += ", ";
    Append(s, b);
    s += ", ";
    Append(s, c);
    s += ')';
    return s;
}

template <typename T> inline std::string Tuple(T a, T b, T c, T d)
{
    std::string s = Tuple(a, b, c);
    // Drops the closing bracket of the three-value text so that the fourth value can follow: "(1,
    // 2, 3)" becomes "(1, 2, 3" and then "(1, 2, 3, 4)".
    s.pop_back();
    s += ", ";
    Append(s, d);
    s += ')';
    return s;
}
} // namespace vxValueText

class vxFVector;

// x, y and z must stay the only data, in this order: vxVectorLanes.h asserts a size of three
// doubles and loads arrays of these vectors straight from memory. A new field or a virtual method
// would break that.
class vxVector
{
public:
    double x, y, z;

    // Leaves the components uninitialised in a plain "vxVector v;", while "vxVector v{}" zeroes
    // them.
    vxVector() = default;
    vxVector(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}
    // Reads three doubles, so v must point to at least that many. Being explicit, it keeps a
    // pointer from turning into a vector unnoticed.
    explicit vxVector(const double* v) : x(v[0]), y(v[1]), z(v[2]) {}
    inline vxVector(const vxFVector& v);
    inline vxVector& operator=(const vxFVector& v);

    void Set(double x_, double y_, double z_)
    {
        x = x_;
        y = y_;
        z = z_;
    }

    // Indices past the last component read the last one.
    double operator()(int i) const { return i == 0 ? x : (i == 1 ? y : z); }
    // A negative index also falls through to z, and a write through the returned reference lands
    // there.
    double& operator()(int i) { return i == 0 ? x : (i == 1 ? y : z); }

    vxVector operator+(const vxVector& v) const { return vxVector(x + v.x, y + v.y, z + v.z); }
    vxVector operator-(const vxVector& v) const { return vxVector(x - v.x, y - v.y, z - v.z); }
    vxVector& operator+=(const vxVector& v)
    {
        x += v.x;
        y += v.y;
        z += v.z;
        return *this;
    }
    vxVector& operator-=(const vxVector& v)
    {
        x -= v.x;
        y -= v.y;
        z -= v.z;
        return *this;
    }
    vxVector operator*(double s) const { return vxVector(x * s, y * s, z * s); }
    vxVector& operator*=(double s)
    {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    // Exact comparison without tolerance: a vector holding a NaN is unequal even to itself, and
    // 0.0 equals -0.0.
    bool operator==(const vxVector& v) const { return x == v.x && y == v.y && z == v.z; }
    bool operator!=(const vxVector& v) const { return !(*this == v); }

    // The squares are added x, y, then z. vxLengthSqLanes promises the same result to the bit, so
    // regrouping the sum here would break that match.
    double LengthSq() const { return x * x + y * y + z * z; }
    double Length() const { return std::sqrt(LengthSq()); }
    // The forms ending in 2 ignore z: (3, 4, 12) has Length 13 but Length2 5.
    double LengthSq2() const { return x * x + y * y; }
    double Length2() const { return std::sqrt(LengthSq2()); }
    double MaxComp() const { return std::max(std::max(x, y), z); }
    double MinComp() const { return std::min(std::min(x, y), z); }
    // Compares sizes without sign: (-5, 2, 3) gives 5 here and 3 from MaxComp.
    double AbsMaxComp() const { return std::max(std::max(std::fabs(x), std::fabs(y)), std::fabs(z)); }
    double Dot(const vxVector& v) const { return x * v.x + y * v.y + z * v.z; }
    // Right-handed, so x cross y gives z, and swapping the operands flips the sign. vxCrossLanes
    // repeats these products and differences to the bit, so both must change together.
    vxVector Cross(const vxVector& v) const
    {
        return vxVector(y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x);
    }
    vxVector ScaledBy(const vxVector& v) const { return vxVector(x * v.x, y * v.y, z * v.z); }

    // Unguarded: callers only normalise vectors known to have a length.
    vxVector& Normalize()
    {
        // The length is taken once before x is overwritten; computing it again between the
        // divisions would mix old and new components.
        double len = Length();
        x /= len;
        y /= len;
        z /= len;
        return *this;
    }
    // A zero vector stays zero, as 0 times 1e12 is 0. Below the epsilon the result is shorter than
    // 1: (1e-13, 0, 0) becomes (0.1, 0, 0) up to rounding.
    vxVector Normalized() const { return *this * vxGuardedReciprocal(Length()); }
    // Scales to the given length: (3, 4, 0) with len 10 is multiplied by 10 / 5 and gives (6, 8,
    // 0). A negative len reverses the direction.
    vxVector Normalized(double len) const { return *this * (len / vxGuardedDivisor(Length())); }
    // Normalises partway, turning a length L into L to the power (1 - power). Power 0 changes
    // nothing and 1 normalises fully; (4, 0, 0) with 0.5 is scaled by 0.5 to (2, 0, 0).
    vxVector NormalizedWeak(double power) const
    {
        return *this * std::pow(vxGuardedReciprocal(Length()), power);
    }
    // Inverts each component by itself; a 0 becomes 1e12 rather than infinity, so later products
    // with 0 do not turn into NaN.
    vxVector Inverse() const
    {
        return vxVector(vxGuardedReciprocal(x), vxGuardedReciprocal(y), vxGuardedReciprocal(z));
    }

    // Turns about y in the same sense as vxRotateY(a): a quarter turn takes z to x. The angle is
    // in radians.
    vxVector Headed(double a) const
    {
        double c = std::cos(a), s = std::sin(a);
        return vxVector(x * c + z * s, y, z * c - x * s);
    }
    // Turns about x in the opposite sense to vxRotateX(a): a quarter turn takes z to y.
    vxVector Pitched(double a) const
    {
        double c = std::cos(a), s = std::sin(a);
        return vxVector(x, y * c + z * s, z * c - y * s);
    }
    // Turns about z in the opposite sense to vxRotateZ(a): a quarter turn takes y to x.
    vxVector Banked(double a) const
    {
        double c = std::cos(a), s = std::sin(a);
        return vxVector(x * c + y * s, y * c - x * s, z);
    }
    // Undoes a rotation applied x, then y, then z: z first, then y, then x backwards.
    vxVector InverseHoudiniRotatedXYZ(const vxVector& r) const
    {
        double g = x * std::cos(r.z) + y * std::sin(r.z);
        double e = y * std::cos(r.z) - x * std::sin(r.z);
        double nx = g * std::cos(r.y) + z * std::sin(r.y);
        double h = z * std::cos(r.y) - g * std::sin(r.y);
        double ny = e * std::cos(-r.x) + h * std::sin(-r.x);
        double nz = h * std::cos(-r.x) - e * std::sin(-r.x);
        return vxVector(nx, ny, nz);
    }

    std::string ToString() const { return vxValueText::Tuple(x, y, z); }
};

// The 32-bit counterpart of vxVector. Its arithmetic, roots and trigonometry run in float, and its
// guards use the float epsilon, so results near zero differ from the double type by more than
// rounding.
class vxFVector
{
public:
    float x, y, z;

    vxFVector() = default;
    vxFVector(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    explicit vxFVector(const float* v) : x(v[0]), y(v[1]), z(v[2]) {}
    // Implicit, so a vxVector passed where this type is expected loses precision silently: 0.1
    // reads back as 0.10000000149011612. Components must lie within the range of float.
    vxFVector(const vxVector& v)
        : x(static_cast<float>(v.x)), y(static_cast<float>(v.y)), z(static_cast<float>(v.z))
    {
    }
    vxFVector& operator=(const vxVector& v)
    {
        Set(static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z));
        return *this;
    }

    void Set(float x_, float y_, float z_)
    {
        x = x_;
        y = y_;
        z = z_;
    }

    // Indices past the last component read the last one.
    float operator()(int i) const { return i == 0 ? x : (i == 1 ? y : z); }
    float& operator()(int i) { return i == 0 ? x : (i == 1 ? y : z); }

    vxFVector operator+(const vxFVector& v) const { return vxFVector(x + v.x, y + v.y, z + v.z); }
    vxFVector operator-(const vxFVector& v) const { return vxFVector(x - v.x, y - v.y, z - v.z); }
    vxFVector& operator+=(const vxFVector& v)
    {
        x += v.x;
        y += v.y;
        z += v.z;
        return *this;
    }
    vxFVector& operator-=(const vxFVector& v)
    {
        x -= v.x;
        y -= v.y;
        z -= v.z;
        return *this;
    }
    vxFVector operator*(float s) const { return vxFVector(x * s, y * s, z * s); }
    vxFVector& operator*=(float s)
    {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    bool operator==(const vxFVector& v) const { return x == v.x && y == v.y && z == v.z; }
    bool operator!=(const vxFVector& v) const { return !(*this == v); }

    // Squaring in float limits the range: a component of 2e19 squares to more than the largest
    // float, so the length becomes infinite and Normalized then yields zeros.
    float LengthSq() const { return x * x + y * y + z * z; }
    float Length() const { return std::sqrt(LengthSq()); }
    float LengthSq2() const { return x * x + y * y; }
    float Length2() const { return std::sqrt(LengthSq2()); }
    float MaxComp() const { return std::max(std::max(x, y), z); }
    float MinComp() const { return std::min(std::min(x, y), z); }
    float AbsMaxComp() const { return std::max(std::max(std::fabs(x), std::fabs(y)), std::fabs(z)); }
    float Dot(const vxFVector& v) const { return x * v.x + y * v.y + z * v.z; }
    vxFVector Cross(const vxFVector& v) const
    {
        return vxFVector(y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x);
    }
    vxFVector ScaledBy(const vxFVector& v) const { return vxFVector(x * v.x, y * v.y, z * v.z); }

    // Unguarded: callers only normalise vectors known to have a length.
    vxFVector& Normalize()
    {
        float len = Length();
        x /= len;
        y /= len;
        z /= len;
        return *this;
    }
    // The guard begins at 1e-6 here, so a vector of length 1e-7 comes out with length 0.1, where
    // vxVector would still reach 1.
    vxFVector Normalized() const { return *this * vxGuardedReciprocal(Length()); }
    vxFVector Normalized(float len) const { return *this * (len / vxGuardedDivisor(Length())); }
    vxFVector NormalizedWeak(float power) const
    {
        return *this * std::pow(vxGuardedReciprocal(Length()), power);
    }
    vxFVector Inverse() const
    {
        return vxFVector(vxGuardedReciprocal(x), vxGuardedReciprocal(y), vxGuardedReciprocal(z));
    }

    vxFVector Headed(float a) const
    {
        float c = std::cos(a), s = std::sin(a);
        return vxFVector(x * c + z * s, y, z * c - x * s);
    }
    vxFVector Pitched(float a) const
    {
        float c = std::cos(a), s = std::sin(a);
        return vxFVector(x, y * c + z * s, z * c - y * s);
    }
    vxFVector Banked(float a) const
    {
        float c = std::cos(a), s = std::sin(a);
        return vxFVector(x * c + y * s, y * c - x * s, z);
    }
    vxFVector InverseHoudiniRotatedXYZ(const vxFVector& r) const
    {
        float g = x * std::cos(r.z) + y * std::sin(r.z);
        float e = y * std::cos(r.z) - x * std::sin(r.z);
        float nx = g * std::cos(r.y) + z * std::sin(r.y);
        float h = z * std::cos(r.y) - g * std::sin(r.y);
        float ny = e * std::cos(-r.x) + h * std::sin(-r.x);
        float nz = h * std::cos(-r.x) - e * std::sin(-r.x);
        return vxFVector(nx, ny, nz);
    }

    std::string ToString() const { return vxValueText::Tuple(x, y, z); }
};

// Defined after vxFVector because it reads that class's fields, which need the complete type.
// Widening is exact, so converting a finite vector back to float restores the same values.
inline vxVector::vxVector(const vxFVector& v) : x(v.x), y(v.y), z(v.z) {}

inline vxVector& vxVector::operator=(const vxFVector& v)
{
    Set(v.x, v.y, v.z);
    return *this;
}

// Stands apart from the three-component types: there is no conversion to or from them, and no
// cross product or rotation.
class vx2Vector
{
public:
    double x, y;

    vx2Vector() = default;
    vx2Vector(double x_, double y_) : x(x_), y(y_) {}
    explicit vx2Vector(const double* v) : x(v[0]), y(v[1]) {}

    void Set(double x_, double y_)
    {
        x = x_;
        y = y_;
    }

    // Indices past the last component read the last one.
    double operator()(int i) const { return i == 0 ? x : y; }
    double& operator()(int i) { return i == 0 ? x : y; }

    vx2Vector operator+(const vx2Vector& v) const { return vx2Vector(x + v.x, y + v.y); }
    vx2Vector operator-(const vx2Vector& v) const { return vx2Vector(x - v.x, y - v.y); }
    vx2Vector& operator+=(const vx2Vector& v)
    {
        x += v.x;
        y += v.y;
        return *this;
    }
    vx2Vector& operator-=(const vx2Vector& v)
    {
        x -= v.x;
        y -= v.y;
        return *this;
    }
    vx2Vector operator*(double s) const { return vx2Vector(x * s, y * s); }
    // Changes this vector but returns a copy, so (v *= 2) *= 3 leaves v only doubled.
    vx2Vector operator*=(double s)
    {
        x *= s;
        y *= s;
        return *this;
    }
    bool operator==(const vx2Vector& v) const { return x == v.x && y == v.y; }
    bool operator!=(const vx2Vector& v) const { return !(*this == v); }

    double LengthSq() const { return x * x + y * y; }
    double Length() const { return std::sqrt(LengthSq()); }
    // There is no z to leave out, so the forms ending in 2 equal the full ones.
    double LengthSq2() const { return LengthSq(); }
    double Length2() const { return Length(); }
    double MaxComp() const { return std::max(x, y); }
    double MinComp() const { return std::min(x, y); }
    double AbsMaxComp() const { return std::max(std::fabs(x), std::fabs(y)); }
    double Dot(const vx2Vector& v) const { return x * v.x + y * v.y; }
    vx2Vector ScaledBy(const vx2Vector& v) const { return vx2Vector(x * v.x, y * v.y); }

    // Unguarded: callers only normalise vectors known to have a length.
    vx2Vector Normalize()
    {
        double len = Length();
        x /= len;
        y /= len;
        return *this;
    }
    vx2Vector Normalized() const { return *this * vxGuardedReciprocal(Length()); }
    vx2Vector Normalized(double len) const { return *this * (len / vxGuardedDivisor(Length())); }
    // Same rule as in vxVector: (0, 9) with power 0.5 is scaled by 1/3 to about (0, 3).
    vx2Vector NormalizedWeak(double power) const
    {
        return *this * std::pow(vxGuardedReciprocal(Length()), power);
    }

    std::string ToString() const { return vxValueText::Tuple(x, y); }
};

// GoogleTest looks up a PrintTo of this form through the argument's type, so a failed comparison
// shows the tuple text instead of raw bytes. os must not be null.
inline void PrintTo(const vxVector& v, std::ostream* os)
{
    *os << v.ToString();
}
inline void PrintTo(const vxFVector& v, std::ostream* os)
{
    *os << v.ToString();
}
inline void PrintTo(const vx2Vector& v, std::ostream* os)
{
    *os << v.ToString();
}
