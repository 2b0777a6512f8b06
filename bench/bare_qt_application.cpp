// A bare Qt application for the desktop program's start-up benchmark: linked
// with Qt Widgets as the program is, it prints its version line and ends.
#include <QApplication>
#include <cstdio>

int main(int argc, char** argv) {
  if (argc > 1) {
    std::printf("bare (Qt) %s\n", qVersion());
    return 0;
  }
  QApplication app(argc, argv);
  return 0;
}
