#pragma once

#include "vxlib/core/vxColor.h"
#include "vxlib/core/vxVector.h"
#include "vxlib/render/vxAccelerator.h"

#include <memory>

class vxRay;
struct vxIntersection;
class vxRenderState;

// Spheres as accelerator items. Each record is four doubles: centre x, y, z, then the radius.
class vxSphereCloud : public vxAcceleratorClient
{
public:
    static constexpr int kRecordDoubles = 4;

    int NumItems() const override;
    vxBoundingBox ItemBoundingBox(int item) const override;
    double ItemCentre(int item, int axis) const override;
    double ItemMin(int item, int axis) const override;
    double ItemMax(int item, int axis) const override;
    // A hit ends the ray there. The render state is not used.
    bool IntersectItem(int item, vxRay& ray, vxIntersection& hit, vxRenderState* state) const override;

    // Drops every sphere and makes room for n, whose radii start at 1.
    void Allocate(long n);
    // 0 when the cloud is full.
    long Add(vxVector const& centre, double radius);

    long Capacity() const { return capacity; }
    long Count() const { return count; }
    double const* Sphere(long i) const { return spheres.get() + i * kRecordDoubles; }
    vxVector Centre(long i) const;
    double Radius(long i) const { return Sphere(i)[3]; }

private:
    std::unique_ptr<double[]> spheres;
    long capacity = 0;
    long count = 0;
};

// The segment from the ray's origin to end against one sphere record. Only a surface that faces the
// segment counts, so a segment starting inside the sphere never hits it.
bool vxSphereSegmentHit(double const* sphere, vxRay const& ray, vxVector const& end, vxVector& hitOut,
                        vxVector& normalOut);
// The nearest front-facing hit among all spheres. Without one, hitOut is end and normalOut points back
// along the segment.
bool vxSphereCloudHitAll(vxSphereCloud const& cloud, vxVector const& start, vxVector const& end,
                         vxVector& hitOut, vxVector& normalOut);
// A sphere with six children a third its size, recursing to depth 8; the nearest hit wins. Outputs are
// left alone without a hit.
bool vxSphereFlakeHit(vxVector const& start, vxVector const& end, vxVector const& centre, double radius,
                      vxVector& hitOut, vxVector& normalOut, int depth);

// Grows the process-wide cloud of 10000 spheres and its hierarchy, once; safe from any thread.
void vxBuildExperimentCloud();
// Complete and read-only once vxBuildExperimentCloud has returned; not to be read before.
vxSphereCloud const& vxExperimentCloud();

// Only the state's random generator is used by these.
vxFCol vxExperimentTrace(vxRenderState& state, vxRay const& ray, int depth);
vxFCol vxExperimentShade(vxRenderState& state, vxVector const& hit, vxVector const& normal, int depth);
vxFCol vxExperimentPrimary(vxRenderState& state, vxVector const& from, vxVector const& to);
vxFCol vxExperimentTestScene(vxRenderState& state, vxVector const& start, vxVector const& end,
                             vxVector& hitOut, vxVector& normalOut, int depth);

// Directions about a unit normal. A normal too short to build a frame around gives the zero vector.
vxVector vxSampleHemisphereUniform(vxRenderState& state, vxVector const& normal);
// Blends a cosine-weighted direction, its spread scaled, towards the mirror of incoming; the result is
// not normalised.
vxVector vxSampleGlossy(vxRenderState& state, vxVector const& normal, vxVector const& incoming, double spread,
                        double a, double b);
