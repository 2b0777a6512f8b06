// The communications options model (the serial and network fields, the
// address and port checks, the rebuilds a change asks for, the hidden network
// part) and the discovery model (ticks, boards listed once, no board, a
// simulated board answering on loopback taken into the communications options).
#include <gtest/gtest.h>

#include <deque>
#include <thread>

#include "compcore/project/comm_settings.h"
#include "compcore/project/project_seams.h"
#include "driver/compile_entry.h"
#include "gui/optionmodels/board_discovery_model.h"
#include "gui/optionmodels/comm_options_model.h"
#include "gui/settings/settings_records.h"
#include "link/headless_host.h"
#include "link/link_codes.h"
#include "option_models_fixture.h"
#include "sim/board_server.h"

namespace {

using CommOptions = OptionModelsTest;

TEST_F(CommOptions, AddressAndPortAreCheckedOnlyForTheNetworkLink) {
  struct Case {
    bool tcp;
    const char* address;
    const char* port;
    const char* refusal;  // empty: applied
    const char* title;    // the refusal box's: the field it names
  } cases[] = {
      {true, "10.0.0.300", "4244", "Invalid Address", "Address Error"},
      {true, "", "4244", "Address cannot be blank", "Address Error"},
      {true, "board", "4244", "Invalid Address", "Address Error"},
      {true, "10.0.0.5", "70000", "Port", "Port Error"},
      {true, "10.0.0.5", "0", "Port", "Port Error"},
      {true, "10.0.0.300", "0", "Invalid Address", "Address Error"},
      {true, "10.0.0.5", "4244", "", ""},
      {false, "10.0.0.300", "70000", "", ""},
  };
  for (const Case& c : cases) {
    ResetCompileSession();
    // A copy taken before the commit, so that a refused commit can be shown to have left the
    // stored port as it was.
    CommSettings before = gCommSettings;
    CommOptionsModel m;
    m.useTcp = c.tcp;
    m.address = c.address;
    m.tcpPort = c.port;
    m.port = "COM3:";
    CommCommit result = m.Commit(nullptr);
    std::string name = std::string(c.address) + ":" + c.port;
    if (*c.refusal != '\0') {
      EXPECT_FALSE(result.applied) << name;
      EXPECT_EQ(result.title, c.title) << name;
      // Only a part of the message is compared, so "Port" passes for any wording that contains it;
      // the title must match exactly.
      EXPECT_NE(result.message.find(c.refusal), std::string::npos) << name << ": " << result.message;
      EXPECT_EQ(gCommSettings.port, before.port) << name;
      continue;
    }
    EXPECT_TRUE(result.applied) << name;
    // The text "COM3:" is stored as the number 3.
    EXPECT_EQ(gCommSettings.port, 3) << name;
    EXPECT_EQ(gCommSettings.useTcp, c.tcp ? 1 : 0) << name;
    if (c.tcp) {
      EXPECT_STREQ(gCommSettings.netAddress, c.address);
    }
  }
}

// A stored value that its list doesn't offer opens on the list's first choice, and a commit then
// writes that choice back: port 12 becomes 1 here without the user touching the field.
TEST_F(CommOptions, TheSerialFieldsOpenOnTheirChoices) {
  gCommSettings.port = 12;
  gCommSettings.stopBits = 2;
  gBaudRates.bios = 57600;
  gCommSettings.verifyDsr = 1;
  CommOptionsModel m;
  EXPECT_EQ(m.port, SerialPortChoices().front());
  EXPECT_EQ(m.stopBits, "2");
  EXPECT_EQ(m.baudRate, "57600");
  EXPECT_NE(DsrExplanation(true), DsrExplanation(false));
  // The model m was built earlier and still holds 57600; only the temporary model on the next line
  // reads 1234. The commit of m therefore puts 57600 back over 1234.
  gBaudRates.bios = 1234;  // no choice of the list: the first
  EXPECT_EQ(CommOptionsModel().baudRate, BaudRateChoices().front());
  ASSERT_TRUE(m.Commit(nullptr).applied);
  EXPECT_EQ(gCommSettings.port, 1);
  EXPECT_EQ(gBaudRates.bios, 57600);
}

// Two separate signals are checked: the global rebuild mark, set by a new rate or a new link kind,
// and the result's rebuild flag, set by the link kind alone. So 57600 over serial gives mark yes,
// flag no; TCP at the old 115200 gives both.
TEST_F(CommOptions, ARateChangeInvalidatesTheProgramAndATcpChangeAsksForARebuild) {
  gCommSettings.baudRate = 115200;
  gBaudRates.bios = 115200;
  struct Case {
    const char* rate;
    bool tcp;
    bool rebuildMarked;
    bool tcpChanged;
  } cases[] = {{"115200", false, false, false}, {"57600", false, true, false}, {"115200", true, true, true}};
  for (const Case& c : cases) {
    gCommSettings.useTcp = 0;
    gCommSettings.baudRate = 115200;
    // Cleared for each row, or the mark left by the 57600 row would satisfy the TCP row by itself.
    SetRebuildNeeded(0);
    CommOptionsModel m;
    m.baudRate = c.rate;
    m.useTcp = c.tcp;
    // A valid address and port, since the TCP row would otherwise be refused before any signal
    // could be read.
    m.address = "127.0.0.1";
    m.tcpPort = "4244";
    CommCommit result = m.Commit(nullptr);
    ASSERT_TRUE(result.applied) << c.rate;
    EXPECT_EQ(IsRebuildNeeded() != 0, c.rebuildMarked) << c.rate << " " << c.tcp;
    EXPECT_EQ(result.rebuild, c.tcpChanged) << c.rate << " " << c.tcp;
  }
}

// The enabling setting outranks both the stored choice and a later assignment to the model's
// field. The address "bad" shows that the network checks are skipped as well, and the commit
// stores 0 over the earlier 1.
TEST_F(CommOptions, WithTcpDisabledTheNetworkIsHiddenAndNeverChosen) {
  gCommunicationsSettings.enableTcp = 0;
  gCommSettings.useTcp = 1;
  CommOptionsModel m;
  EXPECT_FALSE(m.networkShown());
  EXPECT_FALSE(m.useTcp);
  m.useTcp = true;
  m.address = "bad";
  EXPECT_TRUE(m.serialEnabled());
  ASSERT_TRUE(m.Commit(nullptr).applied);
  EXPECT_EQ(gCommSettings.useTcp, 0);
}

// Replies handed out tick by tick.
class ScriptedFinder final : public BoardFinder {
 public:
  std::deque<std::vector<BoardReply>> ticks;  // each tick's replies
  int failure = 0;
  int Start() override { return 0; }
  // Hands out one reply a call and marks the end of a tick by a call with got false. A tick of two
  // replies takes three calls: first, second, then the call that drops the emptied list. A caller
  // must therefore poll until got is false to keep in step. A failure is returned before the
  // script is touched, and a finished script stays silent.
  int Poll(BoardReply& reply, bool& got) override {
    got = false;
    if (failure != 0) return failure;
    if (ticks.empty()) return 0;
    if (ticks.front().empty()) {
      ticks.pop_front();
      return 0;
    }
    reply = ticks.front().front();
    ticks.front().erase(ticks.front().begin());
    got = true;
    return 0;
  }
};

BoardReply Board(const std::string& name, const std::string& address) { return {name, address, "4244", "Running", "02:00:00:00:00:01"}; }

// Board a answers in two ticks but takes one row, and c arrives after a silent tick, so neither a
// repeat nor a pause may end the listening early.
TEST(BoardDiscovery, BoardsAreListedOnceForTheWholeListeningTime) {
  ScriptedFinder finder;
  finder.ticks = {{Board("a", "10.0.0.1")}, {Board("a", "10.0.0.1"), Board("b", "10.0.0.2")}, {}, {Board("c", "10.0.0.3")}};
  BoardDiscoveryModel m(finder);
  ASSERT_EQ(m.Start(), 0);
  EXPECT_FALSE(m.selectEnabled());
  int ticks = 0;
  BoardDiscoveryModel::TickResult r = BoardDiscoveryModel::TickResult::kListening;
  while (r == BoardDiscoveryModel::TickResult::kListening) {
    r = m.Tick();
    ++ticks;
  }
  EXPECT_EQ(ticks, BoardDiscoveryModel::kTicks);
  EXPECT_EQ(r, BoardDiscoveryModel::TickResult::kDone);
  ASSERT_EQ(m.boards().size(), 3u);  // the late board too
  EXPECT_TRUE(m.selectEnabled());
  // With three boards, 3 is one past the last index; the refusal leaves nothing chosen.
  EXPECT_FALSE(m.Choose(3));
  EXPECT_EQ(m.chosen(), nullptr);
  ASSERT_TRUE(m.Choose(1));
  EXPECT_EQ(m.chosen()->name, "b");
  EXPECT_EQ(BoardDiscoveryModel::Row(*m.chosen()).size(), BoardDiscoveryModel::Columns().size());
}

TEST(BoardDiscovery, NoBoardAndALinkFailureEndTheListening) {
  ScriptedFinder silent;
  BoardDiscoveryModel quiet(silent);
  BoardDiscoveryModel::TickResult r = BoardDiscoveryModel::TickResult::kListening;
  // Only the last tick's result is kept, as the verdict of no board is due when the listening time
  // is over.
  for (int i = 0; i < BoardDiscoveryModel::kTicks; ++i) r = quiet.Tick();
  EXPECT_EQ(r, BoardDiscoveryModel::TickResult::kNoBoard);

  ScriptedFinder failing;
  failing.failure = kLinkErrDiscoveryBind;
  BoardDiscoveryModel broken(failing);
  EXPECT_EQ(broken.Tick(), BoardDiscoveryModel::TickResult::kFailed);
  EXPECT_EQ(broken.failure(), kLinkErrDiscoveryBind);
}

TEST_F(CommOptions, ABoardAnsweringOnLoopbackIsFoundAndTakenIntoTheOptions) {
  BoardServerOptions options;
  // Port 0 lets the system pick free ports; the finder is given the real UDP port from the open
  // server.
  options.tcpPort = 0;
  options.udpPort = 0;
  options.name = "deskboard";
  BoardServer server(options);
  std::string error;
  ASSERT_TRUE(server.Open(&error)) << error;
  std::thread serving([&server] { server.Serve(); });

  HeadlessHost host;
  LinkBoardFinder finder(host, "127.0.0.1", server.UdpPort());
  BoardDiscoveryModel discovery(finder);
  int start = discovery.Start();
  if (start == 0) {
    for (int i = 0; i < BoardDiscoveryModel::kTicks && discovery.boards().empty(); ++i) {
      ASSERT_NE(discovery.Tick(), BoardDiscoveryModel::TickResult::kFailed);
      // Lets the host run for one tick's time between polls, so that the reply has time to arrive.
      host.Pump(host.NowMs() + BoardDiscoveryModel::kTickMs);
    }
  }
  server.Stop();
  serving.join();
  // Looked at only after the join, because leaving the test with the thread still joinable would
  // end the process. A reply port held by another program skips the test; any other start error
  // fails it.
  if (start == kLinkErrDiscoveryBind) GTEST_SKIP() << "the reply port is taken";
  ASSERT_EQ(start, 0);
  ASSERT_EQ(discovery.boards().size(), 1u);
  ASSERT_TRUE(discovery.Choose(0));
  const BoardReply& board = *discovery.chosen();
  EXPECT_EQ(board.name, "deskboard");

  CommOptionsModel comm;
  comm.useTcp = true;
  comm.TakeBoard(board.address, board.name, board.port);
  // Port 0 would be refused here, so the applied commit also shows that the board's reply carried
  // a usable TCP port and not the 0 from the options.
  ASSERT_TRUE(comm.Commit(nullptr).applied);
  EXPECT_EQ(gCommSettings.useTcp, 1);
  EXPECT_EQ(std::string(gCommSettings.netAddress), board.address);
  EXPECT_EQ(std::to_string(gCommSettings.tcpPort), board.port);
  EXPECT_EQ(std::string(gCommSettings.tcpName), "deskboard");
}

}  // namespace
