// The project's link settings ([COMM]) and the board for compiles without a
// target ([Targetless Compile]).
#include <cstdint>
#include <cstring>

#include "compcore/project/project_file_session.h"
#include "compcore/project/project_seams.h"
#include "compcore/project/targetless_board.h"
#include "support/bounded_format.h"

namespace {
// Sizes each field text of the board, and through it the joined buffer in ReadTargetlessCompile: 5
// * 16 = 80 characters.
constexpr int kBoardTextSize = 16;
}  // namespace

// Fills the staging record gProjectSettings, except for the loader timing, which goes straight to
// ProjectLink(). WriteComm saves from ProjectLink(), so values staged here reach the file again
// only after they have been handed to the link.
void TVKProject::ReadComm() {
  FileSession file(*this);
  CommSettings& c = gProjectSettings.comm;
  // A port kept in the settings store (put here by the shell) wins.
  if (c.port == kPortFromProject) c.port = file.Int(kSecComm, kKeyPort, 1);
  // Shares its key and default with baudRates.bios below, so the two agree after a read.
  c.baudRate = file.Int(kSecComm, kKeyBiosBaud, 115200);
  c.stopBits = file.IntInRange(kSecComm, kKeyStopBits, 2, INT32_MIN, INT32_MAX);
  c.useTcp = file.Flag(kSecComm, kKeyUseTcp, 0) ? 1 : 0;
  // The range ends at 65535, the largest u16, so the narrowing cast has nothing to cut; 0 is
  // outside it.
  c.tcpPort = static_cast<u16>(file.IntInRange(kSecComm, kKeyTcpPort, 4244, 1, UINT16_MAX));
  c.serialTimeout = file.Int(kSecComm, kKeySerialTimeout, 100);
  c.ethernetTimeout = file.Int(kSecComm, kKeyEthernetTimeout, 8000);
  c.serialRetries = file.Int(kSecComm, kKeySerialRetries, 10);
  c.ethernetRetries = file.Int(kSecComm, kKeyEthernetRetries, 0);
  c.serialPoll = file.Int(kSecComm, kKeySerialPoll, 3000);
  c.ethernetPoll = file.Int(kSecComm, kKeyEthernetPoll, 30000);
  c.verifyDsr = file.Flag(kSecComm, kKeyVerifyDsr, 1) ? 1 : 0;
  c.debugTagOffset = file.Int(kSecComm, kKeyDebugTagOffset, 0x1002);
  // Two values remain after this: 2 stays 2, and anything else becomes 0, so a stored 1 is staged
  // as 0.
  if (c.stopBits != 2) c.stopBits = 0;
  // The text passes through "%s" so that a percent sign in it is copied as a character and not
  // taken as a format.
  FormatInto(c.tcpName, kTcpNameSize, "%s", file.Text(kSecComm, kKeyTcpName, "", kTcpNameSize).c_str());
  FormatInto(c.netAddress, kNetAddressSize, "%s",
             file.Text(kSecComm, kKeyNetAddress, "", kNetAddressSize).c_str());
  BaudRates& b = gProjectSettings.baudRates;
  b.coldLoader = file.Int(kSecComm, kKeyColdloadBaud, 2400);
  b.pilotBios = file.Int(kSecComm, kKeyPilotBaud, 57600);
  b.bios = file.Int(kSecComm, kKeyBiosBaud, 115200);
  ProjectLink().SetLoaderTimingOptions(file.Flag(kSecComm, kKeyUsbSerial, 0),
                                       file.Int(kSecComm, kKeyUsbSerialDelay, 2000));
}

// Takes its values from the live link rather than from the staging record, so changes made since
// the project was read are saved.
void TVKProject::WriteComm() {
  if (IsFactoryProject()) return;
  ProjectLinkSettings& link = ProjectLink();
  CommSettings c = link.GetCommSettings();
  BaudRates b = link.GetBaudRates();
  bool usbSerial = false;
  i32 usbDelay = 0;
  link.GetLoaderTimingOptions(usbSerial, usbDelay);
  FileSession file(*this);
  file.PutInt(kSecComm, kKeyPort, c.port);
  file.PutInt(kSecComm, kKeyColdloadBaud, b.coldLoader);
  file.PutInt(kSecComm, kKeyPilotBaud, b.pilotBios);
  // The BIOS rate comes from the BaudRates set; a change to c.baudRate alone is not saved here.
  file.PutInt(kSecComm, kKeyBiosBaud, b.bios);
  file.PutInt(kSecComm, kKeyStopBits, c.stopBits);
  file.PutFlag(kSecComm, kKeyUseTcp, c.useTcp);
  file.PutInt(kSecComm, kKeyTcpPort, c.tcpPort);
  file.PutInt(kSecComm, kKeySerialTimeout, c.serialTimeout);
  file.PutInt(kSecComm, kKeyEthernetTimeout, c.ethernetTimeout);
  file.PutInt(kSecComm, kKeySerialRetries, c.serialRetries);
  file.PutInt(kSecComm, kKeyEthernetRetries, c.ethernetRetries);
  // strnlen stops at the array's end, so a name that fills the array without a NUL is still read
  // within bounds.
  file.Put(kSecComm, kKeyTcpName, std::string(c.tcpName, strnlen(c.tcpName, kTcpNameSize)));
  file.Put(kSecComm, kKeyNetAddress, std::string(c.netAddress, strnlen(c.netAddress, kNetAddressSize)));
  file.PutInt(kSecComm, kKeySerialPoll, c.serialPoll);
  file.PutInt(kSecComm, kKeyEthernetPoll, c.ethernetPoll);
  file.PutFlag(kSecComm, kKeyVerifyDsr, c.verifyDsr);
  file.PutFlag(kSecComm, kKeyUsbSerial, usbSerial);
  file.PutInt(kSecComm, kKeyUsbSerialDelay, usbDelay);
  char tag[16];
  // Stored as hex text, so 4098 is written as 0x1002. The longest 32-bit result, "0x" with eight
  // digits and the NUL, takes 11 of the 16 bytes.
  FormatInto(tag, sizeof tag, "0x%x", static_cast<unsigned>(c.debugTagOffset));
  file.Put(kSecComm, kKeyDebugTagOffset, tag);
}

// Joins the five fields with colons, since parseTargetlessBoard takes the board as one text; the
// factory values give "0x0101:2000:29.4912:128:256". The parser's answer is the result. The
// description is not part of that text and is stored before the parse, so it has already changed
// when the parse returns false.
bool TVKProject::ReadTargetlessCompile() {
  FileSession file(*this);
  std::string type = file.Text(kSecTargetless, kKeyBoardId, "0x0000", kBoardTextSize);
  std::string cpu = file.Text(kSecTargetless, kKeyCpuId, "0000", kBoardTextSize);
  std::string crystal = file.Text(kSecTargetless, kKeyCrystal, "0.0000", kBoardTextSize);
  std::string ram = file.Text(kSecTargetless, kKeyRamSize, "0", kBoardTextSize);
  std::string flash = file.Text(kSecTargetless, kKeyFlashSize, "0", kBoardTextSize);
  FormatInto(gTargetlessBoard.description, kBoardDescriptionSize, "%s",
             file.Text(kSecTargetless, kKeyDescription, "", kBoardDescriptionSize).c_str());
  char text[5 * kBoardTextSize];
  FormatInto(text, sizeof text, "%s:%s:%s:%s:%s", type.c_str(), cpu.c_str(), crystal.c_str(), ram.c_str(),
             flash.c_str());
  return parseTargetlessBoard(text, gTargetlessBoard);
}

// Stores the board as separate keys, the same ones ReadTargetlessCompile joins again.
void TVKProject::WriteTargetlessCompile() {
  if (IsFactoryProject()) return;
  const TargetlessBoard& board = gTargetlessBoard;
  char type[16];
  char crystal[32];
  // Padded to four hex digits, the form of the reader's default: 257 becomes 0x0101.
  FormatInto(type, sizeof type, "0x%04x", static_cast<unsigned>(board.boardType));
  FormatCrystalMHz(board.crystalHz, crystal, sizeof crystal);
  FileSession file(*this);
  file.Put(kSecTargetless, kKeyBoardId, type);
  file.PutInt(kSecTargetless, kKeyCpuId, board.cpuId);
  file.Put(kSecTargetless, kKeyCrystal, crystal);
  file.PutInt(kSecTargetless, kKeyRamSize, board.ramKBytes);
  file.PutInt(kSecTargetless, kKeyFlashSize, board.flashKBytes);
  file.Put(kSecTargetless, kKeyDescription,
           std::string(board.description, strnlen(board.description, kBoardDescriptionSize)));
}
