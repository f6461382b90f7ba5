#include "support/qt_application.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <string>

QApplication& testApplication() {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (!::getenv("XDG_RUNTIME_DIR")) {
        static std::string runtime = "/tmp/tarv-runtime-" + std::to_string(::getuid());
        ::mkdir(runtime.c_str(), 0700);
        ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    }
    static int argc = 1;
    static char name[] = "tarv-test";
    static char* argv[] = {name, nullptr};
    static QApplication application(argc, argv);
    return application;
}
