// The tip of the day: the tips file's tips shown one at a time, the position
// of the last one shown kept in the file, and whether the tips show at
// start-up. A tip is "title^body" (the title counts when the '^' stands at
// position 1 to 49), "\n" in it a line break.
#pragma once

#include <string>

#include "platform/ini_file.h"

struct Tip {
  std::string title;
  std::string body;
};

// A tip's value as shown; without a title the default title and the whole value.
Tip ParseTip(const std::string& value);

class TipsModel {
 public:
  explicit TipsModel(std::string path);  // the tips file, read now

  bool showAtStartup() const;
  void SetShowAtStartup(bool show);  // written at once
  // Shows the next or the previous tip and writes its position. Past the last
  // tip the next is tip 0; before tip 0 the previous is the file's "Max".
  // Without any tip the texts stay as they were.
  void Next();
  void Previous();
  const Tip& tip() const { return tip_; }

 private:
  void Show(i32 n);

  std::string path_;
  IniFile file_;
  Tip tip_;
};

// The tips file beside the program (in the program folder the desktop's
// start was given).
std::string TipsFilePath();
