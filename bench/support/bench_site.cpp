/*
 * Gives a benchmark a working application context over a temporary folder: the constructor builds
 * the model file into a home there, creates the context with the quiet presenter and the loop,
 * then loads the models. NewSiteFromTemplate() replaces the document, and document() dereferences
 * the one the application holds at that moment.
 */
#include "bench_site.h"

#include <cstdlib>
#include <stdexcept>
#include <system_error>

#include "model/tarv_app.h"
#include "model/tarv_doc.h"
#include "model/tarv_models.h"
#include "shell/context_builder.h"
#include "template_site.h"

namespace bench {

int QuietPresenter::showMessage(const platform::MessageRequest& request) {
    return platform::mb::defaultAnswer(request.style);
}

BenchSite::BenchSite(const std::filesystem::path& model_file) {
    std::string pattern = (std::filesystem::temp_directory_path() / "tarv-bench-XXXXXX").string();
    root = ::mkdtemp(pattern.data());
    std::filesystem::create_directories(root / "home");
    std::string error;
    if (!BuildModelIntoHome(model_file.string(), root / "home", 0, error)) throw std::runtime_error(error);
    ContextOptions options;
    options.loop = &loop;
    options.presenter = &presenter;
    options.configRoot = root / "config";
    options.workingDirectory = root / "home";
    context = BuildAppContext(std::move(options));
    CTarvApp& app = context->app();
    app.m_siteHooks.views = &views;
    app.m_models.LoadAll(root / "home");
}

BenchSite::~BenchSite() {
    // The hooks point at the views member, so they are cleared while the context still exists; the
    // context then goes before the folder it works in.
    context->app().m_siteHooks = SiteHooks();
    context.reset();
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
}

void BenchSite::NewSiteFromTemplate() {
    CTarvApp& app = context->app();
    app.SetDocument(std::make_unique<CTarvDoc>());
    document().SetModel(app.m_models.GetNext(nullptr));
    document().NewFromTemplate();
}

CTarvDoc& BenchSite::document() { return *context->app().GetDocument(); }

}  // namespace bench
