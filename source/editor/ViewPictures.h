#pragma once

#include "gui/EmbeddedImages.h"

#include "BinaryData.h"

/** The embedded PNG picture of that file stem, decoded once. */
#define KESTRIN_PICTURE(stem) getEmbeddedImage ({ KestrinBinary::stem##_png, KestrinBinary::stem##_pngSize })
