/*
 * Checks that vxImage hands TIFF and EXR output to writer objects made by class name, and what
 * happens when that class is missing or is no writer. Those objects are created and destroyed out
 * of the tests' reach, so TiffWriter records what it was given in globals and writes no file. The
 * tests steer this through answer, which is the writer's result, and impostor, which swaps in an
 * object of the wrong type.
 */
#include "vxlib/scene/vxImageWriter.h"

#include "vxlib/core/vxClassPool.h"
#include "vxlib/scene/vxImage.h"

#include "vxImageTestFiles.h"

#include <gtest/gtest.h>

namespace
{
struct WriteCall
{
    std::string path;
    int width = 0, channels = 0, bytes = 0;
    double multiplier = 0, offset = 0;
    // Stays apart from every byte value, so -1 can stand for an image without pixels.
    int firstByte = -1;
};

std::vector<WriteCall> calls;
int alive = 0;
long answer = 1;

class TiffWriter : public vxImageWriter
{
public:
    TiffWriter() { ++alive; }
    ~TiffWriter() override { --alive; }
    long WriteFile(vxImage const& image, vxString const& path) override
    {
        calls.push_back({path.chars, image.Width(), image.NumChannels(), image.BytesPerChannel(),
                         image.ValueMultiplierForWriteFile(), image.ValueOffsetForWriteFile(),
                         image.HasPixels() ? image.Pixels()[0] : -1});
        return answer;
    }
};

// Made under the TIFF writer's name while `impostor` is set, but not a writer.
class Impostor : public vxBase
{
};
// Read whenever an object is made, not at registration, so one registration serves both kinds.
bool impostor = false;

void RegisterOnce()
{
    // Tests may run alone or in any order, so each one that needs the class calls this, and the
    // flag keeps it from being added twice.
    static bool done = false;
    if (done)
        return;
    done = true;
    vxClasses.AddClass(
        "hidden", "image_writer_tiff",
        [] { return impostor ? new Impostor : static_cast<vxBase*>(new TiffWriter); },
        [](vxBase* node) { delete node; });
}
} // namespace

TEST(vxImageWriterTest, DeclaresItsTruth)
{
    TiffWriter writer;
    EXPECT_TRUE(writer.IsTrue("is_image_writer"));
}

TEST(vxImageWriterTest, TiffGoesThroughTheRegisteredWriter)
{
    RegisterOnce();
    calls.clear();
    vxBImage image;
    ASSERT_EQ(image.Init(0, 0, 3, 2), 1);
    image.Fill(vxBCol(42, 0, 0));
    image.SetValueMultiplierForWriteFile(2.5);
    image.SetValueOffsetForWriteFile(-1.0);
    long frame = 3;
    // Set explicitly because this test leaves answer at 0 when it ends.
    answer = 1;
    EXPECT_EQ(image.WriteFile("out_%02d.TIFF", &frame), 1);
    answer = 0;
    EXPECT_EQ(image.WriteTIFF("again.tif"), 0) << "the writer's failure is the result";
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].path, "out_03.TIFF");
    EXPECT_EQ(calls[0].width, 3);
    EXPECT_EQ(calls[0].channels, 3);
    EXPECT_EQ(calls[0].bytes, 1);
    EXPECT_EQ(calls[0].multiplier, 2.5);
    EXPECT_EQ(calls[0].offset, -1.0);
    EXPECT_EQ(calls[0].firstByte, 42);
    EXPECT_EQ(alive, 0) << "each writer node is destroyed after its file";
}

TEST(vxImageWriterTest, MissingOrWrongWriterClassWritesNothing)
{
    MessageCapture messages;
    vxFloatMap map;
    ASSERT_EQ(map.Init(0, 0, 2, 2), 1);
    std::vector<std::string> warnings;
    // A lambda without captures can reach a static pointer but not the local vector.
    static std::vector<std::string>* sink = nullptr;
    sink = &warnings;
    vxCallBackWarning = [](char const* text, vxErrorWarningData*) { sink->push_back(text); };
    EXPECT_EQ(map.WriteEXR("heights.exr"), 0);
    ASSERT_FALSE(warnings.empty());
    EXPECT_EQ(warnings.back(), "CreateObject: Unrecognised class: image_writer_exr");
    EXPECT_TRUE(messages.errors().empty()) << "no message of the image's own";

    RegisterOnce();
    impostor = true;
    vxBImage bytes;
    ASSERT_EQ(bytes.Init(0, 0, 1, 1), 1);
    EXPECT_EQ(bytes.WriteTIFF("i.tif"), 0);
    impostor = false;
    vxCallBackWarning = nullptr;
}
