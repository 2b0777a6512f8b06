// The board over a pseudo-terminal: reset cue, bootstrap triplets, the cold
// loader taking the pilot BIOS, the loader commands, and the framed pilot and
// BIOS monitors with their two memory mappings.
#include <gtest/gtest.h>

#include "link/packets.h"
#include "sim/board_id.h"
#include "tests/board/board_peer.h"
#include "tests/board/board_program.h"

namespace {

const std::vector<u8> kColdLoad = {0x80, 0x50, 0x40, 0x80, 0x0E, 0x20, 0x80, 0x1F, 0x11,
                                   0x80, 0x0E, 0x30, 0x80, 0x24, 0x80};

BoardServerOptions PtyBoard() {
  BoardServerOptions options;
  options.pty = true;
  return options;
}

// Uploads the pilot payload; checks the echo of the header sum and the check word.
void SendPilot(BoardPeer& peer, const std::vector<u8>& payload) {
  std::vector<u8> header = Cat(U32(0x4000), U16(static_cast<u16>(payload.size())));
  u8 sum = 0;
  for (u8 b : header) sum = static_cast<u8>(sum + b);
  header.push_back(sum);
  peer.WriteRaw(header);
  EXPECT_EQ(peer.ReadRaw(1), std::vector<u8>{sum});
  peer.WriteRaw(payload);
  u16 check = LinkChecksum(payload.data(), payload.size(), 0);
  EXPECT_EQ(peer.ReadRaw(2), (std::vector<u8>{static_cast<u8>(check), static_cast<u8>(check >> 8)}));
}

std::vector<u8> ReadPhysical(BoardPeer& peer, u32 address, u16 count) {
  Packet p = peer.Request(kSystemPacket, kSysReadMemory, Cat(Cat({kAddressPhysical}, U16(count)), U32(address)));
  if (p.data.size() != kMemoryReadAnswerSkip + count) {
    ADD_FAILURE() << "read answer of " << p.data.size() << " bytes";
    return {};
  }
  return std::vector<u8>(p.data.begin() + kMemoryReadAnswerSkip, p.data.end());
}

void WritePhysical(BoardPeer& peer, u32 address, const std::vector<u8>& data) {
  Packet p = peer.Request(kSystemPacket, kSysWriteMemory,
                          Cat(Cat(Cat({kAddressPhysical}, U16(static_cast<u16>(data.size()))), U32(address)), data));
  EXPECT_TRUE(p.data.empty());
}

TEST(BoardSerial, BringUpThroughThePilotIntoTheBiosMonitor) {
  RunningBoard board(PtyBoard());
  auto peer = BoardPeer::OpenPty(board.server().PtyPath());
  ASSERT_NE(peer, nullptr);
  peer->WriteRaw(kColdLoad);
  // The pilot of the worked example: header 00 40 00 00 04 00 44, check DD 33.
  SendPilot(*peer, {0xCC, 0x11, 0x22, 0x33});

  peer->Request(kSystemPacket, kSysPoll);
  // Baud negotiation from 460800 down: the board takes 115200 and no more.
  for (u32 baud : {460800u, 230400u}) {
    peer->Send(kSystemPacket, kSysSetBaudRate, U32(baud));
    EXPECT_EQ(peer->Expect(kSystemPacket, kSysSetBaudRate | kSubtypeRefused).data, U32(baud));
  }
  EXPECT_EQ(peer->Request(kSystemPacket, kSysSetBaudRate, U32(115200)).data, U32(115200));

  // The debug tag, the pilot where it was loaded, the ID block at the top of flash.
  WritePhysical(*peer, 0x7EFFD, {0x34, 0x12});
  EXPECT_EQ(ReadPhysical(*peer, 0x4000, 4), (std::vector<u8>{0xCC, 0x11, 0x22, 0x33}));
  Packet info = peer->Request(kSystemPacket, kSysBoardInfo);
  ASSERT_EQ(info.data.size(), kBoardInfoAnswerSize);
  IdBlock block{};
  std::copy(info.data.begin() + 8, info.data.end(), block.begin());
  EXPECT_EQ(GetU16(info.data, 0), BoardIdentity{}.flashId);
  EXPECT_EQ(GetU16(info.data, 8 + kIdBlockTypeAt), BoardIdentity{}.boardType);
  EXPECT_TRUE(CheckIdBlock(block));
  EXPECT_EQ(ReadPhysical(*peer, 0xFFFF0, 16), std::vector<u8>(block.end() - 16, block.end()));

  // Flash sits high in the boot mapping: erase, download, read back.
  EXPECT_EQ(ReadPhysical(*peer, 0x80000, 2), (std::vector<u8>{0x00, 0x00}));
  peer->Request(kSystemPacket, kSysEraseFlash, U32(0x82000));
  EXPECT_EQ(ReadPhysical(*peer, 0x81FFE, 4), (std::vector<u8>{0xFF, 0xFF, 0x00, 0x00}));
  WritePhysical(*peer, 0x80000, {0xC3, 0x00, 0x10});
  // An end below flash is refused.
  peer->Send(kSystemPacket, kSysEraseFlash, U32(0x7FFFF));
  peer->Expect(kSystemPacket, kSysEraseFlash | kSubtypeRefused);

  // The start mode has no answer; the BIOS monitor maps flash low and RAM high,
  // so the tag is found at its address after the reset.
  peer->Send(kSystemPacket, kSysStartMode, {kStartModeOne});
  peer->Request(kSystemPacket, kSysPoll);
  EXPECT_EQ(ReadPhysical(*peer, 0x0000, 3), (std::vector<u8>{0xC3, 0x00, 0x10}));
  EXPECT_EQ(ReadPhysical(*peer, 0xFEFFD, 2), (std::vector<u8>{0x34, 0x12}));
  EXPECT_EQ(ReadPhysical(*peer, 0x7FFF0, 16), std::vector<u8>(block.end() - 16, block.end()));
  EXPECT_EQ(peer->Request(kDebugPacket, kDbgOptions, {0, 0, 0}).data,
            (std::vector<u8>{0x07 | kOptionRepeatsOutput, 8, 32}));
}

TEST(BoardSerial, TheResetCueBringsTheBootstrapBackFromTheFramedLine) {
  RunningBoard board(PtyBoard());
  auto peer = BoardPeer::OpenPty(board.server().PtyPath());
  ASSERT_NE(peer, nullptr);
  peer->WriteRaw(kColdLoad);
  SendPilot(*peer, {0xCC, 0x01});
  peer->Send(kSystemPacket, kSysStartMode, {kStartModeTwo});
  // Debug packets belong to the BIOS monitor, which now runs.
  peer->Request(kDebugPacket, kDbgPoll);
  // Line noise, then the cue after a whole frame: the cold loader comes back.
  peer->WriteRaw({0x7E, 0x02, 0x00, 0x00, 0x01, 0x00, 0x00, 0x0F, 0x03, 0x36, 0x15, 0x13});
  peer->Expect(kSystemPacket, kSysPoll);
  peer->WriteRaw(kColdLoad);
  SendPilot(*peer, {0xCC, 0x22, 0x33});
  // The pilot monitor turns debug packets away.
  peer->Send(kDebugPacket, kDbgReadRegisters);
  EXPECT_EQ(peer->Expect(kSystemPacket, kSysNak).data, (std::vector<u8>{kBoardNakNotNow, kDebugPacket, kDbgReadRegisters}));
}

TEST(BoardSerial, LoaderCommandsReadAndWriteMemory) {
  RunningBoard board(PtyBoard());
  auto peer = BoardPeer::OpenPty(board.server().PtyPath());
  ASSERT_NE(peer, nullptr);
  peer->WriteRaw(kColdLoad);
  // The top 16 bytes of the ID block, at F1:EFF0 (physical FFFF0).
  peer->WriteRaw({0xA2, 0x10, 0xF0, 0xEF, 0xF1, 0x82});
  std::vector<u8> answer = peer->ReadRaw(18);
  ASSERT_EQ(answer.size(), 18u);
  EXPECT_EQ(answer[0], 0x06);
  EXPECT_EQ(std::vector<u8>(answer.begin() + 11, answer.begin() + 17),
            (std::vector<u8>{0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA}));
  u8 sum = 0;
  for (int i = 1; i < 17; ++i) sum = static_cast<u8>(sum + answer[i]);
  EXPECT_EQ(answer[17], sum);
  // A command with a wrong sum is refused.
  peer->WriteRaw({0xA2, 0x10, 0xF0, 0xEF, 0xF1, 0x83});
  EXPECT_EQ(peer->ReadRaw(1), std::vector<u8>{0x15});
  // Write two bytes at 00:2000, then read them back as a word.
  peer->WriteRaw({0xA1, 0x02, 0x00, 0x20, 0x00, 0xC3});
  EXPECT_EQ(peer->ReadRaw(1), std::vector<u8>{0x06});
  peer->WriteRaw({0x12, 0x34, 0x46});
  EXPECT_EQ(peer->ReadRaw(1), std::vector<u8>{0x06});
  peer->WriteRaw({0xA4});
  EXPECT_EQ(peer->ReadRaw(3), (std::vector<u8>{0x12, 0x34, static_cast<u8>(~(0x12 + 0x34))}));
  // The pilot header still follows.
  SendPilot(*peer, {0xCC});
}

TEST(BoardSerial, AProgramRunsUnderTheBiosMonitorWithItsStdio) {
  // 7Eh and 7Dh in the output travel stuffed.
  Program p = Assemble(CpuKind::Z180,
                       {"      ld sp,0D000h", "      rst 28h", "      ld l,7Eh", "      call putc", "      ld l,7Dh",
                        "      call putc", "      ld l,0Ah", "      call putc", "stop: rst 28h", "      jr stop",
                        "putc: ret"},
                       {"putc", "stop"});
  BoardServerOptions options = PtyBoard();
  options.board.cpu = CpuKind::Z180;
  RunningBoard board(options);
  auto peer = BoardPeer::OpenPty(board.server().PtyPath());
  ASSERT_NE(peer, nullptr);
  peer->WriteRaw(kColdLoad);
  SendPilot(*peer, {0xCC});
  // The download of the pilot monitor lands in flash, where the program runs.
  WritePhysical(*peer, 0x80000, kBootJump);
  WritePhysical(*peer, 0x80000 + kBiosHookTableAddress, HookTable(p));
  WritePhysical(*peer, 0x81000, p.code);
  peer->Send(kSystemPacket, kSysStartMode, {kStartModeTwo});
  peer->Send(kDebugPacket, kDbgStart);
  EXPECT_EQ(GetU16(peer->Expect(kDebugPacket, kDbgReadRegisters).data, 25), 0x1004);
  peer->Expect(kDebugPacket, kDbgStart);
  ASSERT_TRUE(peer->Request(kDebugPacket, kDbgToggleBreakpoint, Cat(Cat(U32(p["stop"]), {kBreakpointSet}), U16(0)))
                  .data.empty());
  peer->Request(kDebugPacket, kDbgRun);
  EXPECT_EQ(peer->Expect(kDebugPacket, kDbgStdio).data, (std::vector<u8>{0x7E, 0x7D, 0x0A}));
  // The stop is reported once the output before it is acknowledged.
  peer->Send(kDebugPacket, kDbgStdioAck);
  EXPECT_EQ(GetU16(peer->Expect(kDebugPacket, kDbgReadRegisters).data, 25), p["stop"] + 1);
  peer->Expect(kDebugPacket, kDbgStopped);
  peer->Request(kDebugPacket, kDbgResetProgram);
  EXPECT_EQ(ReadPhysical(*peer, p["stop"], 1), std::vector<u8>{0xEF}) << "the reset removed the breakpoint";
}

}  // namespace
