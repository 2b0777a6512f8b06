/*
 * Finishes a file's stopped saves before a compile reads it and shows one box for each note that
 * comes back, even when the file turns out to be ready.
 */
#include "driver/source_ready.h"

#include <vector>

#include "platform/ui_facade.h"
#include "resources/message_names.h"
#include "support/error_box.h"
#include "support/message_catalogue.h"
#include "support/stopped_saves.h"

bool SourceReadyToRead(const std::string& file) {
  std::vector<JournalNote> notes;
  const bool ready = FinishStoppedSaves(file, &notes);
  for (const JournalNote& note : notes) {
    if (note.kind == JournalNote::Kind::kNotFinished) {
      ShowErrorBox(JournalNoteText(note));
    } else {
      Ui().MessageBox(JournalNoteText(note), LoadResString(kMsgCaptionAlt), kBoxOk | kBoxIconWarning);
    }
  }
  return ready;
}
