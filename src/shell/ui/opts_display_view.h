#pragma once
// The Display page's window: colour swatches that open a colour picker,
// the column alignment, the language list and the file-naming box.

#include <QWidget>

#include <memory>

#include "platform/signal.h"

class CColStatic;
class COptsDisplay;
class Texts;

namespace Ui {
class COptsDisplayView;
}

class COptsDisplayView : public QWidget {
    Q_OBJECT
public:
    explicit COptsDisplayView(COptsDisplay& page, const Texts& texts, QWidget* parent = nullptr);
    ~COptsDisplayView() override;

    void Refresh();

private:
    void PickColour(int slot);
    CColStatic* Swatch(int slot) const;

    COptsDisplay& m_page;
    std::unique_ptr<Ui::COptsDisplayView> m_ui;
    platform::Connection m_changed;
    platform::Connection m_appearance;
};
