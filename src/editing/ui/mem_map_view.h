#pragma once
// The memory map window: a grid of the image's bytes over the CMemMap
// controller. Double-click or a typed hex digit edits a byte in place, F3
// switches between the hexadecimal and decimal views, the right button
// offers "Download Byte" and "Upload Byte", and the File menu saves the
// image or reads the whole memory. Escape only hides the window.

#include <QDialog>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/signal.h"

class CMemMap;
class MemMapTableModel;
class Texts;

namespace Ui {
class CMemMapView;
}

class CMemMapView : public QDialog {
    Q_OBJECT
public:
    // choose_file: the file the image is saved as; nothing when cancelled.
    using FileChooser = std::function<std::optional<std::string>()>;
    CMemMapView(CMemMap& controller, const Texts& texts, FileChooser choose_file, QWidget* parent = nullptr);
    ~CMemMapView() override;

    // The byte menu's commands, also for tests.
    void DownloadByteAt(int row, int column);
    void UploadByteAt(int row, int column);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ShowByteMenu(const QPoint& position);

    CMemMap& m_controller;
    std::unique_ptr<Ui::CMemMapView> m_ui;
    std::unique_ptr<MemMapTableModel> m_model;
    FileChooser m_chooseFile;
    platform::Connection m_filled;
    platform::Connection m_bytes;
};
