// The editor options dialog's model: the tab width and the two Enter
// switches, edited as a copy of the editor's settings and committed on OK or
// Apply. The tab width's range is its settings entry's.
#pragma once

#include <string>

class EditorOptionsModel {
 public:
  EditorOptionsModel();  // the settings in force

  std::string tabs;
  bool autoIndent = false;
  bool removeTrailingWhitespace = false;

  // Checks every field and, when all are sound, makes them the settings in
  // force. The message refusing a field, or empty once committed.
  std::string Commit() const;
};
