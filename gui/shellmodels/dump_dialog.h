// The dump dialog's model: the address and its mode (logical or physical),
// and where the dump goes: to the dump window, as dump lines to a text file,
// or the whole flash memory as a binary file with its progress in the
// progress box. The fields, the buttons' effects on each other and what OK
// does; the window system's dialog is a view over it.
//
// Files are replaced only when the whole dump was read and written: a link
// error, a cancel or a failed write leaves an existing file as it was.
#pragma once

#include <functional>
#include <string>

#include "debug/window_text.h"
#include "gui/datamodels/board_request.h"
#include "platform/types.h"

class ProgressBox;
class TargetMemory;

// Parses the address text as the dialog does: physical, up to 5 hexadecimal
// digits (FFFFF); logical, a hexadecimal address below E000, or XPC:ADDRESS.
// Sets the state's logical address and whether a bank was given (logical
// mode); the physical address of the text goes to *physicalAddress. 0 when
// valid, else the number of the message that says why.
int ParseDumpAddress(const std::string& text, bool physical, DumpState& state, u32* physicalAddress);

// The dump lines of bytes from the address (rounded up to whole 128-byte
// pages, cut at the end of the address space) in the state's mode, each
// ended by a line feed: from the physical address, or from the state's
// logical address, which is rounded down to its line.
std::string FormatDumpLines(TargetMemory& memory, u32 physicalAddress, long bytes);

// What the dialog keeps from one use to the next.
struct DumpDialogMemory {
  std::string addressText;
  std::string fileText;
  bool toFile = false;
  bool physical = false;
};
DumpDialogMemory& TheDumpDialogMemory();

struct DumpDialogServices {
  TargetMemory& memory;
  ProgressBox& progress;
  // Shows the dump window at a physical address (the state says the mode).
  std::function<void(u32 physicalAddress)> showWindow;
  // Runs what OK asks of the board; false when the link failed (the dialog
  // then closes without the dump). None: OK asks the board directly.
  BoardRequest request = {};
};

class DumpDialogModel {
 public:
  static constexpr int kAddressLimit = 12;
  static constexpr int kKeptAddress = 9;
  static constexpr int kFileLimit = 260;
  static constexpr int kCountLimit = 9;
  static constexpr int kFlashBlock = 4096;
  static constexpr int kDefaultCount = 128;

  // The fields as the last use left them; flashSize: the board's flash.
  explicit DumpDialogModel(u32 flashSize);

  // The fields (the view writes them before the buttons and OK).
  std::string address;
  bool toFile = false;
  std::string file;
  std::string count;
  bool physical = false;
  bool wholeFlash = false;

  // The buttons.
  void ToFileClicked(bool checked);
  void WholeFlashClicked();
  void ModeClicked(bool physicalMode);
  void FileChosen(const std::string& name) { file = name; }

  // Which fields take input.
  bool AddressEnabled() const { return !wholeFlash; }
  bool CountEnabled() const { return !wholeFlash && toFile; }
  bool FileEnabled() const { return toFile; }

  // OK: true when the dialog closes; false keeps it open (an error shown).
  // A link error passes on as xTCErr, a cancel of the progress box as
  // xUserCancel.
  bool Accept(DumpDialogServices& services);

  u32 flash_size() const { return flashSize_; }

 private:
  bool WriteWholeFlash(DumpDialogServices& services);
  bool WriteDumpFile(DumpDialogServices& services, u32 physicalAddress, long bytes);

  u32 flashSize_;
  bool flashMode_ = false;
};
