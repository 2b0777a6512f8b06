// A dialog's control by its name (its id), with a failure when it is missing.
#pragma once

#include <gtest/gtest.h>

#include <QWidget>

template <typename W>
W* Child(QWidget& dialog, const char* id) {
  W* w = dialog.findChild<W*>(QString::fromLatin1(id));
  EXPECT_NE(w, nullptr) << id;
  return w;
}
