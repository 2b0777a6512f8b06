/*
 * Builds the Markdown page of menu commands in one pass over the command table, opening a new
 * section whenever a command's menu differs from the one before. The table's order is thus the
 * page's order.
 */
#include <string>

#include "gui/app/command_table.h"
#include "tools/docgen/help_pages.h"

std::string CommandPage() {
  std::string page = "# Menu commands\n\n";
  page += "Every command of the desktop program's menus with its keys and its number (a script runs it with "
          "`command MENU/ITEM` or `command NUMBER`).\n";
  // The zero value of menu may be a real menu, so the flag forces the first heading.
  bool first = true;
  CommandMenu menu{};
  for (const Command& command : Commands()) {
    if (first || command.menu != menu) {
      menu = command.menu;
      first = false;
      page += "\n## " + MenuTextShown(MenuTitle(menu)) + "\n\n| command | keys | number |\n|---|---|---|\n";
    }
    const std::string keys = *command.shortcut != '\0' ? std::string("`") + command.shortcut + "`" : std::string();
    std::string name = MenuTextShown(command.name);
    // A variant that the menu's entry of its command stands for.
    if (!HasMenuEntry(command)) name += " (no entry of its own: its key or a script)";
    page += "| " + name + " | " + keys + " | " + std::to_string(command.id) + " |\n";
  }
  return page;
}
