// vekbiosimage coldload|pilot LISTING OUT: reads the download listing that
// `vekstage asm` printed for a loader and writes the file the link sends.
//   coldload  one triplet [address high][address low][byte] per code byte, in
//             address order, then the end triplet 80 24 80 (code below 8000h)
//   pilot     the bytes from the lowest address to the highest (gaps 00); the
//             first byte must be CCh, where the link's payload starts
// Listing records look like "00:4000[ 13] -> cc 3e 01 ..." with continuation
// lines of bytes; a later record overwrites (the forward references it fills).
//
// vekbiosimage source SOURCE PREPROCESSED OUT: a loader's source serves both
// processors through the compiler's conditionals; `vekstage preprocess --bios`
// keeps the lines of one processor and prints them as "LINE:COL | text" (and
// the directives it hands on as "> ..."). This writes them back as the
// assembly file, with the source's origin directives (which must stand outside
// conditionals), every line at its number in the source, so that the
// assembler's reports name the source's lines.
//
// Exit status: 0 written, 1 a bad listing, image or preprocessed line, 2
// usage, 3 a file that cannot be read or written.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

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

// An origin directive (#rcodorg, #xcodorg, ...): the preprocessor hands these
// on to the compiler instead of printing them.
bool IsOriginDirective(const std::string& line) {
  const std::size_t hash = line.find_first_not_of(" \t");
  if (hash == std::string::npos || line[hash] != '#') return false;
  const std::size_t end = line.find_first_of(" \t", hash);
  const std::string word = line.substr(hash + 1, end == std::string::npos ? std::string::npos : end - hash - 1);
  return word.size() == 7 && word.compare(4, 3, "org") == 0;
}

// A conditional's opening (+1) or closing (-1) line, else 0.
int ConditionalStep(const std::string& line) {
  std::istringstream words(line);
  std::string word;
  words >> word;
  if (word == "#if" || word == "#ifdef" || word == "#ifndef") return 1;
  return word == "#endif" ? -1 : 0;
}

// The lines the preprocessor kept and the origin directives of the source,
// each at its number in the source.
bool SourceLines(std::istream& source, std::istream& kept, std::string* out) {
  std::vector<std::string> lines;
  std::string line;
  int depth = 0;
  for (std::size_t number = 1; std::getline(source, line); ++number) {
    depth += ConditionalStep(line);
    if (!IsOriginDirective(line)) continue;
    if (depth != 0) return Fail("origin directive inside a conditional: " + line);
    lines.resize(number);
    lines[number - 1] = line;
  }
  while (std::getline(kept, line)) {
    if (line.empty() || line[0] == '>') continue;
    const std::size_t bar = line.find(" | ");
    const std::size_t colon = line.find(':');
    char* end = nullptr;
    const unsigned long number = std::strtoul(line.c_str(), &end, 10);
    if (bar == std::string::npos || colon == std::string::npos || colon > bar || end != line.c_str() + colon ||
        number == 0 || number > 100000)
      return Fail("not a preprocessed line: " + line);
    const unsigned long column = std::strtoul(line.c_str() + colon + 1, &end, 10);
    if (end != line.c_str() + bar || column == 0 || column > 1000) return Fail("not a preprocessed line: " + line);
    if (lines.size() < number) lines.resize(number);
    lines[number - 1] = std::string(column - 1, ' ') + line.substr(bar + 3);
  }
  for (const std::string& text : lines) *out += text + "\n";
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  const bool source = mode == "source";
  if (argc != (source ? 5 : 4) || (!source && mode != "coldload" && mode != "pilot")) {
    std::fprintf(stderr, "usage: vekbiosimage coldload|pilot LISTING OUT\n"
                         "       vekbiosimage source SOURCE PREPROCESSED OUT\n");
    return 2;
  }
  const int inputs = source ? 2 : 1;
  std::ifstream in[2];
  for (int i = 0; i < inputs; ++i) {
    in[i].open(argv[2 + i]);
    if (!in[i]) {
      std::fprintf(stderr, "vekbiosimage: %s: cannot read\n", argv[2 + i]);
      return 3;
    }
  }
  const char* outName = argv[2 + inputs];
  std::string bytes;
  if (source) {
    if (!SourceLines(in[0], in[1], &bytes)) return 1;
  } else {
    Image image;
    if (!ReadListing(in[0], &image)) return 1;
    if (!(mode == "coldload" ? ColdLoader(image, &bytes) : Pilot(image, &bytes))) return 1;
  }
  std::ofstream out(outName, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out.flush()) {
    std::fprintf(stderr, "vekbiosimage: %s: cannot write\n", outName);
    return 3;
  }
  return 0;
}
