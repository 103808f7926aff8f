// PNG export: an Image saved as an 8-bit RGB PNG with libpng.
//
// The picture is written top row first, red, green, blue per pixel, without an alpha channel, so
// it decodes to exactly the pixels the same Image gives as a BMP. Saving goes through
// ReplaceFileContents: a failed save leaves an existing file as it was.
#pragma once

#include <cstdint>
#include <string>

#include "render/image.h"

// Saves the image, replacing path only once the file is complete; 1 on success, 0 on failure
// (also for an empty image).
int32_t WritePngFile(const Image& image, const std::string& path);
