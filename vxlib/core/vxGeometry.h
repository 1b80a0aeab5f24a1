#pragma once

#include "vxlib/core/vxVector.h"

class vxRay;
struct vxIntersection;

// Where a ray meets a triangle: its parameter, the weights of corners 1 and 2, and the point.
struct vxRayTriHit
{
    double t;
    double u;
    double v;
    vxVector point;
};

// Two-sided test against the ray segment: a hit needs t in (1e-12, 1]; t, u (corner 1's weight), v
// (corner 2's) and the point are stored only on a hit. Watertight: a ray through an edge or corner
// that triangles share meets at least one of them. The ray is not changed: callers that accept the
// hit shorten it with vxRay::EndAt.

bool vxIntersectRayTri(vxRay const& ray, vxVector const tri[3], vxRayTriHit& hit);
bool vxIntersectRayTri(vxRay const& ray, vxVector const tri[3], vxIntersection& hit);

// Line p0-p1 (or the infinite line when unbounded) against the triangle a, b, c by the angle-sum
// test. With planeOnly the triangle's plane is enough. hit receives the plane point when there is one.
bool vxIntersectLineTriSlow(vxVector const& p0, vxVector const& p1, bool unbounded, vxVector const& a,
                            vxVector const& b, vxVector const& c, bool planeOnly, vxVector& hit);

// Keeps the part of the polygon where plane[0]x + plane[1]y + plane[2]z + plane[3] >= 0 (within 1e-12
// counts as on the plane). side gets a mark per input vertex (1, 0 or -1); out needs room for
// 2 * count vertices. Returns the number written to out.
int vxClipPolygonAgainstPlane(int count, vxVector const* in, double const plane[4], signed char* side,
                              vxVector* out);
