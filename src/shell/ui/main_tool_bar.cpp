/*
 * Turns a fixed table of entries into toolbar actions and reports each click as a command number
 * through a callback. The work is split to show the window sooner: Build gives the buttons
 * transparent placeholder icons, the first paint queues SetPictures, and that swaps in the style's
 * icons from the event loop. Both passes walk the same table and meet in m_buttons, the list of
 * command and action pairs that Button searches. AddLogo also finds its place through that list,
 * so it succeeds only after Build.
 */
#include "shell/ui/main_tool_bar.h"

#include <QAction>
#include <QApplication>
#include <QPixmap>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

#include "model/texts.h"
#include "model/ui/picture_helpers.h"
#include "model/ui/qt_text.h"
#include "shell/command_ids.h"

namespace {

// One row of the toolbar table. For a separator only the command is looked at; its text, id and
// icon serve as fillers.
struct ButtonEntry {
    int command;  // 0: a separator
    const char* text;
    int textId;  // -1: never translated
    QStyle::StandardPixmap icon;
};

// The buttons in their fixed order.
constexpr ButtonEntry kButtons[] = {
    {cmd::kNewSite, "New", 43520, QStyle::SP_FileIcon},
    {cmd::kListOfSites, "Sites", 32855, QStyle::SP_DirOpenIcon},
    {cmd::kSave, "Save", 32894, QStyle::SP_DialogSaveButton},
    {cmd::kSearch, "Search", 43498, QStyle::SP_FileDialogContentsView},
    {cmd::kOptions, "Options", 32893, QStyle::SP_FileDialogDetailedView},
    {0, " ", -1, QStyle::SP_CustomBase},
    {cmd::kPreviousTable, "Back", 32896, QStyle::SP_ArrowBack},
    {cmd::kNextTable, "Next", 32897, QStyle::SP_ArrowForward},
    {0, " ", -1, QStyle::SP_CustomBase},
    {cmd::kLoginLogout, "Login  ", 32898, QStyle::SP_DriveNetIcon},
    {0, " ", -1, QStyle::SP_CustomBase},
    {cmd::kDownload, "Dnload", 32899, QStyle::SP_ArrowUp},
    {cmd::kUpload, "Upload", 32900, QStyle::SP_ArrowDown},
    {cmd::kDownloadTable, "DL Table", 43140, QStyle::SP_FileDialogToParent},
    {cmd::kUploadTable, "UL Table", 43141, QStyle::SP_FileDialogNewFolder},
    {0, " ", -1, QStyle::SP_CustomBase},
    {cmd::kHelpTopics, "Help", 32901, QStyle::SP_DialogHelpButton},
    {0, " ", -1, QStyle::SP_CustomBase},
    {cmd::kDeviceConfiguration, "Dev.Cfg", -1, QStyle::SP_ComputerIcon},
    {cmd::kStopDeviceCommand, "Stop", -1, QStyle::SP_BrowserStop},
    {cmd::kWalkTest, "P.Test", -1, QStyle::SP_MediaPlay},
};

// Shared by the placeholder and the real pictures, so swapping one for the other leaves the button
// layout as it was.
constexpr int kIconSize = 32;

// The style's picture at the toolbar's size; one drawn smaller is scaled up
// so every button shows the same size.
QIcon StandardButtonIcon(QStyle::StandardPixmap which) {
    QPixmap picture = QApplication::style()->standardIcon(which).pixmap(kIconSize, kIconSize);
    // A style may return less than the size asked for: a 16 by 16 picture is scaled to 32 by 32. A
    // null picture has width 0 and would pass the width test, hence the separate check.
    if (!picture.isNull() && picture.width() < kIconSize)
        picture = picture.scaled(kIconSize, kIconSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return QIcon(picture);
}

// Holds a button's place until its picture is set: the button is laid out
// as with its picture, caption below, and shows the caption alone.
QIcon BlankIcon() {
    QPixmap blank(kIconSize, kIconSize);
    blank.fill(Qt::transparent);
    return QIcon(blank);
}

}  // namespace

CMainToolBar::CMainToolBar(QWidget* parent) : QToolBar(parent) {
    setObjectName("mainToolBar");
    setIconSize(QSize(kIconSize, kIconSize));
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setMovable(true);
}

CMainToolBar::~CMainToolBar() = default;

void CMainToolBar::Build(const std::function<void(int)>& run, const Texts& texts) {
    const QIcon blank = BlankIcon();
    for (const ButtonEntry& entry : kButtons) {
        if (entry.command == 0) {
            addSeparator();
            continue;
        }
        // Id -1 bypasses the catalogue, so "Stop" is shown as written in every language.
        const std::string text = entry.textId >= 0 ? texts.GetText(entry.textId, entry.text) : entry.text;
        QAction* action = addAction(blank, ToQString(text));
        action->setObjectName(QString("toolbar_%1").arg(entry.command));
        const int command = entry.command;
        // The callback is captured by copy because the reference passed to Build may be gone by
        // the time a button is clicked.
        connect(action, &QAction::triggered, this, [run, command] { run(command); });
        m_buttons.emplace_back(command, action);
        if (QWidget* button = widgetForAction(action)) {
            button->setObjectName(QString("toolbarButton_%1").arg(entry.command));
            button->setMinimumSize(70, 56);
        }
    }
}

void CMainToolBar::paintEvent(QPaintEvent* event) {
    QToolBar::paintEvent(event);
    if (!m_picturesPending) return;
    // Cleared before the timer is set, so further paints, including those caused by the new icons,
    // don't queue SetPictures again.
    m_picturesPending = false;
    // The style's pictures are a good share of the program's start: the
    // window is shown with the captions, the pictures follow at once.
    QTimer::singleShot(0, this, &CMainToolBar::SetPictures);
}

// Separator rows need no test here: Build never records command 0, so Button returns null for
// them.
void CMainToolBar::SetPictures() {
    for (const ButtonEntry& entry : kButtons)
        if (QAction* action = Button(entry.command)) action->setIcon(StandardButtonIcon(entry.icon));
}

QAction* CMainToolBar::Button(int command_id) const {
    for (const auto& [command, action] : m_buttons)
        if (command == command_id) return action;
    return nullptr;
}

bool CMainToolBar::AddLogo(const QString& file_name, const std::function<void()>& on_click) {
    QAction* device_button = Button(cmd::kDeviceConfiguration);
    if (!device_button) return false;
    // Loaded before the toolbar is touched, so a failed load leaves the old button in place.
    const QPixmap logo = LoadBitmapFile(file_name, kLogoWidth, kLogoHeight);
    if (logo.isNull()) return false;
    m_logo = new QToolButton(this);
    m_logo->setObjectName("logoButton");
    m_logo->setIcon(QIcon(logo));
    m_logo->setIconSize(logo.size());
    m_logo->setAutoRaise(true);
    connect(m_logo, &QToolButton::clicked, this, [on_click] { on_click(); });
    // The logo stands where the device configuration button stood.
    insertWidget(device_button, m_logo);
    // Must follow insertWidget, which needs this action as its position. Removing doesn't delete
    // the action: it stays in m_buttons, and Button still returns it although it is no longer
    // shown.
    removeAction(device_button);
    return true;
}
