/*
 * Builds the Markdown page of library functions: a table of links first, then one section per
 * function with its description block. The session is reset before the page's own library host is
 * installed, because a reset puts the standard host back.
 */
#include <set>
#include <string>

#include "compcore/funcdesc/description_block.h"
#include "compcore/funcdesc/description_index.h"
#include "compcore/libraries/library_host.h"
#include "support/session_reset.h"
#include "support/xerr.h"
#include "tools/docgen/help_pages.h"

namespace {

// Takes either separator: both LIB/A.LIB and LIB\A.LIB give A.LIB, and a bare name comes back
// whole.
std::string FileNameOf(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string FunctionPage(const std::string& programDir) {
  DefaultLibraryHost host;
  host.programDir = programDir;
  host.libDirFile = "Lib.dir";
  ResetCompileSession();
  SetLibraryHost(&host);
  if (!EnsureDescriptionIndex()) return {};
  const std::vector<DescribedFunction> functions = ListDescriptions();

  std::string page = "# Library functions\n\n";
  page += "Each function that a library of the library directory describes, as Edit/Function Help shows it. "
          "A program brings its library in with `#use LIBRARY` (`stdio.lib` comes with every program).\n\n";
  page += "| function | library |\n|---|---|\n";
  for (const DescribedFunction& f : functions)
    page += "| [" + f.name + "](#" + f.name + ") | `" + FileNameOf(f.library) + "` |\n";

  // A name described by two libraries gets two sections but only one anchor, so both table rows
  // lead to the first.
  std::set<std::string> anchored;
  for (const DescribedFunction& f : functions) {
    page += "\n";
    if (anchored.insert(f.name).second) page += "<a id=\"" + f.name + "\"></a>\n\n";
    page += "## " + f.name + " (" + FileNameOf(f.library) + ")\n\n";
    // The block is loaded before any line is added, so a failure leaves just the heading and the
    // note, and the loop goes on.
    try {
      for (const std::string& line : LoadDescriptionBlock(FindDescriptionEntry(f.text)).lines)
        page += line.empty() ? "\n" : "    " + line + "\n";
    } catch (xErr&) {
      page += "(the description cannot be read)\n";
    }
  }
  SetLibraryHost(nullptr);
  return page;
}
