// The board keeps only the digest of its pass phrase: after `vekstage board
// --pass-phrase-file` has read the file and answered a link, no copy of the
// phrase is left anywhere in the process's memory.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "link/challenge.h"
#include "link/packets.h"
#include "platform/resource_module.h"
#include "tests/board/board_peer.h"
#include "tests/platform/temp_dir.h"

namespace {

constexpr unsigned long kLargestMapping = 1ul << 32;
constexpr unsigned long kPiece = 1ul << 20;

// Counts the places the text appears in the readable memory of process pid.
int CountInMemory(pid_t pid, const std::string& text) {
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  const int mem = ::open(("/proc/" + std::to_string(pid) + "/mem").c_str(), O_RDONLY | O_CLOEXEC);
  if (mem < 0) {
    ADD_FAILURE() << "the board's memory cannot be read";
    return -1;
  }
  int found = 0;
  std::string line;
  std::vector<char> bytes;
  while (std::getline(maps, line)) {
    std::istringstream fields(line);
    std::string range, perms;
    fields >> range >> perms;
    if (perms.empty() || perms[0] != 'r' || line.find("[vvar]") != std::string::npos) continue;
    const std::size_t dash = range.find('-');
    const unsigned long from = std::stoul(range.substr(0, dash), nullptr, 16);
    const unsigned long to = std::stoul(range.substr(dash + 1), nullptr, 16);
    // Beyond this a mapping is reserved address space (the sanitizers' shadow), not data.
    if (to - from > kLargestMapping) continue;
    // In pieces that overlap by the text's length less one.
    for (unsigned long at = from; at < to; at += kPiece) {
      const std::size_t want = std::min<unsigned long>(kPiece + text.size() - 1, to - at);
      bytes.resize(want);
      const ssize_t n = ::pread(mem, bytes.data(), want, static_cast<off_t>(at));
      if (n <= 0) break;
      const std::string_view view(bytes.data(), static_cast<std::size_t>(n));
      for (std::size_t i = view.find(text); i != std::string_view::npos && i < kPiece; i = view.find(text, i + 1)) {
        ++found;
      }
    }
  }
  ::close(mem);
  return found;
}

TEST(BoardPassPhrase, NoCopyOfThePhraseStaysInTheBoardProcess) {
  TempDir dir;
  // Built here, so that the test's own text holds no copy of the whole phrase.
  std::string phrase = "wiped-";
  for (char c : std::string("phrase-q7x2")) phrase += c;
  WriteBytes(dir / "phrase", phrase + "\nsecond line\n");
  int out[2];
  ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
  const std::string tool = ProgramDirectory() + "vekstage";
  const std::string file = dir / "phrase";
  const pid_t child = fork();
  if (child == 0) {
    dup2(out[1], STDOUT_FILENO);
    execl(tool.c_str(), tool.c_str(), "board", "--tcp", "0", "--pass-phrase-file", file.c_str(), nullptr);
    _exit(127);
  }
  ::close(out[1]);
  std::string said;
  pollfd p{out[0], POLLIN, 0};
  while (said.find('\n') == std::string::npos && poll(&p, 1, 20000) > 0) {
    char chunk[64];
    const ssize_t n = ::read(out[0], chunk, sizeof chunk);
    if (n <= 0) break;
    said.append(chunk, static_cast<std::size_t>(n));
  }
  ASSERT_EQ(said.rfind("tcp: ", 0), 0u) << said;
  const u16 port = static_cast<u16>(std::stoi(said.substr(5)));
  // A link that proves the phrase: the board checks it against its digest.
  auto peer = BoardPeer::ConnectTcp(port);
  ASSERT_NE(peer, nullptr);
  Packet challenge = peer->Expect(kDebugPacket, kDbgChallenge);
  Md5Digest digest = PassPhraseDigest(std::span<const char>(phrase.data(), phrase.size()));
  Md5Digest answer{};
  ASSERT_EQ(AnswerChallengeData(challenge.data, &digest, answer), ChallengeStatus::kAnswered);
  peer->Send(kDebugPacket, kDbgChallengeAnswer, std::vector<u8>(answer.begin(), answer.end()));
  peer->Request(kSystemPacket, kSysPoll);

  EXPECT_EQ(CountInMemory(child, phrase), 0);
  // The scan finds what is there: the file's name in the board's arguments,
  // the digest the board keeps.
  EXPECT_GT(CountInMemory(child, file), 0);
  EXPECT_GT(CountInMemory(child, std::string(digest.begin(), digest.end())), 0);
  peer.reset();
  kill(child, SIGTERM);
  int status = 0;
  waitpid(child, &status, 0);
  ::close(out[0]);
}

}  // namespace
