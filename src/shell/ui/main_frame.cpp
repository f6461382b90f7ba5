/*
 * Sets up a plain main window with a catalogue title, the layout direction and a starting size.
 */
#include "shell/ui/main_frame.h"

#include "model/multi_lang.h"
#include "model/tarv_app.h"
#include "model/ui/translate_qt.h"

CMainFrame::CMainFrame(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(QString::fromStdString(theMultiLang().GetText(CTarvApp::kTitleTextId, theApp().GetAppTitle())));
    ApplyLayoutDirection(this);
    resize(1000, 700);
}
