// Keys of desktop scripts, sent to a widget as the window system would send
// them: a shortcut first (the menu commands' keys), else a press and a release.
#pragma once

#include <Qt>
#include <QString>

class QWidget;

// The key of a character as typed (a letter's key is its capital).
Qt::Key KeyOfCharacter(char c);
// One click of the key with the modifiers; text is what it types.
void SendKeyClick(QWidget* target, int key, Qt::KeyboardModifiers modifiers, const QString& text = QString());
// One click of the character's key, typing it.
void SendCharacter(QWidget* target, char c);
// Makes the window active, waiting up to timeoutMs for it.
bool ActivateAndWait(QWidget* window, int timeoutMs);
