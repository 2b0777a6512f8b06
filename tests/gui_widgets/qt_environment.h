// The widget tests share one application object on the offscreen platform and
// draw with an aliased fixed font, so that a glyph's pixels have exactly its
// text colour.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPoint>

class TextPaneWidget;

QFont TestPaneFont();
// The pane's viewport as drawn now.
QImage GrabPane(TextPaneWidget& pane);
// Whether any pixel of the cell (screen line, column) has the colour.
bool CellHasColour(TextPaneWidget& pane, const QImage& image, int line, int column, const QColor& colour);
// The colour of the cell's top-left pixel row (no glyph reaches it).
QColor CellBackground(TextPaneWidget& pane, const QImage& image, int line, int column);
