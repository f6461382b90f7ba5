#include "shell/ui/tarv_startup.h"

#include "model/multi_lang.h"
#include "shell/first_start.h"
#include "shell/tarv_app.h"
#include "shell/ui/operator_dialogs.h"

std::unique_ptr<TarvProgram> StartTarv(ContextOptions options, StartupOptions steps) {
    auto program = std::make_unique<TarvProgram>();
    options.loop = &program->loop;
    options.presenter = &program->presenter;
    program->context = std::make_unique<AppContext>(std::move(options));
    ChooseStartupLanguage(program->context->multiLang());
    if (steps.askLogin) {
        ProvideLevelsOnFirstStart(theApp().m_user);
        if (!RunStartupLogin()) return nullptr;
    }
    program->mainFrame = std::make_unique<CMainFrame>();
    program->presenter.setOwner(program->mainFrame.get());
    return program;
}
