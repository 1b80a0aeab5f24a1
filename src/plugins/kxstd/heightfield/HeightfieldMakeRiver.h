#pragma once

#include "vxlib/core/vxHints.h"
#include "vxlib/core/vxMersenneTwister.h"
#include "vxlib/core/vxVector.h"
#include "vxlib/scene/vxHeightfield.h"

#include <memory>

// One straight piece of a river's course, in cell coordinates; split pieces own their two halves.
struct River
{
    River(vx2Vector from, vx2Vector to, float fromAltitude, float toAltitude);

    vx2Vector start;
    vx2Vector end;
    vx2Vector delta;
    vx2Vector direction;
    double length;
    vx2Vector normal;
    float startAltitude;
    float endAltitude;
    std::unique_ptr<River> firstHalf;
    std::unique_ptr<River> secondHalf;
};

// Cuts one river into its input: a meandering course found by midpoint displacement towards low
// ground, from a start to an end altitude, carved with smoothly rising banks.
class HeightfieldMakeRiver : public vxHeightfield
{
public:
    HeightfieldMakeRiver();
    ~HeightfieldMakeRiver() override;
    void OnParamChanged(long index, vxBase* who) override;
    long HfOperateImp() override;
    // 1 when finished; 0 when stopped, or when the course or the map is refused.
    long MakeRiver();
    void FindRiverCourse(River& segment, float wiggle);
    float CarvedHeight(River const& segment, double x, double y, float halfWidth, float height) const;

    vxDoubleHint altitudeHint;
    vxDoubleHint angleHint;
    vxDoubleHint distanceHint;
    unsigned char makeRiver;
    vx2Vector startPosition;
    double startAltitude;
    vx2Vector endPosition;
    double endAltitude;
    double cutDepth;
    // Stored only; the banks take their shape from "cut_distance".
    double cutAngle;
    double cutDistance;

private:
    double Draw();

    // The course's own, seeded with 0 at every run, so that no other user of random numbers can move
    // the river and the river moves no one else's numbers.
    vxMersenneTwister m_generator;
};
