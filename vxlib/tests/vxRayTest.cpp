/*
 * Checks the ray type through its public fields and methods, then the triangle and segment-box
 * tests that work on rays and segments. The recurring theme is derived state: a ray produces its
 * inverse, unit, shear and inverse squared length forms from the direction, and after the
 * direction changes they have to match the new one. The id tests cover a table of counters split
 * into ranges by slot, including draws from several threads. The last two tests pin down when a
 * segment counts as clear of a box, first with hand-picked cases and then by comparing several
 * forms of the test on generated input.
 */
#include "vxlib/core/vxRay.h"

#include "vxlib/core/vxGeometry.h"
#include "vxlib/core/vxVectorLanes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <thread>
#include <vector>

TEST(vxRayTest, DefaultRayRunsAlongZ)
{
    vxRay const r;
    EXPECT_EQ(r.origin, vxVector(0, 0, 0));
    EXPECT_EQ(r.direction, vxVector(0, 0, 1));
    // A zero component inverts to 1e12 instead of infinity, so the inverse stays finite.
    EXPECT_EQ(r.InvDirection(), vxVector(1e12, 1e12, 1));
    EXPECT_EQ(r.UnitDirection(), vxVector(0, 0, 1));
    EXPECT_EQ(r.DominantAxis(), 2);
    EXPECT_EQ(r.ScaledDirection(), vxVector(0, 0, 1));
    EXPECT_EQ(r.id, 0u);
    // Negative means the inverse squared length has not been worked out yet; a real value is
    // positive.
    EXPECT_EQ(r.invLengthSq, -1);
}

TEST(vxRayTest, DerivedFieldsFollowTheDirection)
{
    struct Case
    {
        vxVector direction;
        int axis;
        vxVector scaled;
    };
    // The scaled form divides by the signed component on the dominant axis, so that component
    // becomes 1. For {0, -2, 2} the axis is y and dividing by -2 gives {0, 1, -1}. The zero
    // direction takes axis x and gets a 1 there, with no division by zero showing up as NaN.
    Case const cases[] = {
        {{0, 1, 1}, 1, {0, 1, 1}},          // y wins a tie with z
        {{0, -2, 2}, 1, {0, 1, -1}},        // ties compare magnitudes
        {{1, -1, 0}, 0, {1, -1, 0}},        // x wins a tie with y
        {{-3, 1, 3}, 0, {1, -1.0 / 3, -1}}, // x wins a tie with z
        {{0, 1, -3}, 2, {0, -1.0 / 3, 1}},  {{-4, 0, 1}, 0, {1, 0, -0.25}},
        {{0, 0, 0}, 0, {1, 0, 0}}, // a zero direction stays finite
    };
    for (Case const& c : cases)
    {
        // The second argument is the end point, not a direction, so the direction has to be added
        // to the origin. The small whole numbers make the subtraction give it back exactly.
        vxRay const r(vxVector(1, 2, 3), vxVector(1, 2, 3) + c.direction, 5);
        EXPECT_EQ(r.DominantAxis(), c.axis) << r.ToString();
        EXPECT_EQ(vxDominantAxis(c.direction), c.axis);
        EXPECT_EQ(r.ScaledDirection(), c.scaled);
        EXPECT_EQ(r.direction, c.direction);
        EXPECT_EQ(r.InvDirection(), c.direction.Inverse());
        EXPECT_EQ(r.UnitDirection(), c.direction.Normalized());
    }
}

TEST(vxRayTest, InvLengthSqIsComputedOnceAndGuarded)
{
    vxRay const r(vxVector(1, 1, 1), vxVector(1, 1, 3));
    // The direction is (0, 0, 2), so the squared length is 4 and its inverse 0.25. The call stores
    // the result in the field even though the ray is const, which the next check reads directly.
    EXPECT_EQ(r.InvLengthSq(), 0.25);
    EXPECT_EQ(r.invLengthSq, 0.25);
    // Origin and end coincide, so the squared length is 0 and the guard value is returned in place
    // of a division by zero.
    EXPECT_EQ(vxRay(vxVector(4, 4, 4), vxVector(4, 4, 4)).InvLengthSq(), 1e12);
}

TEST(vxRayTest, EndAtShortensAndRebuilds)
{
    vxRay r(vxVector(0, 0, 0), vxVector(10, 0, 0), 42);
    // Every form made before the end moves must be made again after it.
    r.InvLengthSq();
    EXPECT_EQ(r.UnitDirection(), vxVector(1, 0, 0));
    EXPECT_EQ(r.InvDirection(), vxVector(0.1, 1e12, 1e12));
    EXPECT_TRUE(r.TriangleShear().usable);
    EXPECT_EQ(r.TriangleShear().kz, 0);
    // The new end need not lie on the old line. Here it turns the ray from x to z, which moves the
    // dominant axis and so the shear's kz from 0 to 2, while origin and id stay.
    r.EndAt(vxVector(0, 0, 2));
    EXPECT_EQ(r.TriangleShear().kz, 2);
    EXPECT_EQ(r.origin, vxVector(0, 0, 0));
    EXPECT_EQ(r.direction, vxVector(0, 0, 2));
    EXPECT_EQ(r.UnitDirection(), vxVector(0, 0, 1));
    EXPECT_EQ(r.InvDirection(), vxVector(1e12, 1e12, 0.5));
    EXPECT_EQ(r.DominantAxis(), 2);
    EXPECT_EQ(r.id, 42u);
    // Moving the end puts the field back to its negative "not computed" state, so the 0.01 of the
    // old direction cannot be returned.
    EXPECT_LT(r.invLengthSq, 0);
    EXPECT_EQ(r.End(), vxVector(0, 0, 2));

    r.Set(vxVector(1, 1, 1), vxVector(1, 3, 1), 9);
    EXPECT_EQ(r.direction, vxVector(0, 2, 0));
    EXPECT_EQ(r.id, 9u);
}

TEST(vxRayTest, ACopyCarriesTheFormsMadeAndMakesTheOthersForItsOwnDirection)
{
    // The unit and shear forms are made here before copying, but the inverse is not. The copies
    // must therefore carry the first two and work out the inverse for themselves.
    vxRay const original(vxVector(1, 2, 3), vxVector(4, -2, 15), 5);
    vxVector const unit = original.UnitDirection();
    vxRay::Shear const shear = original.TriangleShear();
    // A ray whose forms were all made for another direction: none of them may survive the copy.
    vxRay other(vxVector(0, 0, 0), vxVector(0, -8, 1), 6);
    // This inverse belongs to (0, -8, 1). Since the original has none made, the assignment has to
    // drop it and not merely overwrite the forms the original holds.
    other.InvDirection();
    other.UnitDirection();
    other.TriangleShear();
    other = original;
    vxRay const copy(original);
    // The cast gives both list elements the same pointer type, without which the element type
    // could not be deduced.
    for (vxRay const* r : {static_cast<vxRay const*>(&other), &copy})
    {
        EXPECT_EQ(r->UnitDirection(), unit);
        EXPECT_EQ(r->InvDirection(), original.direction.Inverse());
        vxRay::Shear const& s = r->TriangleShear();
        EXPECT_EQ(s.kx, shear.kx);
        EXPECT_EQ(s.ky, shear.ky);
        EXPECT_EQ(s.kz, shear.kz);
        EXPECT_EQ(s.frame, shear.frame);
        EXPECT_EQ(s.usable, shear.usable);
        EXPECT_EQ(s.sx, shear.sx);
        EXPECT_EQ(s.sy, shear.sy);
        EXPECT_EQ(s.sz, shear.sz);
        EXPECT_EQ(r->id, 5u);
    }
}

TEST(vxRayTest, IdentitiesStartEachSlotInItsOwnRange)
{
    vxRayIdentities ids;
    // Slot n starts at n * 65536 + 1, so slot 0 starts at 1 and the id 0 of a default ray is not a
    // starting value.
    EXPECT_EQ(ids[0], 1u);
    EXPECT_EQ(ids[1], 65537u);
    EXPECT_EQ(ids[255], 255u * 65536u + 1u);
    EXPECT_EQ(vxRayIdentities::kSlotCount, 256);

    // The copy has counters of its own: advancing slot 3 in the source leaves the copy at its
    // earlier value.
    vxRayIdentities copy(ids);
    ++ids[3];
    EXPECT_EQ(ids[3], 3u * 65536u + 2u);
    EXPECT_EQ(copy[3], 3u * 65536u + 1u);
    // The counters wrap rather than fail.
    ids[7] = 0xffffffffu;
    EXPECT_EQ(++ids[7], 0u);
}

TEST(vxRayTest, ThreadsDrawDistinctIdsFromTheirOwnSlots)
{
    // Slots high enough that no other test touches them.
    constexpr int kFirstSlot = 200;
    constexpr int kThreads = 4;
    constexpr int kRays = 1000;
    // Sized before the threads start, so the outer vector never reallocates under them. Each
    // thread appends only to its own inner vector, which is why no lock is needed.
    std::vector<std::vector<uint32_t>> drawn(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [t, &drawn]
            {
                for (int i = 0; i < kRays; ++i)
                    drawn[t].push_back(
                        vxRay(vxVector(0, 0, 0), vxVector(1, 0, 0), ++vxRayId[kFirstSlot + t]).id);
            });
    // The results may be read only after the joins.
    for (auto& th : threads)
        th.join();

    std::set<uint32_t> all;
    for (int t = 0; t < kThreads; ++t)
    {
        // The increment comes before the use, so a slot starting at 200 * 65536 + 1 first yields
        // 13107202 and, after 1000 draws, ends at 13108201. These exact values require slots that
        // nothing has drawn from before.
        EXPECT_EQ(drawn[t].front(), uint32_t(kFirstSlot + t) * 65536u + 2u);
        EXPECT_EQ(drawn[t].back(), uint32_t(kFirstSlot + t) * 65536u + 1u + kRays);
        all.insert(drawn[t].begin(), drawn[t].end());
    }
    EXPECT_EQ(all.size(), size_t(kThreads * kRays));
}

// The triangle test's frame is made once per direction: after the ray is shortened, turned or set
// anew, a triangle is met exactly as by a fresh ray.
TEST(vxRayTest, TriangleShearFollowsEveryNewDirection)
{
    vxVector const tri[3] = {vxVector(-1, -1, 5), vxVector(1, -1, 5), vxVector(0, 1, 5)};
    vxRay ray(vxVector(0, 0, 0), vxVector(0, 0, 10), 1);
    vxRayTriHit first{};
    ASSERT_TRUE(vxIntersectRayTri(ray, tri, first));
    EXPECT_EQ(ray.TriangleShear().kz, 2);

    // Compares the ray, with whatever frame it holds, against a new ray with the same ends, whose
    // frame must be made from scratch. Equality is exact, with no tolerance. Hit details are
    // compared only on a hit; two misses agree by themselves.
    auto same = [&tri](vxRay const& r)
    {
        vxRayTriHit a{}, b{};
        bool const hitA = vxIntersectRayTri(r, tri, a);
        bool const hitB = vxIntersectRayTri(vxRay(r.origin, r.End(), r.id), tri, b);
        return hitA == hitB && (!hitA || (a.t == b.t && a.u == b.u && a.v == b.v && a.point == b.point));
    };
    // The hit is at z = 5, so the ray now stops at about 4.995, just short of the triangle.
    ray.EndAt(first.point * 0.999);
    EXPECT_FALSE(vxIntersectRayTri(ray, tri, first));
    EXPECT_TRUE(same(ray));
    ray.SetDirection(vxVector(0.3, -0.2, -6));
    EXPECT_TRUE(same(ray));
    // This ray runs mostly along x. It crosses the plane z = 5 two thirds of the way along, at x =
    // 0, y = 0.1, which is inside the triangle, so the hit details are compared under the new
    // frame too.
    ray.Set(vxVector(-8, 0.1, 5.2), vxVector(4, 0.1, 4.9), 2);
    EXPECT_EQ(ray.TriangleShear().kz, 0);
    EXPECT_TRUE(same(ray));
    ray.SetDirection(vxVector(0, 0, 0));
    EXPECT_FALSE(ray.TriangleShear().usable);
    EXPECT_FALSE(vxIntersectRayTri(ray, tri, first));
}

TEST(vxRayTest, ASegmentIsClearOfABoxOnlyWhenSeparatedFromIt)
{
    vxVector const lo(-1, -1, -1);
    vxVector const hi(1, 1, 1);
    double const nan = std::nan("");
    double const inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        vxVector a, b;
        bool clear;
        char const* what;
    };
    // The answer is one-sided: true needs proven separation, while touching, near contact within
    // the slack and non-finite input give false. For "past an edge" the segment lies on x + y =
    // 2.1 and overlaps the box on each axis alone, but the box reaches only x + y = 2, so a
    // diagonal axis is needed to separate them.
    Case const cases[] = {
        {{3, 0, 0}, {5, 0, 0}, true, "beyond a face"},
        {{-5, 0, 0}, {5, 0, 0}, false, "through the box"},
        {{0.5, 0.5, 0.5}, {0.6, 0.6, 0.6}, false, "inside"},
        {{1, -3, 0}, {1, 3, 0}, false, "along a face"},
        {{1 + 1e-13, -3, 0}, {1 + 1e-13, 3, 0}, false, "within the slack of a face"},
        {{1 + 1e-6, -3, 0}, {1 + 1e-6, 3, 0}, true, "just off a face"},
        {{2.1, 0, 0}, {0, 2.1, 0}, true, "past an edge, inside every slab"},
        {{1.9, 0, 0}, {0, 1.9, 0}, false, "across the edge"},
        {{2, 0, 0}, {0, 2, 0}, false, "touching the edge"},
        {{3.1, 0, 0}, {0, 0, 3.1}, true, "past a corner on the skew"},
        {{2.5, 2.5, 2.5}, {2.5, 2.5, 2.5}, true, "a point outside"},
        {{0, 0, 0}, {0, 0, 0}, false, "a point inside"},
        {{0, 0, 2}, {0, 0, 1e8}, true, "a long shadow ray from above"},
        {{0, 0, 2}, {0, 0, -1e8}, false, "a long shadow ray through it"},
        {{nan, 5, 5}, {5, 5, 5}, false, "not a number"},
        {{inf, 5, 5}, {5, 5, 5}, false, "infinite"},
    };
    for (Case const& c : cases)
    {
        EXPECT_EQ(vxSegmentClearOfBox(c.a, c.b, lo, hi), c.clear) << c.what;
        EXPECT_EQ(vxSegmentClearOfBox(c.b, c.a, lo, hi), c.clear) << c.what << ", reversed";
        // Far from the origin the answer is the same.
        vxVector const shift(1e4, -2e4, 3e4);
        // Non-finite values occur only in a.x, so this one check skips those rows.
        if (std::isfinite(c.a.x))
        {
            EXPECT_EQ(vxSegmentClearOfBox(c.a + shift, c.b + shift, lo + shift, hi + shift), c.clear)
                << c.what;
        }
    }
    // An empty box never turns a segment away.
    EXPECT_FALSE(vxSegmentClearOfBox(vxVector(5, 5, 5), vxVector(6, 6, 6), hi, lo));
}

// The vector form of the box test, and the forms for a box made into halves once, answer exactly as the
// plain one: over segments and boxes of every size, near and far from the origin, touching, degenerate,
// empty, huge and not finite.
TEST(vxRayTest, SegmentBoxTestsAgreeInEveryForm)
{
    double const nan = std::numeric_limits<double>::quiet_NaN();
    double const inf = std::numeric_limits<double>::infinity();
    // The fixed seed repeats the same number sequence on every run. It must not be zero, since the
    // shifts and xors would then produce zero forever.
    uint64_t seed = 0x9E3779B97F4A7C15ull;
    auto next = [&seed]
    {
        seed ^= seed << 13;
        seed ^= seed >> 7;
        seed ^= seed << 17;
        // Dropping 11 bits leaves 53, the precision of a double; scaling by 2^-53 gives a value
        // from 0 up to but not including 1.
        return double(seed >> 11) * (1.0 / 9007199254740992.0);
    };
    // The index in coordinate() is written for 11 entries, so a change in length must be made
    // there too.
    double const specials[] = {0.0, -0.0, 1.0, -1.0, 1e-300, 1e151, -1e151, 1e149, nan, inf, -inf};
    auto coordinate = [&](double size)
    {
        if (next() < 0.03)
            return specials[int(next() * 11) % 11];
        // A grid of a few values makes touching and coinciding boxes and segments common.
        if (next() < 0.3)
            return std::round(next() * 8.0 - 4.0) * size * 0.25;
        return (next() * 2.0 - 1.0) * size;
    };
    int clear = 0;
    int kept = 0;
    for (int i = 0; i < 200000; ++i)
    {
        // Sizes are whole powers of ten from 1e-4 to 1e8.
        double const size = std::pow(10.0, std::round(next() * 12.0 - 4.0));
        vxVector const shift = next() < 0.5 ? vxVector(0, 0, 0) : vxVector(3e4, -2e4, 1e4);
        // The order in which the three arguments draw their numbers is up to the compiler, so a
        // failing index may stand for different points on another one.
        auto point = [&] { return vxVector(coordinate(size), coordinate(size), coordinate(size)) + shift; };
        vxVector const a = point();
        vxVector const b = next() < 0.1 ? a : point();
        // The corners are drawn independently and ordered axis by axis below. A NaN compares false
        // there, so it stays where it was drawn.
        vxVector lo = point();
        vxVector hi = point();
        // Mostly proper boxes; some stay empty on an axis.
        if (next() < 0.9)
            for (int k = 0; k < 3; ++k)
                if (hi(k) < lo(k))
                    std::swap(lo(k), hi(k));
        bool const plain = vxSegmentClearOfBoxPlain(a, b, lo, hi);
        // A mismatch ends the test at once, and the message gives the index and inputs needed to
        // repeat the case.
        ASSERT_EQ(vxSegmentClearOfBox(a, b, lo, hi), plain)
            << i << ": " << a.ToString() << " " << b.ToString() << " " << lo.ToString() << " "
            << hi.ToString();
        ASSERT_EQ(vxSegmentClearOfBox(a, b, vxBoxHalves::Of(lo, hi)), plain)
            << i << ", the box made into halves: " << a.ToString() << " " << b.ToString() << " "
            << lo.ToString() << " " << hi.ToString();
#ifdef __AVX2__
        // A NaN in the fourth lane: the ends' form must not read it.
        __m256d const unread = _mm256_set1_pd(NAN);
        // Mask 7 takes the lowest three lanes from the loaded point and leaves the NaN in the
        // fourth.
        ASSERT_EQ(vxSegmentClearOfBox(_mm256_blend_pd(unread, vxLoadThree(a), 7),
                                      _mm256_blend_pd(unread, vxLoadThree(b), 7), vxBoxHalves::Of(lo, hi)),
                  plain)
            << i << ", the ends in lanes: " << a.ToString() << " " << b.ToString() << " " << lo.ToString()
            << " " << hi.ToString();
#endif
        (plain ? clear : kept) += 1;
    }
    // Both answers are common, so the comparison says something.
    EXPECT_GT(clear, 20000);
    // Each answer must turn up in more than a tenth of the 200000 rounds.
    EXPECT_GT(kept, 20000);
}
