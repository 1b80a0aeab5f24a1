#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class vxMaterial;
class vxScene;

// Reads the points and the triangle and quad polygons of a LightWave object into scene, with one
// material. 1 when the file was read (also when it stops at polygons other than faces), 0 on failure.
int LoadLWO2Object(vxScene& scene, char const* path, vxMaterial const& material, bool flip);

// Appends value in the variable-length index form of the format: two bytes below 0xFF00, else four.
void nuPutLWO2Index(std::vector<unsigned char>& out, uint32_t value);

// Triangles as corners (x, y, z of three points), written as one object file with one surface.
class nuLWO2TriangleWriter
{
public:
    // The largest point index the four-byte form holds.
    static constexpr uint64_t kMaxPointIndex = 0xFFFFFF;

    // The whole file for triCount triangles of 9 floats each, reached through corner(i); empty when
    // the points would not fit the index form.
    template <class Corners> static std::vector<unsigned char> Build(std::size_t triCount, Corners corners);
    static bool Fits(std::size_t triCount) { return triCount * 3 <= kMaxPointIndex + 1; }

private:
    static void Head(std::vector<unsigned char>& out, std::size_t triCount);
    static void Tail(std::vector<unsigned char>& out, std::size_t triCount);
    static void PutFloat(std::vector<unsigned char>& out, float v);
};

template <class Corners>
std::vector<unsigned char> nuLWO2TriangleWriter::Build(std::size_t triCount, Corners corners)
{
    std::vector<unsigned char> out;
    if (!Fits(triCount))
        return out;
    out.reserve(triCount * 56 + 256);
    Head(out, triCount);
    for (std::size_t i = 0; i < triCount; ++i)
    {
        float const* c = corners(i);
        // Third corner first: the format winds its faces the other way.
        for (int k = 2; k >= 0; --k)
            for (int a = 0; a < 3; ++a)
                PutFloat(out, c[k * 3 + a]);
    }
    Tail(out, triCount);
    return out;
}
