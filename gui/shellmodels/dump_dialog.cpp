/*
 * Takes the dump dialog's fields to a dump window, a text file or a raw flash image. Accept drives
 * it: it keeps the fields for the next use, sends the whole-flash case off before an address is
 * parsed, and otherwise parses the address into the shared gDumpState. FormatDumpLines later takes
 * its mode and logical address from that state, so the parse has to come first. Both file paths
 * build their whole content in memory and write it at the end, so an exception while reading
 * leaves before the file is touched.
 */
#include "gui/shellmodels/dump_dialog.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "debug/target_memory.h"
#include "gui/datamodels/dump_pane.h"
#include "gui/settings/app_settings.h"
#include "gui/shellmodels/progress_box.h"
#include "platform/safe_file_write.h"
#include "platform/ui_facade.h"
#include "resources/message_names.h"
#include "support/bounded_format.h"
#include "support/message_catalogue.h"

namespace {

constexpr const char* kAddressErrorCaption = "Address Error";
// Inclusive, because ParseHexField accepts a value equal to its limit.
constexpr u32 kPhysicalLimit = kDumpPhysicalEnd - 1;

// The whole text as a hexadecimal number no greater than limit.
bool ParseHexField(const std::string& text, u32 limit, u32* value) {
  if (text.empty()) return false;
  // For an unsigned value from_chars takes no blanks, sign or 0x, and it reports overflow in ec.
  // The end check rejects trailing characters: "12G" stops at the G and fails, though *value
  // already holds 0x12 by then.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *value, 16);
  return ec == std::errc() && end == text.data() + text.size() && *value <= limit;
}

bool Held(const HistoryList& list, const std::string& text) {
  return std::find(list.entries().begin(), list.entries().end(), text) != list.entries().end();
}

// A text already held is not added again, so reusing it leaves the history unchanged.
void AddToHistory(HistoryList& list, const std::string& text) {
  if (!text.empty() && !Held(list, text)) list.Add(text);
}

void ShowMessage(int number, const std::string& caption, const char* argument = nullptr) {
  char format[kResStringSize];
  LoadResStringInto(number, format, sizeof format);
  char text[kResStringSize + 300];
  if (argument != nullptr) {
    FormatInto(text, sizeof text, format, argument);
  } else {
    // Printed through %s, so that a percent sign in a message without an argument is not taken for
    // a conversion.
    FormatInto(text, sizeof text, "%s", format);
  }
  UserUi().MessageBox(text, caption, kBoxOk | kBoxIconError);
}

// Closes the progress box on every way out when this operation opened it.
class ProgressUse {
 public:
  // A box that is already shown belongs to an outer operation; opened_ stays false and the
  // destructor leaves it open.
  ProgressUse(ProgressBox& box, const std::string& caption) : box_(box), opened_(!box.shown()) {
    if (opened_) box_.Show(true, caption, "");
  }
  ~ProgressUse() {
    if (opened_) box_.Close();
  }
  // A copy would close the box a second time.
  ProgressUse(const ProgressUse&) = delete;
  ProgressUse& operator=(const ProgressUse&) = delete;

 private:
  ProgressBox& box_;
  bool opened_;
};

}  // namespace

// The outputs are written only once the whole text has parsed, so a bad address leaves the state
// and *physicalAddress as they were.
int ParseDumpAddress(const std::string& text, bool physical, DumpState& state, u32* physicalAddress) {
  if (physical) {
    u32 value = 0;
    if (!ParseHexField(text, kPhysicalLimit, &value)) return kMsgDumpPhysicalAddress;
    *physicalAddress = value;
    return 0;
  }
  const size_t colon = text.find(':');
  u32 first = 0;
  if (colon != std::string::npos) {
    u32 logical = 0;
    // "0E:E123" gives bank 0x0E and logical address 0xE123; an empty side, as in ":E123", fails.
    if (!ParseHexField(text.substr(0, colon), 0xFF, &first) || !ParseHexField(text.substr(colon + 1), 0xFFFF, &logical))
      return kMsgDumpLogicalAddress;
    state.logicalAddress = MakeAddr24(first, logical);
    state.xpcGiven = true;
    *physicalAddress = Addr24ToPhysical(state.logicalAddress);
    return 0;
  }
  // Below E000 the number itself is the physical address, so D000 gives 0xD000 in bank 0; from
  // E000 on a bank must be given.
  if (!ParseHexField(text, 0xDFFF, &first)) return kMsgDumpLogicalAddress;
  state.logicalAddress = MakeAddr24(0, first);
  state.xpcGiven = false;
  *physicalAddress = first;
  return 0;
}

DumpDialogMemory& TheDumpDialogMemory() {
  static DumpDialogMemory memory;
  return memory;
}

// The count is not kept, so a restored toFile starts with an empty count, which Accept reads as
// kDefaultCount.
DumpDialogModel::DumpDialogModel(u32 flashSize) : flashSize_(flashSize) {
  const DumpDialogMemory& kept = TheDumpDialogMemory();
  address = kept.addressText;
  file = kept.fileText;
  toFile = kept.toFile;
  physical = kept.physical;
}

void DumpDialogModel::ToFileClicked(bool checked) {
  toFile = checked;
  if (checked && count.empty()) count = std::to_string(kDefaultCount);
}

void DumpDialogModel::WholeFlashClicked() {
  wholeFlash = true;
  toFile = true;
  // Notes that toFile and count come from this button, so that ModeClicked knows to clear them.
  flashMode_ = true;
  count = std::to_string(flashSize_);
  address.clear();
}

void DumpDialogModel::ModeClicked(bool physicalMode) {
  physical = physicalMode;
  wholeFlash = false;
  if (!flashMode_) return;
  toFile = false;
  flashMode_ = false;
  count.clear();
}

bool DumpDialogModel::Accept(DumpDialogServices& services) {
  DumpDialogMemory& kept = TheDumpDialogMemory();
  kept.fileText = file.substr(0, kFileLimit);
  AddToHistory(gEnvironmentSettings.fileHistory, kept.fileText);
  kept.physical = physical;
  gDumpState.physical = physical;
  // This goes before the parse, because the address is empty after WholeFlashClicked and would be
  // refused.
  if (wholeFlash) {
    WriteWholeFlash(services);
    return true;
  }
  kept.addressText = address.substr(0, kKeptAddress);
  u32 physicalAddress = 0;
  if (int error = ParseDumpAddress(kept.addressText, physical, gDumpState, &physicalAddress); error != 0) {
    ShowMessage(error, kAddressErrorCaption);
    return false;
  }
  // Comes after the parse so that a refused address does not enter the history.
  AddToHistory(gEnvironmentSettings.dumpHistory, kept.addressText);
  long bytes = 0;
  if (toFile) {
    char* end = nullptr;
    bytes = std::strtol(count.c_str(), &end, 10);
    // strtol stops at the first character that is no digit, so "256 bytes" gives 256. Text without
    // a leading number leaves end at the start and gives 128. A typed 0 stays 0 and leads to the
    // window instead of the file.
    if (end == count.c_str()) bytes = kDefaultCount;
  }
  kept.toFile = toFile;
  if (toFile && bytes > 0) return WriteDumpFile(services, physicalAddress, bytes);
  if (services.showWindow) services.showWindow(physicalAddress);
  return true;
}

std::string FormatDumpLines(TargetMemory& memory, u32 physicalAddress, long bytes) {
  DumpState& s = gDumpState;
  // Rounds up to whole pages: with 128-byte pages, 200 bytes give (200 + 127) / 128 = 2.
  const long pages = (bytes + DumpPane::kPageBytes - 1) / DumpPane::kPageBytes;
  u32 lineAddress = physicalAddress & ~static_cast<u32>(kDumpLineBytes - 1);
  // The rounded address goes back into gDumpState, so formatting changes the shared state; the
  // bank is kept.
  if (!s.physical) s.logicalAddress = MakeAddr24(Addr24Bank(s.logicalAddress), Addr24Logical(s.logicalAddress) & ~0xFu);
  // The lines stop at the end of the address space.
  const int lines = DumpLinesInSpace(lineAddress, s, static_cast<int>(std::min<long>(pages * DumpPane::kLines, 0x10000)));
  std::string text;
  u8 bytesRead[kDumpLineBytes];
  ADDR24 logical = s.logicalAddress;
  for (int i = 0; i < lines; ++i) {
    if (s.physical)
      memory.ReadPhysical(lineAddress, bytesRead, kDumpLineBytes);
    else
      memory.ReadLogical(logical, bytesRead, kDumpLineBytes);
    text += FormatDumpLineText(s.physical ? lineAddress : logical, bytesRead, kDumpLineBytes, s);
    text += '\n';
    lineAddress += kDumpLineBytes;
    logical = Addr24Add(logical, kDumpLineBytes);
  }
  return text;
}

bool DumpDialogModel::WriteDumpFile(DumpDialogServices& services, u32 physicalAddress, long bytes) {
  // The lines are formatted before the write function is entered, so a link error thrown by a read
  // leaves the file alone.
  if (!WriteFileReplacing(file, FormatDumpLines(services.memory, physicalAddress, bytes))) {
    ShowMessage(kMsgDumpFileOpen, "", file.c_str());
    return false;
  }
  return true;
}

bool DumpDialogModel::WriteWholeFlash(DumpDialogServices& services) {
  std::error_code error;
  // With an error_code this does not throw; a path that cannot be examined counts as absent and no
  // question is asked.
  if (std::filesystem::exists(file, error)) {
    char question[kFileLimit + 40];
    FormatInto(question, sizeof question, "%s Exists. Overwrite?", file.c_str());
    if (UserUi().MessageBox(question, "", kBoxOkCancel | kBoxIconQuestion) != kAnswerOk) return false;
  }
  std::string image;
  image.reserve(flashSize_);
  {
    // Its scope ends before the file is written, so a box opened here is closed before the error
    // message below can appear.
    ProgressUse progress(services.progress, "Dump");
    std::vector<u8> block(kFlashBlock);
    for (u32 done = 0; done < flashSize_;) {
      // The last block may be short: a flash of 10000 bytes is read as 4096, 4096 and 1808.
      const u32 n = std::min<u32>(kFlashBlock, flashSize_ - done);
      services.memory.ReadPhysical(done, block.data(), static_cast<int>(n));
      image.append(reinterpret_cast<const char*>(block.data()), n);
      done += n;
      char line[kFileLimit + 60];
      FormatInto(line, sizeof line, "Writing %ld of %ld to %s", static_cast<long>(done), static_cast<long>(flashSize_),
                 file.c_str());
      services.progress.AppendLine(line);
      services.progress.Pump();
    }
  }
  // Cleared so that a number left by an earlier call is not reported as this write's.
  errno = 0;
  if (!WriteFileReplacing(file, image)) {
    char text[64];
    FormatInto(text, sizeof text, "Flash Write Error: %d", errno);
    UserUi().MessageBox(text, "", kBoxOk | kBoxIconError);
    return false;
  }
  return true;
}
