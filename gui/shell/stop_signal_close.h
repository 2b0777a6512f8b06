// The end of the desktop program that a stop signal (SIGINT, SIGTERM,
// SIGHUP) asks for, with a script or without: the close of the main window,
// with nobody there to answer it.
#pragma once

#include <QObject>
#include <cstdio>
#include <functional>

class Desktop;

// Closes the program as the main window's close does, asking nothing: each
// modified editor is named on report ("vek: PATH: changes not saved") and
// closes without its changes, a dialog open now or opened by the close is
// cancelled, and the main window closes, which saves the project with its
// open editors, the layout and the settings. Then done runs (it ends the
// event loop). The timers it needs belong to owner.
void CloseForStopSignal(Desktop& desktop, QObject* owner, std::FILE* report, std::function<void()> done);
