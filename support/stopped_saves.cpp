/*
 * Turns the notes RemoveStaleTemporaries leaves about a path into message texts and one verdict:
 * false when this call added a note of kind kNotFinished.
 */
#include "support/stopped_saves.h"

#include <algorithm>

#include "resources/message_names.h"
#include "support/bounded_format.h"
#include "support/message_catalogue.h"

int JournalNoteMessage(const JournalNote& note) {
  return note.kind == JournalNote::Kind::kSetAside ? kMsgJournalSetAside
         : note.fileHoldsOld                      ? kMsgJournalWaits
                                                  : kMsgJournalPartlyWritten;
}

std::string JournalNoteText(const JournalNote& note) {
  // The limit leaves room for a full template plus both inserted strings.
  return FormatString(kResStringSize + static_cast<int>(note.file.size() + note.text.size()),
                      LoadResString(JournalNoteMessage(note)), note.file.c_str(), note.text.c_str());
}

bool FinishStoppedSaves(const std::string& path, std::vector<JournalNote>* notes) {
  // Notes already in the list are not judged: with 3 there before, the check starts at index 3.
  const std::size_t before = notes->size();
  RemoveStaleTemporaries(path, notes);
  return std::none_of(notes->begin() + static_cast<std::ptrdiff_t>(before), notes->end(),
                      [](const JournalNote& note) { return note.kind == JournalNote::Kind::kNotFinished; });
}
