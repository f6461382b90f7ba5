#pragma once
// What the sites' windows need of the program around them, handed down by
// the main window: the texts, the application's title (the input box), the
// guide, the logged-in operator's rights, the options sheet on its
// Communications page (the New Site dialog's Options; the sheet lives
// above the sites), and what their controllers are made with.

#include <functional>
#include <string>

#include "model/texts.h"
#include "sites/new_site_dlg.h"
#include "sites/sites_services.h"

class QWidget;

struct SitesWindowServices {
    const Texts& texts;
    std::string appTitle;
    std::function<void()> showHelp;
    OperatorRightCheck hasRight;
    // Runs the sheet modally over the owner window.
    std::function<void(QWidget* owner)> runCommOptions;
    // The controllers' services as they are when a dialog opens.
    std::function<SitesServices()> sites;
    std::function<NewSiteServices()> newSite;
};
