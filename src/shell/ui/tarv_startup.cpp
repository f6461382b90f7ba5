#include "shell/ui/tarv_startup.h"

#include "model/multi_lang.h"

std::unique_ptr<TarvProgram> StartTarv(ContextOptions options) {
    auto program = std::make_unique<TarvProgram>();
    options.loop = &program->loop;
    options.presenter = &program->presenter;
    program->context = std::make_unique<AppContext>(std::move(options));
    ChooseStartupLanguage(program->context->multiLang());
    program->mainFrame = std::make_unique<CMainFrame>();
    program->presenter.setOwner(program->mainFrame.get());
    return program;
}
