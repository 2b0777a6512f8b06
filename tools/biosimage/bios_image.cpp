// vekbiosimage coldload|pilot LISTING OUT: reads the download listing that
// `vekstage asm` printed for a loader and writes the file the link sends.
//   coldload  one triplet [address high][address low][byte] per code byte, in
//             address order, then the end triplet 80 24 80 (code below 8000h)
//   pilot     the bytes from the lowest address to the highest (gaps 00); the
//             first byte must be CCh, where the link's payload starts
// Listing records look like "00:4000[ 13] -> cc 3e 01 ..." with continuation
// lines of bytes; a later record overwrites (the forward references it fills). Exit status: 0 written, 1 a bad listing or image, 2 usage,
// 3 a file that cannot be read or written.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>

namespace {

using Image = std::map<unsigned, unsigned char>;

bool Fail(const std::string& text) {
  std::fprintf(stderr, "vekbiosimage: %s\n", text.c_str());
  return false;
}

bool HexByte(const std::string& word, unsigned* value) {
  if (word.size() != 2) return false;
  char* end = nullptr;
  *value = static_cast<unsigned>(std::strtoul(word.c_str(), &end, 16));
  return end == word.c_str() + 2;
}

// Every byte of the listing at its logical address.
bool ReadListing(std::istream& in, Image* image) {
  std::string line;
  unsigned address = 0;
  bool inRecord = false;
  while (std::getline(in, line)) {
    std::string bytes = line;
    const std::size_t arrow = line.find("->");
    if (arrow != std::string::npos) {
      const std::size_t colon = line.find(':');
      if (colon == std::string::npos || colon > arrow) return Fail("bad record: " + line);
      address = static_cast<unsigned>(std::strtoul(line.c_str() + colon + 1, nullptr, 16));
      bytes = line.substr(arrow + 2);
      inRecord = true;
    } else if (!inRecord || line.find_first_not_of(' ') == std::string::npos || line[0] != ' ') {
      if (line.find_first_not_of(' ') != std::string::npos) return Fail("bad listing line: " + line);
      continue;
    }
    std::istringstream words(bytes);
    std::string word;
    while (words >> word) {
      unsigned value = 0;
      if (!HexByte(word, &value)) return Fail("bad byte '" + word + "'");
      if (address > 0xFFFF) return Fail("code beyond FFFFh");
      (*image)[address] = static_cast<unsigned char>(value);  // a later record fills a forward reference
      ++address;
    }
  }
  if (image->empty()) return Fail("the listing holds no code");
  return true;
}

bool ColdLoader(const Image& image, std::string* out) {
  for (const auto& [address, byte] : image) {
    if (address >= 0x8000) return Fail("cold loader code at or above 8000h");
    out->push_back(static_cast<char>(address >> 8));
    out->push_back(static_cast<char>(address & 0xFF));
    out->push_back(static_cast<char>(byte));
  }
  out->append("\x80\x24\x80", 3);
  return true;
}

bool Pilot(const Image& image, std::string* out) {
  if (image.begin()->second != 0xCC) return Fail("the pilot does not start with CCh");
  const unsigned first = image.begin()->first;
  out->assign(image.rbegin()->first - first + 1, '\0');
  for (const auto& [address, byte] : image) (*out)[address - first] = static_cast<char>(byte);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 || (std::string(argv[1]) != "coldload" && std::string(argv[1]) != "pilot")) {
    std::fprintf(stderr, "usage: vekbiosimage coldload|pilot LISTING OUT\n");
    return 2;
  }
  std::ifstream in(argv[2]);
  if (!in) {
    std::fprintf(stderr, "vekbiosimage: %s: cannot read\n", argv[2]);
    return 3;
  }
  Image image;
  std::string bytes;
  if (!ReadListing(in, &image)) return 1;
  if (!(std::string(argv[1]) == "coldload" ? ColdLoader(image, &bytes) : Pilot(image, &bytes))) return 1;
  std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out.flush()) {
    std::fprintf(stderr, "vekbiosimage: %s: cannot write\n", argv[3]);
    return 3;
  }
  return 0;
}
