/*
 * Loads LightWave objects through LoadLWO2Object, and collects rendered micro-triangles to write
 * them as one such object. For the export, RenderStart creates an empty store, HandleRenderTri
 * filters triangles into it, RenderFinish writes the file and RenderCleanup frees the memory. The
 * store grows block by block, so triangles already stored are never moved.
 */
#include "kxlib/nodes/LWOReader.h"

#include "kxlib/formats/LightWaveLWO2.h"
#include "kxlib/nodes/nuTextLines.h"

#include "vxlib/core/vxMessages.h"
#include "vxlib/render/vxRenderState.h"

#include <algorithm>
#include <cstdio>
#include <new>

long LWOReader::LoadFile(vxScene& scene, char const* path, vxMaterial const& templateMaterial,
                         unsigned char flip)
{
    if (!path || !*path)
        return 0;
    return LoadLWO2Object(scene, path, templateMaterial, flip != 0);
}

bool LWOReader::AreThereNormals()
{
    return false;
}

LWOMicroExporter::LWOMicroExporter()
{
    Param(nearestDistance, "nearest_distance", 0.0);
    Param(farthestDistance, "farthest_distance", 1000000.0);
    filename.SetIsHidden();
    Param(filename, "filename", vxString(""));
}

LWOMicroExporter::~LWOMicroExporter() = default;

long LWOMicroExporter::OnFirstCreate()
{
    return 1;
}

long LWOMicroExporter::RenderStart(vxRenderState&)
{
    // Allocates only the table of 4096 empty block pointers. Each block holds 4096 triangles of
    // nine floats and is made when first needed, up to 16777216 triangles in all.
    m_blocks.reset(new (std::nothrow) Block[kMaxBlocks]);
    m_blockCount = 0;
    m_triCount = 0;
    if (!m_blocks)
    {
        vxError("LWOMicroExporter: Error allocating tri list!  The file will NOT be exported.");
        return 0;
    }
    return 1;
}

bool LWOMicroExporter::Store(float const corners[9])
{
    if (!m_blocks || m_triCount >= kBlockSize * kMaxBlocks)
        return false;
    // True exactly when every existing block is full: at 0 triangles with no block, at 4096 with
    // one. If the allocation fails, the counts are unchanged and the earlier triangles can still
    // be written.
    if (m_triCount == m_blockCount * kBlockSize)
    {
        m_blocks[m_blockCount].reset(new (std::nothrow) float[kBlockSize * 9]);
        if (!m_blocks[m_blockCount])
            return false;
        ++m_blockCount;
    }
    // Triangle 5000 goes to block 1, place 904, which starts at float 8136.
    float* const to = &m_blocks[m_triCount / kBlockSize][(m_triCount % kBlockSize) * 9];
    std::copy(corners, corners + 9, to);
    ++m_triCount;
    return true;
}

long LWOMicroExporter::HandleRenderTri(vxRenderState& state, vxRenderTri&)
{
    if (!m_blocks || m_triCount >= kBlockSize * kMaxBlocks)
        return 0;
    double nearest = 0.0, farthest = 0.0;
    for (int k = 0; k < 3; ++k)
    {
        double const d = state.cornerViewPosition[k].LengthSq();
        nearest = k == 0 ? d : std::min(nearest, d);
        farthest = k == 0 ? d : std::max(farthest, d);
    }
    // A triangle is kept only if all three corners lie in the band. Distances are compared
    // squared: for a band from 10 to 100, a corner at 9 drops the triangle, as 81 < 100. Skipping
    // is not a failure, hence 1.
    if (farthest > farthestDistance * farthestDistance || nearest < nearestDistance * nearestDistance)
        return 1;
    float corners[9];
    for (int k = 0; k < 3; ++k)
    {
        // The distance test uses view positions, but the file gets cornerPosition.
        corners[k * 3] = float(state.cornerPosition[k].x);
        corners[k * 3 + 1] = float(state.cornerPosition[k].y);
        corners[k * 3 + 2] = float(state.cornerPosition[k].z);
    }
    Store(corners);
    return 1;
}

long LWOMicroExporter::RenderFinish(vxRenderState&)
{
    vxBase* const root = Root();
    long const frame = long(root ? root->GetCurrentFrame() : 0.0);
    return WriteLWO2(filename.FullPath().WithFrameNumber(frame).chars);
}

long LWOMicroExporter::RenderCleanup(vxRenderState&)
{
    // The counts must go to zero with the blocks, since Store and WriteLWO2 index by them.
    m_blocks.reset();
    m_blockCount = 0;
    m_triCount = 0;
    return 1;
}

long LWOMicroExporter::WriteLWO2(char const* path)
{
    if (!nuLWO2TriangleWriter::Fits(m_triCount))
    {
        char text[160];
        std::snprintf(text, sizeof text,
                      "WriteLWO2: %zu triangles are more than one LightWave object can index; the file was "
                      "not written",
                      m_triCount);
        vxError(text);
        return 0;
    }
    std::vector<unsigned char> buffer;
    try
    {
        // Build receives pointers into the blocks, so the corners are not gathered into another
        // array first.
        buffer = nuLWO2TriangleWriter::Build(m_triCount, [&](std::size_t i)
                                             { return &m_blocks[i / kBlockSize][(i % kBlockSize) * 9]; });
    }
    catch (std::bad_alloc const&)
    {
        vxError("WriteLWO2: Unable to allocate temporary buffer");
        return 0;
    }
    // Opened only once the whole content is in memory: "wb" empties an existing file, which a
    // failed build must leave alone.
    nuFile file(path && *path ? std::fopen(path, "wb") : nullptr);
    if (!file)
    {
        vxError(vxString("WriteLWO2: Unable to open file: ") + (path ? path : ""));
        return 0;
    }
    bool const written = std::fwrite(buffer.data(), 1, buffer.size(), file.get()) == buffer.size();
    // Closing flushes buffered data and can fail even after a full fwrite. It comes first in the
    // expression so that it runs either way, and release keeps nuFile from closing the file again.
    return std::fclose(file.release()) == 0 && written ? 1 : 0;
}
