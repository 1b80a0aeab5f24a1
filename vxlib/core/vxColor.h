/*
 * Holds colours as floats (vxFCol, vxF4Col with alpha) and as bytes (vxBCol, vxB4Col with alpha).
 * Arithmetic, blending and luminance live on the float types and work channel by channel without
 * clamping, so results may leave 0..1. Values are brought into range by the clamp methods or on
 * the way to bytes, which goes through vxColorToByte. Byte to float is an implicit conversion;
 * float to byte must be spelled out, because it rounds and clamps.
 */
#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>

#include "vxlib/core/vxVector.h"

inline constexpr float vxByteToFloat = 0.003921569f; // 1/255 as a 32-bit float
inline constexpr float vxOneThird = 0.33333334f;
inline constexpr float vxLumRed = 0.2125f;
inline constexpr float vxLumGreen = 0.7152f;
inline constexpr float vxLumBlue = 0.0724f;
inline constexpr float vxMonitorGamma = 2.2f;
// The reciprocal of vxMonitorGamma. The two must change together, or LuminanceMonitor would no
// longer undo its own decoding and a grey would come back as a different grey.
inline constexpr float vxMonitorInvGamma = 0.45454544f;

// trunc(c * 255 + 0.5) clamped to 0..255. The clamp happens before the float becomes an
// integer, so huge values and NaN (which becomes 0) never reach an out-of-range conversion.
inline uint8_t vxColorToByte(float c)
{
    float v = c * 255.0f + 0.5f;
    // Written as a negated test because comparisons with NaN are false: NaN therefore leaves here,
    // together with negative values and those that round to 0. For example 0.5 gives v = 128 and
    // passes on, while 0.001 gives v = 0.755 and returns 0.
    if (!(v >= 1.0f))
        return 0;
    if (v >= 255.0f)
        return 255;
    return static_cast<uint8_t>(v);
}

// Saturates instead of wrapping: -5 becomes 0 and 300 becomes 255.
inline uint8_t vxClampToByte(int v)
{
    return static_cast<uint8_t>(std::clamp(v, 0, 255));
}

// Declared early because the float colours convert from the byte colours, whose definitions in
// turn need the float ones. The bodies of those conversions follow once all four classes are
// complete.
class vxBCol;
class vxB4Col;

class vxFCol
{
public:
    float r, g, b;

    // Leaves the channels unset in a plain declaration; only an initialiser such as vxFCol{}
    // zeroes them.
    vxFCol() = default;
    // Doubles and integers convert through these float forms (unscaled), so mixed
    // argument types are never ambiguous.
    constexpr vxFCol(float r_, float g_, float b_) : r(r_), g(g_), b(b_) {}
    // Explicit, so that a bare number is not silently taken for a colour in a call. Assigning a
    // number works through its own operator.
    explicit vxFCol(float grey) : r(grey), g(grey), b(grey) {}
    inline vxFCol(const vxBCol& c);

    void Set(float r_, float g_, float b_)
    {
        r = r_;
        g = g_;
        b = b_;
    }
    void Set(const vxVector& v)
    {
        Set(static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z));
    }

    // Writes through all three pointers unconditionally, so none may be null.
    void Get(float* r_, float* g_, float* b_) const
    {
        *r_ = r;
        *g_ = g;
        *b_ = b;
    }
    float Red() const { return r; }
    float Green() const { return g; }
    float Blue() const { return b; }

    // Indices past the last channel read the last one.
    float operator()(int i) const { return i == 0 ? r : (i == 1 ? g : b); }
    // The same fallback applies to writes: an index of 3, or a negative one, changes b.
    float& operator()(int i) { return i == 0 ? r : (i == 1 ? g : b); }

    vxFCol& operator=(float grey)
    {
        Set(grey, grey, grey);
        return *this;
    }
    inline vxFCol& operator=(const vxBCol& c);

    vxFCol operator+(const vxFCol& c) const { return vxFCol(r + c.r, g + c.g, b + c.b); }
    vxFCol operator-(const vxFCol& c) const { return vxFCol(r - c.r, g - c.g, b - c.b); }
    vxFCol operator+(float f) const { return vxFCol(r + f, g + f, b + f); }
    vxFCol operator-(float f) const { return vxFCol(r - f, g - f, b - f); }
    // The compound operators build the whole result before storing it, so a colour may safely be
    // its own operand, as in c += c.
    vxFCol& operator+=(const vxFCol& c) { return *this = *this + c; }
    vxFCol& operator-=(const vxFCol& c) { return *this = *this - c; }
    vxFCol& operator+=(float f) { return *this = *this + f; }
    vxFCol& operator-=(float f) { return *this = *this - f; }

    vxFCol operator*(const vxFCol& c) const { return vxFCol(r * c.r, g * c.g, b * c.b); }
    vxFCol operator*(float f) const { return vxFCol(r * f, g * f, b * f); }
    // Multiplies in double precision and rounds once per channel, where a factor narrowed to float
    // first would be rounded twice.
    vxFCol operator*(double d) const
    {
        return vxFCol(static_cast<float>(r * d), static_cast<float>(g * d), static_cast<float>(b * d));
    }
    // Needed so that c * 2 compiles: an int converts equally well to float and to double, which
    // would leave the call ambiguous.
    vxFCol operator*(int i) const { return *this * static_cast<float>(i); }
    vxFCol& operator*=(const vxFCol& c) { return *this = *this * c; }
    vxFCol& operator*=(float f) { return *this = *this * f; }
    vxFCol& operator*=(double d) { return *this = *this * d; }
    vxFCol& operator*=(int i) { return *this = *this * i; }

    // A zero channel in the divisor lets the dividend's channel through.
    vxFCol operator/(const vxFCol& c) const
    {
        // Avoids infinities and NaN from a zero divisor. For example (0.6, 0.5, 0.8) / (0.5, 0, 2)
        // gives (1.2, 0.5, 0.4). A divisor of -0 counts as zero too.
        return vxFCol(c.r != 0.0f ? r / c.r : r, c.g != 0.0f ? g / c.g : g, c.b != 0.0f ? b / c.b : b);
    }
    vxFCol& operator/=(const vxFCol& c) { return *this = *this / c; }

    // Exact comparison without tolerance. A NaN channel makes a colour unequal even to itself.
    bool operator==(const vxFCol& c) const { return r == c.r && g == c.g && b == c.b; }
    bool operator!=(const vxFCol& c) const { return !(*this == c); }
    bool operator==(float f) const { return r == f && g == f && b == f; }
    bool operator!=(float f) const { return !(*this == f); }

    vxFCol Complement() const { return vxFCol(1.0f - r, 1.0f - g, 1.0f - b); }
    // Linear blend: t = 0 gives this colour and t = 1 gives `to`, up to rounding. With r = 0.2,
    // to.r = 0.6 and t = 0.25 the result is 0.3. t is not clamped, so values outside 0..1
    // extrapolate.
    vxFCol BlendedTo(const vxFCol& to, float t) const
    {
        return vxFCol(r + t * (to.r - r), g + t * (to.g - g), b + t * (to.b - b));
    }
    vxFCol BlendedTo(const vxFCol& to, double t) const
    {
        // Only the weighting and the sum run in double precision; the difference of the two
        // channels is still taken in float.
        return vxFCol(static_cast<float>(r + t * (to.r - r)), static_cast<float>(g + t * (to.g - g)),
                      static_cast<float>(b + t * (to.b - b)));
    }
    // Each channel has its own weight, so t can act as a coloured mask.
    vxFCol BlendedTo(const vxFCol& to, const vxFCol& t) const
    {
        return vxFCol(r + t.r * (to.r - r), g + t.g * (to.g - g), b + t.b * (to.b - b));
    }
    vxFCol ClampedHigh(float hi) const { return vxFCol(std::min(r, hi), std::min(g, hi), std::min(b, hi)); }
    vxFCol ClampedLow(float lo) const { return vxFCol(std::max(r, lo), std::max(g, lo), std::max(b, lo)); }
    // The upper bound is applied last and so wins if lo exceeds hi. NaN channels pass through,
    // because std::max and std::min return their first argument when the comparison fails.
    vxFCol Clamped(float lo, float hi) const { return ClampedLow(lo).ClampedHigh(hi); }
    // A negative channel with a fractional exponent gives NaN, as does Sqrt of a negative channel;
    // clamp low first where that can happen.
    vxFCol Pow(const vxFCol& e) const { return vxFCol(std::pow(r, e.r), std::pow(g, e.g), std::pow(b, e.b)); }
    vxFCol Sqrt() const { return vxFCol(std::sqrt(r), std::sqrt(g), std::sqrt(b)); }

    float MaxComp() const { return std::max(std::max(r, g), b); }
    float MinComp() const { return std::min(std::min(r, g), b); }
    float AbsMaxComp() const { return std::max(std::max(std::fabs(r), std::fabs(g)), std::fabs(b)); }
    // Ties go to the earlier channel.
    float LargestComp() const
    {
        float ar = std::fabs(r), ag = std::fabs(g);
        if (std::fabs(b) > std::max(ar, ag))
            return b;
        // Returns the channel with its sign, chosen by magnitude: (-0.9, 0.5, 0.2) gives -0.9,
        // where MaxComp gives 0.5 and AbsMaxComp 0.9.
        return ag > ar ? g : r;
    }
    float AvgComp() const { return (r + g + b) * vxOneThird; }
    float MeanComp() const { return AvgComp(); }
    // Finds the middle value by testing whether r, then g, lies between the other two; what
    // remains is b. For (0.7, 0.2, 0.5) both tests fail and 0.5 is returned. With a NaN in any
    // channel the tests also fail, so b is the answer.
    float MedianComp() const
    {
        if ((g <= r && r <= b) || (b <= r && r <= g))
            return r;
        if ((r <= g && g <= b) || (b <= g && g <= r))
            return g;
        return b;
    }
    // Weighs the channels as they are, so they should already be linear; for gamma-encoded values
    // use LuminanceMonitor.
    float LuminanceLinear() const { return vxLumRed * r + vxLumGreen * g + vxLumBlue * b; }
    // In double precision throughout, from the single-precision weights and gammas.
    float LuminanceMonitor() const
    {
        double const gamma = vxMonitorGamma;
        // Decodes each channel to linear light, weighs it, and encodes the sum again below. Pure
        // green at 1 gives 0.7152 here and about 0.859 after encoding. A negative channel turns
        // the result into NaN.
        double const sum = double(vxLumRed) * std::pow(double(r), gamma) +
                           double(vxLumGreen) * std::pow(double(g), gamma) +
                           double(vxLumBlue) * std::pow(double(b), gamma);
        return float(std::pow(sum, double(vxMonitorInvGamma)));
    }

    std::string ToString() const { return vxValueText::Tuple(r, g, b); }
};

// c != 0 as one test of the channels' bits: a zero of either sign has none but the sign bit, and a
// channel that is no number has some, as != 0 finds.
inline bool vxNotBlack(vxFCol const& c)
{
    uint32_t const bits =
        std::bit_cast<uint32_t>(c.b) | std::bit_cast<uint32_t>(c.g) | std::bit_cast<uint32_t>(c.r);
    return (bits & 0x7fffffffu) != 0;
}

// Treats alpha as a fourth channel: arithmetic, scaling, powers and blending change it along with
// the colour. Nothing here multiplies the colour by alpha, so compositing is up to the caller.
class vxF4Col
{
public:
    float r, g, b, a;

    vxF4Col() = default;
    // Doubles and integers convert through the float forms, as for vxFCol.
    vxF4Col(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
    vxF4Col(float grey, float a_) : r(grey), g(grey), b(grey), a(a_) {}
    vxF4Col(const vxFCol& c, float a_) : r(c.r), g(c.g), b(c.b), a(a_) {}
    inline vxF4Col(const vxB4Col& c);

    void Set(float r_, float g_, float b_, float a_)
    {
        r = r_;
        g = g_;
        b = b_;
        a = a_;
    }
    void Set(const vxVector& v, float a_)
    {
        Set(static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z), a_);
    }

    void Get(float* r_, float* g_, float* b_, float* a_) const
    {
        *r_ = r;
        *g_ = g;
        *b_ = b;
        *a_ = a;
    }
    float Red() const { return r; }
    float Green() const { return g; }
    float Blue() const { return b; }
    float Alpha() const { return a; }

    // Indices past the last channel read the alpha.
    float operator()(int i) const { return i == 0 ? r : (i == 1 ? g : (i == 2 ? b : a)); }
    float& operator()(int i) { return i == 0 ? r : (i == 1 ? g : (i == 2 ? b : a)); }

    inline vxF4Col& operator=(const vxB4Col& c);

    vxF4Col operator+(const vxF4Col& c) const { return vxF4Col(r + c.r, g + c.g, b + c.b, a + c.a); }
    vxF4Col operator-(const vxF4Col& c) const { return vxF4Col(r - c.r, g - c.g, b - c.b, a - c.a); }
    vxF4Col& operator+=(const vxF4Col& c) { return *this = *this + c; }
    vxF4Col& operator-=(const vxF4Col& c) { return *this = *this - c; }

    vxF4Col operator*(const vxF4Col& c) const { return vxF4Col(r * c.r, g * c.g, b * c.b, a * c.a); }
    // Scales alpha as well; to dim the colour alone, multiply by a vxF4Col whose alpha is 1.
    vxF4Col operator*(float f) const { return vxF4Col(r * f, g * f, b * f, a * f); }
    vxF4Col operator*(double d) const
    {
        return vxF4Col(static_cast<float>(r * d), static_cast<float>(g * d), static_cast<float>(b * d),
                       static_cast<float>(a * d));
    }
    vxF4Col operator*(int i) const { return *this * static_cast<float>(i); }
    vxF4Col& operator*=(const vxF4Col& c) { return *this = *this * c; }
    vxF4Col& operator*=(float f) { return *this = *this * f; }
    vxF4Col& operator*=(double d) { return *this = *this * d; }
    vxF4Col& operator*=(int i) { return *this = *this * i; }

    // A zero channel in the divisor lets the dividend's channel through.
    vxF4Col operator/(const vxF4Col& c) const
    {
        return vxF4Col(c.r != 0.0f ? r / c.r : r, c.g != 0.0f ? g / c.g : g, c.b != 0.0f ? b / c.b : b,
                       c.a != 0.0f ? a / c.a : a);
    }
    vxF4Col& operator/=(const vxF4Col& c) { return *this = *this / c; }

    bool operator==(const vxF4Col& c) const { return r == c.r && g == c.g && b == c.b && a == c.a; }
    bool operator!=(const vxF4Col& c) const { return !(*this == c); }

    // Inverts the colour, and the alpha only on request: with alpha 0.3 the result has 0.7 or
    // keeps 0.3.
    vxF4Col Complement(bool withAlpha) const
    {
        return vxF4Col(1.0f - r, 1.0f - g, 1.0f - b, withAlpha ? 1.0f - a : a);
    }
    vxF4Col BlendedTo(const vxF4Col& to, float t) const
    {
        return vxF4Col(r + t * (to.r - r), g + t * (to.g - g), b + t * (to.b - b), a + t * (to.a - a));
    }
    vxF4Col BlendedTo(const vxF4Col& to, double t) const
    {
        return vxF4Col(static_cast<float>(r + t * (to.r - r)), static_cast<float>(g + t * (to.g - g)),
                       static_cast<float>(b + t * (to.b - b)), static_cast<float>(a + t * (to.a - a)));
    }
    vxF4Col BlendedTo(const vxF4Col& to, const vxF4Col& t) const
    {
        return vxF4Col(r + t.r * (to.r - r), g + t.g * (to.g - g), b + t.b * (to.b - b),
                       a + t.a * (to.a - a));
    }
    vxF4Col Pow(const vxF4Col& e) const
    {
        return vxF4Col(std::pow(r, e.r), std::pow(g, e.g), std::pow(b, e.b), std::pow(a, e.a));
    }
    // Alpha has no influence on either luminance.
    float LuminanceLinear() const { return vxFCol(r, g, b).LuminanceLinear(); }
    float LuminanceMonitor() const { return vxFCol(r, g, b).LuminanceMonitor(); }

    std::string ToString() const { return vxValueText::Tuple(r, g, b, a); }
};

class vxBCol
{
public:
    uint8_t red, green, blue;

    vxBCol() = default;
    // Keeps the low 8 bits; callers pass 0..255.
    vxBCol(int r, int g, int b)
        : red(static_cast<uint8_t>(r)), green(static_cast<uint8_t>(g)), blue(static_cast<uint8_t>(b))
    {
    }
    // Out-of-range channels saturate here, so a bright (2, 0.5, -1) becomes (255, 128, 0).
    explicit vxBCol(const vxFCol& c)
        : red(vxColorToByte(c.r)), green(vxColorToByte(c.g)), blue(vxColorToByte(c.b))
    {
    }

    // Clamps, unlike the constructor: 300 is stored as 255 here, where the constructor would keep
    // 44.
    void Set(int r, int g, int b)
    {
        red = vxClampToByte(r);
        green = vxClampToByte(g);
        blue = vxClampToByte(b);
    }
    void Get(uint8_t* r, uint8_t* g, uint8_t* b) const
    {
        *r = red;
        *g = green;
        *b = blue;
    }
    uint8_t Red() const { return red; }
    uint8_t Green() const { return green; }
    uint8_t Blue() const { return blue; }

    // Indices past the last channel read the last one.
    uint8_t operator()(int i) const { return i == 0 ? red : (i == 1 ? green : blue); }
    uint8_t& operator()(int i) { return i == 0 ? red : (i == 1 ? green : blue); }

    bool operator==(const vxBCol& c) const { return red == c.red && green == c.green && blue == c.blue; }
    bool operator!=(const vxBCol& c) const { return !(*this == c); }

    // uint8_t is a character type, so the channels are widened to int to be formatted as numbers.
    std::string ToString() const { return vxValueText::Tuple(int(red), int(green), int(blue)); }
};

class vxB4Col
{
public:
    uint8_t red, green, blue, alpha;

    vxB4Col() = default;
    // Keeps the low 8 bits; callers pass 0..255.
    vxB4Col(int r, int g, int b, int a)
        : red(static_cast<uint8_t>(r)), green(static_cast<uint8_t>(g)), blue(static_cast<uint8_t>(b)),
          alpha(static_cast<uint8_t>(a))
    {
    }
    explicit vxB4Col(const vxF4Col& c)
        : red(vxColorToByte(c.r)), green(vxColorToByte(c.g)), blue(vxColorToByte(c.b)),
          alpha(vxColorToByte(c.a))
    {
    }

    // Clamps all four values, alpha included, where the constructor wraps.
    void Set(int r, int g, int b, int a)
    {
        red = vxClampToByte(r);
        green = vxClampToByte(g);
        blue = vxClampToByte(b);
        alpha = vxClampToByte(a);
    }
    void Get(uint8_t* r, uint8_t* g, uint8_t* b, uint8_t* a) const
    {
        *r = red;
        *g = green;
        *b = blue;
        *a = alpha;
    }
    uint8_t Red() const { return red; }
    uint8_t Green() const { return green; }
    uint8_t Blue() const { return blue; }
    uint8_t Alpha() const { return alpha; }

    // Indices past the last channel read the alpha.
    uint8_t operator()(int i) const { return i == 0 ? red : (i == 1 ? green : (i == 2 ? blue : alpha)); }
    uint8_t& operator()(int i) { return i == 0 ? red : (i == 1 ? green : (i == 2 ? blue : alpha)); }

    bool operator==(const vxB4Col& c) const
    {
        return red == c.red && green == c.green && blue == c.blue && alpha == c.alpha;
    }
    bool operator!=(const vxB4Col& c) const { return !(*this == c); }

    std::string ToString() const { return vxValueText::Tuple(int(red), int(green), int(blue), int(alpha)); }
};

// Maps 0..255 onto 0..1. The trip back is exact: 128 becomes about 0.50196, and vxColorToByte
// rounds that to 128 again.
inline vxFCol::vxFCol(const vxBCol& c)
    : r(c.red * vxByteToFloat), g(c.green * vxByteToFloat), b(c.blue * vxByteToFloat)
{
}

inline vxFCol& vxFCol::operator=(const vxBCol& c)
{
    // The right side is already a vxFCol, so this picks the ordinary copy assignment and does not
    // call itself.
    return *this = vxFCol(c);
}

inline vxF4Col::vxF4Col(const vxB4Col& c)
    : r(c.red * vxByteToFloat), g(c.green * vxByteToFloat), b(c.blue * vxByteToFloat),
      a(c.alpha * vxByteToFloat)
{
}

inline vxF4Col& vxF4Col::operator=(const vxB4Col& c)
{
    return *this = vxF4Col(c);
}

class vxFColVectorPair
{
public:
    vxFCol col;
    vxVector vec;

    vxFColVectorPair() = default;
    vxFColVectorPair(const vxFCol& c, const vxVector& v) : col(c), vec(v) {}

    std::string ToString() const { return "{" + col.ToString() + ", " + vec.ToString() + "}"; }
};

// These overloads have the form GoogleTest looks up by argument type to print values in failure
// messages.
inline void PrintTo(const vxFCol& c, std::ostream* os)
{
    *os << c.ToString();
}
inline void PrintTo(const vxF4Col& c, std::ostream* os)
{
    *os << c.ToString();
}
inline void PrintTo(const vxBCol& c, std::ostream* os)
{
    *os << c.ToString();
}
inline void PrintTo(const vxB4Col& c, std::ostream* os)
{
    *os << c.ToString();
}
inline void PrintTo(const vxFColVectorPair& p, std::ostream* os)
{
    *os << p.ToString();
}
