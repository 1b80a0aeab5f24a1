#pragma once

#include "kxlib/nodes/nuObjectReader.h"

#include "vxlib/core/vxFile.h"
#include "vxlib/scene/vxMicroHandler.h"

#include <cstddef>
#include <memory>

// Reads the points, triangles and quads of a LightWave object.
class LWOReader : public nuObjectReader
{
public:
    long LoadFile(vxScene& scene, char const* path, vxMaterial const& templateMaterial,
                  unsigned char flip) override;
    bool AreThereNormals() override;
};

// Keeps the micro-triangles of a final render that lie within a distance band from the camera and
// writes them, once a frame, as one LightWave object.
class LWOMicroExporter : public vxMicroHandler
{
public:
    static constexpr std::size_t kBlockSize = 4096;
    static constexpr std::size_t kMaxBlocks = 4096;

    LWOMicroExporter();
    ~LWOMicroExporter() override;

    long OnFirstCreate() override;
    long HandleRenderTri(vxRenderState& state, vxRenderTri& tri) override;
    long RenderStart(vxRenderState& state) override;
    long RenderFinish(vxRenderState& state) override;
    long RenderCleanup(vxRenderState& state) override;

    // 1 written; 0, with a message, when the triangles do not fit one file or it cannot be written.
    long WriteLWO2(char const* path);
    std::size_t TriCount() const { return m_triCount; }
    // Stores one triangle's corners (x, y, z three times); false when the store is full or not started.
    bool Store(float const corners[9]);

    double nearestDistance;
    double farthestDistance;
    vxFileForWrite filename;

private:
    using Block = std::unique_ptr<float[]>;
    std::unique_ptr<Block[]> m_blocks;
    std::size_t m_blockCount = 0;
    std::size_t m_triCount = 0;
};
