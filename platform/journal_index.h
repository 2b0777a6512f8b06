// The journals of in-place writes, recorded by the identity (device and
// inode) of the file each is for, so that an open of the file through any of
// its names finds them: a hard link in another folder than the name the
// write went through. The record is a folder of the user's own,
// $XDG_STATE_HOME/vek/journals (or ~/.local/state/vek/journals), with one
// entry a journal that holds the journal's path. A folder that cannot be made
// or written costs only this lookup: a journal lies beside the name its write
// went through, and is found from that name as ever.
#pragma once

#include <string>
#include <vector>

#include "platform/file_identity.h"

// The folder of the entries; empty when the environment names no home.
std::string JournalIndexFolder();

// The folder of the user's own where the new text of a save goes when the
// file's own folder may not be written ($XDG_STATE_HOME/vek/saves, or
// ~/.local/state/vek/saves), made owner-only when missing; empty when the
// environment names no home or it cannot be made.
std::string OwnSaveFolder();

// Records the journal (an absolute path) of a write into the file; synced
// when the journal is.
void RecordJournal(const FileIdentity& file, const std::string& journal, bool synced);

// The journal went: its entry goes.
void ForgetJournal(const FileIdentity& file, const std::string& journal);

// The journals recorded for the file that are still there; the entries of
// journals that went are removed.
std::vector<std::string> RecordedJournals(const FileIdentity& file);
