#pragma once

// A plane under a white sun straight above, without shadows, ready to render: what the shader render
// tests share.

#include "bench/render_example_scenes.h"

inline bool kxPlaneUnderOverheadSun(vxExample::Scene& example, vxShader& shader, vxVector const& corner,
                                    vxVector const& edgeU, vxVector const& edgeV)
{
    vxScene& scene = example.scene;
    scene.Init();
    int const group = scene.BeginGroup();
    if (group == 0)
        return false;
    scene.GetPGroup(group)->Scene()->SetAllowsTriSubdivision(true);
    uint32_t const m = scene.AddMaterial(vxMaterial(nullptr, &shader, nullptr, 25.0f));
    bool const added = scene.AddPolyPlane(corner, edgeU, edgeV, m) == 1;
    scene.EndGroup();
    vxLight sun;
    sun.SetCol(vxFCol(1.0f, 1.0f, 1.0f));
    sun.SetDir(vxVector(0.0, 1.0, 0.0));
    sun.SetDoShadows(0);
    scene.AddLight(sun);
    scene.PrepForRender();
    example.backFaceCulling = true;
    return added;
}
