// The watch, stdio and dump windows in an area of their own, attached to a
// fake debug session, with the position line's text.
#pragma once

#include <gtest/gtest.h>

#include <QMdiArea>

#include "debug/window_text.h"
#include "gui/settings/app_settings.h"
#include "gui/shell/data_window_set.h"
#include "gui/shellmodels/dump_dialog.h"
#include "resources/message_names.h"
#include "tests/common/test_catalogue.h"
#include "tests/gui_widgets/fake_debug_session.h"

class DataWindowFixture : public ::testing::Test {
 protected:
  DataWindowFixture() {
    // The windows' saved placements (and whether they were open) of the
    // tests before are forgotten.
    ResetSettingsRecords();
    area_.resize(900, 600);
    area_.show();
    ForgetDumps();
  }
  ~DataWindowFixture() override { ForgetDumps(); }

  // The dump dialog keeps its last fields for the program's run.
  static void ForgetDumps() {
    gDumpState = DumpState{};
    TheDumpDialogMemory() = DumpDialogMemory{};
  }

  ScopedResourceModule texts_{
      {{kMsgSourcePosition, "Line %d, column %d"}, {kMsgDumpLogicalAddress, "logical address error"}}};
  QMdiArea area_;
  FakeSession session_;
  DataWindowSet windows_{&area_};
};
