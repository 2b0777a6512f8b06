/*
 * Runs the setters gathered in the vek_standard_answers section under a mutex and publishes
 * completion through an atomic flag.
 */
#include "support/seam.h"

#include <atomic>
#include <mutex>

#include "support/scoped_value.h"

VEK_LINK_SECTION_BOUNDS(const StandardAnswersSetter, vek_standard_answers)

namespace {
constinit std::atomic<bool> gStandardAnswersSet{false};
constinit std::mutex gStandardAnswersMutex;
// True on the thread that runs the setters: their SetStandard calls come back here.
constinit thread_local bool tSettingStandardAnswers = false;
}  // namespace

void InstallStandardAnswersOnce() {
  // A setter's SetStandard calls back in here; returning at once keeps that thread from locking
  // the mutex it already holds.
  if (gStandardAnswersSet.load(std::memory_order_acquire) || tSettingStandardAnswers) return;
  std::lock_guard<std::mutex> lock(gStandardAnswersMutex);
  // A thread that waited for the lock may find the work done.
  if (gStandardAnswersSet.load(std::memory_order_relaxed)) return;
  {
    ScopedValue setting(tSettingStandardAnswers, true);
    for (StandardAnswersSetter setter : VEK_LINK_SECTION_ENTRIES(vek_standard_answers))
      if (setter != nullptr) setter();
  }
  gStandardAnswersSet.store(true, std::memory_order_release);
}
