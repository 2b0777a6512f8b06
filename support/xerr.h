// The exception family of the system. An exception carries a message number
// (its text comes from the language module when it is shown) and the place it
// was raised; the last raise points are kept for the debug report.
#pragma once

#include <string>

#include "platform/types.h"
#include "resources/message_names.h"

struct XErrTraceEntry {
  const char* file;
  i32 line;
  i32 time;
};
inline constexpr int kXErrTraceSize = 20;
extern XErrTraceEntry gXErrTrace[kXErrTraceSize];
extern i32 gXErrTraceCount;

class xErr {
 public:
  xErr(i32 msgNo, const char* srcFile, i32 srcLine);
  virtual ~xErr() = default;

  // Shows the exception in a message box under caption 5000 (Alt: 5001).
  virtual void Report();
  virtual void ReportAlt();
  // Writes the exception's text: at most size - 1 characters and a zero.
  virtual void FormatText(char* buffer, int size) const;

  i32 msgNo() const { return msgNo_; }
  const char* srcFile() const { return srcFile_; }
  i32 srcLine() const { return srcLine_; }
  i32 time() const { return time_; }
  std::string Text() const;  // FormatText into a 512-byte buffer

 protected:
  void ShowBox(int captionId, const char* text) const;
  void AppendRaisePoint(char* buffer, int size) const;
  void AppendTrace(char* buffer, int size) const;

 private:
  i32 msgNo_;
  const char* srcFile_;
  i32 srcLine_;
  i32 time_;
};

class xSystem : public xErr {
 public:
  using xErr::xErr;
};

class xNoMem : public xSystem {
 public:
  xNoMem(const char* srcFile, i32 srcLine) : xSystem(kMsgOutOfMemory, srcFile, srcLine) {}
};

// A file that could not be opened; the message text formats the file name (%s).
class xFileOpen : public xSystem {
 public:
  xFileOpen(i32 msgNo, const char* fileName, const char* srcFile, i32 srcLine)
      : xSystem(msgNo, srcFile, srcLine), fileName_(fileName != nullptr ? fileName : "") {}
  void FormatText(char* buffer, int size) const override;
  const std::string& fileName() const { return fileName_; }

 private:
  std::string fileName_;
};

class xTimer : public xSystem {
 public:
  xTimer(const char* srcFile, i32 srcLine) : xSystem(kMsgNoTimer, srcFile, srcLine) {}
};

class xUserCancel : public xErr {
 public:
  xUserCancel(const char* srcFile, i32 srcLine) : xErr(kMsgUserCancel, srcFile, srcLine) {}
};

// An internal consistency failure; its text always names the raise point.
class xInternal : public xErr {
 public:
  xInternal(const char* srcFile, i32 srcLine) : xErr(kMsgInternal, srcFile, srcLine) {}
  void FormatText(char* buffer, int size) const override;
};

// Stops a compile: a fatal diagnostic or too many diagnostics.
class xCCErrOvflo : public xErr {
 public:
  xCCErrOvflo(const char* srcFile, i32 srcLine) : xErr(kMsgCompileStopped, srcFile, srcLine) {}
};

// A diagnostic raised instead of listed (watch expressions). Each object owns
// its text: built from a number it shows that number's text, built from a text
// it shows that text (at most 159 characters).
class xWatch : public xErr {
 public:
  xWatch(i32 msgNo, const char* srcFile, i32 srcLine);
  xWatch(const char* text, const char* srcFile, i32 srcLine);
  void Report() override;
  void FormatText(char* buffer, int size) const override;

  static constexpr int kTextSize = 160;

 private:
  char text_[kTextSize];
};

// Target-link failures: the box text starts with the current activity.
class xTCErr : public xErr {
 public:
  using xErr::xErr;
  void Report() override;
  void ReportAlt() override;

 private:
  void ReportUnder(int captionId) const;
};

class xTCComm : public xTCErr {
 public:
  using xTCErr::xTCErr;
  void FormatText(char* buffer, int size) const override;
};

class xTCXmitTimeout : public xTCComm {
 public:
  xTCXmitTimeout(const char* srcFile, i32 srcLine) : xTCComm(kMsgSendTimeout, srcFile, srcLine) {}
};

class xTCOverrun : public xTCComm {
 public:
  xTCOverrun(const char* srcFile, i32 srcLine) : xTCComm(kMsgReceiveOverrun, srcFile, srcLine) {}
  void FormatText(char* buffer, int size) const override { xErr::FormatText(buffer, size); }
};

class xTCInit : public xTCErr {
 public:
  using xTCErr::xTCErr;
  void FormatText(char* buffer, int size) const override;
};

class xTCBaud : public xTCInit {
 public:
  xTCBaud(const char* srcFile, i32 srcLine) : xTCInit(kMsgBaudRefused, srcFile, srcLine) {}
  void FormatText(char* buffer, int size) const override { xErr::FormatText(buffer, size); }
};

class xTCLocked : public xTCInit {
 public:
  xTCLocked(const char* srcFile, i32 srcLine) : xTCInit(kMsgPortInUse, srcFile, srcLine) {}
  void FormatText(char* buffer, int size) const override { xErr::FormatText(buffer, size); }
};

class xTCOpen : public xTCInit {
 public:
  xTCOpen(const char* srcFile, i32 srcLine) : xTCInit(kMsgPortNotOpened, srcFile, srcLine) {}
  void FormatText(char* buffer, int size) const override { xErr::FormatText(buffer, size); }
};

// The text number that prefixes link errors in an activity mode.
int ActivityTextId(int mode);

// Raises an exception of class X with the current source position:
// VEK_THROW(xFileOpen, 5020, name)
#define VEK_THROW(X, ...) throw X(__VA_ARGS__ __VA_OPT__(, ) __FILE__, __LINE__)
