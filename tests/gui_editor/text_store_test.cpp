// The paged text store: growth of the file, locking, texts across page
// boundaries through a small cache, and a temporary file that fails.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "gui/editor/text_store.h"
#include "platform/file_size_limit.h"
#include "support/xerr.h"

namespace {

std::string Read(cTextBuf& store, u32 handle) {
  char* text = store.LockText(handle);
  EXPECT_NE(text, nullptr);
  std::string copy = text != nullptr ? text : "";
  store.UnlockText(handle, nullptr, false);
  return copy;
}

// Restores the system's calls however a test ends.
struct StoreIoGuard {
  ~StoreIoGuard() { SetTextStoreIo(nullptr, nullptr); }
};

ssize_t FailingWrite(int, const void*, std::size_t, off_t) {
  errno = ENOSPC;
  return -1;
}

ssize_t FailingRead(int, void*, std::size_t, off_t) {
  errno = EIO;
  return -1;
}

TEST(TextStore, FirstTextAndItsReservation) {
  cTextBuf store(8);
  EXPECT_EQ(store.end(), 0u);
  EXPECT_EQ(store.allocEnd(), 0u);
  u16 size = 0;
  EXPECT_EQ(store.StoreLine("", false, &size), 0u);
  EXPECT_EQ(size, 1);
  EXPECT_EQ(store.end(), 1u);
  EXPECT_EQ(store.allocEnd(), 1024u);

  u32 full = store.StoreLine(std::string(600, 'x'), false, &size);
  EXPECT_EQ(size, 513);
  EXPECT_EQ(store.end(), full + 513);
  EXPECT_EQ(Read(store, full), std::string(512, 'x'));
  u32 kept = store.StoreLine("ab\r\ncd", true, &size);
  EXPECT_EQ(size, 513);
  EXPECT_EQ(Read(store, kept), "ab");
  EXPECT_LT(store.end(), store.allocEnd());
}

TEST(TextStore, OneLockAtATime) {
  cTextBuf store(8);
  u32 a = store.StoreLine("a", false, nullptr);
  u32 b = store.StoreLine("b", false, nullptr);
  ASSERT_NE(store.LockText(a), nullptr);
  EXPECT_EQ(store.LockText(b), nullptr);
  EXPECT_EQ(store.UnlockText(b, "zz", true), 0u);  // not the locked one: nothing
  EXPECT_EQ(store.UnlockText(a, "q", true), 2u);
  EXPECT_EQ(Read(store, a), "q");
  EXPECT_EQ(Read(store, b), "b");
}

// Many texts through caches of one, two and eight home slots: every text comes
// back as stored, also the ones that cross a page boundary, and changes made
// in place survive eviction.
TEST(TextStore, TextsSurviveEvictionAcrossPageBoundaries) {
  for (int cacheSize : {1, 2, 8}) {
    cTextBuf store(cacheSize);
    std::mt19937 random(static_cast<unsigned>(cacheSize));
    std::vector<std::pair<u32, std::string>> texts;
    int crossing = 0;
    for (int i = 0; i < 3000; ++i) {
      std::string text(random() % 513, static_cast<char>('a' + i % 26));
      if (!text.empty()) text[0] = static_cast<char>(0xE0 + i % 16);  // Latin-1 bytes stay bytes
      u32 handle = store.StoreLine(text, i % 7 == 0, nullptr);
      if (handle / 512 != (handle + static_cast<u32>(text.size())) / 512) ++crossing;
      texts.emplace_back(handle, text.substr(0, 512));
    }
    EXPECT_GT(crossing, 100);
    for (std::size_t i = 0; i < texts.size(); i += 3) {
      char* p = store.LockText(texts[i].first);
      ASSERT_NE(p, nullptr);
      if (!texts[i].second.empty()) p[0] = 'Z';
      store.UnlockText(texts[i].first, nullptr, true);
      if (!texts[i].second.empty()) texts[i].second[0] = 'Z';
    }
    for (std::size_t i = texts.size(); i-- > 0;) ASSERT_EQ(Read(store, texts[i].first), texts[i].second) << i;
    EXPECT_FALSE(store.spilled());
  }
}

// A full text that starts on a page's last byte ends with its NUL on the next
// page's last byte: that page is written back when evicted, in every slot of
// the cache (the extra slot included).
TEST(TextStore, FullTextEndingOnAPageEndSurvivesEviction) {
  for (u32 lead = 0; lead < 8; ++lead) {
    cTextBuf store(8);
    store.Reserve(511 + lead * 512);
    const std::string full(512, static_cast<char>('a' + lead));
    u32 handle = store.StoreLine(full, false, nullptr);
    ASSERT_EQ(handle % 512, 511u);
    for (int i = 0; i < 40; ++i) store.StoreLine(std::string(300, 'f'), false, nullptr);
    EXPECT_EQ(Read(store, handle), full) << lead;
  }
}

// A temporary file that takes no more bytes (full disk): the pages stay in
// memory and no text is lost.
TEST(TextStore, WriteFailuresKeepEveryText) {
  StoreIoGuard guard;
  cTextBuf store(2);
  std::vector<std::pair<u32, std::string>> texts;
  for (int i = 0; i < 50; ++i) texts.emplace_back(store.StoreLine(std::to_string(i), false, nullptr), std::to_string(i));
  SetTextStoreIo(nullptr, FailingWrite);
  for (int i = 50; i < 400; ++i) {
    std::string text = std::string(100 + i % 300, 'q') + std::to_string(i);
    texts.emplace_back(store.StoreLine(text, false, nullptr), text);
  }
  EXPECT_TRUE(store.spilled());
  for (const auto& [handle, text] : texts) ASSERT_EQ(Read(store, handle), text);
  SetTextStoreIo(nullptr, nullptr);
  for (const auto& [handle, text] : texts) ASSERT_EQ(Read(store, handle), text);
}

// Under a file-size limit (ulimit -f) that the temporary file reaches, a
// write past it fails (no signal ends the process): the pages stay in memory,
// and the store asks its owner to tell the user once.
TEST(TextStore, AFileSizeLimitIsAFailedWriteToldOnce) {
  TakeFileSizeLimitAsFailedWrite();
  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  std::vector<std::pair<u32, std::string>> texts;
  cTextBuf store(2);
  {
    const rlimit limit{8192, old.rlim_max};
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    for (int i = 0; i < 300; ++i) {
      std::string text = std::string(100 + i % 300, 'q') + std::to_string(i);
      texts.emplace_back(store.StoreLine(text, false, nullptr), text);
    }
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &old), 0);
  }
  EXPECT_TRUE(store.spilled());
  EXPECT_TRUE(store.TakeSpillNotice());
  EXPECT_FALSE(store.TakeSpillNotice());
  for (const auto& [handle, text] : texts) ASSERT_EQ(Read(store, handle), text);
}

TEST(TextStore, ReadFailureIsReported) {
  StoreIoGuard guard;
  cTextBuf store(1);
  u32 first = store.StoreLine("first", false, nullptr);
  for (int i = 0; i < 20; ++i) store.StoreLine(std::string(400, 'x'), false, nullptr);
  SetTextStoreIo(FailingRead, nullptr);
  try {
    store.LockText(first);
    FAIL() << "no exception";
  } catch (const xFileOpen& e) {
    EXPECT_EQ(e.msgNo(), kMsgTempFileRead);
    EXPECT_EQ(e.fileName(), store.tempName());
  }
  SetTextStoreIo(nullptr, nullptr);
  EXPECT_EQ(Read(store, first), "first");
}

}  // namespace
