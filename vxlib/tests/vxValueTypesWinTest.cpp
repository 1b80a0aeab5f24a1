#if VX_BUILD_WINDOWS

#include "vxlib/core/vxColor.h"
#include "vxlib/core/vxMessages.h"
#include "vxlib/core/vxVector.h"

#include <windows.h>

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

namespace
{
// The node-core library as a module, the way a plug-in reaches it.
HMODULE Library()
{
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(static_cast<void (*)(char const*)>(&vxOutMsg)), &info) ||
        !info.dli_fname)
        return nullptr;
    return LoadLibraryA(info.dli_fname);
}

TEST(vxValueTypesWinTest, TheLibraryExportsMembersOfEveryClass)
{
    HMODULE const library = Library();
    ASSERT_NE(library, nullptr);
    char const* const members[] = {
        "_ZN8vxVectorC1Eddd",                           // vxVector(double, double, double)
        "_ZN8vxVectorC1ERK9vxFVector",                  // vxVector(vxFVector const&)
        "_ZNK8vxVector10NormalizedEv",                  // vxVector::Normalized() const
        "_ZNK8vxVector24InverseHoudiniRotatedXYZERKS_", // vxVector::InverseHoudiniRotatedXYZ
        "_ZN9vxFVectorC1ERK8vxVector",                  // vxFVector(vxVector const&)
        "_ZNK9vxFVector7InverseEv",                     // vxFVector::Inverse() const
        "_ZNK9vx2Vector6LengthEv",                      // vx2Vector::Length() const
        "_ZN9vx2VectormLEd",                            // vx2Vector::operator*=(double)
        "_ZN6vxFColC1ERK6vxBCol",                       // vxFCol(vxBCol const&)
        "_ZNK6vxFColdvERKS_",                           // vxFCol::operator/(vxFCol const&) const
        "_ZNK6vxFCol15LuminanceLinearEv",               // vxFCol::LuminanceLinear() const
        "_ZNK7vxF4Col10ComplementEb",                   // vxF4Col::Complement(bool) const
        "_ZN6vxBColC1ERK6vxFCol",                       // vxBCol(vxFCol const&)
        "_ZN7vxB4Col3SetEiiii",                         // vxB4Col::Set(int, int, int, int)
        "_ZN16vxFColVectorPairC1ERK6vxFColRK8vxVector", // vxFColVectorPair(vxFCol const&, vxVector const&)
    };
    for (char const* member : members)
        EXPECT_NE(GetProcAddress(library, member), nullptr) << member;
}

// Called through the exported addresses with the object as the first argument, as the C++ ABI passes it.
TEST(vxValueTypesWinTest, ExportedMembersComputeAsTheHeaderDoes)
{
    HMODULE const library = Library();
    ASSERT_NE(library, nullptr);
    auto const luminance =
        reinterpret_cast<float (*)(vxFCol const*)>(GetProcAddress(library, "_ZNK6vxFCol15LuminanceLinearEv"));
    auto const fromBytes =
        reinterpret_cast<void (*)(vxFCol*, vxBCol const*)>(GetProcAddress(library, "_ZN6vxFColC1ERK6vxBCol"));
    auto const toBytes =
        reinterpret_cast<void (*)(vxBCol*, vxFCol const*)>(GetProcAddress(library, "_ZN6vxBColC1ERK6vxFCol"));
    ASSERT_TRUE(luminance && fromBytes && toBytes);

    vxFCol const white(1.0f, 1.0f, 1.0f);
    EXPECT_EQ(luminance(&white), 1.000100016593933f);

    vxBCol const bytes(255, 0, 128);
    vxFCol colour(-1.0f, -1.0f, -1.0f);
    fromBytes(&colour, &bytes);
    EXPECT_EQ(colour, vxFCol(1.0f, 0.0f, 0.50196081f));

    struct Case
    {
        vxFCol in;
        vxBCol out;
    };
    Case const cases[] = {
        {vxFCol(1.0f, 0.5f, -0.2f), vxBCol(255, 128, 0)},
        {vxFCol(1.2f, 0.0019f, -0.001f), vxBCol(255, 0, 0)},
    };
    for (Case const& c : cases)
    {
        vxBCol out(1, 2, 3);
        toBytes(&out, &c.in);
        EXPECT_EQ(out, c.out) << c.in.ToString();
    }
}
} // namespace

#endif
