// Opens a help or documentation page: with the browser the BROWSER
// environment variable names when it is set (commands separated by ':', the
// first that starts; "%s" in a command stands for the page, else the page
// is its last argument: a local page by its path, or by its file:// address
// when it names a place in it), else with the desktop's opener.
#pragma once

class QUrl;

bool OpenHelpUrl(const QUrl& page);
