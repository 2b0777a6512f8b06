/*
 * Tells encrypted files from plain ones by their header and key block, and deciphers them either
 * whole in memory or line by line through a reader. Verdicts are cached per name with the file
 * time and length they hold for; tests on disk and on bytes already read fill the same cache. The
 * reader's constructor consults that cache, takes the key block from the file itself, moves to the
 * body and builds the table. Reading lines then relies on position_, chain_ and lastEnd_ agreeing
 * with the file's offset.
 */
#include "compcore/libraries/kx_encrypt.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>

#include "compcore/libraries/library_file.h"
#include "image/map_file.h"
#include "support/session_reset.h"

namespace {

struct EncryptionAnswer {
  bool encrypted;
  u32 time;
  u32 length;
};

// A function-local static is built at its first use, so code that runs during static
// initialisation can reach the cache too.
std::map<std::string, EncryptionAnswer>& EncryptionCache() {
  static std::map<std::string, EncryptionAnswer> cache;
  return cache;
}

u32 gEncryptionTestOpens = 0;

// The header length and key block of a valid encrypted file of length bytes
// whose first got bytes are at bytes.
bool ExamineBytes(const u8* bytes, std::size_t got, u32 length, u32* headerLength, u8 keyBlock[kKxKeyBlockSize]) {
  // With got at 0 the subtraction below would wrap to a huge limit.
  if (length == 0 || got == 0) return false;
  // The header ends at the first NUL among the first kKxHeaderLimit - 1 bytes.
  std::size_t limit = std::min<std::size_t>(got, kKxHeaderLimit) - 1;
  const void* nul = std::memchr(bytes, 0, limit);
  // The NUL counts as header: found at index 99, it gives 100. With no NUL, header becomes got or
  // 4100, and the next test refuses both, since got leaves no room for a key block.
  u32 header = static_cast<u32>(nul != nullptr ? static_cast<const u8*>(nul) - bytes : limit) + 1;
  // Using >= against length demands at least one body byte after the key block.
  if (header >= kKxHeaderLimit || header + kKxKeyBlockSize >= length || header + kKxKeyBlockSize > got) return false;
  std::memcpy(keyBlock, bytes + header, kKxKeyBlockSize);
  *headerLength = header;
  return validateKeyBlock(keyBlock);
}

// Reads the header length and key block of a valid encrypted file.
bool ExamineFile(std::FILE* file, u32 length, u32* headerLength, u8 keyBlock[kKxKeyBlockSize]) {
  // The longest accepted header is 4099 bytes, so this one read covers the header and its key
  // block.
  u8 head[kKxHeaderLimit + kKxKeyBlockSize];
  std::size_t got = std::fread(head, 1, sizeof head, file);
  return ExamineBytes(head, got, length, headerLength, keyBlock);
}

}  // namespace

bool validateKeyBlock(const u8 keyBlock[kKxKeyBlockSize]) {
  u8 check[8];
  MakeKeyCheckBytes(keyBlock, check);
  return std::memcmp(check, keyBlock + 8, 8) == 0;
}

bool IsEncryptedFile(const std::string& name) {
  u32 time = 0;
  u32 length = 0;
  bool examinable = LibraryFileStatus(name, &time, &length);
  auto& cache = EncryptionCache();
  auto it = cache.find(name);
  // A known name whose status cannot be read now gives false without an open, and its entry stays.
  // A changed time or length falls through to a new examination.
  if (it != cache.end() && (!examinable || (it->second.time == time && it->second.length == length)))
    return examinable && it->second.encrypted;
  bool answer = false;
  if (std::FILE* file = OpenLibraryFile(name, "rb")) {
    ++gEncryptionTestOpens;
    u32 header = 0;
    u8 keyBlock[kKxKeyBlockSize];
    answer = ExamineFile(file, length, &header, keyBlock);
    std::fclose(file);
  }
  // Without a time and length there is nothing to check the answer against later, so it is not
  // kept.
  if (examinable) cache[name] = EncryptionAnswer{answer, time, length};
  return answer;
}

void KeepEncryptionAnswer(const std::string& name, std::string_view bytes, u32 time) {
  if (bytes.size() > UINT32_MAX) return;
  const auto length = static_cast<u32>(bytes.size());
  u32 header = 0;
  u8 keyBlock[kKxKeyBlockSize];
  const bool answer = ExamineBytes(reinterpret_cast<const u8*>(bytes.data()), bytes.size(), length, &header, keyBlock);
  EncryptionCache()[name] = EncryptionAnswer{answer, time, length};
}

bool DecipherEncryptedBytes(std::string* bytes, u32* bodyStart) {
  const u8* in = reinterpret_cast<const u8*>(bytes->data());
  u32 length = static_cast<u32>(bytes->size());
  u32 header = 0;
  u8 keyBlock[kKxKeyBlockSize];
  KxCipherTable table;
  // The size test comes first, so a length cut down to 32 bits is not used.
  if (bytes->size() > UINT32_MAX || !ExamineBytes(in, bytes->size(), length, &header, keyBlock) ||
      !BuildKxCipherTable(keyBlock, kKxCipherVersion, &table))
    return false;
  u32 start = header + kKxKeyBlockSize;
  std::string plain(length - start, '\0');
  u8 chain = table.startChain;
  // The chain is the enciphered byte, not the plain one, so the plain text is built in a string of
  // its own and the input stays whole until the loop ends.
  for (u32 at = start; at < length; ++at) {
    plain[at - start] = static_cast<char>(KxDecipher(table, in[at], chain, at));
    chain = in[at];
  }
  *bytes = std::move(plain);
  *bodyStart = start;
  return true;
}

void ResetEncryptionCache() {
  EncryptionCache().clear();
  gEncryptionTestOpens = 0;
  gMapEncryptedFileHook = IsEncryptedFile;  // the map hides names of encrypted files
}

u32 EncryptionTestOpenCount() { return gEncryptionTestOpens; }

TKxEncrypt::TKxEncrypt(const std::string& fileName) {
  if (!IsEncryptedFile(fileName)) return;
  std::FILE* file = OpenLibraryFile(fileName, "rb");
  if (file == nullptr) return;
  u32 length = 0;
  if (!LibraryFileStatus(fileName, nullptr, &length) || !ExamineFile(file, length, &headerLength_, keyBlock_)) {
    std::fclose(file);
    return;
  }
  file_ = file;
  // With lastEnd_ at the body's start, the first line read there uses the start chain that
  // buildCipherTable sets instead of re-reading a byte.
  lastEnd_ = BodyStart();
  position_ = static_cast<i32>(BodyStart());
  // ExamineFile has read past the start of the body, so the file must be moved back.
  if (!SeekTo(BodyStart()) || !buildCipherTable(*this, kKxCipherVersion)) {
    std::fclose(file_);
    file_ = nullptr;
    return;
  }
  encrypted_ = true;
}

TKxEncrypt::~TKxEncrypt() {
  if (file_ != nullptr) std::fclose(file_);
}

bool buildCipherTable(TKxEncrypt& reader, int version) {
  if (!BuildKxCipherTable(reader.keyBlock_, version, &reader.table_)) return false;
  reader.chain_ = reader.table_.startChain;
  return true;
}

bool TKxEncrypt::SeekTo(u32 offset) {
  return file_ != nullptr && std::fseek(file_, static_cast<long>(offset), SEEK_SET) == 0;
}

u8 TKxEncrypt::ChainBefore(i32 offset) {
  // The body's first byte has no enciphered byte before it; the one in front belongs to the key
  // block.
  if (offset <= static_cast<i32>(BodyStart())) return table_.startChain;
  u8 byte = table_.startChain;
  // Reading the single byte at offset - 1 also leaves the file at offset, where the caller goes on
  // reading.
  if (std::fseek(file_, offset - 1, SEEK_SET) == 0 && std::fread(&byte, 1, 1, file_) == 1) return byte;
  std::fseek(file_, offset, SEEK_SET);
  return table_.startChain;
}

char* TKxEncrypt::ReadDecryptedLine(char* buffer, int size) {
  if (!encrypted_ || file_ == nullptr || buffer == nullptr || size <= 0) return nullptr;
  long offset = std::ftell(file_);
  if (offset < 0) return nullptr;
  position_ = static_cast<i32>(offset);
  if (static_cast<u32>(position_) != lastEnd_) chain_ = ChainBefore(position_);
  // Reads a full block, since the line's end shows only once deciphered. If size is 255 and the
  // line feed is the 10th byte, the seek below puts the file 10 bytes past the line's start. A
  // line longer than size comes back in pieces.
  std::size_t got = std::fread(buffer, 1, static_cast<std::size_t>(size), file_);
  if (got == 0) return nullptr;
  std::size_t taken = 0;
  while (taken < got) {
    u8 enciphered = static_cast<u8>(buffer[taken]);
    u8 plain = DecryptByte(enciphered);
    buffer[taken++] = static_cast<char>(plain);
    // DecryptByte uses chain_ and position_, so both move on only after the byte is deciphered.
    chain_ = enciphered;
    ++position_;
    if (plain == '\n') break;
  }
  buffer[taken] = '\0';
  std::fseek(file_, position_, SEEK_SET);
  lastEnd_ = static_cast<u32>(position_);
  return buffer;
}

u8 TKxEncrypt::DecryptByte(u8 byte) {
  if (!encrypted_) return '\n';
  return KxDecipher(table_, byte, chain_, static_cast<u32>(position_));
}

u8 TKxEncrypt::EncryptByte(u8 byte) {
  if (!encrypted_) return 0;
  return KxEncipher(table_, byte, chain_, static_cast<u32>(position_));
}

namespace {
// Sets the map's hook during static initialisation, so it is in place before the first reset.
const bool kMapHookInstalled = (gMapEncryptedFileHook = IsEncryptedFile, true);
VEK_SESSION_RESET const SessionReset kReset(ResetRank::kLibraries, StateLife::kRun, "libraries/kx_encrypt",
                                            ResetEncryptionCache);
}
