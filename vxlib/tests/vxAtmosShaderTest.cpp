#include "vxlib/scene/vxAtmosShader.h"

#include "vxlib/render/vxRenderState.h"

#include <gtest/gtest.h>

namespace
{
class vxEmptyAtmosphere : public vxAtmosShader
{
public:
    void* GenerateSamples(vxRenderState&, vxAtomicIntegrator&, void* data) override { return data; }
    long ShadeSample(vxRenderState&, vxAtmosSample&) override { return 1; }
};

TEST(vxAtmosShaderTest, ShadesButNeverDisplaces)
{
    vxEmptyAtmosphere shader;
    vxRenderState state(nullptr);
    state.position = vxVector(1.0, 2.0, 3.0);
    EXPECT_TRUE(shader.IsAtmosShader());
    EXPECT_FALSE(shader.IsFunction());
    EXPECT_EQ(shader.Displace(state), 0);
    EXPECT_EQ(state.position.z, 3.0);
    EXPECT_FALSE(shader.HasDisplacement());
    EXPECT_TRUE(shader.HasShade());
}
} // namespace
