// The DLP download file: a 128-byte header with the program's memory layout,
// then the image's segments, each with a CRC-16 of its data.
#pragma once

#include <string>

#include "image/image_files.h"
#include "platform/types.h"

// The header's layout values, all physical addresses.
struct DlpLayout {
  u32 rootCodeStart = 0;
  u32 rootCodeEnd = 0;
  u32 xmemCodeStart = 0;
  u32 xmemCodeEnd = 0;
  u32 stackStart = 0;
  u32 rootRamTop = 0;
  u32 xdataStart = 0;
  u32 xdataEnd = 0;
};

enum class DlpResult : u8 { kOk, kSegmentOutsideImage, kSegmentCut };

// The file's bytes, the segment data taken from the image. A segment that
// starts outside the image, or runs past its end, gives that result, with
// the segment's image offset in badOffset; out is then incomplete.
DlpResult BuildDlpBytes(const BinaryImage& image, const DLSegList& segments, const DlpLayout& layout,
                        std::string& out, i64& badOffset);

// Writes source's name with the extension "DLP". A segment outside the image
// or cut by its end, or a failed write, is reported in an error box and no
// file is written (false). Success is announced unless the BIOS is compiled.
bool WriteDlpFile(const std::string& source, const BinaryImage& image, const DLSegList& segments,
                  const DlpLayout& layout, bool compilingBios);
