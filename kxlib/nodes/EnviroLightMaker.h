#pragma once

#include "vxlib/core/vxHints.h"
#include "vxlib/scene/vxSceneMaker.h"

#include <memory>
#include <vector>

class vxView;

// Lights a scene from the whole sky: a set of distant lights spread evenly over all directions whose
// strengths add up to four times the node's. Ambient occlusion and global illumination keep separate
// settings; the visible set edits those of the current mode.
class EnviroLightMaker : public vxSceneMaker
{
public:
    EnviroLightMaker();
    ~EnviroLightMaker() override;

    void OnParamChanged(long index, vxBase* who) override;
    // Adds nothing to a scene that no renderer will render (an export), since the number of lights is
    // the renderer's sample quality. Always 1.
    long Make(vxScene& scene, Context context) override;

    // The number of lights for a sample quality.
    static int NumLights(int quality);
    // n unit directions, the same every run: light i lies at least spacing / sqrt(i) radians from the
    // i before it, or, where no draw of a bounded number meets that, as far from them as a draw came.
    static std::vector<vxVector> Directions(int n, double spacing = 2.25);
    // The views of the latest build's lights; none before the first.
    std::vector<vxView> const* LatestViews() const;

    vxIntHint modeHint;
    vxDoubleHint strengthHint;

    long mode;
    double ambientStrengthOnSurfaces;
    vxFCol ambientColourOnSurfaces;
    double ambientStrengthInAtmosphere;
    vxFCol ambientColourInAtmosphere;
    double globalStrengthOnSurfaces;
    vxFCol globalTintOnSurfaces;
    double globalStrengthInAtmosphere;
    vxFCol globalTintInAtmosphere;
    double strengthOnSurfaces;
    vxFCol colourOnSurfaces;
    double strengthInAtmosphere;
    vxFCol colourInAtmosphere;

private:
    bool IsVisibleSetParam(void* storage) const;
    void StoreVisibleSet();

    // Set while a mode switch writes the visible set, so that its first writes do not store a half
    // switched set over the new mode's values.
    bool m_switching = false;
    // Every build's views: a scene built earlier may still be rendering with its lights' views.
    std::vector<std::unique_ptr<std::vector<vxView>>> m_views;
};
