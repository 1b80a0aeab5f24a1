/*
 * Checks the transform type, which keeps a matrix in m together with its inverse in mInv. A bare
 * matrix gets its inverse computed on construction, while the scale, translate and rotate
 * factories supply both halves, and composing or inverting reuses the stored pair. The later tests
 * push points, vectors, normals, boxes and rays through such pairs. Results that come out exactly
 * in binary are compared with equality; those that pass through sine, cosine or several roundings
 * get a tolerance of 1e-12.
 */
#include "vxlib/core/vxTransform.h"

#include "vxlib/tests/vxVectorNear.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

namespace
{
using T64 = vxTransform<double>;
using M = vxMatrix4x4<double>;
constexpr double kPi = std::numbers::pi;
} // namespace

TEST(vxTransformTest, BareMatrixIsInvertedOnce)
{
    T64 const t(vxScale(2.0, 4.0, 8.0).m);
    EXPECT_EQ(t.mInv, M(0.5, 0, 0, 0, 0, 0.25, 0, 0, 0, 0, 0.125, 0, 0, 0, 0, 1));
    // Translation sits in the last column of each row, so this matrix moves x by 3 and its
    // computed inverse must move it by -3.
    double const raw[4][4] = {{1, 0, 0, 3}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    EXPECT_EQ(T64(raw).mInv, vxTranslate(vxVector(-3, 0, 0)).m);
    EXPECT_EQ(T64(), T64(M(), M()));
}

TEST(vxTransformTest, CompositionAppliesTheRightOperandFirst)
{
    T64 const translate = vxTranslate(vxVector(1, 2, 3));
    T64 const scale = vxScale(2.0, 2.0, 2.0);
    // Scaling first gives (2, 2, 2) and then (3, 4, 5); in the other order the point moves to (2,
    // 3, 4) and doubles to (4, 6, 8).
    EXPECT_EQ((translate * scale).Point(vxVector(1, 1, 1)), vxVector(3, 4, 5));
    EXPECT_EQ((scale * translate).Point(vxVector(1, 1, 1)), vxVector(4, 6, 8));

    // The stored inverse composes the other way round and undoes the whole chain.
    T64 const chain = translate * vxRotateZ(kPi / 3) * scale;
    vxVector const p(0.3, -1.7, 2.5);
    EXPECT_VEC_NEAR(chain.Inverse().Point(chain.Point(p)), p, 1e-12);
    EXPECT_VEC_NEAR(chain.Point(p), translate.Point(vxRotateZ(kPi / 3).Point(scale.Point(p))), 1e-12);
    // Inverting swaps the two stored matrices, so doing it twice restores the chain bit for bit
    // and needs no tolerance.
    EXPECT_EQ(chain.Inverse().Inverse(), chain);
}

TEST(vxTransformTest, FactoriesNeverInvert)
{
    // A zero factor gives an infinite inverse entry without any singular-matrix report.
    testing::internal::CaptureStdout();
    T64 const flat = vxScale(0.0, 1.0, 1.0);
    vxTransform<float> const flat32 = vxScale(1.0f, 0.0f, 1.0f);
    T64 const composed = vxRotateX(0.5) * vxScale(2.0, 3.0, 4.0) * vxTranslate(vxVector(1, 1, 1));
    T64 const inverse = composed.Inverse();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(std::isinf(flat.mInv.m[0][0]));
    EXPECT_TRUE(std::isinf(flat32.mInv.m[1][1]));
    EXPECT_EQ(inverse.m, composed.mInv);
    EXPECT_EQ(inverse.mInv, composed.m);
}

TEST(vxTransformTest, RotationsFollowTheRightHandRule)
{
    struct Case
    {
        T64 rotation;
        vxVector from, to;
    };
    Case const cases[] = {
        {vxRotateZ(kPi / 2), {1, 0, 0}, {0, 1, 0}},
        {vxRotateX(kPi / 2), {0, 1, 0}, {0, 0, 1}},
        {vxRotateY(kPi / 2), {0, 0, 1}, {1, 0, 0}},
        {vxRotate(kPi / 2, vxVector(0, 0, 3)), {1, 0, 0}, {0, 1, 0}},
        {vxRotate(kPi / 2, vxVector(-2, 0, 0)), {0, 1, 0}, {0, 0, -1}},
        // A third of a turn about the diagonal cycles the axes.
        {vxRotate(2 * kPi / 3, vxVector(1, 1, 1)), {1, 0, 0}, {0, 1, 0}},
        {vxRotate(2 * kPi / 3, vxVector(1, 1, 1)), {0, 0, 1}, {1, 0, 0}},
    };
    for (Case const& c : cases)
    {
        EXPECT_VEC_NEAR(c.rotation.Point(c.from), c.to, 1e-12);
        EXPECT_VEC_NEAR(c.rotation.Inverse().Point(c.to), c.from, 1e-12);
        // The inverse of a rotation is its transpose, and equality is exact because no general
        // inversion with its rounding takes part.
        EXPECT_EQ(c.rotation.mInv, c.rotation.m.Transpose());
    }
}

TEST(vxTransformTest, AxisRotationMatchesItsSpecialCases)
{
    for (double a : {0.3, -1.1, 2.9})
    {
        // The axis need not have unit length: (0, 0, 5) must reduce to exactly z, with no rounding
        // left over in either precision.
        EXPECT_EQ(vxRotate(a, vxVector(0, 0, 5)), vxRotateZ(a));
        EXPECT_EQ(vxRotate(float(a), vxVector(0, 0, 5)), vxRotateZ(float(a)));
        double const c = std::cos(a);
        // A zero axis has no direction, so only the cosine terms survive on the diagonal and the
        // result is not a rotation.
        EXPECT_EQ(vxRotate(a, vxVector(0, 0, 0)).m, M(c, 0, 0, 0, 0, c, 0, 0, 0, 0, c, 0, 0, 0, 0, 1));
    }
}

TEST(vxTransformTest, VectorsIgnoreTranslationAndNormalsUseTheInverse)
{
    T64 const t = vxTranslate(vxVector(5, 5, 5)) * vxScale(2.0, 1.0, 1.0);
    EXPECT_EQ(t.Vector(vxVector(1, 1, 0)), vxVector(2, 1, 0));
    // Normals go through the transposed inverse, so doubling x halves the normal's x.
    EXPECT_EQ(t.Normal(vxVector(1, 0, 0)), vxVector(0.5, 0, 0));

    // A normal stays perpendicular to the transformed surface.
    T64 const shear(M(1, 2, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1));
    // The shear maps x to x + 2y, taking the tangent to (-1, -1, 0) and the normal to (1, -1, 0),
    // whose dot product is 0. Putting the normal through m itself would give (3, 1, 0) and a dot
    // product of -4.
    vxVector const tangent(1, -1, 0);
    vxVector const normal(1, 1, 0);
    EXPECT_NEAR(shear.Vector(tangent).Dot(shear.Normal(normal)), 0, 1e-12);
}

TEST(vxTransformTest, PointDividesByWOnlyWhenItIsNotOne)
{
    // The last row copies z into w, which makes the matrix singular, so an identity is passed as
    // its inverse to avoid computing one. Here (2, 4, 2) is divided by 2, z = 1 leaves the point
    // alone, and a negative w flips the signs.
    T64 const perspective(M(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0), M());
    EXPECT_EQ(perspective.Point(vxVector(2, 4, 2)), vxVector(1, 2, 1));
    EXPECT_EQ(perspective.Point(vxVector(2, 4, 1)), vxVector(2, 4, 1));
    EXPECT_EQ(perspective.Point(vxVector(3, 6, -0.5)), vxVector(-6, -12, 1));
}

TEST(vxTransformTest, ThirtyTwoBitFormRoundsItsInputsAndArithmetic)
{
    vxTransform<float> const t = vxScale(3.0f, 3.0f, 3.0f);
    vxVector const p = t.Point(vxVector(0.1, 0.2, 1e-9));
    // The expected values are multiplied in float and only then widened; a product formed in
    // double would differ in its low digits.
    EXPECT_EQ(p.x, double(0.1f * 3.0f));
    EXPECT_EQ(p.y, double(0.2f * 3.0f));
    EXPECT_EQ(p.z, double(float(1e-9) * 3.0f));
    EXPECT_EQ(vxRotateZ(0.5f).m.m[0][1], -std::sin(0.5f));
}

TEST(vxTransformTest, BoundingBoxEnclosesEveryCorner)
{
    vxBoundingBox const b =
        vxRotateY(kPi / 4).BoundingBox(vxBoundingBox(vxVector(0, 0, 0), vxVector(1, 1, 1)));
    double const r = std::sqrt(0.5);
    // The turned unit cube spans z from -r to r, though its min and max corners both land on z =
    // 0, so all eight corners must be considered.
    EXPECT_VEC_NEAR(b.min, vxVector(0, 0, -r), 1e-12);
    EXPECT_VEC_NEAR(b.max, vxVector(2 * r, 1, r), 1e-12);

    vxBoundingBox const moved = (vxTranslate(vxVector(1, 0, 0)) * vxScale(-1.0, 2.0, 1.0))
                                    .BoundingBox(vxBoundingBox(vxVector(1, 1, 1), vxVector(2, 3, 4)));
    // The negative factor swaps the ends in x: 1 and 2 become -1 and -2, then 0 and -1 after the
    // move, so min.x comes from the old maximum.
    EXPECT_EQ(moved.min, vxVector(-1, 2, 1));
    EXPECT_EQ(moved.max, vxVector(0, 6, 4));
}

TEST(vxTransformTest, RayIsRebuiltFromItsTransformedEndPoints)
{
    vxRay ray(vxVector(1, 0, 0), vxVector(1, 0, 1), 77);
    // Fills the cached value in the source ray, so that the negative, not yet computed, value
    // expected below proves the cache was not carried over.
    ray.InvLengthSq();
    T64 const t = vxTranslate(vxVector(0, 0, 10)) * vxRotateZ(kPi / 2) * vxScale(3.0, 1.0, 1.0);
    vxRay const r = t.Ray(ray);
    EXPECT_EQ(r.id, 77u);
    EXPECT_LT(r.invLengthSq, 0);
    EXPECT_VEC_NEAR(r.origin, vxVector(0, 3, 10), 1e-12);
    EXPECT_VEC_NEAR(r.direction, vxVector(0, 0, 1), 1e-12);
    EXPECT_EQ(r.DominantAxis(), 2);
    EXPECT_EQ(r.ScaledDirection().z, 1.0);

    // Under a perspective divide the end points move, not the direction as a vector.
    T64 const perspective(M(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0), M());
    vxRay const p = perspective.Ray(vxRay(vxVector(2, 2, 1), vxVector(2, 2, 2), 3));
    // The start has w = 1 and stays, while the end (2, 2, 2) is divided to (1, 1, 1). The
    // direction is their difference, and its tie between x and y goes to the lower axis.
    EXPECT_EQ(p.origin, vxVector(2, 2, 1));
    EXPECT_EQ(p.direction, vxVector(-1, -1, 0));
    EXPECT_EQ(p.DominantAxis(), 0);
    EXPECT_EQ(p.ScaledDirection(), vxVector(1, 1, 0));
}
