/*
 * Holds the editor settings as a copy, with the tab width as text, and writes all three back
 * together once the width passes its range check.
 */
#include "gui/optionmodels/editor_options_model.h"

#include "gui/optionmodels/option_field.h"
#include "gui/settings/settings_tables.h"

EditorOptionsModel::EditorOptionsModel()
    : tabs(std::to_string(gEditorSettings.tabSize)),
      autoIndent(gEditorSettings.autoIndent != 0),
      removeTrailingWhitespace(gEditorSettings.removeTrailingWhitespace != 0) {}

std::string EditorOptionsModel::Commit() const {
  // The lookup is dereferenced unchecked, so the editor section must keep its "Tabs" entry.
  FieldCheck width = CheckNumberField(tabs, RangeOfSetting(*FindSettingSpec(kSectionEditor, "Tabs"), "Tab width"));
  if (!width.ok) return width.message;
  gEditorSettings.tabSize = static_cast<i16>(width.value);
  gEditorSettings.autoIndent = autoIndent ? 1 : 0;
  gEditorSettings.removeTrailingWhitespace = removeTrailingWhitespace ? 1 : 0;
  return {};
}
