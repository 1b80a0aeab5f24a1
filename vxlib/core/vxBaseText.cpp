#include "vxlib/core/vxBase.h"
#include "vxlib/core/vxMessages.h"

#include <array>
#include <cstddef>
#include <cstdlib>

// The text forms of parameters: what project files, motion files and text edits read and write.

namespace
{
// Reads count reals as "%lf %lf ..." would: each skips leading white space, text after the last is
// ignored. Reading with strtod keeps the result defined for any input.
bool ReadReals(char const* text, double* out, int count)
{
    char const* p = text;
    for (int i = 0; i < count; ++i)
    {
        char* end = nullptr;
        out[i] = std::strtod(p, &end);
        if (end == p)
            return false;
        p = end;
    }
    return true;
}

// As "%ld"; out of range saturates instead of being undefined.
bool ReadInteger(char const* text, long& out)
{
    char* end = nullptr;
    out = std::strtol(text, &end, 10);
    return end != text;
}

std::array<double, 1> Reals(double v)
{
    return {v};
}
std::array<double, 3> Reals(vxVector const& v)
{
    return {v.x, v.y, v.z};
}
std::array<double, 3> Reals(vxFCol const& c)
{
    return {c.r, c.g, c.b};
}
std::array<double, 2> Reals(vx2Vector const& v)
{
    return {v.x, v.y};
}

// Reads a parameter of type T and prints its reals with "%.10g", separated by spaces.
template <class T> long PrintReals(vxBase& node, long index, vxString& out, vxBase* who)
{
    T value{};
    if (!node.GetParam(index, value, who))
        return 0;
    auto const reals = Reals(value);
    for (std::size_t i = 0; i < reals.size(); ++i)
    {
        vxString one;
        one.SetDouble(reals[i], "%.10g");
        out += i == 0 ? one : vxString(" ") + one;
    }
    return 1;
}

// Long and bool parameters print as "%d".
template <class T> long PrintInteger(vxBase& node, long index, vxString& out, vxBase* who)
{
    T value = 0;
    if (!node.GetParam(index, value, who))
        return 0;
    out.SetInt(value, "%d");
    return 1;
}
} // namespace

long vxBase::SetParamFromString(char const* name, vxString const& text, vxBase* who)
{
    long index = 0;
    if (name == nullptr || !FindParam(index, name))
    {
        vxWarning(vxString("SetParamFromString: Unknown parameter: \"") + (name ? name : "") +
                  "\" in class: " + RegisteredClassName());
        return 0;
    }
    return SetParamFromString(index, text, who);
}

long vxBase::SetParamFromString(long index, vxString const& text, vxBase* who)
{
    auto refuse = [&](char const* expected)
    {
        vxOutError(text + ": " + expected + ParamName(index));
        return 0L;
    };
    double reals[3];
    long integer = 0;
    switch (ParamType(index))
    {
    case vxParamTypeLong:
        if (!ReadInteger(text.chars, integer))
            return refuse("Expected 1x integer for parameter ");
        return SetParam(index, integer, who);
    case vxParamTypeDouble:
        if (!ReadReals(text.chars, reals, 1))
            return refuse("Expected 1x real for parameter ");
        return SetParam(index, reals[0], who);
    case vxParamTypeVector:
        if (!ReadReals(text.chars, reals, 3))
            return refuse("Expected 3x real for parameter ");
        return SetParam(index, vxVector(reals[0], reals[1], reals[2]), who);
    case vxParamTypeFCol:
        if (!ReadReals(text.chars, reals, 3))
            return refuse("Expected 3x real for parameter ");
        return SetParam(
            index,
            vxFCol(static_cast<float>(reals[0]), static_cast<float>(reals[1]), static_cast<float>(reals[2])),
            who);
    case vxParamTypeString:
    case vxParamTypeFile:
        return SetParam(index, text, who);
    case vxParamTypePtr:
        vxError("SetParamFromString: Unsupported parameter type: pointer!");
        return 0;
    case vxParamTypeBool:
        if (!ReadInteger(text.chars, integer))
            return refuse("Expected 0 or 1 for parameter ");
        return SetParam(index, static_cast<unsigned char>(integer & 0xFF), who);
    case vxParamType2Vector:
        if (!ReadReals(text.chars, reals, 2))
            return refuse("Expected 2x real for parameter ");
        return SetParam(index, vx2Vector(reals[0], reals[1]), who);
    case vxParamTypePushButton:
        vxError("SetParamFromString: Unsupported parameter type: widget!");
        return 0;
    default:
        vxError("SetParamFromString: Bad parameter type!");
        return 0;
    }
}

long vxBase::GetStringFromParam(long index, vxString& out, vxBase* who)
{
    out = "";
    vxParamType const type = ParamType(index);
    switch (type)
    {
    case vxParamTypeLong:
        return PrintInteger<long>(*this, index, out, who);
    case vxParamTypeDouble:
        return PrintReals<double>(*this, index, out, who);
    case vxParamTypeVector:
        return PrintReals<vxVector>(*this, index, out, who);
    case vxParamTypeFCol:
        return PrintReals<vxFCol>(*this, index, out, who);
    case vxParamTypeString:
    case vxParamTypeFile:
        // The vxString form reads a file parameter as its file or link string.
        return GetParam(index, out, who);
    case vxParamTypePtr:
        return 0;
    case vxParamTypeBool:
        return PrintInteger<unsigned char>(*this, index, out, who);
    case vxParamType2Vector:
        return PrintReals<vx2Vector>(*this, index, out, who);
    default:
        // GUI entries have no text form and are skipped quietly.
        if (type >= vxParamTypePushButton)
            return 0;
        vxError("GetStringFromParam: Bad parameter type!");
        return 0;
    }
}
