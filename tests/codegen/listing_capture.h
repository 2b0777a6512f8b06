// A temporary file attached as the download listing, for tests that check the
// records a piece of code writes.
#pragma once

#include <cstdio>
#include <string>

#include "image/download_listing.h"

// Everything written to the file so far.
inline std::string FileText(std::FILE* file) {
  std::fflush(file);
  std::rewind(file);
  std::string text;
  char buffer[4096];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
  return text;
}

class ListingCapture {
 public:
  ListingCapture() : file_(std::tmpfile()) { AttachDownloadListing(file_); }
  ~ListingCapture() { Detach(); }
  ListingCapture(const ListingCapture&) = delete;
  ListingCapture& operator=(const ListingCapture&) = delete;

  // The listing's text; the file is detached and closed.
  std::string Text() {
    std::string text = FileText(file_);
    Detach();
    return text;
  }

 private:
  void Detach() {
    if (file_ == nullptr) return;
    AttachDownloadListing(nullptr);
    std::fclose(file_);
    file_ = nullptr;
  }

  std::FILE* file_;
};
