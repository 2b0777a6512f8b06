// The cold loader and pilot BIOS images the build made, run in the emulator
// behind a scripted UART: the bootstrap's triplets, the pilot upload with its
// echoes, the loader commands and the pilot's framed answers.
#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "link/frame.h"
#include "link/packets.h"
#include "sim/board_id.h"
#include "sim/cpu.h"

namespace {

constexpr u16 kData = 0x70, kStatus = 0x71, kMemoryControl = 0x74;
constexpr u32 kPilotAt = 0x4000;

// The board's UART as the loaders see it: bytes waiting to be read, bytes sent.
class Uart : public SimIoDevice {
 public:
  std::deque<u8> in;
  std::vector<u8> out;
  int memoryControl = -1;
  u8 In(SimIoSpace, u16 port) override {
    if (port == kStatus) return static_cast<u8>((in.empty() ? 0 : 1) | 2);
    if (port != kData || in.empty()) return 0xFF;
    u8 byte = in.front();
    in.pop_front();
    return byte;
  }
  void Out(SimIoSpace, u16 port, u8 value) override {
    if (port == kData) out.push_back(value);
    if (port == kMemoryControl) memoryControl = value;
  }
  void Send(const std::vector<u8>& bytes) { in.insert(in.end(), bytes.begin(), bytes.end()); }
  // What the processor sent since the last call.
  std::vector<u8> Take() { return std::exchange(out, {}); }
};

std::vector<u8> ReadImage(const std::string& name) {
  std::ifstream file(std::string(VEK_BIOS_DIR) + "/" + name, std::ios::binary);
  return std::vector<u8>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

u8 Sum8(const std::vector<u8>& bytes, std::size_t count) {
  unsigned sum = 0;
  for (std::size_t i = 0; i < count; ++i) sum += bytes[i];
  return static_cast<u8>(sum);
}

std::vector<u8> PilotHeader(u32 address, std::size_t length) {
  std::vector<u8> header{static_cast<u8>(address), static_cast<u8>(address >> 8), static_cast<u8>(address >> 16),
                         static_cast<u8>(address >> 24), static_cast<u8>(length), static_cast<u8>(length >> 8)};
  header.push_back(Sum8(header, 6));
  return header;
}

std::vector<u8> Command(u8 command, u8 count, u16 logical, u8 page) {
  std::vector<u8> bytes{command, count, static_cast<u8>(logical), static_cast<u8>(logical >> 8), page};
  bytes.push_back(Sum8(bytes, 5));
  return bytes;
}

std::vector<u8> CheckBytes(const std::vector<u8>& payload) {
  const u16 check = LinkChecksum(payload, 0);
  return {static_cast<u8>(check), static_cast<u8>(check >> 8)};
}

class LoaderImages : public ::testing::TestWithParam<CpuKind> {
 protected:
  void SetUp() override { cpu_.SetIoDevice(&uart_); }
  std::string Name(const std::string& base) const {
    return base + (GetParam() == CpuKind::Z180 ? "_z180.bin" : ".bin");
  }
  // Carries out the cold loader file as the bootstrap does: a triplet with bit 7
  // of its first byte clear writes memory, one with it set an internal I/O
  // register; the end triplet starts the processor at 0000h.
  void Bootstrap() {
    const std::vector<u8> file = ReadImage(Name("coldload"));
    ASSERT_GE(file.size(), 6u);
    ASSERT_EQ(file.size() % 3, 0u);
    ASSERT_EQ(std::vector<u8>(file.end() - 3, file.end()), (std::vector<u8>{0x80, 0x24, 0x80}));
    for (std::size_t at = 0; at + 3 < file.size(); at += 3) {
      ASSERT_EQ(file[at] & 0x80, 0) << "only memory triplets before the end";
      cpu_.WritePhysical(static_cast<u32>(file[at] << 8 | file[at + 1]), file[at + 2]);
    }
    cpu_.regs().pc = 0;
  }
  // Runs until the processor waits for the line (or stops).
  SimStop Run() { return cpu_.Run(3'000'000); }
  std::vector<u8> Exchange(const std::vector<u8>& bytes) {
    uart_.Send(bytes);
    EXPECT_EQ(Run(), SimStop::CycleLimit);
    EXPECT_TRUE(uart_.in.empty());
    return uart_.Take();
  }
  // The pilot payload loaded at 4000h directly, entered after its CCh.
  void LoadPilot() {
    const std::vector<u8> pilot = ReadImage(Name("pilot"));
    ASSERT_FALSE(pilot.empty());
    ASSERT_EQ(pilot[0], 0xCC);
    for (std::size_t i = 0; i < pilot.size(); ++i) cpu_.WritePhysical(kPilotAt + static_cast<u32>(i), pilot[i]);
    cpu_.WritePhysical(0, 0xEF);  // start jumps to 0000h: stop there
    cpu_.regs().pc = kPilotAt + 1;
  }
  struct Answer {
    u8 type = 0xFF, subtype = 0xFF;
    std::vector<u8> data;
  };
  // One request to the pilot and its one answer frame.
  Answer Request(u8 type, u8 subtype, const std::vector<u8>& data) {
    std::vector<u8> frame;
    EXPECT_EQ(BuildFrame(FrameKind::kSerial, type, subtype, data, frame), 0);
    const std::vector<u8> sent = Exchange(frame);
    FrameDecoder decoder(FrameKind::kSerial);
    Answer answer;
    int frames = 0;
    decoder.Feed(std::span<const u8>(sent), [&](FrameEvent event, const DecodedFrame& f) {
      ASSERT_EQ(event, FrameEvent::kGood);
      ++frames;
      answer = {f.Type(), f.Subtype(), std::vector<u8>(f.data.begin(), f.data.end())};
    });
    EXPECT_EQ(frames, 1);
    return answer;
  }

  SimCpu cpu_{GetParam()};
  Uart uart_;
};

TEST_P(LoaderImages, ColdLoaderTakesThePilotAndEntersIt) {
  Bootstrap();
  const std::vector<u8> pilot = ReadImage(Name("pilot"));
  ASSERT_FALSE(pilot.empty());
  const std::vector<u8> header = PilotHeader(kPilotAt, pilot.size());
  EXPECT_EQ(Exchange(header), std::vector<u8>{header[6]});
  EXPECT_EQ(Exchange(pilot), CheckBytes(pilot));
  for (std::size_t i = 0; i < pilot.size(); ++i) ASSERT_EQ(cpu_.ReadPhysical(kPilotAt + static_cast<u32>(i)), pilot[i]);
  // The pilot now runs and answers a poll in a frame.
  const Answer poll = Request(kSystemPacket, kSysPoll, {});
  EXPECT_EQ(poll.type, kSystemPacket);
  EXPECT_EQ(poll.subtype, kSysPoll);
  EXPECT_TRUE(poll.data.empty());
}

TEST_P(LoaderImages, ColdLoaderHeadersAndPayloadsAcrossPages) {
  Bootstrap();
  // A wrong sum is answered with the loader's sum and the header is dropped.
  std::vector<u8> bad = PilotHeader(0x8FFE, 4);
  bad[6] ^= 1;
  EXPECT_EQ(Exchange(bad), std::vector<u8>{static_cast<u8>(bad[6] ^ 1)});
  // A payload that crosses a 4 KB page lands at its physical addresses; its
  // entry (the byte after the CCh) stops the run.
  const std::vector<u8> payload{0xCC, 0xEF, 0x7E, 0x7D};
  const std::vector<u8> header = PilotHeader(0x8FFE, payload.size());
  EXPECT_EQ(Exchange(header), std::vector<u8>{header[6]});
  uart_.Send(payload);
  EXPECT_EQ(Run(), SimStop::Rst28);
  EXPECT_EQ(cpu_.regs().pc, 0x8FFF);
  EXPECT_EQ(uart_.Take(), CheckBytes(payload));
  for (u32 i = 0; i < payload.size(); ++i) EXPECT_EQ(cpu_.ReadPhysical(0x8FFE + i), payload[i]) << i;
}

TEST_P(LoaderImages, ColdLoaderAnswersTheLoaderCommands) {
  Bootstrap();
  // Write three bytes in the window (page 71h: physical 7F000h + 123h).
  const std::vector<u8> data{0x11, 0x22, 0xF0};
  std::vector<u8> body = data;
  body.push_back(Sum8(data, 3));
  EXPECT_EQ(Exchange(Command(0xA1, 3, 0xE123, 0x71)), std::vector<u8>{0x06});
  EXPECT_EQ(Exchange(body), std::vector<u8>{0x06});
  for (u32 i = 0; i < 3; ++i) EXPECT_EQ(cpu_.ReadPhysical(0x7F123 + i), data[i]);
  // A wrong data sum is refused and writes nothing.
  EXPECT_EQ(Exchange(Command(0xA1, 1, 0xE123, 0x71)), std::vector<u8>{0x06});
  EXPECT_EQ(Exchange({0x99, 0x98}), std::vector<u8>{0x15});
  EXPECT_EQ(cpu_.ReadPhysical(0x7F123), 0x11);
  // A command with a wrong sum is refused.
  std::vector<u8> wrong = Command(0xA2, 3, 0xE123, 0x71);
  wrong[5] ^= 0x40;
  EXPECT_EQ(Exchange(wrong), std::vector<u8>{0x15});
  // Read back, then the byte and the word at the last command's address.
  EXPECT_EQ(Exchange(Command(0xA2, 3, 0xE123, 0x71)), (std::vector<u8>{0x06, 0x11, 0x22, 0xF0, 0x23}));
  EXPECT_EQ(Exchange({0xA3}), (std::vector<u8>{0x11, 0xEE}));
  EXPECT_EQ(Exchange({0xA4}), (std::vector<u8>{0x11, 0x22, static_cast<u8>(~0x33)}));
  // The ID block's last 16 bytes, as the link's raw read asks for them.
  for (u32 i = 0; i < 16; ++i) cpu_.WritePhysical(0xFFFF0 + i, static_cast<u8>(0xA0 + i));
  std::vector<u8> expected{0x06};
  for (u8 i = 0; i < 16; ++i) expected.push_back(static_cast<u8>(0xA0 + i));
  expected.push_back(Sum8(std::vector<u8>(expected.begin() + 1, expected.end()), 16));
  EXPECT_EQ(Exchange({0xA2, 0x10, 0xF0, 0xEF, 0xF1, 0x82}), expected);
}

TEST_P(LoaderImages, PilotAnswersTheSystemPackets) {
  LoadPilot();
  EXPECT_EQ(Run(), SimStop::CycleLimit);
  // Memory: write physical, read it back physical and through the window.
  const std::vector<u8> bytes{1, 0x7E, 0x7D, 4};
  std::vector<u8> write{kAddressPhysical, 4, 0, 0xFE, 0x0F, 0x01, 0x00};  // 10FFEh, across a page
  write.insert(write.end(), bytes.begin(), bytes.end());
  Answer a = Request(kSystemPacket, kSysWriteMemory, write);
  EXPECT_EQ(a.subtype, kSysWriteMemory);
  EXPECT_TRUE(a.data.empty());
  for (u32 i = 0; i < 4; ++i) EXPECT_EQ(cpu_.ReadPhysical(0x10FFE + i), bytes[i]);
  a = Request(kSystemPacket, kSysReadMemory, {kAddressPhysical, 4, 0, 0xFE, 0x0F, 0x01, 0x00});
  EXPECT_EQ(a.subtype, kSysReadMemory);
  EXPECT_EQ(a.data, (std::vector<u8>{4, 0, 0xFE, 0x0F, 0x01, 0x00, 1, 0x7E, 0x7D, 4}));
  a = Request(kSystemPacket, kSysReadMemory, {kAddressLogicalXpc, 2, 0, 0xFE, 0xEF, 0x02, 0x02});
  EXPECT_EQ(a.data, (std::vector<u8>{2, 0, 0xFE, 0xEF, 0x02, 0x02, 1, 0x7E}));
  // A write whose count differs from its data, and a read above 128, are refused.
  a = Request(kSystemPacket, kSysWriteMemory, {kAddressPhysical, 2, 0, 0, 0x50, 0, 0, 9});
  EXPECT_EQ(a.subtype, kSysWriteMemory | kSubtypeRefused);
  EXPECT_EQ(cpu_.ReadPhysical(0x5000), 0);
  a = Request(kSystemPacket, kSysReadMemory, {kAddressPhysical, 129, 0, 0, 0x50, 0, 0});
  EXPECT_EQ(a.subtype, kSysReadMemory | kSubtypeRefused);
  // Board information: the board's values and the ID block from the top of flash.
  const IdBlock block = MakeIdBlock(BoardIdentity{});
  for (u32 i = 0; i < block.size(); ++i) cpu_.WritePhysical(0xFFF7C + i, block[i]);
  a = Request(kSystemPacket, kSysBoardInfo, {});
  ASSERT_EQ(a.data.size(), kBoardInfoAnswerSize);
  const auto info = MakeBoardInfo(BoardIdentity{}, block);
  EXPECT_EQ(a.data, std::vector<u8>(info.begin(), info.end()));
  // Baud rates up to 115200 are accepted, higher ones and 0 refused, each
  // answer carrying the rate.
  for (u32 rate : {57600u, 115200u, 115201u, 230400u, 0u, 0x10000u}) {
    const std::vector<u8> r{static_cast<u8>(rate), static_cast<u8>(rate >> 8), static_cast<u8>(rate >> 16), 0};
    a = Request(kSystemPacket, kSysSetBaudRate, r);
    const bool ok = rate != 0 && rate <= 115200;
    EXPECT_EQ(a.subtype, ok ? kSysSetBaudRate : (kSysSetBaudRate | kSubtypeRefused)) << rate;
    EXPECT_EQ(a.data, r) << rate;
  }
  // Any other packet: (0,0) [01][type][subtype].
  a = Request(kDebugPacket, 24, {});
  EXPECT_EQ(a.type, kSystemPacket);
  EXPECT_EQ(a.subtype, kSysNak);
  EXPECT_EQ(a.data, (std::vector<u8>{1, kDebugPacket, 24}));
  // Start: the run mapping, then the BIOS at 0000h; nothing is answered.
  std::vector<u8> frame;
  ASSERT_EQ(BuildFrame(FrameKind::kSerial, kSystemPacket, kSysStartMode, std::vector<u8>{2}, frame), 0);
  uart_.Send(frame);
  EXPECT_EQ(Run(), SimStop::Rst28);
  EXPECT_EQ(cpu_.regs().pc, 0);
  EXPECT_EQ(uart_.memoryControl, 1);
  EXPECT_TRUE(uart_.Take().empty());
}

TEST_P(LoaderImages, PilotDropsBrokenFrames) {
  LoadPilot();
  EXPECT_EQ(Run(), SimStop::CycleLimit);
  std::vector<u8> frame;
  ASSERT_EQ(BuildFrame(FrameKind::kSerial, kSystemPacket, kSysPoll, {}, frame), 0);
  std::vector<u8> broken = frame;
  broken.back() ^= 1;  // the data check
  EXPECT_TRUE(Exchange(broken).empty());
  // A frame cut off by a new flag is dropped; the new one is answered.
  std::vector<u8> cut(frame.begin(), frame.begin() + 5);
  cut.insert(cut.end(), frame.begin(), frame.end());
  FrameDecoder decoder(FrameKind::kSerial);
  int good = 0;
  const std::vector<u8> sent = Exchange(cut);
  decoder.Feed(std::span<const u8>(sent), [&](FrameEvent event, const DecodedFrame& f) {
    good += event == FrameEvent::kGood && f.Subtype() == kSysPoll;
  });
  EXPECT_EQ(good, 1);
}

INSTANTIATE_TEST_SUITE_P(BothCpus, LoaderImages, ::testing::Values(CpuKind::Quendle, CpuKind::Z180),
                         [](const auto& info) { return std::string(CpuKindName(info.param)); });

}  // namespace
