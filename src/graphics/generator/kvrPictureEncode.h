// A canvas as the program embeds it: XPM text or PNG bytes (cairo's writer).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kvrPictureCanvas.h"

namespace kvrpic {

// XPM lines (header, colours, pixels). Pixels with less than half coverage
// are transparent ("None"); the others are taken opaque.
std::vector<std::string> EncodeXpm(const Canvas& c);
// An RGBA PNG file's bytes; empty when cairo could not write it.
std::vector<std::uint8_t> EncodePng(const Canvas& c);

}  // namespace kvrpic
