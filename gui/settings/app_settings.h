// The whole settings store of the desktop program: the records of
// settings_records.h read and written through their tables.
// ReadResourceModuleName runs first at start-up, ReadOptions next, and
// WriteOptions whenever the layout is saved. A stored value that is refused
// (of the wrong kind, too long, out of range) gives the default; the reader
// lists each such key.
#pragma once

#include <vector>

#include "gui/settings/setting_table.h"
#include "gui/settings/settings_records.h"

void ReadResourceModuleName();
// The settings a start needs before the project: personality, communications,
// compiler, stdio and file locations.
std::vector<SettingsFallback> ReadPersonalityOptions();
// dpi: dots per inch of the screen, for the fonts. cwd: the working directory
// kept as the start location.
std::vector<SettingsFallback> ReadOptions(int dpi, const char* cwd);
void WriteOptions(int dpi);
// The debug editor's stored mark colours: a set one replaces the mark's colour.
void ApplyMarkColours();
// Every record back to its defaults. The session reset runs it (programs and
// tests reset the session before their work); no code sets them before main.
void ResetSettingsRecords();
