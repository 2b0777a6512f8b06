// The library function browser's model, free of any window system: one
// category (every described function), the functions listed while it is
// selected as "NAME in LIBRARY", narrowed to one library when asked, and the
// choice left in the browse result for the lookup to open.
#pragma once

#include <string>
#include <vector>

#include "compcore/funcdesc/description_index.h"

// The last choice of any browser; it outlives the dialogs.
extern std::string gBrowseResult;

class FuncBrowserModel {
 public:
  // Lists the functions of the library index as it is (see EnsureDescriptionIndex).
  FuncBrowserModel();

  // The category texts and whether the one category is selected.
  std::vector<std::string> Categories() const;
  bool categorySelected() const { return categorySelected_; }
  // Selecting the category fills the list, deselecting it empties it.
  void SelectCategory(bool on);
  // Only the functions of one library (empty: all), matched by file name.
  void SetLibrary(const std::string& library);
  const std::string& library() const { return library_; }
  // The libraries that describe functions, by file name.
  std::vector<std::string> Libraries() const;

  const std::vector<DescribedFunction>& entries() const { return entries_; }
  int selected() const { return selected_; }
  void Select(int index);
  // OK: the selected entry's text becomes the browse result (unchanged when
  // nothing is selected). True when there was a choice.
  bool Ok();

 private:
  void Refresh();

  bool categorySelected_ = true;
  std::string library_;
  std::vector<DescribedFunction> entries_;
  int selected_ = -1;
};
