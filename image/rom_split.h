// Per-ROM images: the binary image of this build cut at the origins declared
// with "follows ... splitbin", each part written as a binary and a HEX file.
#pragma once

#include <string>

#include "image/image_files.h"

// Writes source's name without extension + k + ".bin" and ".hex" for the
// parts k = 0 .. the splitbin count (fewer when the image ends first). Part k
// runs up to, not including, the highest address of the origin whose
// continuation is marked splitbin; the next part starts at that
// continuation's lowest address. Nothing is written without a splitbin
// origin. False when a file could not be written; failedFile (when given)
// then receives its name.
bool SplitImagesByRom(const std::string& source, const BinaryImage& image, std::string* failedFile = nullptr);
