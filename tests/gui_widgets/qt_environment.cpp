/*
 * Sets up the application object that widgets need and the helpers that read pixels back from a
 * drawn pane. Google Test runs SetUp before the first test and TearDown after the last. The
 * helpers find a cell by its centre and size, so the image must come from the same pane in its
 * present size.
 */
#include "tests/gui_widgets/qt_environment.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <algorithm>
#include <cstdlib>

#include "gui/widgets/c_number_locale.h"
#include "gui/widgets/text_pane_widget.h"
#include "support/session_reset.h"

namespace {

class QtApplication : public testing::Environment {
 public:
  void SetUp() override {
    ResetCompileSession();
    // Must come before the application is built, which reads it; a platform chosen by the user is
    // kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication keeps references to argc and argv, so they must live as long as it does.
    static int argc = 1;
    static char name[] = "test_gui_widgets";
    static char* argv[] = {name, nullptr};
    app_ = new QApplication(argc, argv);
    // Comes after the application, whose constructor takes the locale from the environment on
    // Unix.
    KeepCNumberFormat();
  }
  void TearDown() override {
    delete app_;
    app_ = nullptr;
  }

 private:
  QApplication* app_ = nullptr;
};

// Registered before main starts; Google Test owns and deletes the object.
[[maybe_unused]] testing::Environment* const kQt = testing::AddGlobalTestEnvironment(new QtApplication);

}  // namespace

QFont TestPaneFont() {
  QFont font = DefaultPaneFont();
  font.setFamily(QStringLiteral("DejaVu Sans Mono"));
  font.setPixelSize(14);
  font.setStyleStrategy(QFont::NoAntialias);
  return font;
}

QImage GrabPane(TextPaneWidget& pane) {
  // A fixed format without alpha makes the colours comparable.
  return pane.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

bool CellHasColour(TextPaneWidget& pane, const QImage& image, int line, int column, const QColor& colour) {
  QPoint centre = pane.cellCentre(line, column);
  QSize cell = pane.cellSize();
  int x0 = centre.x() - cell.width() / 2;
  int y0 = centre.y() - cell.height() / 2;
  for (int y = y0; y < y0 + cell.height(); ++y)
    for (int x = x0; x < x0 + cell.width(); ++x)
      if (image.valid(x, y)) {
        QColor c = image.pixelColor(x, y);
        // Glyph edges may be blended with the background: the core is close.
        int distance = std::max({std::abs(c.red() - colour.red()), std::abs(c.green() - colour.green()),
                                 std::abs(c.blue() - colour.blue())});
        // The largest channel difference decides: a red of 215 still matches 255, but 200 does
        // not.
        if (distance <= 48) return true;
      }
  return false;
}

QColor CellBackground(TextPaneWidget& pane, const QImage& image, int line, int column) {
  QPoint centre = pane.cellCentre(line, column);
  QSize cell = pane.cellSize();
  return image.pixelColor(centre.x(), centre.y() - cell.height() / 2);
}
