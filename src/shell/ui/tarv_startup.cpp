#include "shell/ui/tarv_startup.h"

#include "link/com_dlg.h"
#include "link/progress_dlg.h"
#include "model/multi_lang.h"
#include "model/service.h"
#include "model/tarv_app.h"
#include "model/tarv_doc.h"
#include "panel/panel.h"
#include "shell/first_start.h"
#include "shell/ui/operator_dialogs.h"
#include "shell/user.h"

namespace {
constexpr int kNoModelFiles = 33074;
}

std::unique_ptr<TarvProgram> StartTarv(ContextOptions options, StartupOptions steps) {
    auto program = std::make_unique<TarvProgram>();
    options.loop = &program->loop;
    options.presenter = &program->presenter;
    program->context = BuildAppContext(std::move(options));
    CTarvApp& app = theApp();
    ChooseStartupLanguage(program->context->multiLang());
    // Every login (this one and "Login as a Different User") reloads the
    // site's tables from the panel memory image.
    app.m_user->SetAfterLogin([] { thePanel().LoadTablesFromImage(); });
    if (steps.askLogin) {
        ProvideLevelsOnFirstStart(*app.m_user);
        if (!RunStartupLogin()) return nullptr;
    }
    app.m_models.LoadAll(app.m_strHomeDir);
    if (app.m_models.GetCount() == 0) {
        theService().ShowMessageById(kNoModelFiles);
        return nullptr;
    }
    // The program starts with a new, untitled site of the last working model.
    app.SetDocument(std::make_unique<CTarvDoc>());
    app.GetDocument()->OnNewDocument();
    app.GetDocument()->SetupModel(true);
    program->mainFrame = std::make_unique<CMainFrame>();
    program->presenter.setOwner(program->mainFrame.get());
    // The modeless link windows exist from here on; the communications
    // window's one-second session tick runs until the program ends.
    program->context->comDlg().Create();
    program->context->progressDlg().Create();
    program->comDlgView = std::make_unique<CComDlgView>(program->context->comDlg(), program->mainFrame.get());
    program->progressDlgView = std::make_unique<CProgressDlgView>(program->context->progressDlg(), program->mainFrame.get());
    program->linkDialogWindows = std::make_unique<QtLinkDialogWindows>(program->mainFrame.get());
    program->context->comDlg().SetDialogWindows(program->linkDialogWindows.get());
    app.m_bStarted = 1;
    return program;
}
