// Where the main window's child frames go: a debugger or compiler window
// opens where its saved placement says (fitted into the area), else at its
// kind's default size measured in text lines and characters, or over the
// area's bottom third; it carries its kind's icon and caption, and its
// placement goes back into its slot when it closes and when the layout is
// saved. Editors restored from a record are fitted into the area too; one
// placed while the area is hidden (before the main window is laid out) keeps
// its rectangle, moved when the area first shows only when it is out of
// reach; a new editor opens at a page of text.
#pragma once

#include <QRect>

class PaneFrame;
class QMdiArea;
class QMdiSubWindow;
struct WindowPlacementSlot;

enum class ChildWindowKind { kMessage, kWatch, kStdio, kAssembly, kRegisters, kStack, kDump };

// Adds the frame to the area with its kind's icon, the slot's placement or
// the default, and shows it (a maximised window restored first). The frame
// keeps the slot (open while it is).
void SetUpFrame(QMdiArea* area, PaneFrame* frame, ChildWindowKind kind);
// The slot of a kind's windows.
WindowPlacementSlot& PlacementSlotOf(ChildWindowKind kind);
// A rectangle moved and shrunk until it lies in the area.
QRect FittedInto(const QRect& place, const QSize& area);
// A rectangle as it is when its caption can be reached in the area, else
// fitted into it.
QRect ReachableIn(const QRect& place, const QSize& area);
// Moves and sizes a frame to a saved rectangle fitted into its area; before
// the area first shows (the main window not laid out yet), to the rectangle
// as it was saved, fitted when the area shows only when it is out of reach.
void PlaceFitted(QMdiSubWindow* frame, const QRect& place);
// The main window's place at the first start: most of the screen's free
// area, in its middle.
QRect FirstStartPlace(const QRect& screen);
// Sizes a frame to show lines of chars of its pane's text, where the area put
// it, fitted into the area.
void SizeToText(QMdiSubWindow* frame, int lines, int chars);
// A new editor without a saved place: a readable page of text.
inline constexpr int kEditorLines = 30;
inline constexpr int kEditorChars = 81;
void PlaceNewEditor(QMdiSubWindow* frame);
