/*
 * The deadline is tested before each step, so a time already up means no pumping and no sleep.
 */
#include "gui/shellmodels/wait_ms.h"

#include <chrono>
#include <thread>

#include "platform/ms_deadline.h"

void WaitMs(i32 durationMs, ProgressBox& box) {
  MsDeadline deadline;
  deadline.Init(durationMs);
  deadline.Start();
  while (!deadline.Expired()) {
    if (box.boxOpen()) box.Pump();
    else std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}
