/*
 * Surrounds the scene with distant lights spread over the whole sphere, to stand in for ambient or
 * global light. Make derives the number of lights from the render's quality, asks Directions for
 * that many spaced directions and adds one infinite, shadow-casting light with its own view for
 * each. The user edits one visible set of strengths and colours, while two stored sets, one per
 * mode, remember the values; OnParamChanged keeps them in step. The maker owns the views because
 * the lights are given pointers to them.
 */
#include "kxlib/nodes/EnviroLightMaker.h"

#include "kxlib/nodes/nuAngles.h"

#include "vxlib/core/vxGuiHint.h"
#include "vxlib/core/vxMersenneTwister.h"
#include "vxlib/render/vxRender.h"
#include "vxlib/scene/vxScene.h"
#include "vxlib/scene/vxSceneRecords.h"
#include "vxlib/scene/vxView.h"

#include <cmath>

namespace
{
// A fixed seed makes Directions repeatable: the same arguments give the same lights in every
// build.
constexpr uint32_t kSeed = 567;
constexpr double kViewDistance = 1e9;
// Draws for one light before it settles for the draw that lay farthest from the earlier lights, so
// that a spacing no draw can meet never stops the scene build.
constexpr int kMaxDraws = 10000;

vxFCol const kSky(0.65f, 0.8f, 1.0f);
vxFCol const kWhite(1.0f, 1.0f, 1.0f);

// Maps 0 to 4294967295 linearly onto -1 to 1.
double Draw(vxMersenneTwister& random)
{
    return random.genrand() / 4294967295.0 * 2.0 - 1.0;
}

// The floor on the length avoids a division by zero; a zero vector stays zero.
vxVector NormalisedGuarded(vxVector const& v)
{
    double const length = v.Length();
    return v * (1.0 / (length <= 1e-12 ? 1e-12 : length));
}
} // namespace

EnviroLightMaker::EnviroLightMaker()
{
    modeHint.SetMenuItemText(0, vxString("Ambient Occlusion"));
    modeHint.SetMenuItemText(1, vxString("Global Illumination"));
    strengthHint.SetParam("min_value", 0.0, this);
    strengthHint.SetParam("max_value", 10.0, this);
    strengthHint.SetParam("focus_value", 0.0, this);
    strengthHint.SetParam("focus_power", 3.321, this);

    // The default mode is 1, and the visible defaults below equal the global set, so both agree
    // from the start.
    Param(mode, "mode", 1L, &modeHint);
    Gui(vxGuiSeparator);
    // The two stored sets are declared between the hide and show hints. StoreVisibleSet writes
    // them by these names, so a renamed parameter has to change there as well.
    Gui(vxGuiHideFollowing);
    Param(ambientStrengthOnSurfaces, "ambient_strength_on_surfaces", 1.0, &strengthHint);
    Param(ambientColourOnSurfaces, "ambient_colour_on_surfaces", kSky);
    Param(ambientStrengthInAtmosphere, "ambient_strength_in_atmosphere", 1.0, &strengthHint);
    Param(ambientColourInAtmosphere, "ambient_colour_in_atmosphere", kSky);
    Param(globalStrengthOnSurfaces, "global_strength_on_surfaces", 1.0, &strengthHint);
    Param(globalTintOnSurfaces, "global_tint_on_surfaces", kWhite);
    Param(globalStrengthInAtmosphere, "global_strength_in_atmosphere", 1.0, &strengthHint);
    Param(globalTintInAtmosphere, "global_tint_in_atmosphere", kWhite);
    Gui(vxGuiShowFollowing);
    Param(strengthOnSurfaces, "strength_on_surfaces", 1.0, &strengthHint);
    Param(colourOnSurfaces, "colour_on_surfaces", kWhite);
    Param(strengthInAtmosphere, "strength_in_atmosphere", 1.0, &strengthHint);
    Param(colourInAtmosphere, "colour_in_atmosphere", kWhite);
    DeclareTrue("is_lighting_related");
}

EnviroLightMaker::~EnviroLightMaker() = default;

bool EnviroLightMaker::IsVisibleSetParam(void* storage) const
{
    return storage == &strengthOnSurfaces || storage == &colourOnSurfaces ||
           storage == &strengthInAtmosphere || storage == &colourInAtmosphere;
}

// Copies the visible set into the stored set of the current mode; any other mode value stores
// nothing. The parameters written here match neither test in OnParamChanged, so they cannot start
// another copy.
void EnviroLightMaker::StoreVisibleSet()
{
    if (mode == 0)
    {
        SetParam("ambient_strength_on_surfaces", strengthOnSurfaces, this);
        SetParam("ambient_colour_on_surfaces", colourOnSurfaces, this);
        SetParam("ambient_strength_in_atmosphere", strengthInAtmosphere, this);
        SetParam("ambient_colour_in_atmosphere", colourInAtmosphere, this);
    }
    else if (mode == 1)
    {
        SetParam("global_strength_on_surfaces", strengthOnSurfaces, this);
        SetParam("global_tint_on_surfaces", colourOnSurfaces, this);
        SetParam("global_strength_in_atmosphere", strengthInAtmosphere, this);
        SetParam("global_tint_in_atmosphere", colourInAtmosphere, this);
    }
}

void EnviroLightMaker::OnParamChanged(long index, vxBase* who)
{
    void* const storage = ParamPtr(index);
    // Only a change of mode by the user loads a stored set; a change from elsewhere leaves the
    // visible values alone.
    if ((who == vxWhoUser || who == vxWhoUserIndirect) && storage == &mode && (mode == 0 || mode == 1))
    {
        // Copied first: the first write below would otherwise store the half-switched set.
        double const s = mode == 0 ? ambientStrengthOnSurfaces : globalStrengthOnSurfaces;
        vxFCol const c = mode == 0 ? ambientColourOnSurfaces : globalTintOnSurfaces;
        double const sa = mode == 0 ? ambientStrengthInAtmosphere : globalStrengthInAtmosphere;
        vxFCol const ca = mode == 0 ? ambientColourInAtmosphere : globalTintInAtmosphere;
        // mode already has its new value here, so without this flag each write would be stored in
        // the set being loaded, along with visible values left from the old mode.
        m_switching = true;
        SetParam("strength_on_surfaces", s, this);
        SetParam("colour_on_surfaces", c, this);
        SetParam("strength_in_atmosphere", sa, this);
        SetParam("colour_in_atmosphere", ca, this);
        m_switching = false;
    }
    // Any other change to a visible value, whoever makes it, goes to the current mode's set.
    if (IsVisibleSetParam(storage) && !m_switching)
        StoreVisibleSet();
    vxSceneMaker::OnParamChanged(index, who);
}

// Quality 1 gives 12 lights, 2 gives 18; zero and negative values also give 12.
int EnviroLightMaker::NumLights(int quality)
{
    return quality > 0 ? 6 * quality + 6 : 12;
}

// Draws random directions and keeps one once it is far enough from all earlier ones. For n above
// zero the result always has n entries, even if the spacing cannot be met.
std::vector<vxVector> EnviroLightMaker::Directions(int n, double spacingFactor)
{
    std::vector<vxVector> directions;
    if (n <= 0)
        return directions;
    directions.reserve(std::size_t(n));
    vxMersenneTwister random;
    random.sgenrand(kSeed);
    for (int i = 0; i < n; ++i)
    {
        // The required angle in radians shrinks as the sphere fills: a factor of 2 asks for 2.0 at
        // the second light and 1.0 at the fifth.
        double const spacing = i > 0 ? spacingFactor / double(std::sqrt(float(i))) : 0.0;
        vxVector best(0.0, 0.0, 1.0);
        double bestAngle = -1.0;
        for (int draw = 0; draw < kMaxDraws; ++draw)
        {
            vxVector v;
            // Points outside the unit ball are drawn again. Normalising points from the full cube
            // would crowd the directions towards its corners.
            do
            {
                v.x = Draw(random);
                v.y = Draw(random);
                v.z = Draw(random);
            } while (v.LengthSq() > 1.0);
            v = NormalisedGuarded(v);
            // Larger than any angle acos can return, so the first light, with nothing to compare
            // against, passes at once.
            double nearest = 4.0;
            for (vxVector const& earlier : directions)
            {
                double const angle = std::acos(v.Dot(earlier));
                if (angle < nearest)
                    nearest = angle;
            }
            if (!(nearest < spacing))
            {
                best = v;
                break;
            }
            // bestAngle starts below zero, so the first rejected draw already replaces the default
            // direction.
            if (nearest > bestAngle)
            {
                bestAngle = nearest;
                best = v;
            }
        }
        directions.push_back(NormalisedGuarded(best));
    }
    return directions;
}

// Null until Make has added lights for the first time.
std::vector<vxView> const* EnviroLightMaker::LatestViews() const
{
    return m_views.empty() ? nullptr : m_views.back().get();
}

long EnviroLightMaker::Make(vxScene& scene, Context)
{
    vxRender const* const render = scene.PRender();
    if (!render)
        return 1;
    int const n = NumLights(render->EnviroLightSampleQuality());
    std::vector<vxVector> const directions = Directions(n);
    // Sized once and never grown, because the lights keep the addresses of its elements.
    auto views = std::make_unique<std::vector<vxView>>(std::size_t(n));

    // Dividing by n keeps the total the same at any quality: at strength 1, twelve lights carry a
    // third of the colour each, adding up to 4.
    vxFCol const onSurfaces = colourOnSurfaces * (float(strengthOnSurfaces) * 4.0f / float(n));
    vxFCol const inAtmosphere = colourInAtmosphere * (float(strengthInAtmosphere) * 4.0f / float(n));
    for (int i = 0; i < n; ++i)
    {
        vxVector const& d = directions[std::size_t(i)];
        double const length = d.Length();
        double const e = length > 0.0 ? std::asin(d.y / length) : 0.0;
        vxView& view = (*views)[std::size_t(i)];
        // Adding half a turn to the heading and negating the elevation reverses d, so the view
        // sits far out along d and faces back towards the origin.
        view.Init(d * kViewDistance, nuHeadingOf(d) - kNuPi, -e, 0.0, 0, 0, 1.0, 1.0,
                  vxProjectionPerspective);

        vxLight light;
        light.SetCol(onSurfaces);
        light.SetColInAtmosphere(inAtmosphere);
        light.SetRadius(0.0);
        light.SetAngularRadiusInRadians(kNuPi / 180.0);
        light.SetSoftShadowRadius(0.0);
        light.SetSoftShadowAngularRadiusInRadians(0.0);
        light.SetNumSoftShadowSamples(9);
        light.SetPos(vxVector(0.0, 0.0, 0.0));
        light.SetDir(d);
        light.AttachView(&view);
        light.SetIsInfinite(1);
        light.SetDoShadows(1);
        light.SetDoShadowsFromSurfaces(1);
        light.SetDoShadowsFromAtmosphere(1);
        light.SetDoSoftShadows(0);
        light.SetDoGlowInAtmosphere(0);
        light.SetDoSpecularHighlights(0);
        light.SetIsGILight(mode == 1 ? 1 : 0);
        light.SetDoGISurfaces(1);
        light.SetDoGIAtmosphere(1);
        light.SetIsEnviroLight(1);
        light.SetDoDetailFromSurfaces(0);
        light.SetDoDetailFromAtmosphere(0);
        scene.AddLight(light);
    }
    // Moving the pointer leaves the views where they are, so the attached addresses stay valid.
    // Each build appends its own set, and LatestViews returns the last.
    m_views.push_back(std::move(views));
    return 1;
}
