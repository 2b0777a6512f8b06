// The desktop program's commands: one table of every menu, accelerator and
// tool-bar command with its number, menu, name, default shortcut, and the
// rules that enable it and check it by the application state. The shell
// builds its menus from the table and asks it before running a command; the
// bodies of the commands live elsewhere.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "gui/app/app_state.h"

// The menus in their order on the menu bar.
enum class CommandMenu : u8 { kFile, kEdit, kCompile, kRun, kInspect, kOptions, kWindow, kHelp };

// A rule over the application state.
using CommandRule = bool (*)(const AppState& state);

struct Command {
  int id;
  CommandMenu menu;
  const char* name;      // the menu text, '&' before the mnemonic
  const char* shortcut;  // a key sequence in portable text ("Ctrl+S"), or empty
  CommandRule enabled;
  CommandRule checked;   // null: the command carries no check mark
};

// Every command, grouped by menu in menu order.
std::span<const Command> Commands();
// The command with that number, or null.
const Command* FindCommand(int id);
// The command at a menu path as the menus show it, "MENU/ITEM" ("File/Save
// As..."): mnemonic marks left out, letter case ignored; null when none.
const Command* FindCommandByPath(std::string_view path);
// A menu text without its mnemonic marks ("Save &As..." gives "Save As...").
std::string MenuTextShown(std::string_view text);

// Whether the command has an entry of its own in its menu. The variants that
// only a key or a button reaches (Run with its check of Include RST 28 on F5,
// the second Reload BIOS) have none: their menu command's entry stands for
// them and shows their key. Scripts still name them by their menu.
bool HasMenuEntry(const Command& command);
// The key a command's menu entry shows: its own shortcut, else that of a
// variant without an entry that stands beside it; empty when none.
const char* MenuEntryShortcut(const Command& command);

// Enabled: no command body is running and the command's rule holds.
bool IsCommandEnabled(const Command& command, const AppState& state);
bool IsCommandChecked(const Command& command, const AppState& state);

// The menu's title, '&' before the mnemonic.
const char* MenuTitle(CommandMenu menu);
inline constexpr int kMenuCount = 8;
