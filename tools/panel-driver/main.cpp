// panel-driver: drives the program's panel session from scripts; prints one
// line of result and exits 0 when every command was done.

#include <cstdio>
#include <string>
#include <vector>

#include "panel_driver.h"
#include "platform/poll_loop.h"
#include "platform/presenter.h"

namespace {

// Messages of the session: on standard error when asked for; every
// question gets its default answer.
class ConsolePresenter : public platform::Presenter {
public:
    explicit ConsolePresenter(bool verbose) : verbose_(verbose) {}
    int showMessage(const platform::MessageRequest& request) override {
        if (verbose_) std::fprintf(stderr, "panel-driver: %s\n", request.text.c_str());
        return platform::mb::defaultAnswer(request.style);
    }

private:
    bool verbose_;
};

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    auto options = panel_driver::Options::Parse(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::fprintf(stderr, "panel-driver: %s\n%s", error.c_str(), panel_driver::Options::Usage().c_str());
        std::puts(("error: " + error).c_str());
        return 2;
    }
    if (options->help) {
        std::fputs(panel_driver::Options::Usage().c_str(), stdout);
        return 0;
    }
    platform::PollLoop loop;
    ConsolePresenter presenter(options->verbose);
    const panel_driver::Result result = panel_driver::Run(*options, loop, presenter);
    for (const std::string& line : result.output) std::puts(line.c_str());
    std::puts(result.line.c_str());
    return result.exitCode;
}
