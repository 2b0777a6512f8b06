/*
 * Tries the BROWSER commands from left to right and counts a started process as success, whether
 * or not the page is then shown.
 */
#include "gui/widgets/help_opener.h"

#include <QDesktopServices>
#include <QProcess>
#include <QProcessEnvironment>
#include <QUrl>

bool OpenHelpUrl(const QUrl& page) {
  const QString browsers = QProcessEnvironment::systemEnvironment().value(QStringLiteral("BROWSER"));
  if (browsers.isEmpty()) return QDesktopServices::openUrl(page);
  // A place in a local page needs the page's address; a whole page is given by its path.
  const QString target = !page.isLocalFile() ? page.toString()
                         : page.hasFragment() ? page.toString(QUrl::FullyEncoded)
                                              : page.toLocalFile();
  for (const QString& command : browsers.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
    // Splitting comes before the page is put in, so a path with spaces stays one argument.
    QStringList words = QProcess::splitCommand(command);
    if (words.isEmpty()) continue;
    bool placed = false;
    for (QString& word : words) {
      if (!word.contains(QLatin1String("%s"))) continue;
      word.replace(QLatin1String("%s"), target);
      placed = true;
    }
    if (!placed) words.push_back(target);
    const QString program = words.takeFirst();
    if (QProcess::startDetached(program, words)) return true;
  }
  // The desktop's opener is not a fallback here: it is used when BROWSER is unset or empty.
  return false;
}
