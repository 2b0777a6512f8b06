// The tool bar's images: the desktop's icon theme where it has one for the
// command, else a small picture of our own drawn here.
#pragma once

#include <QIcon>

QIcon ToolBarIcon(int commandId);

enum class ChildWindowKind;
// The icon of a kind of child window (the editors': EditorFrameIcon).
QIcon FrameIcon(ChildWindowKind kind);
QIcon EditorFrameIcon();
