/*
 * Reads texts through gResModule, giving an empty text when no module is set; a LoadResString
 * result lasts until its next call.
 */
#include "support/message_catalogue.h"

#include "platform/resource_module.h"

namespace {
char gResString[kResStringSize];
}

int LoadResStringInto(int id, char* buffer, int size) {
  if (buffer == nullptr || size <= 0) return 0;
  if (gResModule == nullptr) {
    buffer[0] = '\0';
    return 0;
  }
  return gResModule->LoadString(id, buffer, size);
}

char* LoadResString(int id) {
  LoadResStringInto(id, gResString, kResStringSize);
  return gResString;
}
