#pragma once
// Translation of widgets and menus by text id, and right-to-left layout for
// Hebrew and Arabic, from the texts each window is handed.

#include <QStringList>

#include <functional>

class QAction;
class QComboBox;
class QMenu;
class QMainWindow;
class QObject;
class QTabWidget;
class QWidget;
class Texts;

// Gives a widget the catalogue's text of an id: a window its title, a
// button, label or group box its text. Without a translation the built-in
// text stays. A window also turns right to left for such languages.
void TranslateWindowText(QWidget* widget, int text_id, const Texts& texts);

// Maps a menu action to its text id; -1 leaves the item alone.
using MenuTextMapping = std::function<int(const QAction* action)>;
void TranslateMenuItem(QAction* action, int text_id, const Texts& texts);
void TranslateMenu(QMenu* menu, const MenuTextMapping& mapping, const Texts& texts);
void TranslateMenuBar(QMainWindow* frame, const MenuTextMapping& mapping, const Texts& texts);

// The one walker every view runs after building its form: each widget and
// action under the root that carries the dynamic property "textId" (set in
// the Designer form) gets the catalogue's text of that id; the root turns
// right to left for such languages. Texts without a translation stay.
inline constexpr const char* kTextIdProperty = "textId";
void TranslateWidgetTree(QWidget* root, const Texts& texts);
void SetTextId(QObject* object, int text_id);

// Right-to-left layout when the texts' language asks for it.
void ApplyLayoutDirection(QWidget* widget, const Texts& texts);

void RefillComboBox(QComboBox* box, const QStringList& texts);
void SetTabTexts(QTabWidget* tabs, const QStringList& texts);
