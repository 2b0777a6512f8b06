#include "gui/shell/option_commands.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>

#include "compcore/project/project.h"
#include "compcore/project/targetless_board.h"
#include "driver/compile_summary.h"
#include "gui/dialogs/func_lookup_dialog.h"
#include "gui/dialogs/option_dialog.h"
#include "gui/dialogs/option_dialogs.h"
#include "gui/optionmodels/help_pages.h"
#include "gui/settings/settings_records.h"
#include "gui/shell/child_frames.h"
#include "gui/shell/desktop.h"
#include "gui/shell/main_window.h"
#include "gui/widgets/editor_window.h"
#include "gui/widgets/help_opener.h"
#include "gui/widgets/text_pane_widget.h"
#include "link/headless_host.h"
#include "resources/message_names.h"
#include "support/bounded_format.h"
#include "support/message_catalogue.h"

std::function<bool(const QUrl&)> gOpenUrl = [](const QUrl& url) { return OpenHelpUrl(url); };

namespace {

// Opens a help or documentation page; a page that cannot be opened is reported.
void OpenPage(QWidget* parent, const HelpPage& page) {
  QString location = QString::fromLocal8Bit(page.location.c_str());
  QUrl url = page.local ? QUrl::fromLocalFile(location) : QUrl(location);
  if (!page.anchor.empty()) url.setFragment(QString::fromLocal8Bit(page.anchor.c_str()));
  const bool there = page.local && QFileInfo(location).isFile();
  bool opened = (!page.local || there) && gOpenUrl(url);
  if (opened) return;
  // A page that is there and was not opened lacks a browser: the box names
  // the page and how to name one.
  std::string text = LoadResString(kMsgNoDocuments);
  if (there) {
    const std::string format = LoadResString(kMsgNoBrowser);
    text = FormatString(static_cast<int>(format.size() + page.location.size()) + 1, format.c_str(), page.location.c_str());
  }
  QMessageBox::warning(parent, QStringLiteral("Online Documents"), QString::fromLocal8Bit(text.c_str()));
}

// The discovery over the link to the address and port of the settings.
class OwnedFinder final : public BoardFinder {
 public:
  OwnedFinder()
      : finder_(host_, gCommunicationsSettings.discoveryAddress,
                static_cast<u16>(gCommunicationsSettings.discoveryPort)) {}
  int Start() override { return finder_.Start(); }
  int Poll(BoardReply& reply, bool& got) override { return finder_.Poll(reply, got); }

 private:
  HeadlessHost host_;
  LinkBoardFinder finder_;
};

}  // namespace

void InstallOptionCommands(Desktop& desktop) {
  MainWindow& w = *desktop.mainWindow();
  QWidget* parent = &w;
  OptionDialog::helpOpener = [parent](u32 context) { OpenPage(parent, HelpContextPage(context)); };
  // The lookup and browser dialogs: the function's entry in the functions' page.
  FuncLookupDialog::helpOpener = [parent](const std::string& function) { OpenPage(parent, FunctionHelpPage(function)); };
  // Every pane takes its look (and the tab width) from the settings again.
  auto reapplyLooks = [&desktop] {
    for (TextPaneWidget* pane : desktop.mainWindow()->findChildren<TextPaneWidget*>()) pane->reapplyLook();
  };
  w.setCommandBody(90, [parent, reapplyLooks] {
    if (RunEditorOptionsDialog(parent)) reapplyLooks();
  });
  w.setCommandBody(91, [parent] { RunCompilerOptionsDialog(parent, gProject.get()); });
  w.setCommandBody(92, [parent] {
    bool rebuild = false;
    RunDebuggerOptionsDialog(parent, gProject.get(), &rebuild);
  });
  w.setCommandBody(94, [parent] { RunMemoryMapDialog(parent); });
  w.setCommandBody(95, [parent] { RunReserveDialog(parent); });
  w.setCommandBody(96, [parent] {
    CommCommit result;
    RunCommOptionsDialog(parent, gProject.get(), [] { return std::make_unique<OwnedFinder>(); }, &result);
  });
  w.setCommandBody(97, [parent, reapplyLooks] { RunDisplayOptionsDialog(parent, reapplyLooks); });
  w.setCommandBody(109, [parent] { RunCompileInfoDialog(parent, gCompileInfo, gTargetlessBoard.boardType); });
  w.setCommandBody(2010, [parent] {
    TipsModel tips(TipsFilePath());
    RunTipDialog(parent, tips);
  });
  // 198 (Help/Functions) is the library function browser's (pane_commands.cpp).
  for (int command : {47, 120, 121, 122, 195, 196, 197})
    w.setCommandBody(command, [parent, command] { OpenPage(parent, *HelpPageForCommand(command)); });
  // Help (F1) in an editor opens the editor's page; with no editor focused,
  // the guide's first page.
  w.setCommandBody(123, [parent] {
    const bool inEditor = dynamic_cast<EditorWindow*>(QApplication::focusWidget()) != nullptr;
    OpenPage(parent, inEditor ? HelpContextPage(kEditorHelpContext) : *HelpPageForCommand(123));
  });
}
