// vekstage discover [--port N]: broadcasts the board discovery request and
// lists the boards that answer, one a line:
//   NAME<tab>ADDRESS<tab>PORT<tab>STATUS<tab>MAC
// It listens for 5 seconds, or less once a board has answered twice.
#include <charconv>
#include <cstdio>
#include <set>
#include <string>

#include "link/discovery.h"
#include "link/headless_host.h"
#include "link/link_errors.h"
#include "tools/vekstage/stage_command.h"

namespace {

// Fifty ticks of 100 ms make up the 5 seconds of listening.
constexpr int kPollMs = 100;
constexpr int kPolls = 50;

int RunDiscover(StageArgs& args) {
  u16 port = kDiscoveryPort;
  if (auto text = args.TakeOption("--port")) {
    unsigned value = 0;
    auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), value);
    // The end check refuses trailing characters, so "80x" fails although 80 was parsed; an empty
    // text or a minus sign already fails in from_chars.
    if (ec != std::errc() || end != text->data() + text->size() || value == 0 || value > 65534) {
      std::fprintf(stderr, "vekstage discover: --port takes a number from 1 to 65534, not '%s'\n", text->c_str());
      return kStageUsage;
    }
    port = static_cast<u16>(value);
  }
  if (!args.NoUnknownOptions("discover")) return kStageUsage;
  if (!args.operands().empty()) {
    std::fprintf(stderr, "vekstage discover: no operands expected\n");
    return kStageUsage;
  }
  HeadlessHost host;
  Discovery discovery(host);
  auto fail = [&discovery](int code) {
    // The failure's text, then what failed and why (the port, the system's reason).
    const std::string text = LinkErrorText(code);
    const std::string& why = discovery.failure();
    // No separator without a reason; a text that ends in a full stop takes a blank, any other ":
    // ".
    const char* between = why.empty() ? "" : !text.empty() && text.back() == '.' ? " " : ": ";
    std::fprintf(stderr, "vekstage discover: error %d: %s%s%s\n", code, text.c_str(), between, why.c_str());
    return kStageLinkFailed;
  };
  if (const int code = discovery.Start(port)) return fail(code);
  // Boards already printed, keyed by address and port, so two ports at one address count as two
  // boards.
  std::set<std::string> seen;
  bool answeredTwice = false;
  for (int tick = 0; tick < kPolls && !answeredTwice; ++tick) {
    // Taken before the replies are drained, so the time spent on printing counts towards the tick
    // and does not lengthen it.
    const i64 next = host.NowMs() + kPollMs;
    for (;;) {
      BoardReply reply;
      bool got = false;
      if (const int code = discovery.Poll(reply, got)) return fail(code);
      if (!got) break;
      const std::string key = reply.address + ":" + reply.port;
      // A repeat is not printed again. It only ends the outer loop: the replies still waiting are
      // drained first, so a new board among them is listed.
      if (!seen.insert(key).second) {
        answeredTwice = true;
        continue;
      }
      std::printf("%s\t%s\t%s\t%s\t%s\n", reply.name.c_str(), reply.address.c_str(), reply.port.c_str(),
                  reply.status.c_str(), reply.mac.c_str());
      // Shows each board at once, even when the output is a pipe.
      std::fflush(stdout);
    }
    while (host.NowMs() < next) host.Pump(next);
  }
  // Also reached when no board answered: an empty list is no failure.
  return kStageOk;
}

}  // namespace

VEK_STAGE_COMMAND("discover", "[--port N]", "list the boards that answer the network discovery", RunDiscover);
