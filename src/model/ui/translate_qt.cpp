/*
 * Looks up texts by id and puts them on live widgets and actions. TranslateWidgetTree reads the
 * ids from the property SetTextId stores, so they must be set before it runs; the menu functions
 * ask a mapping instead and descend through submenus. Both ways end in TranslateWindowText or
 * TranslateMenuItem, which leave the present text standing when the lookup fails. Combo box and
 * tab texts come ready from the caller.
 */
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
#include "model/texts.h"
#include "platform/debug_output.h"
#include "platform/text.h"

void ApplyLayoutDirection(QWidget* widget, const Texts& texts) {
    // A left-to-right language leaves the widget's direction as it is.
    if (widget && texts.IsRightToLeft()) widget->setLayoutDirection(Qt::RightToLeft);
}

void TranslateWindowText(QWidget* widget, int text_id, const Texts& texts) {
    if (!widget) return;
    std::string text;
    if (!texts.LoadText(text_id, text)) {
        platform::debugOutput(platform::format("The String %d isn't loaded successfully\n", text_id));
        return;
    }
    platform::debugOutput(platform::format("The String %d is loaded successfully: %s\n", text_id, text.c_str()));
    QString translated = QString::fromStdString(text);
    // Tested before the widget's class, so a label or button that is itself a window gets a title.
    if (widget->isWindow()) {
        widget->setWindowTitle(translated);
        ApplyLayoutDirection(widget, texts);
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        button->setText(translated);
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
        label->setText(translated);
    } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
        group->setTitle(translated);
    }
}

void TranslateMenuItem(QAction* action, int text_id, const Texts& texts) {
    if (!action) return;
    std::string text;
    if (!texts.LoadText(text_id, text)) return;
    action->setText(QString::fromStdString(CMultiLang::ComposeMenuItemText(action->text().toStdString(), text)));
}

void TranslateMenu(QMenu* menu, const MenuTextMapping& mapping, const Texts& texts) {
    if (!menu) return;
    for (QAction* action : menu->actions()) {
        if (mapping) {
            int text_id = mapping(action);
            if (text_id >= 0) TranslateMenuItem(action, text_id, texts);
        }
        // Submenus are entered even when their own item has no id.
        if (action->menu()) TranslateMenu(action->menu(), mapping, texts);
    }
}

void TranslateMenuBar(QMainWindow* frame, const MenuTextMapping& mapping, const Texts& texts) {
    if (!frame || !frame->menuBar()) return;
    for (QAction* action : frame->menuBar()->actions()) {
        if (mapping) {
            int text_id = mapping(action);
            if (text_id >= 0) TranslateMenuItem(action, text_id, texts);
        }
        if (action->menu()) TranslateMenu(action->menu(), mapping, texts);
    }
    ApplyLayoutDirection(frame, texts);
}

void SetTextId(QObject* object, int text_id) {
    if (object) object->setProperty(kTextIdProperty, text_id);
}

namespace {

int TextIdOf(const QObject* object) {
    bool ok = false;
    const int id = object->property(kTextIdProperty).toInt(&ok);
    // A missing property, a value that is no number, and 0 or less all give -1.
    return ok && id > 0 ? id : -1;
}

}  // namespace

void TranslateWidgetTree(QWidget* root, const Texts& texts) {
    if (!root) return;
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    // findChildren searches all depths but leaves out the root itself.
    widgets.prepend(root);
    for (QWidget* widget : widgets) {
        const int id = TextIdOf(widget);
        if (id > 0) TranslateWindowText(widget, id, texts);
    }
    for (QAction* action : root->findChildren<QAction*>()) {
        const int id = TextIdOf(action);
        if (id > 0) TranslateMenuItem(action, id, texts);
    }
    // Children without a direction of their own inherit the root's.
    ApplyLayoutDirection(root, texts);
}

void RefillComboBox(QComboBox* box, const QStringList& texts) {
    if (!box) return;
    // Read before clear(), which resets the index. The selection is kept by position: index 4 with
    // three new texts becomes -1, no selection.
    int selected = box->currentIndex();
    box->clear();
    box->addItems(texts);
    box->setCurrentIndex(selected < box->count() ? selected : -1);
}

void SetTabTexts(QTabWidget* tabs, const QStringList& texts) {
    if (!tabs) return;
    // Stops at the shorter of the two; tabs beyond the texts keep their titles.
    for (int i = 0; i < tabs->count() && i < texts.size(); ++i) tabs->setTabText(i, texts[i]);
}
