/*
 * Sends made-up key events straight to a widget and can make a window active beforehand. A
 * character becomes a key code plus its text, then a press and a release.
 */
#include "gui/shell/script_keys.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QThread>
#include <QWidget>

// Qt Gui's own entry for a key that may be a shortcut: true when a shortcut
// took it.
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                               const QString& text, bool autorep, ushort count);

Qt::Key KeyOfCharacter(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  // For 'c' this is Key_A + 2, which is Key_C; capitals and digits fall through to the next test.
  if (u >= 'a' && u <= 'z') return static_cast<Qt::Key>(Qt::Key_A + (u - 'a'));
  // The printable Latin-1 characters are their own key codes.
  if (u >= 0x20 && u != 0x7F) return static_cast<Qt::Key>(u);
  return Qt::Key_unknown;
}

void SendKeyClick(QWidget* target, int key, Qt::KeyboardModifiers modifiers, const QString& text) {
  QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
  // A press taken as a shortcut is not delivered to the target as well; the release is sent in
  // both cases.
  if (!qt_sendShortcutOverrideEvent(target, press.timestamp(), key, modifiers, text, false, 1))
    QApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
  QApplication::sendEvent(target, &release);
}

void SendCharacter(QWidget* target, char c) {
  SendKeyClick(target, KeyOfCharacter(c), Qt::NoModifier, QString(QChar::fromLatin1(c)));
}

bool ActivateAndWait(QWidget* window, int timeoutMs) {
  window->activateWindow();
  QDeadlineTimer deadline(timeoutMs);
  while (!window->isActiveWindow() && !deadline.hasExpired()) {
    // Activation is reported through events, so they must be handled here for the loop's condition
    // to change.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(1);
  }
  return window->isActiveWindow();
}
