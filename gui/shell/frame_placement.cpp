#include "gui/shell/frame_placement.h"

#include <QEvent>
#include <QMdiArea>
#include <QPointer>
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "gui/settings/settings_records.h"
#include "gui/shell/child_frames.h"
#include "gui/shell/tool_icons.h"
#include "gui/widgets/text_pane_widget.h"

namespace {

struct FrameDefault {
  ChildWindowKind kind;
  WindowPlacementSlot DisplaySettings::*slot;
  int lines;  // 0: the area's bottom third
  int chars;
};

constexpr FrameDefault kDefaults[] = {
    {ChildWindowKind::kMessage, &DisplaySettings::messagePlacement, 0, 0},
    {ChildWindowKind::kWatch, &DisplaySettings::watchPlacement, 0, 0},
    {ChildWindowKind::kStdio, &DisplaySettings::stdioPlacement, 26, 81},
    {ChildWindowKind::kAssembly, &DisplaySettings::assemblyPlacement, 25, 35},
    {ChildWindowKind::kRegisters, &DisplaySettings::registerPlacement, 12, 42},
    {ChildWindowKind::kStack, &DisplaySettings::stackPlacement, 12, 14},
    {ChildWindowKind::kDump, &DisplaySettings::dumpPlacement, 11, 74},
};

const FrameDefault& DefaultOf(ChildWindowKind kind) {
  return *std::find_if(std::begin(kDefaults), std::end(kDefaults), [kind](const FrameDefault& d) { return d.kind == kind; });
}

// The frames placed while their area was hidden, before the main window
// was laid out: neither the area nor the frame's edges have their sizes yet,
// so each frame's last placing runs again when the area first shows.
class PendingFit : public QObject {
 public:
  using Placing = std::function<void(QMdiSubWindow*)>;

  static void Add(QMdiArea* area, QMdiSubWindow* frame, Placing place) {
    PendingFit* pending = nullptr;
    for (QObject* child : area->children())
      if (pending == nullptr) pending = dynamic_cast<PendingFit*>(child);
    if (pending == nullptr) pending = new PendingFit(area);
    for (auto& [waiting, its] : pending->frames_) {
      if (waiting == frame) {
        its = std::move(place);
        return;
      }
    }
    pending->frames_.emplace_back(frame, std::move(place));
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != area_ || event->type() != QEvent::Show) return false;
    area_->removeEventFilter(this);
    for (const auto& [frame, place] : frames_)
      if (frame != nullptr && frame->mdiArea() == area_) place(frame);
    deleteLater();
    return false;
  }

 private:
  explicit PendingFit(QMdiArea* area) : QObject(area), area_(area) { area->installEventFilter(this); }

  QMdiArea* area_;
  std::vector<std::pair<QPointer<QMdiSubWindow>, Placing>> frames_;
};

// True when the frame's area is hidden: the placing then runs when it shows.
bool PlacedWhenShown(QMdiSubWindow* frame, PendingFit::Placing place) {
  QMdiArea* area = frame->mdiArea();
  if (area == nullptr || area->isVisible()) return false;
  PendingFit::Add(area, frame, std::move(place));
  return true;
}

// The frame's default: its lines of its characters, or the area's bottom
// third two pixels inside its edges.
void PlaceByDefault(QMdiArea* area, PaneFrame* frame, const FrameDefault& def) {
  if (PlacedWhenShown(frame, [area, def, frame](QMdiSubWindow*) { PlaceByDefault(area, frame, def); }))
    return;
  const QSize size = area->viewport()->size();
  if (def.lines == 0) {
    frame->setGeometry(2, size.height() * 2 / 3, std::max(size.width() - 4, 100), std::max(size.height() / 3 - 2, 60));
    return;
  }
  SizeToText(frame, def.lines, def.chars);
}

}  // namespace

QRect FirstStartPlace(const QRect& screen) {
  // Nine tenths of each side.
  const QSize size(screen.width() * 9 / 10, screen.height() * 9 / 10);
  return {screen.left() + (screen.width() - size.width()) / 2, screen.top() + (screen.height() - size.height()) / 2,
          size.width(), size.height()};
}

void SizeToText(QMdiSubWindow* frame, int lines, int chars) {
  auto* pane = dynamic_cast<TextPaneWidget*>(frame->widget());
  if (pane == nullptr) return;
  if (PlacedWhenShown(frame, [lines, chars](QMdiSubWindow* f) { SizeToText(f, lines, chars); })) return;
  // The text, 20 pixels more across, and the frame's own edges and caption.
  const QSize edges = frame->size() - frame->widget()->size();
  const QSize text(chars * pane->cellSize().width() + 20, lines * pane->cellSize().height());
  // Where the area put it, moved and shrunk into the area when it would not fit.
  PlaceFitted(frame, QRect(frame->pos(), text + edges));
}

void PlaceNewEditor(QMdiSubWindow* frame) { SizeToText(frame, kEditorLines, kEditorChars); }

WindowPlacementSlot& PlacementSlotOf(ChildWindowKind kind) { return gDisplaySettings.*DefaultOf(kind).slot; }

QRect FittedInto(const QRect& place, const QSize& area) {
  const int width = std::min(place.width(), area.width());
  const int height = std::min(place.height(), area.height());
  const int left = std::clamp(place.left(), 0, std::max(area.width() - width, 0));
  const int top = std::clamp(place.top(), 0, std::max(area.height() - height, 0));
  return {left, top, width, height};
}

QRect ReachableIn(const QRect& place, const QSize& area) {
  // Its caption's left end lies in the area: it stays where it was put.
  constexpr int kCaption = 24;
  const bool reachable = place.top() >= 0 && place.top() + kCaption <= area.height() && place.left() >= 0 &&
                         place.left() + 2 * kCaption <= area.width();
  return reachable ? place : FittedInto(place, area);
}

void PlaceFitted(QMdiSubWindow* frame, const QRect& place) {
  // Placed before the main window has its size (a window manager may
  // maximise it only after the area first shows): where it was saved, moved
  // into the area then only when it could not be reached there.
  if (PlacedWhenShown(frame, [place](QMdiSubWindow* f) {
        QMdiArea* area = f->mdiArea();
        f->setGeometry(area != nullptr ? ReachableIn(place, area->viewport()->size()) : place);
      })) {
    frame->setGeometry(place);
    return;
  }
  QMdiArea* area = frame->mdiArea();
  frame->setGeometry(area != nullptr ? FittedInto(place, area->viewport()->size()) : place);
}

void SetUpFrame(QMdiArea* area, PaneFrame* frame, ChildWindowKind kind) {
  const FrameDefault& def = DefaultOf(kind);
  // A window shown over a maximised one would take the maximised state and
  // lose its caption at its own size: the maximised window is restored first.
  for (QMdiSubWindow* other : area->subWindowList())
    if (other->isMaximized()) other->showNormal();
  frame->setWindowIcon(FrameIcon(kind));
  area->addSubWindow(frame);
  WindowPlacementSlot& slot = gDisplaySettings.*def.slot;
  frame->show();
  if (slot.state != 0 && slot.right > slot.left && slot.bottom > slot.top) {
    PlaceFitted(frame, QRect(slot.left, slot.top, slot.right - slot.left, slot.bottom - slot.top));
  } else {
    PlaceByDefault(area, frame, def);
  }
  frame->usePlacementSlot(&slot);
}
