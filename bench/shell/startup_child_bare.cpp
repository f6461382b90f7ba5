// The start-up benchmark's baseline: a bare Qt Widgets program that shows a
// main window with a menu, a toolbar and a central widget and ends after its
// first paint.

#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QToolBar>

#include "first_paint_probe.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QMainWindow window;
    FirstPaintProbe probe([&](QWidget* top) { return top == &window; });
    window.menuBar()->addMenu("File")->addAction("Exit");
    window.addToolBar("Tools")->addAction("New");
    window.setCentralWidget(new QLabel("bare"));
    window.resize(1024, 768);
    window.show();
    return application.exec();
}
