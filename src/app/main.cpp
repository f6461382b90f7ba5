// The program: builds the application context and runs the main window.

#include <QApplication>

#include "shell/ui/tarv_startup.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    auto program = StartTarv();
    if (!program) return 0;  // a start-up step ended the program
    program->mainFrame->show();
    int result = application.exec();
    program.reset();  // the context goes before the toolkit
    return result;
}
