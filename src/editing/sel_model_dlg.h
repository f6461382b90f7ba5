#pragma once
// The "Select Model" dialog: one panel model picked from the catalogue, for
// a caller that needs a model choice (no menu command opens it). The list
// shows each model's name, type key and definition file; the chosen model's
// description stands below it. editing/ui/sel_model_dlg_view.h shows it.

#include <string>
#include <vector>

#include "platform/signal.h"

class CTarvModel;
class CTarvModels;

class CSelModelDlg {
public:
    struct Row {
        std::string name;
        std::string typeKey;   // "%d" of type byte * 256 + subtype byte
        std::string fileName;  // the model's definition file
        const CTarvModel* model = nullptr;
    };

    explicit CSelModelDlg(const CTarvModels& models);

    // Fills the rows in catalogue order (models whose definition number is
    // negative are left out) and selects the first.
    void InitDialog();
    const std::vector<Row>& Rows() const { return m_rows; }

    // The selection moved to a row: it becomes the chosen model.
    void OnItemChanged(int row);
    // A double click: true (the dialog closes with OK) on a row, false
    // below the last one, where nothing changes.
    bool OnDoubleClick(int row);

    const CTarvModel* Chosen() const { return m_chosen; }
    int ChosenRow() const { return m_chosenRow; }
    const std::string& Description() const { return m_description; }

    platform::Signal<> changed;

private:
    const CTarvModels& m_models;
    std::vector<Row> m_rows;
    const CTarvModel* m_chosen = nullptr;
    int m_chosenRow = -1;
    std::string m_description;
};
