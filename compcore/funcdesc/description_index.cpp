/*
 * Lists and looks up described functions through the shared gDescriptionMaster index.
 * EnsureDescriptionIndex is to run first: without the index ListDescriptions returns an empty
 * list. Listing walks the libraries, filters them by file name, takes one name per entry and
 * sorts; a single lookup goes to FindDescription.
 */
#include "compcore/funcdesc/description_index.h"

#include <algorithm>
#include <cctype>

#include "compcore/libraries/lib_directory.h"
#include "compcore/libraries/lib_master.h"
#include "compcore/libraries/library_host.h"
#include "support/kx_string.h"
#include "support/word_order.h"
#include "support/xerr.h"

namespace {

std::string Lower(std::string text) {
  // The unsigned char parameter matters: std::tolower is undefined for negative values other than
  // EOF.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

std::string FileNameOf(const std::string& path) {
  std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

bool EnsureDescriptionIndex() {
  // String table and masters come before the directory is read, and each is made only when absent,
  // so repeated calls keep the existing ones.
  try {
    // The interned strings the index keeps its names in, for the program's life.
    if (gKxStringTable == nullptr) KxStringInit();
    if (gDescriptionMaster == nullptr) CreateLibraryMasters();
    return ReadLibraryDirectory(LibHost().ProgramDir()) == 0;
  } catch (xErr& error) {
    error.Report();
    return false;
  }
}

bool LibraryNameMatches(const std::string& path, const std::string& wanted) {
  const std::string file = Lower(FileNameOf(path));
  const std::string want = Lower(wanted);
  if (file == want) return true;
  // The last dot counts: "maths.v2.lib" matches "maths.v2" but not "maths".
  std::size_t dot = file.rfind('.');
  return dot != std::string::npos && file.substr(0, dot) == want;
}

std::vector<DescribedFunction> ListDescriptions(const std::string& library) {
  std::vector<DescribedFunction> list;
  if (gDescriptionMaster == nullptr) return list;
  for (auto* lib = gDescriptionMaster->libraries.First(); lib != nullptr; lib = lib->next) {
    const KLibEntry& entry = *lib->element;
    if (!library.empty() && !LibraryNameMatches(entry.filePath, library)) continue;
    for (auto* node = entry.modules.First(); node != nullptr; node = node->next) {
      const KxString* name = nullptr;
      node->element->names.ForEach([&](KxString* n) {
        // Keeps the first name visited; later ones are ignored.
        if (name == nullptr) name = n;
      });
      if (name == nullptr) continue;
      list.push_back({name->c_str(), entry.filePath, std::string(name->c_str()) + " in " + entry.filePath});
    }
  }
  // The sort is stable, so functions of equal name keep the order in which their libraries were
  // walked.
  std::stable_sort(list.begin(), list.end(), [](const DescribedFunction& a, const DescribedFunction& b) {
    return CompareWordOrder(a.name.c_str(), b.name.c_str()) < 0;
  });
  return list;
}

KModEntry* FindDescriptionEntry(const std::string& text) {
  KModEntry* entry = nullptr;
  return FindDescription(text.c_str(), &entry, nullptr) ? entry : nullptr;
}
