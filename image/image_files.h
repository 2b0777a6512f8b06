// The binary image and the Intel HEX file made from the download listing, and
// the BIOS blocks a BIOS build leaves for the program images after it.
//
// One mapping from physical address to file offset serves every step:
// offset = physical - the image origin. The origin is base x 1024, or the
// listing's low address for a "BIN" image without zero padding.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "image/listing_records.h"
#include "platform/safe_file_write.h"
#include "platform/types.h"

// Physical address of a record: (bank x 4096 + logical) mod 1 MB.
u32 BlockPhysical(const ListingBlock& block);

// Reads the records of a listing text (which must outlive the reader) one by
// one; trailer lines ("*...") are skipped.
class ListingReader {
 public:
  explicit ListingReader(std::string_view text) : text_(text) {}
  // 0 a record was read, -1 the end of the listing, -2 a malformed listing.
  int Next(ListingBlock& block);

 private:
  std::string_view text_;
  std::size_t at_ = 0;
};

// A physical range of the image, for the DLP file.
struct DLSegment {
  u32 start = 0;
  u32 length = 0;
};

// Segments in ascending start order; touching ones (a gap of at most one
// byte) merge.
class DLSegList {
 public:
  void Add(const DLSegment& segment);
  void Clear() { segments_.clear(); }
  const std::vector<DLSegment>& Segments() const { return segments_; }
  i16 Count() const { return static_cast<i16>(segments_.size()); }

 private:
  std::vector<DLSegment> segments_;
};
// The smallest range covering both.
DLSegment MergeSegment(const DLSegment& a, const DLSegment& b);

// What the build and the options decide for the image.
struct ImageOptions {
  bool isBin = false;           // the image's extension is "BIN"
  bool includeBios = false;     // the saved BIOS blocks go in front
  bool biosCodeMode = false;    // this build compiles the BIOS
  bool zeroPad = true;          // a "BIN" image starts at physical 0
  bool includeTimeStamp = true;  // else the CRC field holds 0xFF 0xFF
  bool flashEraseNeeded = false;
  bool tcpLink = false;
  u32 skipWordOffset = 0;  // physical: the 2-byte CRC field
  u32 skipLongOffset = 0;  // physical: the 4-byte time stamp
};

// Geometry of the listing, in KB and physical bytes.
struct ImageGeometry {
  u16 topKB = 0;
  u16 baseKB = 1024;
  u16 spanKB = 0;
  u32 lowAddress = 0xFFFFF;
  bool error = false;  // malformed listing or image over 1 MB
};

// Scans the listing's records; adds each to segments when given.
ImageGeometry ScanListing(std::string_view listing, const ImageOptions& options, DLSegList* segments);

// The image in memory: bytes[k] is physical origin + k.
struct BinaryImage {
  std::vector<u8> bytes;
  u32 origin = 0;
  u16 baseKB = 0;
};

// The listing's image, filled with 0xFF where nothing was written, with the
// BIOS blocks in front when wanted and the CRC stamped. Result as
// ListingToImages (0, 2 or 5).
u16 BuildBinaryImage(std::string_view listing, const ImageOptions& options, DLSegList* segments, BinaryImage& out);
// The same from the listing's records.
u16 BuildBinaryImage(const ListingRecords& listing, const ImageOptions& options, DLSegList* segments,
                     BinaryImage& out);

// Stores the CRC of the image with both CRC fields taken as zero, low byte
// first, in the 2-byte field (0xFF 0xFF without a time stamp). False when the
// field lies outside the image.
bool StampImageCrc(BinaryImage& image, const ImageOptions& options);

// The Intel HEX text of an image: 32-byte data records addressed by file
// offset, a segment record before every 32 KB, the end record. A short last
// piece is padded with 0xFF.
std::string MakeHexText(const std::vector<u8>& image);
// Writes the HEX text, made in one buffer, as the contents of path in one
// write, with WriteFileReplacing's guarantees.
bool WriteHexFile(const std::string& path, const std::vector<u8>& image, WriteDurability durability);

// source with its extension replaced by ext (given without the dot). An empty
// result raises xInternal.
std::string MakeImageFileName(const std::string& source, const char* ext);
// The same for a path already placed (no output folder applied).
std::string WithFileExtension(const std::string& path, const char* ext);

// Reads file's listing and writes its binary image and HEX file. 0 success;
// 1 the listing could not be read or the binary image not written; 6 the HEX
// file could not be written; 2 the listing scan failed (a damaged record); 5
// the CRC could not be stored. failedFile (when given) receives the name of a
// file that could not be written (else it is left empty). With keepListing
// false the listing is deleted after success. baseKB (when given) receives the
// image base, imageOut (when given) the image written.
u16 ListingToImages(const std::string& file, bool keepListing, const char* listingExt, const char* hexExt,
                    const char* binExt, ImageOptions options, DLSegList* segments, u16* baseKB,
                    BinaryImage* imageOut = nullptr, std::string* failedFile = nullptr);

// The BIOS blocks of the last BIOS build.
const std::vector<ListingBlock>& SavedBiosBlocks();
// Puts blocks kept from an earlier BIOS build in place of the saved ones.
void RestoreBiosBlocks(std::vector<ListingBlock> blocks);

// Left by the last ListingToImages for the download and the per-ROM split.
extern u32 gImageLowAddress;
extern bool gImageIsBin;
extern u32 gImageOrigin;  // physical address of file offset 0
