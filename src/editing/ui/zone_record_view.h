#pragma once
// The zone record window: the controller's headings over its one row of
// values (editing/zone_record.h), the record number first. A click on a
// value opens the edit box or the list its column takes, over the cell;
// OK, Cancel, Esc and the close box only close (every committed edit is
// already stored), committing an edit still open.

#include <QDialog>

#include <memory>

#include "platform/signal.h"

class QComboBox;
class QLineEdit;
class Texts;
class ZoneRecord;

namespace Ui {
class ZoneRecordView;
}

class ZoneRecordView : public QDialog {
    Q_OBJECT
public:
    ZoneRecordView(ZoneRecord& controller, const Texts& texts, QWidget* parent = nullptr);
    ~ZoneRecordView() override;

    void Refresh();
    void done(int result) override;

private:
    void OnCellClicked(int row, int column);
    void ShowEditor();
    void DropEditors();

    ZoneRecord& m_controller;
    std::unique_ptr<Ui::ZoneRecordView> m_ui;
    platform::Connection m_changed;
    int m_editorColumn = -1;
};
