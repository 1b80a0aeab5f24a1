// The value types' members as library functions, so that plug-ins and the application can call them
// across the library boundary. Nothing is defined a second time: taking a member's address makes the
// compiler emit the header's own definition out of line, and the build compiles this file without
// inlining so that the constructors called below are emitted too.
#include "vxlib/core/vxColor.h"
#include "vxlib/core/vxVector.h"

#include <cstring>
#include <new>

namespace
{
// Picks one overload by its signature.
template <class Signature, class Class> Signature Class::*Of(Signature Class::*member)
{
    // Signature is written out at the call and Class is deduced, so exactly one overload can
    // match. A trailing const is part of the signature: of the two vxVector::operator(),
    // double(int) const takes the reading one and double&(int) the writing one. If the header
    // changes a listed signature, the call stops compiling instead of exporting something else.
    return member;
}

// Volatile makes each read and write a side effect the compiler has to keep. The value itself has
// no meaning.
volatile unsigned char sink;

// Reads every byte of every address, so that none of them can be dropped.
template <class... Members> void Keep(Members... members)
{
    // A generic lambda, since each member pointer in the pack may have its own type. Taking it by
    // reference keeps sizeof on the pointer itself.
    auto const touch = [](auto const& member)
    {
        // A pointer to member converts neither to an integer nor to void*, and it can be wider
        // than a plain pointer, so the size comes from its type.
        unsigned char bytes[sizeof(member)];
        std::memcpy(bytes, &member, sizeof(member));
        // Two equal bytes cancel in the value (x ^ 5 ^ 5 is x again), yet both accesses still
        // happen. It is the accesses that count, not the result.
        for (unsigned char const byte : bytes)
            sink = sink ^ byte;
    };
    (touch(members), ...);
}

// Nothing here calls this function, and inside an unnamed namespace it would be discarded together
// with the references it holds. The attribute keeps its body in the object file; it never has to
// run.
[[gnu::used]] void ExportVectorMembers()
{
    // A plain address works only while the name has a single overload; a second one in the header
    // makes it ambiguous, and the entry then needs Of with a signature. For operator= the
    // signature picks the assignment from vxFVector rather than the copy assignment.
    Keep(Of<vxVector&(vxFVector const&)>(&vxVector::operator=), &vxVector::Set,
         Of<double(int) const>(&vxVector::operator()), Of<double&(int)>(&vxVector::operator()),
         &vxVector::operator+, Of<vxVector(vxVector const&) const>(&vxVector::operator-),
         &vxVector::operator+=, &vxVector::operator-=, &vxVector::operator*, &vxVector::operator*=,
         &vxVector::operator==, &vxVector::operator!=, &vxVector::LengthSq, &vxVector::Length,
         &vxVector::LengthSq2, &vxVector::Length2, &vxVector::MaxComp, &vxVector::MinComp,
         &vxVector::AbsMaxComp, &vxVector::Dot, &vxVector::Cross, &vxVector::ScaledBy, &vxVector::Normalize,
         Of<vxVector() const>(&vxVector::Normalized), Of<vxVector(double) const>(&vxVector::Normalized),
         &vxVector::NormalizedWeak, &vxVector::Inverse, &vxVector::Headed, &vxVector::Pitched,
         &vxVector::Banked, &vxVector::InverseHoudiniRotatedXYZ, &vxVector::ToString);

    // The same names as for vxVector, with float in place of double. The two lists are
    // independent, so a member added to both types needs an entry in each.
    Keep(Of<vxFVector&(vxVector const&)>(&vxFVector::operator=), &vxFVector::Set,
         Of<float(int) const>(&vxFVector::operator()), Of<float&(int)>(&vxFVector::operator()),
         &vxFVector::operator+, Of<vxFVector(vxFVector const&) const>(&vxFVector::operator-),
         &vxFVector::operator+=, &vxFVector::operator-=, &vxFVector::operator*, &vxFVector::operator*=,
         &vxFVector::operator==, &vxFVector::operator!=, &vxFVector::LengthSq, &vxFVector::Length,
         &vxFVector::LengthSq2, &vxFVector::Length2, &vxFVector::MaxComp, &vxFVector::MinComp,
         &vxFVector::AbsMaxComp, &vxFVector::Dot, &vxFVector::Cross, &vxFVector::ScaledBy,
         &vxFVector::Normalize, Of<vxFVector() const>(&vxFVector::Normalized),
         Of<vxFVector(float) const>(&vxFVector::Normalized), &vxFVector::NormalizedWeak, &vxFVector::Inverse,
         &vxFVector::Headed, &vxFVector::Pitched, &vxFVector::Banked, &vxFVector::InverseHoudiniRotatedXYZ,
         &vxFVector::ToString);

    // Shorter than the lists above: Cross, Inverse, the rotations and a converting operator= are
    // not named for this type.
    Keep(&vx2Vector::Set, Of<double(int) const>(&vx2Vector::operator()),
         Of<double&(int)>(&vx2Vector::operator()), &vx2Vector::operator+,
         Of<vx2Vector(vx2Vector const&) const>(&vx2Vector::operator-), &vx2Vector::operator+=,
         &vx2Vector::operator-=, &vx2Vector::operator*, &vx2Vector::operator*=, &vx2Vector::operator==,
         &vx2Vector::operator!=, &vx2Vector::LengthSq, &vx2Vector::Length, &vx2Vector::LengthSq2,
         &vx2Vector::Length2, &vx2Vector::MaxComp, &vx2Vector::MinComp, &vx2Vector::AbsMaxComp,
         &vx2Vector::Dot, &vx2Vector::ScaledBy, &vx2Vector::Normalize,
         Of<vx2Vector() const>(&vx2Vector::Normalized), Of<vx2Vector(double) const>(&vx2Vector::Normalized),
         &vx2Vector::NormalizedWeak, &vx2Vector::ToString);
}

[[gnu::used]] void ExportColourMembers()
{
    // The float, double and int forms of operator* are separate functions with separate symbols,
    // because parameter types are part of the linked name. Code linking to the int form would not
    // find it through the float one, hence an entry for each.
    Keep(Of<void(float, float, float)>(&vxFCol::Set), Of<void(vxVector const&)>(&vxFCol::Set), &vxFCol::Get,
         &vxFCol::Red, &vxFCol::Green, &vxFCol::Blue, Of<float(int) const>(&vxFCol::operator()),
         Of<float&(int)>(&vxFCol::operator()), Of<vxFCol&(float)>(&vxFCol::operator=),
         Of<vxFCol&(vxBCol const&)>(&vxFCol::operator=), Of<vxFCol(vxFCol const&) const>(&vxFCol::operator+),
         Of<vxFCol(vxFCol const&) const>(&vxFCol::operator-), Of<vxFCol(float) const>(&vxFCol::operator+),
         Of<vxFCol(float) const>(&vxFCol::operator-), Of<vxFCol&(vxFCol const&)>(&vxFCol::operator+=),
         Of<vxFCol&(vxFCol const&)>(&vxFCol::operator-=), Of<vxFCol&(float)>(&vxFCol::operator+=),
         Of<vxFCol&(float)>(&vxFCol::operator-=), Of<vxFCol(vxFCol const&) const>(&vxFCol::operator*),
         Of<vxFCol(float) const>(&vxFCol::operator*), Of<vxFCol(double) const>(&vxFCol::operator*),
         Of<vxFCol(int) const>(&vxFCol::operator*), Of<vxFCol&(vxFCol const&)>(&vxFCol::operator*=),
         Of<vxFCol&(float)>(&vxFCol::operator*=), Of<vxFCol&(double)>(&vxFCol::operator*=),
         Of<vxFCol&(int)>(&vxFCol::operator*=), &vxFCol::operator/, &vxFCol::operator/=,
         Of<bool(vxFCol const&) const>(&vxFCol::operator==),
         Of<bool(vxFCol const&) const>(&vxFCol::operator!=), Of<bool(float) const>(&vxFCol::operator==),
         Of<bool(float) const>(&vxFCol::operator!=), &vxFCol::Complement,
         Of<vxFCol(vxFCol const&, float) const>(&vxFCol::BlendedTo),
         Of<vxFCol(vxFCol const&, double) const>(&vxFCol::BlendedTo),
         Of<vxFCol(vxFCol const&, vxFCol const&) const>(&vxFCol::BlendedTo), &vxFCol::ClampedHigh,
         &vxFCol::ClampedLow, &vxFCol::Clamped, &vxFCol::Pow, &vxFCol::Sqrt, &vxFCol::MaxComp,
         &vxFCol::MinComp, &vxFCol::AbsMaxComp, &vxFCol::LargestComp, &vxFCol::AvgComp, &vxFCol::MeanComp,
         &vxFCol::MedianComp, &vxFCol::LuminanceLinear, &vxFCol::LuminanceMonitor, &vxFCol::ToString);

    // Addition, subtraction and the comparisons are named plainly here, while vxFCol needs a
    // signature for them because it also has forms taking a float.
    Keep(Of<void(float, float, float, float)>(&vxF4Col::Set), Of<void(vxVector const&, float)>(&vxF4Col::Set),
         &vxF4Col::Get, &vxF4Col::Red, &vxF4Col::Green, &vxF4Col::Blue, &vxF4Col::Alpha,
         Of<float(int) const>(&vxF4Col::operator()), Of<float&(int)>(&vxF4Col::operator()),
         Of<vxF4Col&(vxB4Col const&)>(&vxF4Col::operator=), &vxF4Col::operator+, &vxF4Col::operator-,
         &vxF4Col::operator+=, &vxF4Col::operator-=, Of<vxF4Col(vxF4Col const&) const>(&vxF4Col::operator*),
         Of<vxF4Col(float) const>(&vxF4Col::operator*), Of<vxF4Col(double) const>(&vxF4Col::operator*),
         Of<vxF4Col(int) const>(&vxF4Col::operator*), Of<vxF4Col&(vxF4Col const&)>(&vxF4Col::operator*=),
         Of<vxF4Col&(float)>(&vxF4Col::operator*=), Of<vxF4Col&(double)>(&vxF4Col::operator*=),
         Of<vxF4Col&(int)>(&vxF4Col::operator*=), &vxF4Col::operator/, &vxF4Col::operator/=,
         &vxF4Col::operator==, &vxF4Col::operator!=, &vxF4Col::Complement,
         Of<vxF4Col(vxF4Col const&, float) const>(&vxF4Col::BlendedTo),
         Of<vxF4Col(vxF4Col const&, double) const>(&vxF4Col::BlendedTo),
         Of<vxF4Col(vxF4Col const&, vxF4Col const&) const>(&vxF4Col::BlendedTo), &vxF4Col::Pow,
         &vxF4Col::LuminanceLinear, &vxF4Col::LuminanceMonitor, &vxF4Col::ToString);

    Keep(&vxBCol::Set, &vxBCol::Get, &vxBCol::Red, &vxBCol::Green, &vxBCol::Blue,
         Of<uint8_t(int) const>(&vxBCol::operator()), Of<uint8_t&(int)>(&vxBCol::operator()),
         &vxBCol::operator==, &vxBCol::operator!=, &vxBCol::ToString);

    Keep(&vxB4Col::Set, &vxB4Col::Get, &vxB4Col::Red, &vxB4Col::Green, &vxB4Col::Blue, &vxB4Col::Alpha,
         Of<uint8_t(int) const>(&vxB4Col::operator()), Of<uint8_t&(int)>(&vxB4Col::operator()),
         &vxB4Col::operator==, &vxB4Col::operator!=, &vxB4Col::ToString);

    Keep(&vxFColVectorPair::ToString);
}

// Constructors have no address; building each one into the caller's storage, without inlining, is
// what emits them.
[[gnu::used]] void ExportValueConstructors(void* at, double d, float f, int i)
{
    // The values come from parameters, so none of the constructions below can be worked out at
    // compile time.
    double const doubles[3] = {d, d, d};
    float const floats[3] = {f, f, f};
    // These locals do two jobs: building them emits the constructors that take one value per
    // component, and they then serve as sources for the conversions below.
    vxVector const v(d, d, d);
    vxFVector const fv(f, f, f);
    vxFCol const c(f, f, f);
    vxF4Col const c4(f, f, f, f);
    vxBCol const b(i, i, i);
    vxB4Col const b4(i, i, i, i);

    // Were this run, at would have to be non-null, and large and aligned enough for every type
    // built here. Each construction reuses the same storage without destroying the object before
    // it.
    new (at) vxVector(doubles);
    // The argument's type selects the constructor: fv is a vxFVector, so this is the conversion,
    // where v would select the copy constructor.
    new (at) vxVector(fv);
    new (at) vxFVector(floats);
    new (at) vxFVector(v);
    // No conversion below needs a vx2Vector as its source, so its component constructor is called
    // here rather than through a local.
    new (at) vx2Vector(d, d);
    new (at) vx2Vector(doubles);
    new (at) vxFCol(f);
    new (at) vxFCol(b);
    // With c4 above, this and the next two lines cover four ways to build a vxF4Col: four floats,
    // two floats, a vxFCol with a float, and a vxB4Col.
    new (at) vxF4Col(f, f);
    new (at) vxF4Col(c, f);
    new (at) vxF4Col(b4);
    // The reverse of vxFCol(b) above, as the next line is of vxF4Col(b4), so both directions
    // between float and byte colours are emitted.
    new (at) vxBCol(c);
    new (at) vxB4Col(c4);
    new (at) vxFColVectorPair(c, v);
}
} // namespace
