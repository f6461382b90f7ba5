/*
 * Creates the QApplication on the first call of testApplication() and returns the same object on
 * later calls. The static slot owns it, and a GoogleTest environment registered at creation
 * empties the slot at the end of the run.
 */
#include "support/qt_application.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <memory>
#include <string>

namespace {

std::unique_ptr<QApplication>& applicationSlot() {
    static std::unique_ptr<QApplication> application;
    return application;
}

// The application ends with the test run, not among the static destructors,
// where Qt's own globals may already be gone.
class ApplicationEnvironment : public ::testing::Environment {
public:
    void TearDown() override { applicationSlot().reset(); }
};

}  // namespace

QApplication& testApplication() {
    auto& application = applicationSlot();
    if (application) return *application;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // A runtime folder set by the caller is kept; otherwise one named after the user id, open to
    // its owner only, takes its place before Qt starts.
    if (!::getenv("XDG_RUNTIME_DIR")) {
        static std::string runtime = "/tmp/tarv-runtime-" + std::to_string(::getuid());
        ::mkdir(runtime.c_str(), 0700);
        ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    }
    // QApplication keeps references to argc and argv, so they must live as long as it does; locals
    // would be gone after this call.
    static int argc = 1;
    static char name[] = "tarv-test";
    static char* argv[] = {name, nullptr};
    application = std::make_unique<QApplication>(argc, argv);
    ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment);
    return *application;
}
