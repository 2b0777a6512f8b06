/*
 * Appends the detail in parentheses to the base class's message, cut to fit the buffer, or nothing
 * when no room is left.
 */
#include "link/link_failure.h"

#include <cstdio>
#include <cstring>

void xLinkFailure::FormatText(char* buffer, int size) const {
  xTCErr::FormatText(buffer, size);
  if (detail_.empty() || size <= 0) return;
  const std::size_t used = std::strlen(buffer);
  if (used + 1 >= static_cast<std::size_t>(size)) return;
  std::snprintf(buffer + used, static_cast<std::size_t>(size) - used, " (%s)", detail_.c_str());
}
