#pragma once
// The Reports page of the options sheet: which tables of the open site the
// site report prints (section "Report", one value per table id, "1" to
// print). At most 33 tables are offered, in the site's tree order.

#include <string>
#include <vector>

#include "model/options_page.h"
#include "model/opts_profile_value.h"
#include "shell/options_pages.h"

class COptsReports : public OptionsPage {
public:
    static constexpr const char* kPageId = "Reports";
    static constexpr int kBoxCount = 33;
    static constexpr int kFirstColumnBoxes = 21;

    struct Box {
        int tableId = 0;
        std::string title;  // translated table name
        bool checked = false;
    };

    explicit COptsReports(const OptionsServices& services);
    std::string Title() const override;
    std::string GroupTitle() const;

    // The boxes in use, in the fixed box order.
    const std::vector<Box>& GetBoxes() const { return m_boxes; }
    void SetChecked(int box, bool checked);

protected:
    void OnFirstShow() override;
    void OnApply() override;

private:
    OptionsServices m_services;
    std::vector<Box> m_boxes;
    std::vector<OptsProfileValue> m_values;  // one per box
};
