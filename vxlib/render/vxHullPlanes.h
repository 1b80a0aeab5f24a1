#pragma once

#include "vxlib/core/vxVector.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class vxScene;

// The outer faces of a set of triangles: the planes of those triangles that have every corner of the
// set behind them (or nearly: corners stored as floats leave a round object's faces folded either way).
// A segment that lies wholly in front of one of these planes, by a margin far beyond the rounding of
// the triangle test, meets none of the triangles, so a walk of their hierarchy for it could only come
// back empty. Rays that leave a closed round object outwards are the ones this is for: they start
// inside every bound the hierarchy has, yet the face they leave has the whole object behind it.
//
// The planes are found by the direction from the centre of the corners: each is listed under the cells
// of a cube round the centre that its triangle covers, as seen from there. Built once, then read from
// any number of threads.
class vxHullPlanes
{
public:
    // No planes: separates nothing.
    vxHullPlanes() = default;
    // Over triangles given by their corners, three at a time.
    explicit vxHullPlanes(std::vector<vxVector> const& corners);
    // Over a scene's own triangles, in its own coordinates (the corners its triangle test reads); none
    // for a scene that subdivides, whose triangles are met as displaced pieces.
    explicit vxHullPlanes(vxScene const& scene);

    // True only when the segment from a to b surely meets none of the triangles: never for ends that
    // are not finite.
    bool Separates(vxVector const& a, vxVector const& b) const;

    int NumPlanes() const { return int(planes.size()); }
    // Memory held, in bytes.
    std::size_t Bytes() const;

    // Ends must lie in front of a plane by this share of the largest coordinate of the triangles' corners
    // and of the start.
    static constexpr double kMargin = 1e-9;
    // Larger sets get no planes: their making would cost more than most renders save with them.
    static constexpr int kMostTriangles = 1 << 16;
    // A cell lists at most this many planes.
    static constexpr int kPlanesPerCell = 12;

private:
    // Every corner x has n . x <= c, with c grown beyond the rounding of that product; n is a unit
    // vector.
    struct Plane
    {
        double n[3];
        double c;
    };

    void Build(std::vector<vxVector> const& corners, std::vector<vxVector> points);
    void ListPlanes(std::vector<vxVector> const& corners, std::vector<uint32_t> const& owners);
    // The cell of direction u from the centre: the cube face (0 .. 5) times side squared, plus its
    // place on that face.
    int Cell(vxVector const& u) const;

    vxVector centre{0.0, 0.0, 0.0};
    // The largest magnitude of any corner's coordinate.
    double reach = 0.0;
    // Cells along the edge of a cube face.
    int side = 1;
    // By cell, where its run of cellPlanes begins; one more at the end.
    std::vector<uint32_t> cellStart;
    std::vector<uint32_t> cellPlanes;
    std::vector<Plane> planes;
};
