#include "vxlib/core/vxString.h"

#include <gtest/gtest.h>

TEST(vxString, BuildsAndFormats)
{
    vxString s("render.%04d.tif");
    EXPECT_EQ(s.WithFrameNumber(7), "render.0007.tif");
    EXPECT_EQ(vxString(1.0 / 3.0), "0.333333");
    EXPECT_EQ(vxString("image_writer_tiff").Humanized(), "Image writer tiff");
}
