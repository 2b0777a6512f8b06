/*
 * Serialises a program image into a DLP file: a fixed header, then one record per segment. The
 * bytes are built completely in memory and checked against the image before the output is touched,
 * so a bad segment leaves the disk alone. Numbers are stored low byte first, CRCs included.
 */
#include "image/dlp_file.h"

#include <cstdio>

#include "image/compile_outputs.h"
#include "image/crc16.h"
#include "platform/safe_file_write.h"
#include "platform/ui_facade.h"
#include "resources/message_names.h"
#include "support/error_box.h"
#include "support/message_catalogue.h"

namespace {

constexpr std::size_t kHeaderSize = 128;
constexpr std::size_t kCountOffset = 32;
constexpr std::size_t kHeaderCrcOffset = 126;

// Overwrites two bytes in place; out must already reach past at + 1.
void PutU16(std::string& out, std::size_t at, u16 value) {
  out[at] = static_cast<char>(value & 0xFF);
  out[at + 1] = static_cast<char>(value >> 8);
}

void AppendU16(std::string& out, u16 value) {
  out.push_back(static_cast<char>(value & 0xFF));
  out.push_back(static_cast<char>(value >> 8));
}

// Low half first: 0x12345678 is stored as 78 56 34 12.
void AppendU32(std::string& out, u32 value) {
  AppendU16(out, static_cast<u16>(value & 0xFFFF));
  AppendU16(out, static_cast<u16>(value >> 16));
}

u16 CrcOf(const std::string& out, std::size_t from, std::size_t count) {
  return Crc16(reinterpret_cast<const u8*>(out.data()) + from, count);
}

}  // namespace

DlpResult BuildDlpBytes(const BinaryImage& image, const DLSegList& segments, const DlpLayout& layout,
                        std::string& out, i64& badOffset) {
  out.clear();
  for (u32 value : {layout.rootCodeStart, layout.rootCodeEnd, layout.xmemCodeStart, layout.xmemCodeEnd,
                    layout.stackStart, layout.rootRamTop, layout.xdataStart, layout.xdataEnd}) {
    AppendU32(out, value);
  }
  // The eight layout values fill bytes 0 to 31, just up to the count; zeros pad the rest.
  out.resize(kHeaderSize, '\0');
  PutU16(out, kCountOffset, static_cast<u16>(segments.Count()));
  // Must follow the count, since the CRC covers bytes 0 to 125, all that precedes it.
  PutU16(out, kHeaderCrcOffset, CrcOf(out, 0, kHeaderCrcOffset));
  for (const DLSegment& s : segments.Segments()) {
    badOffset = static_cast<i64>(s.start) - image.origin;
    // A start equal to the image size passes here: with 100 bytes, offset 100 and length 0 is
    // accepted, while length 1 is reported as cut.
    if (badOffset < 0 || static_cast<u64>(badOffset) > image.bytes.size()) return DlpResult::kSegmentOutsideImage;
    if (static_cast<u64>(badOffset) + s.length > image.bytes.size()) return DlpResult::kSegmentCut;
    AppendU32(out, s.start);
    AppendU32(out, s.length);
    AppendU32(out, 0);
    AppendU32(out, 0);
    // An index, not a pointer, because the append may move the string's storage. The segment's CRC
    // leaves out its 16-byte prefix.
    std::size_t data = out.size();
    out.append(reinterpret_cast<const char*>(image.bytes.data()) + badOffset, s.length);
    AppendU16(out, CrcOf(out, data, s.length));
  }
  badOffset = 0;
  return DlpResult::kOk;
}

bool WriteDlpFile(const std::string& source, const BinaryImage& image, const DLSegList& segments,
                  const DlpLayout& layout, bool compilingBios) {
  std::string name = MakeImageFileName(source, "DLP");
  std::string bytes;
  i64 offset = 0;
  DlpResult result = BuildDlpBytes(image, segments, layout, bytes, offset);
  if (result != DlpResult::kOk) {
    char text[24];
    std::snprintf(text, sizeof text, "%lld", static_cast<long long>(offset));
    ShowNumberedErrorBox(result == DlpResult::kSegmentCut ? kMsgDlpSegmentCut : kMsgDlpSegmentOutsideImage, text);
    return false;
  }
  if (!OutputMayBeWritten(name) || !WriteFileReplacing(name, bytes, WriteDurability::kUnsynced)) {
    ShowOutputNotWritten(name, kMsgDlpNotCreated);
    return false;
  }
  if (!compilingBios) ShowNumberedInfoBox(kMsgImageFilesWritten);
  return true;
}
