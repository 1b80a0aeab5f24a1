#pragma once

#include "vxlib/core/vxString.h"

// Output names are patterns: one integer conversion ("%d", "%04d") takes the frame number, "%%" is a
// single "%", and everything else stays as written.
bool nuHasFramePlaceholder(vxString const& name);

// The output name with a known image extension (".bmp" appended when it has none; the extra output
// knows no ".tiff") and, unless keepWithoutPlaceholder, "%04d" before the extension when it holds no
// frame placeholder. Each change is told to the user.
vxString nuRepairOutputName(vxString const& path, bool extra, bool keepWithoutPlaceholder);

// Where this run's temporary render files go: a folder only this user may enter, made on first use
// inside the application's temporary folder. Empty when none can be made.
vxString nuPrivateRenderFolder();
