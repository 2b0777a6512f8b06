/*
 * Builds 16 by 16 pixel icons from a simple shape and an optional short text over it. The tool bar
 * looks its command up in a table and prefers the theme's icon, with the drawn one as the
 * fallback; the frame icons skip both table and theme and hand a spec of their own straight to the
 * drawing code.
 */
#include "gui/shell/tool_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <array>

#include "gui/shell/frame_placement.h"

namespace {

enum class Shape { kPage, kFolder, kDisk, kPrinter, kScissors, kSheets, kClipboard, kLens, kStop, kRun, kPanel, kHelp };

// An empty themeName means the theme is not asked, and an empty mark leaves the shape bare;
// neither may be null, since their first character is read unchecked.
struct IconSpec {
  int id;
  const char* themeName;
  Shape shape;
  const char* mark;  // a letter or two over the shape
};

// Searched from the top by command id. The array's size is written out, so a new row needs the
// count raised too.
constexpr std::array<IconSpec, 17> kIcons = {{
    {24331, "document-new", Shape::kPage, "+"},
    {24332, "document-open", Shape::kFolder, ""},
    {24333, "document-save", Shape::kDisk, ""},
    {24337, "document-print", Shape::kPrinter, ""},
    {24340, "document-print-preview", Shape::kPrinter, "?"},
    {31, "edit-cut", Shape::kScissors, ""},
    {32, "edit-copy", Shape::kSheets, ""},
    {33, "edit-paste", Shape::kClipboard, ""},
    {40, "edit-find", Shape::kLens, ""},
    {41, "edit-find-replace", Shape::kLens, "R"},
    {42, "", Shape::kLens, ">"},
    {30, "process-stop", Shape::kStop, ""},
    {1250, "", Shape::kRun, ""},
    {106, "", Shape::kPanel, "A"},
    {107, "", Shape::kPanel, "R"},
    {108, "", Shape::kPanel, "S"},
    {120, "help-contents", Shape::kHelp, "?"},
}};

// The coordinates are pixels of a 16 by 16 picture. With the one pixel pen an outlined rectangle
// reaches one pixel past its width and height: drawRect(2, 2, 11, 11) covers 2 to 13 both ways.
// The pen and brush stay changed on return.
void DrawShape(QPainter& p, Shape shape) {
  const QColor ink(40, 40, 40);
  p.setPen(QPen(ink, 1));
  switch (shape) {
    case Shape::kPage:
      p.setBrush(Qt::white);
      p.drawPolygon(QPolygon({{3, 1}, {10, 1}, {13, 4}, {13, 14}, {3, 14}}));
      break;
    case Shape::kFolder:
      p.setBrush(QColor(230, 190, 80));
      p.drawPolygon(QPolygon({{1, 4}, {6, 4}, {7, 5}, {14, 5}, {14, 13}, {1, 13}}));
      break;
    case Shape::kDisk:
      p.setBrush(QColor(70, 100, 170));
      p.drawRect(2, 2, 11, 11);
      p.setBrush(Qt::white);
      p.drawRect(4, 2, 7, 4);
      break;
    case Shape::kPrinter:
      p.setBrush(Qt::white);
      p.drawRect(4, 1, 7, 5);
      p.setBrush(QColor(150, 150, 150));
      p.drawRect(1, 6, 13, 6);
      break;
    case Shape::kScissors:
      // No brush is set here, so the two rings stay hollow on a fresh painter.
      p.drawLine(4, 1, 10, 10);
      p.drawLine(11, 1, 5, 10);
      p.drawEllipse(2, 10, 4, 4);
      p.drawEllipse(9, 10, 4, 4);
      break;
    case Shape::kSheets:
      p.setBrush(Qt::white);
      p.drawRect(1, 1, 8, 10);
      p.drawRect(5, 4, 8, 10);
      break;
    case Shape::kClipboard:
      p.setBrush(QColor(190, 140, 90));
      p.drawRect(2, 2, 11, 12);
      p.setBrush(Qt::white);
      p.drawRect(5, 1, 5, 3);
      break;
    case Shape::kLens:
      p.setBrush(QColor(200, 230, 250));
      p.drawEllipse(1, 1, 9, 9);
      // The thicker pen is for the handle alone; the ring above is drawn with the thin one.
      p.setPen(QPen(ink, 2));
      p.drawLine(9, 9, 14, 14);
      break;
    case Shape::kStop:
      p.setBrush(QColor(200, 40, 40));
      p.drawRect(3, 3, 9, 9);
      break;
    case Shape::kRun:
      p.setBrush(QColor(40, 160, 60));
      p.drawPolygon(QPolygon({{4, 2}, {13, 8}, {4, 14}}));
      break;
    case Shape::kPanel:
      p.setBrush(QColor(235, 235, 235));
      p.drawRect(1, 1, 13, 13);
      p.setBrush(QColor(70, 100, 170));
      p.drawRect(1, 1, 13, 3);
      break;
    case Shape::kHelp:
      p.setBrush(QColor(70, 120, 200));
      p.drawEllipse(1, 1, 13, 13);
      break;
  }
}

QIcon DrawnIcon(const IconSpec& spec) {
  QPixmap pixmap(16, 16);
  // A new pixmap's content is undefined, so the background is cleared first.
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing, false);
  DrawShape(p, spec.shape);
  if (*spec.mark != '\0') {
    QFont font = p.font();
    font.setPixelSize(9);
    font.setBold(true);
    p.setFont(font);
    // Sets the pen anew, as the shape leaves its own behind; the help disc is dark and takes white
    // text, the others dark blue.
    p.setPen(spec.shape == Shape::kHelp ? Qt::white : QColor(20, 20, 120));
    // The box covers rows 3 to 14, which puts the mark a little below the icon's middle.
    p.drawText(QRect(0, 3, 16, 12), Qt::AlignCenter, QString::fromLatin1(spec.mark));
  }
  // The painter must let go of the pixmap before the icon copies it.
  p.end();
  return QIcon(pixmap);
}

}  // namespace

// The id 0 and the empty theme name only fill the spec: DrawnIcon reads the shape and the mark.
QIcon FrameIcon(ChildWindowKind kind) {
  switch (kind) {
    case ChildWindowKind::kMessage: return DrawnIcon({0, "", Shape::kPanel, "M"});
    case ChildWindowKind::kWatch: return DrawnIcon({0, "", Shape::kLens, ""});
    case ChildWindowKind::kStdio: return DrawnIcon({0, "", Shape::kPanel, "IO"});
    case ChildWindowKind::kRegisters: return DrawnIcon({0, "", Shape::kPanel, "R"});
    case ChildWindowKind::kStack: return DrawnIcon({0, "", Shape::kPanel, "S"});
    // The dump window shares the assembly window's icon.
    case ChildWindowKind::kAssembly:
    case ChildWindowKind::kDump: return DrawnIcon({0, "", Shape::kPanel, "A"});
  }
  // Reached only by a value that is none of the cases above; the icon is then null.
  return {};
}

QIcon EditorFrameIcon() { return DrawnIcon({0, "", Shape::kPage, ""}); }

QIcon ToolBarIcon(int commandId) {
  for (const IconSpec& spec : kIcons) {
    if (spec.id != commandId) continue;
    // Drawn even when the theme has the icon, because fromTheme takes its fallback as a finished
    // icon. Command 42 has no theme name and gets the lens with ">" directly.
    QIcon drawn = DrawnIcon(spec);
    return *spec.themeName != '\0' ? QIcon::fromTheme(QString::fromLatin1(spec.themeName), drawn) : drawn;
  }
  return {};
}
