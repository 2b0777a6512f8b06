// The option dialogs over their models (gui/optionmodels): editor, compiler,
// debugger, memory map, reserve, communications with the board discovery,
// display, the compile information and the tip of the day. Each Run function
// opens its dialog modally over a fresh model of the settings in force and
// commits on OK or Apply; Cancel commits nothing. Field names: README,
// "Desktop scripts".
#pragma once

#include <functional>

#include "driver/compile_summary.h"
#include "gui/optionmodels/board_discovery_model.h"
#include "gui/optionmodels/comm_options_model.h"
#include "gui/optionmodels/tips_model.h"

class QWidget;
class TVKProject;

bool RunEditorOptionsDialog(QWidget* parent);
bool RunCompilerOptionsDialog(QWidget* parent, TVKProject* project);
// rebuild: set when a debugging value changed (a rebuild was marked).
bool RunDebuggerOptionsDialog(QWidget* parent, TVKProject* project, bool* rebuild);
bool RunMemoryMapDialog(QWidget* parent);
bool RunReserveDialog(QWidget* parent);
// finder: makes the discovery the "discover" button runs. result: the commit.
bool RunCommOptionsDialog(QWidget* parent, TVKProject* project, const std::function<std::unique_ptr<BoardFinder>()>& finder,
                          CommCommit* result);
// A board chosen from the boards that answer; false when none was.
bool RunDiscoveryDialog(QWidget* parent, BoardFinder& finder, BoardReply* chosen);
// applied: runs after a commit, for the panes to take their new looks.
bool RunDisplayOptionsDialog(QWidget* parent, const std::function<void()>& applied);
void RunCompileInfoDialog(QWidget* parent, const CompileInfo& info, i32 boardType);
void RunTipDialog(QWidget* parent, TipsModel& tips);
