#include "model/ui/translate_qt.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>

#include "model/multi_lang.h"
#include "platform/debug_output.h"
#include "platform/text.h"

void ApplyLayoutDirection(QWidget* widget) {
    if (widget && theMultiLang().IsRightToLeft()) widget->setLayoutDirection(Qt::RightToLeft);
}

void TranslateWindowText(QWidget* widget, int text_id) {
    if (!widget) return;
    std::string text;
    if (!theMultiLang().LoadText(text_id, text)) {
        platform::debugOutput(platform::format("The String %d isn't loaded successfully\n", text_id));
        return;
    }
    platform::debugOutput(platform::format("The String %d is loaded successfully: %s\n", text_id, text.c_str()));
    QString translated = QString::fromStdString(text);
    if (widget->isWindow()) {
        widget->setWindowTitle(translated);
        ApplyLayoutDirection(widget);
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        button->setText(translated);
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
        label->setText(translated);
    } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
        group->setTitle(translated);
    }
}

void TranslateMenuItem(QAction* action, int text_id) {
    if (!action) return;
    std::string text;
    if (!theMultiLang().LoadText(text_id, text)) return;
    action->setText(QString::fromStdString(CMultiLang::ComposeMenuItemText(action->text().toStdString(), text)));
}

void TranslateMenu(QMenu* menu, const MenuTextMapping& mapping) {
    if (!menu) return;
    for (QAction* action : menu->actions()) {
        if (mapping) {
            int text_id = mapping(action);
            if (text_id >= 0) TranslateMenuItem(action, text_id);
        }
        if (action->menu()) TranslateMenu(action->menu(), mapping);
    }
}

void TranslateMenuBar(QMainWindow* frame, const MenuTextMapping& mapping) {
    if (!frame || !frame->menuBar()) return;
    for (QAction* action : frame->menuBar()->actions()) {
        if (mapping) {
            int text_id = mapping(action);
            if (text_id >= 0) TranslateMenuItem(action, text_id);
        }
        if (action->menu()) TranslateMenu(action->menu(), mapping);
    }
    ApplyLayoutDirection(frame);
}

void SetTextId(QObject* object, int text_id) {
    if (object) object->setProperty(kTextIdProperty, text_id);
}

namespace {

int TextIdOf(const QObject* object) {
    bool ok = false;
    const int id = object->property(kTextIdProperty).toInt(&ok);
    return ok && id > 0 ? id : -1;
}

}  // namespace

void TranslateWidgetTree(QWidget* root) {
    if (!root) return;
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    for (QWidget* widget : widgets) {
        const int id = TextIdOf(widget);
        if (id > 0) TranslateWindowText(widget, id);
    }
    for (QAction* action : root->findChildren<QAction*>()) {
        const int id = TextIdOf(action);
        if (id > 0) TranslateMenuItem(action, id);
    }
    ApplyLayoutDirection(root);
}

void RefillComboBox(QComboBox* box, const QStringList& texts) {
    if (!box) return;
    int selected = box->currentIndex();
    box->clear();
    box->addItems(texts);
    box->setCurrentIndex(selected < box->count() ? selected : -1);
}

void SetTabTexts(QTabWidget* tabs, const QStringList& texts) {
    if (!tabs) return;
    for (int i = 0; i < tabs->count() && i < texts.size(); ++i) tabs->setTabText(i, texts[i]);
}
