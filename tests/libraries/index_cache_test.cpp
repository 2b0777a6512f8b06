// The index cache files: they spare the scan of an unchanged library and are
// rebuilt when the library changes or a cache is missing or damaged.
#include "compcore/libraries/index_cache.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>

#include "compcore/libraries/index_cache_format.h"
#include "compcore/libraries/lib_directory.h"
#include "support/file_utils.h"
#include "tests/libraries/library_test_support.h"

namespace {

// Checks that a library's two index files, MD1 for modules and HX1 for descriptions, stand in for
// a scan only while they fit the library. The tests that need to tell a load from a scan share one
// path: Reindex writes the caches, EditInPlace changes a name behind their back, and a second
// Reindex shows by the name it finds which of the two took place. Index turns the global masters
// into text so that two readings can be compared. The remaining tests pin the byte layout, what
// the decoder refuses and how a cache file is named.
std::vector<u8> Bytes(const std::string& text) { return std::vector<u8>(text.begin(), text.end()); }
std::string Text(const std::vector<u8>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Every module and description of the masters as text, in order.
std::string Index() {
  std::string all;
  // Modules come before descriptions, so a search for " fop bar baz" is answered by a module line:
  // the description of mylib holds the single name fop.
  for (KLibMaster* master : {gModuleMaster, gDescriptionMaster}) {
    for (auto* lib = master->libraries.First(); lib != nullptr; lib = lib->next) {
      for (auto* node = lib->element->modules.First(); node != nullptr; node = node->next) {
        const KModEntry& m = *node->element;
        // Offsets and lines come first, then the names, each after a blank. The first module of
        // mylib gives "39,51,1,51,193,3 foo bar baz".
        all += std::to_string(m.headerStart) + "," + std::to_string(m.headerEnd) + "," + std::to_string(m.headerLine) +
               "," + std::to_string(m.bodyStart) + "," + std::to_string(m.bodyEnd) + "," + std::to_string(m.bodyLine);
        m.names.ForEach([&](const KxString* name) { all += std::string(" ") + name->c_str(); });
        all += "\n";
      }
    }
  }
  return all;
}

// The directory lists mylib alone, which leaves foo with a single description, and the library's
// time is fixed so that the time bytes in a cache can be predicted.
class IndexCacheTest : public LibraryTest {
 protected:
  IndexCacheTest() {
    WriteFile("lib.dir", "mylib.lib\n");
    SetFileTime("mylib.lib", 1000000000);
  }
  void Reindex() {
    // A zero time makes the next reading treat the directory as changed; otherwise an unchanged
    // lib.dir could leave the libraries already in memory as they are.
    gLibDirTime = 0;
    ReadDirectory();
  }
  // Renames foo to fop in the library without changing its length or time.
  void EditInPlace() {
    std::string text = ReadFile("mylib.lib");
    long time = FileTime("mylib.lib");
    // Only the third letter is overwritten, so each offset in a cache still fits the text.
    // Searching on from at + 1 reaches the later occurrences.
    for (std::size_t at = text.find("foo"); at != std::string::npos; at = text.find("foo", at + 1)) text[at + 2] = 'p';
    WriteFile("mylib.lib", text);
    // Writing the file moved its time. Without putting it back, the caches would be dropped for
    // their age and the tests could not tell why.
    SetFileTime("mylib.lib", time);
  }
  IndexCacheImage Cache(const char* extension) {
    std::vector<u8> bytes = Bytes(ReadFile(std::string("mylib.") + extension));
    IndexCacheImage image;
    // The third argument is the length of the library that offsets are checked against; 1048576
    // lies far above those in the small test library.
    EXPECT_TRUE(DecodeIndexCache(bytes.data(), bytes.size(), 1u << 20, &image)) << extension;
    return image;
  }
  std::vector<u8> CacheBytes(const char* extension) { return Bytes(ReadFile(std::string("mylib.") + extension)); }
};

TEST_F(IndexCacheTest, AnUnchangedLibraryIsLoadedFromItsCaches) {
  Reindex();
  std::string scanned = Index();
  ASSERT_TRUE(fs::exists(Path("mylib.MD1")));
  ASSERT_TRUE(fs::exists(Path("mylib.HX1")));
  EditInPlace();  // a scan would now see fop
  Reindex();
  // The file now says fop, so equal text proves that the names came from the caches and not from a
  // scan.
  EXPECT_EQ(Index(), scanned);
  KModEntry* entry = nullptr;
  EXPECT_TRUE(FindDescription("foo", &entry, nullptr));  // descriptions registered from the cache
}

TEST_F(IndexCacheTest, TheCacheFilesHoldTheListedBytes) {
  Reindex();
  std::vector<u8> md1 = CacheBytes("MD1");
  std::string path = Path("mylib.lib").string();
  // Four time bytes, two length bytes, the path and its NUL stand before the module count. The
  // count takes two bytes, so the first record begins at head + 2.
  std::size_t head = 4 + 2 + path.size() + 1;
  ASSERT_GT(md1.size(), head + 2);
  EXPECT_EQ(md1[0] | md1[1] << 8 | md1[2] << 16 | md1[3] << 24, 1000000000);
  // The stored length includes the NUL after the path. Numbers are written low byte first.
  EXPECT_EQ(md1[4] | md1[5] << 8, static_cast<int>(path.size() + 1));
  EXPECT_EQ(Text(std::vector<u8>(md1.begin() + 6, md1.begin() + 6 + static_cast<long>(path.size()))), path);
  EXPECT_EQ(md1[head] | md1[head + 1] << 8, 2);
  const std::string module1 = std::string("\x27\0\0\0\x33\0\0\0\x01\0\x33\0\0\0\xC1\0\0\0\x03\0\x03\0", 22) +
                              std::string("\x04\0foo\0\x04\0bar\0\x04\0baz\0", 18);
  EXPECT_EQ(Text(std::vector<u8>(md1.begin() + static_cast<long>(head) + 2,
                                 md1.begin() + static_cast<long>(head) + 2 + static_cast<long>(module1.size()))),
            module1);
  std::vector<u8> hx1 = CacheBytes("HX1");
  // A description uses the same record with its header fields at zero: the text runs from 0x83
  // (131) to 0xC1 (193) and carries one name, 22 + 6 = 28 bytes. The size check above the
  // comparison rules out anything after it.
  const std::string description = std::string("\0\0\0\0\0\0\0\0\0\0\x83\0\0\0\xC1\0\0\0\0\0\x01\0\x04\0foo\0", 28);
  ASSERT_EQ(hx1.size(), head + 2 + description.size());
  EXPECT_EQ(hx1[head] | hx1[head + 1] << 8, 1);
  EXPECT_EQ(Text(std::vector<u8>(hx1.begin() + static_cast<long>(head) + 2, hx1.end())), description);
}

TEST_F(IndexCacheTest, ChangedLibrariesAndDamagedCachesAreRebuilt) {
  // Rewrites one cache file with changed bytes and leaves the library alone, so a refusal can only
  // come from the content of the cache.
  auto patch = [this](const char* extension, auto change) {
    std::vector<u8> bytes = CacheBytes(extension);
    change(bytes);
    WriteFile(std::string("mylib.") + extension, Text(bytes));
  };
  const std::size_t countAt = 4 + 2 + Path("mylib.lib").string().size() + 1;
  // Byte positions count from the first record at countAt + 2. Byte 3 is the top of the header
  // start, so 0x80 makes it negative; byte 17 is the top of the body end, so 0x7F puts it far past
  // the library. Position countAt - 4 is the first letter of the extension in the path, which
  // becomes mylib.xib. Cutting to 9 bytes leaves three letters of the path. The size - 5 position
  // is the high length byte when the last name has three letters.
  const struct {
    const char* label;
    std::function<void()> damage;
  } cases[] = {
      {"library touched", [this] { SetFileTime("mylib.lib", 1000000100); }},
      {"HX1 deleted", [this] { fs::remove(Path("mylib.HX1")); }},
      {"MD1 deleted", [this] { fs::remove(Path("mylib.MD1")); }},
      {"MD1 empty", [this] { WriteFile("mylib.MD1", ""); }},
      {"MD1 cut in its path", [&] { patch("MD1", [](std::vector<u8>& b) { b.resize(9); }); }},
      {"MD1 cut in a name", [&] { patch("MD1", [](std::vector<u8>& b) { b.resize(b.size() - 3); }); }},
      {"HX1 one byte short", [&] { patch("HX1", [](std::vector<u8>& b) { b.pop_back(); }); }},
      {"MD1 count too large", [&] { patch("MD1", [&](std::vector<u8>& b) { b[countAt] = 3; }); }},
      {"MD1 trailing byte", [&] { patch("MD1", [](std::vector<u8>& b) { b.push_back(0); }); }},
      {"MD1 name without NUL", [&] { patch("MD1", [](std::vector<u8>& b) { b.back() = 'x'; }); }},
      {"MD1 name length huge", [&] { patch("MD1", [](std::vector<u8>& b) { b[b.size() - 5] = 0xFF; }); }},
      {"MD1 offset beyond the library", [&] { patch("MD1", [&](std::vector<u8>& b) { b[countAt + 2 + 17] = 0x7F; }); }},
      {"MD1 negative offset", [&] { patch("MD1", [&](std::vector<u8>& b) { b[countAt + 2 + 3] = 0x80; }); }},
      {"MD1 path of another library",
       [&] { patch("MD1", [&](std::vector<u8>& b) { b[countAt - 4] = static_cast<u8>('x'); }); }},
      {"HX1 of another layout", [this] { WriteFile("mylib.HX1", "VEK index 2\n"); }},
  };
  for (const auto& c : cases) {
    // The case before left fop in the library and caches that match it. Both are cleared and the
    // original is copied back at the same time stamp, so each case starts alike.
    fs::remove(Path("mylib.MD1"));
    fs::remove(Path("mylib.HX1"));
    fs::copy_file(fs::path(VEK_TEST_DATA) / "mylib.lib", Path("mylib.lib"), fs::copy_options::overwrite_existing);
    SetFileTime("mylib.lib", 1000000000);
    Reindex();
    c.damage();
    // The edit keeps the current time, also the one set by the touched case, so finding fop
    // depends on the damage having been noticed.
    EditInPlace();
    Reindex();
    // The module names are searched even when only HX1 was damaged: one bad file of the pair
    // causes a scan for both.
    EXPECT_NE(Index().find(" fop bar baz"), std::string::npos) << c.label;
    IndexCacheImage md1 = Cache("MD1");
    ASSERT_EQ(md1.modules.size(), 2u) << c.label;
    EXPECT_EQ(md1.modules[0].names, (std::vector<std::string>{"fop", "bar", "baz"})) << c.label;
    // The rebuilt cache must carry the library's present time, 1000000100 after the touched case,
    // or the next reading would refuse it again.
    EXPECT_EQ(md1.time, static_cast<u32>(FileTime("mylib.lib"))) << c.label;
    IndexCacheImage hx1 = Cache("HX1");
    ASSERT_EQ(hx1.modules.size(), 1u) << c.label;
    EXPECT_EQ(hx1.modules[0].names, std::vector<std::string>{"fop"}) << c.label;
  }
}

// A library's caches are taken only when it lies under the program
// directory: compared without regard to case, up to a folder separator.
TEST_F(IndexCacheTest, CachesAreTakenOnlyUnderTheProgramDirectory) {
  const std::string root = root_.string();
  std::string capitals = root;
  for (char& c : capitals) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // The last two folders do not contain the library. For a root such as /tmp/abc they are
  // /tmp/abc/program and /tmp/ab; the second is a plain text prefix, which shows that a match has
  // to end at a separator.
  const struct {
    const char* label;
    std::string programDir;
    bool fromCache;
  } cases[] = {
      {"the library's folder", root, true},
      {"the folder with its separator", root + "/", true},
      {"the folder in capitals", capitals, true},
      {"a folder below the library's", root + "/program", false},
      {"a folder whose name begins the library folder's", root.substr(0, root.size() - 1), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    host_.programDir = c.programDir;
    fs::remove(Path("mylib.MD1"));
    fs::remove(Path("mylib.HX1"));
    fs::copy_file(fs::path(VEK_TEST_DATA) / "mylib.lib", Path("mylib.lib"), fs::copy_options::overwrite_existing);
    SetFileTime("mylib.lib", 1000000000);
    Reindex();
    EditInPlace();  // a scan would now see fop
    Reindex();
    // No fop means that the old names were loaded from the cache, which must happen exactly for
    // the folders marked true.
    EXPECT_EQ(Index().find(" fop bar baz") == std::string::npos, c.fromCache);
  }
}

TEST_F(IndexCacheTest, AnEmptyLibraryGivesTwoEmptyCaches) {
  WriteFile("mylib.lib", "int nothing_here;\n");
  SetFileTime("mylib.lib", 1234567);
  Reindex();
  std::string path = Path("mylib.lib").string();
  // 1234567 is 0x12D687, stored low byte first. The three closing zeros are the NUL of the path
  // and a two-byte count of 0. The length is built from a single byte, so the path must stay below
  // 255 characters.
  std::string expected =
      std::string("\x87\xD6\x12\0", 4) + static_cast<char>(path.size() + 1) + '\0' + path + std::string("\0\0\0", 3);
  EXPECT_EQ(ReadFile("mylib.MD1"), expected);
  EXPECT_EQ(ReadFile("mylib.HX1"), expected);
}

TEST_F(IndexCacheTest, AnEncryptedLibraryIsCachedWithItsOwnOffsets) {
  const u8 key[8] = {9, 8, 7, 6, 5, 4, 3, 2};
  // "sealed" with its NUL and the 16-byte key block put 23 bytes before the body, which moves the
  // offsets of the plain library up by 23: 39 becomes 62 and 193 becomes 216. Line numbers stay
  // the same.
  WriteFile("mylib.lib", EncryptText(ReadFile("mylib.lib"), "sealed", key));
  Reindex();
  std::string scanned = Index();
  EXPECT_NE(scanned.find("62,74,1,74,216,3 foo bar baz"), std::string::npos);  // 39 + 23, ...
  Reindex();
  EXPECT_EQ(Index(), scanned);
}

TEST(IndexCacheFormat, EveryShortenedFileIsRefused) {
  IndexCacheImage image;
  image.time = 77;
  image.path = "/lib/x.lib";
  image.modules.push_back({{1, 2, 3, 4, 5, 6}, {"a", "bb"}});
  // A module without names is valid, and its body end of 9 is the largest offset in the image, so
  // it decides which library lengths are accepted.
  image.modules.push_back({{0, 0, 0, 7, 9, 0}, {}});
  std::vector<u8> bytes = EncodeIndexCache(image);
  IndexCacheImage back;
  // An offset equal to the library length passes: 9 against 9 here, while the last check refuses
  // the same bytes for a length of 8.
  ASSERT_TRUE(DecodeIndexCache(bytes.data(), bytes.size(), 9, &back));
  EXPECT_EQ(back.time, 77u);
  EXPECT_EQ(back.path, image.path);
  ASSERT_EQ(back.modules.size(), 2u);
  EXPECT_EQ(back.modules[0].names, image.modules[0].names);
  EXPECT_EQ(back.modules[1].bodyEnd, 9);
  // The encoded image is 17 bytes of time and path, 2 of count, then records of 31 and 22, 72 in
  // all. Each shorter prefix must fail, also one that ends exactly between two records.
  for (std::size_t size = 0; size < bytes.size(); ++size)
    EXPECT_FALSE(DecodeIndexCache(bytes.data(), size, 9, &back)) << size;
  EXPECT_FALSE(DecodeIndexCache(bytes.data(), bytes.size(), 8, &back));  // body end beyond a shorter library
}

// A cache file's name is the library's path with the extension replaced, as
// MergePath replaces it, whatever dots and separators the path holds.
TEST(IndexCacheName, IsTheLibraryPathWithTheExtensionMergedIn) {
  const char* paths[] = {"/lib/x.lib",  "/lib/x",         "/a.b/x",  "/a.b/x.lib", "/lib/.x",   "/lib/x.y.lib",
                         "/lib/x.",     "/x.lib",         "/",       "/lib/",      "/a\\b.lib", "lib/x.lib",
                         "/lib//x.LIB", "/lib/x.lib.MD1", "/a/./x.c"};
  for (const char* path : paths) {
    for (const char* extension : {"MD1", "HX1", ".MD1", ""}) {
      std::string merged = path;
      // MergePath changes its argument in place, so every extension starts from a fresh copy of
      // the path. The extension is tried with and without its dot.
      MergePath(merged, "", extension, kMergeForceExtension);
      EXPECT_EQ(IndexCacheName(path, extension), merged) << path << " " << extension;
    }
  }
}

}  // namespace
