/*
 * Builds the bundle of references, pointers and callbacks through which the windows reach the
 * application context. The values stand in the order of the struct's fields, so a field added or
 * moved there must be matched here. The callbacks keep references to the context or its service,
 * so the context must outlive the bundle and its copies. Those for the sites, the options and the
 * report build their result at each call, so a dialog gets the state of that moment.
 */
#include "shell/ui/window_services.h"

#include "model/multi_lang.h"
#include "model/service.h"
#include "model/tarv_app.h"
#include "registry/app_context.h"
#include "sites/sites_services.h"
#include "unattended/adm.h"
#include "unattended/ui/adm_dlg_view.h"
#include "unattended/ui/server_mode_view.h"

WindowServices WindowServicesOf(AppContext& context) {
    CService& service = context.service();
    return WindowServices{AppServices{context.multiLang(), service, service},
                          context.app(),
                          [&service] { service.ShowHelpContents(); },
                          [&service] { return service.Now(); },
                          [&service] { return service.Is24HourClock(); },
                          &context.panel(),
                          &context.presenter(),
                          [&context] { return SitesServicesOf(context); },
                          [&context] { return NewSiteServicesOf(context); },
                          [&context] { return OptionsServicesOf(context); },
                          [&context](QWidget* parent) { RunAutomaticDownload(parent, context, CADM::SqlServer, ""); },
                          [&context](QWidget* parent, std::function<void()> on_closed) {
                              return OpenServerMode(parent, context, std::move(on_closed));
                          },
                          [&context] { return SiteReportSourcesOf(context); }};
}
