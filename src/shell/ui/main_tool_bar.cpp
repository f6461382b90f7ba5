#include "shell/ui/main_tool_bar.h"

#include <QAction>
#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QStyle>
#include <QToolButton>

#include "model/texts.h"
#include "model/ui/picture_helpers.h"
#include "model/ui/qt_text.h"
#include "shell/command_ids.h"

namespace {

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

// The style's picture at the toolbar's size; one drawn smaller is scaled up
// so every button shows the same size. Made when a button is first painted,
// not when the toolbar is built: the style's standard icons are a good share
// of the start otherwise.
class StandardButtonIcon : public QIconEngine {
public:
    explicit StandardButtonIcon(QStyle::StandardPixmap which) : m_which(which) {}

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Loaded().pixmap(size, mode, state);
    }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        Loaded().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    // Laying the buttons out loads nothing: the pictures are square.
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        return size.boundedTo(QSize(kSize, kSize));
    }
    QIconEngine* clone() const override { return new StandardButtonIcon(*this); }

private:
    static constexpr int kSize = 32;

    const QIcon& Loaded() {
        if (m_icon.isNull()) {
            QPixmap picture = QApplication::style()->standardIcon(m_which).pixmap(kSize, kSize);
            if (!picture.isNull() && picture.width() < kSize)
                picture = picture.scaled(kSize, kSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            m_icon = QIcon(picture);
        }
        return m_icon;
    }

    QStyle::StandardPixmap m_which;
    QIcon m_icon;
};

QIcon ButtonIcon(QStyle::StandardPixmap which) { return QIcon(new StandardButtonIcon(which)); }

}  // namespace

CMainToolBar::CMainToolBar(QWidget* parent) : QToolBar(parent) {
    setObjectName("mainToolBar");
    setIconSize(QSize(32, 32));
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setMovable(true);
}

CMainToolBar::~CMainToolBar() = default;

void CMainToolBar::Build(const std::function<void(int)>& run, const Texts& texts) {
    for (const ButtonEntry& entry : kButtons) {
        if (entry.command == 0) {
            addSeparator();
            continue;
        }
        const std::string text = entry.textId >= 0 ? texts.GetText(entry.textId, entry.text) : entry.text;
        QAction* action = addAction(ButtonIcon(entry.icon), ToQString(text));
        action->setObjectName(QString("toolbar_%1").arg(entry.command));
        const int command = entry.command;
        connect(action, &QAction::triggered, this, [run, command] { run(command); });
        m_buttons.emplace_back(command, action);
        if (QWidget* button = widgetForAction(action)) {
            button->setObjectName(QString("toolbarButton_%1").arg(entry.command));
            button->setMinimumSize(70, 56);
        }
    }
}

QAction* CMainToolBar::Button(int command_id) const {
    for (const auto& [command, action] : m_buttons)
        if (command == command_id) return action;
    return nullptr;
}

bool CMainToolBar::AddLogo(const QString& file_name, const std::function<void()>& on_click) {
    QAction* device_button = Button(cmd::kDeviceConfiguration);
    if (!device_button) return false;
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
    removeAction(device_button);
    return true;
}
