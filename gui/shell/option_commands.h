// The option, information, tip and help commands of the main window: the
// option dialogs (90-92, 94-97), the compile information (109), the tip of the
// day (2010) and the help and documentation pages (47, 120-123, 195-197),
// which open through the desktop's handler of addresses.
#pragma once

#include <QUrl>
#include <functional>

class Desktop;

void InstallOptionCommands(Desktop& desktop);

// Opens a page; the desktop's handler unless a test replaces it. False when
// the page could not be opened.
extern std::function<bool(const QUrl&)> gOpenUrl;
