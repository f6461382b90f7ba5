#include "shell/ui/message_list_dlg.h"

#include <QHeaderView>
#include <QTreeWidget>

#include "model/ui/qt_text.h"
#include "model/ui/translate_qt.h"
#include "model/user_messages.h"
#include "shell/message_list.h"
#include "ui_message_list_dlg.h"

CMsgListDlg::CMsgListDlg(UserMessages& messages, const Texts& texts, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::CMsgListDlg>()) {
    m_ui->setupUi(this);
    TranslateWidgetTree(this, texts);
    QTreeWidget* list = m_ui->messages;
    list->header()->setStretchLastSection(true);  // the message column fills the rest
    list->setColumnWidth(0, kIdColumnWidth);
    for (const MessageListRow& row : MessageListRows()) {
        // One line per message: the line breaks are the box's layout.
        QString text = ToQString(row.text);
        text.replace('\n', ' ');
        list->addTopLevelItem(new QTreeWidgetItem({QString::number(row.textId), text}));
    }
    // A double click outside the rows shows nothing.
    connect(list, &QTreeWidget::itemDoubleClicked, this, [&messages](QTreeWidgetItem* item, int) {
        bool ok = false;
        const int id = item->text(0).toInt(&ok);
        if (ok) messages.ShowMessageById(id);
    });
}

CMsgListDlg::~CMsgListDlg() = default;
