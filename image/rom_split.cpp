/*
 * Cuts the image into per-ROM parts at splitbin continuations and writes each as .bin and .hex. A
 * copy of the origins is sorted by physical low address; a part ends behind an origin whose
 * follower is marked splitbin, or at the image's end, and the next begins at that follower. The
 * index into the sorted list carries on from part to part.
 */
#include "image/rom_split.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "image/compile_outputs.h"
#include "image/origins.h"
#include "platform/safe_file_write.h"

namespace {

std::string StemOf(const std::string& source) {
  // The extension passed has three letters, so four characters come off with the dot.
  std::string bin = MakeImageFileName(source, "BIN");
  return bin.substr(0, bin.size() - 4);
}

// The bytes of the image between two physical addresses, cut to the image.
std::string_view ImageSlice(const BinaryImage& image, u32 from, u32 to) {
  u64 size = image.bytes.size();
  // Addresses below the image's origin clamp to 0 and end never falls below begin, so the length
  // cannot go negative.
  u64 begin = std::clamp<u64>(from >= image.origin ? from - image.origin : 0, 0, size);
  u64 end = std::clamp<u64>(to >= image.origin ? to - image.origin : 0, begin, size);
  return std::string_view(reinterpret_cast<const char*>(image.bytes.data()) + begin, end - begin);
}

}  // namespace

bool SplitImagesByRom(const std::string& source, const BinaryImage& image, std::string* failedFile) {
  int parts = gOrigins.splitbinCount;
  if (parts <= 0) return true;
  std::string stem = StemOf(source);
  std::vector<OriginDirective> sorted = gOrigins.origins;
  std::stable_sort(sorted.begin(), sorted.end(), [](const OriginDirective& a, const OriginDirective& b) {
    return OriginP(a.Low()) < OriginP(b.Low());
  });
  u32 imageEnd = image.origin + static_cast<u32>(image.bytes.size());
  u32 position = image.origin;
  size_t next = 0;
  for (int k = 0; k <= parts; ++k) {
    // Part 0 is written even for an empty image; later parts stop once the image is used up.
    if (k > 0 && position >= imageEnd) break;
    // Without a further splitbin boundary the part takes the rest of the image and the loop ends
    // after it.
    u32 end = imageEnd;
    u32 nextStart = imageEnd;
    for (; next < sorted.size(); ++next) {
      const OriginDirective* following = sorted[next].FollowingOrigin();
      if (following != nullptr && following->splitbin != 0) {
        // Through the origin's highest byte: the part keeps its last byte.
        end = OriginP(sorted[next].High()) + 1;
        nextStart = OriginP(following->Low());
        ++next;
        break;
      }
    }
    std::string part(ImageSlice(image, position, end));
    std::vector<u8> bytes(part.begin(), part.end());
    std::string name = stem + std::to_string(k);
    const std::string binName = name + ".bin";
    const std::string hexName = name + ".hex";
    const std::string* failed = !OutputMayBeWritten(binName)                                   ? &binName
                                : !OutputMayBeWritten(hexName)                                 ? &hexName
                                : !WriteFileReplacing(binName, part, WriteDurability::kUnsynced) ? &binName
                                : !WriteHexFile(hexName, bytes, WriteDurability::kUnsynced)      ? &hexName
                                                                                                 : nullptr;
    // Stops at the first failure; parts already written stay on disk.
    if (failed != nullptr) {
      if (failedFile != nullptr) *failedFile = *failed;
      return false;
    }
    // Bytes in a gap between the two origins go into no part.
    position = nextStart;
  }
  return true;
}
