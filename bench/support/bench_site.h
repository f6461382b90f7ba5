#pragma once
// A program context over a temporary home folder holding one sample model,
// as the benchmarks that open a site need it: a virtual loop, message boxes
// answered with their default, and site views that report a grid.

#include <filesystem>
#include <memory>
#include <string>

#include "model/site_hooks.h"
#include "platform/presenter.h"
#include "platform/test/virtual_loop.h"
#include "registry/app_context.h"

class CTarvDoc;

namespace bench {

class QuietPresenter : public platform::Presenter {
public:
    int showMessage(const platform::MessageRequest& request) override;
};

class GridViews : public SiteViews {
public:
    bool HasTableGrid() const override { return true; }
    void OnTableValueChanged(int, std::uint32_t) override {}
    void CommitTableEdit() override {}
    void FillTree() override {}
    void FillTableTabs() override {}
    void UpdateAllViews(int) override {}
    void SetStatusText(const std::string&) override {}
    void ShowPanelState(int) override {}
};

class BenchSite {
public:
    // Builds the model file into the home folder; throws when it cannot.
    explicit BenchSite(const std::filesystem::path& model_file);
    ~BenchSite();
    BenchSite(const BenchSite&) = delete;
    BenchSite& operator=(const BenchSite&) = delete;

    // A new site of the first model, from its template.
    void NewSiteFromTemplate();
    CTarvDoc& document();

    std::filesystem::path root;
    platform::VirtualLoop loop;
    QuietPresenter presenter;
    GridViews views;
    std::unique_ptr<AppContext> context;
};

}  // namespace bench
