/*
 * Walks the message list once, unlinking and freeing entries past the error and warning limits,
 * then adds one summary at the tail. Counting goes on past a limit, so the final counts choose the
 * summary's wording.
 */
#include "compcore/input/diagnostic_limits.h"

#include "compcore/input/diagnostics.h"
#include "resources/message_names.h"
#include "support/bounded_format.h"
#include "support/message_catalogue.h"

namespace {

constexpr int kSummaryBuffer = 1024;

void AppendSummary(int id, int first, int second, int args) {
  // Needs a non-empty list: TrimToLimits returns early on a null head and keeps the first entry.
  sError* last = gDiagnostics.head;
  while (last->next != nullptr) last = last->next;
  auto* summary = new sError{};
  summary->message = new char[kSummaryBuffer];
  if (args == 2) {
    FormatInto(summary->message, kSummaryBuffer, LoadResString(id), first, second);
  } else {
    FormatInto(summary->message, kSummaryBuffer, LoadResString(id), first);
  }
  summary->kind = -1;
  summary->line = last->line;
  summary->column = 1;
  last->next = summary;
  ++gDiagnostics.all;
}

}  // namespace

void TrimToLimits(const MessageLimits& limits) {
  sError* head = gDiagnostics.head;
  if (head == nullptr) return;
  int errors = head->kind <= 0 ? 1 : 0;
  int warnings = head->kind <= 0 ? 0 : 1;
  sError* prev = head;
  while (prev->next != nullptr) {
    sError* e = prev->next;
    bool drop = false;
    if (e->kind == 0) {
      // With a limit of 2, the third error makes the count 3 and is dropped.
      drop = ++errors > limits.errors;
    } else if (e->kind > 0) {
      drop = ++warnings > limits.warnings;
      if (drop) --gDiagnostics.warnings;
    }
    if (!drop) {
      // Moves on only past a kept entry; after a drop, prev->next is already the next candidate.
      prev = e;
      continue;
    }
    prev->next = e->next;
    FreeDiagnostic(e);
    --gDiagnostics.all;
  }
  if (errors > limits.errors && warnings > limits.warnings) {
    AppendSummary(kMsgSummaryErrorsWarnings, limits.errors, limits.warnings, 2);
  } else if (errors > limits.errors) {
    AppendSummary(kMsgSummaryErrors, limits.errors, 0, 1);
  } else if (warnings > limits.warnings) {
    AppendSummary(kMsgSummaryWarnings, limits.warnings, 0, 1);
  }
}

