// The list of recently closed source files over the project's records
// (compcore/project/project_live_options.h): an order of slot letters, most
// recent first, naming records that are reused in place. Closing an editor
// adds its file and fills the record; opening a file takes its entry out, so
// the list holds files that were closed and are not open now. Names compare
// exactly (file names on Linux differ by case).
//
// The project file carries the list with the project; the settings store
// keeps a copy for a start without a project (ReadRecentFiles at start-up,
// WriteRecentFiles with the other settings).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "compcore/project/project_live_options.h"

// The File menu's recent-file commands: 10 for position 0 up to 18.
inline constexpr int kRecentFileFirstCommand = 10;

std::string GetRecentFileName(int position);
// Adds a name as the most recent and returns its position (0). A name in the
// list already keeps its place and its position is returned. When the list is
// full the oldest entry goes and its record is reused. The record's other
// fields keep their values until the caller fills them.
int AddRecentFile(const std::string& name);
void RemoveRecentFile(int position);
// The position of a name, looked up from the oldest to the newest; -1.
int FindRecentFile(const std::string& name);
// Keeps only distinct letters that name a record, at most the capacity (an
// order read from a file may hold anything).
void CleanRecentFileOrder();
// Takes out the entries whose files no longer exist; returns how many.
int DropMissingRecentFiles(const std::function<bool(const std::string&)>& exists);

struct RecentFileMenuItem {
  int command;
  std::string text;  // "&1 NAME"
};
// The items of the File menu, most recent first (the menu shows a separator
// before them only when there are any).
std::vector<RecentFileMenuItem> RecentFileMenu();

// The copy in the settings store.
void ReadRecentFiles();
void WriteRecentFiles();
