// Saves that were stopped part way (a file with other hard links is written in
// place from a journal, platform/safe_file_write.h): what a reader of the file
// does about them first, and how the user is told.
#pragma once

#include <string>
#include <vector>

#include "platform/safe_file_write.h"

// The numbered text that tells of a note (two arguments: the file, then where
// the save's text is kept) and that text.
int JournalNoteMessage(const JournalNote& note);
std::string JournalNoteText(const JournalNote& note);

// Before a source is read, as before it is opened in the editor: a save of it
// that was stopped part way is finished (RemoveStaleTemporaries), and what
// could not simply be finished goes to notes. False when the file must not be
// read now: a save of it waits to be finished (its note names the journal
// that holds the save's text), so that the file may hold part of the new text.
bool FinishStoppedSaves(const std::string& path, std::vector<JournalNote>* notes);
