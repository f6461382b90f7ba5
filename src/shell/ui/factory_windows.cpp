/*
 * Owns the memory map with its window and a list of parameter windows, each paired with its
 * controller. The memory map is published to the application through raw pointers, which the
 * destructor takes back. A parameter window that finishes deletes itself, and its destruction
 * removes the list entry and so the controller.
 */
#include "shell/ui/factory_windows.h"

#include "editing/factory_parameters.h"
#include "editing/ui/factory_parameters_view.h"
#include "editing/ui/mem_map_view.h"
#include "model/site_hooks.h"
#include "model/tarv_app.h"
#include "panel/panel_lookups.h"
#include "panel/transfer_progress.h"
#include "shell/ui/hex_file_dialog.h"

// The argument is moved into m_needs first, so the later initializers read m_needs. This relies on
// m_needs being declared before m_tools and m_memMap.
FactoryWindows::FactoryWindows(Needs needs, QWidget* parent)
    : m_needs(std::move(needs)),
      m_parent(parent),
      m_tools(m_needs.panel, m_needs.services.messages, m_needs.presenter, m_needs.app.theProgressDlg),
      m_memMap(m_needs.panel, m_needs.services, m_tools,
               MemMapEnvironment{[] { return GetMemoryMapSize(); }, m_needs.canUseFactoryTools, m_needs.modelGrade}) {
    // A window of the main window's: it goes with it, and does not keep the
    // program running once the main window has closed.
    m_memMapView = std::make_unique<CMemMapView>(
        m_memMap, m_needs.services.texts, [this] { return ChooseHexFile(m_memMapView.get(), true); }, m_parent);
    m_memMapView->setWindowFlag(Qt::Window);
    m_needs.app.m_siteHooks.memoryMap = &m_memMap;
    m_needs.app.m_pMemMap = &m_memMap;
}

FactoryWindows::~FactoryWindows() {
    // The parameter windows go before their controllers.
    for (ParameterWindow& window : m_parameters)
        if (window.view) {
            // Without this, deleting the view would run the destroyed handler and erase the list
            // entry the loop is standing on.
            QObject::disconnect(window.view, &QObject::destroyed, nullptr, nullptr);
            delete window.view;
        }
    // Cleared only if still pointing at this map, so a pointer set to another map is left alone.
    if (m_needs.app.m_siteHooks.memoryMap == &m_memMap) m_needs.app.m_siteHooks.memoryMap = nullptr;
    if (m_needs.app.m_pMemMap == &m_memMap) m_needs.app.m_pMemMap = nullptr;
}

void FactoryWindows::ShowMemoryMap() {
    m_memMapView->show();
    m_memMapView->raise();
    m_memMapView->activateWindow();
}

void FactoryWindows::ShowFactoryParameters() {
    auto controller = std::make_unique<CFactoryParameters>(m_needs.panel, m_needs.services.messages, m_needs.presenter,
                                                           m_tools, m_needs.app.GetDataFolder());
    // Serves as the key for finding the entry later, since the unique_ptr is moved into the list.
    CFactoryParameters* owned = controller.get();
    auto* view = new CFactoryParametersView(*controller, m_needs.services.texts, {}, m_parent);
    view->setObjectName("factoryParameters");
    view->setWindowFlag(Qt::Window);
    view->SetFileChooser([view](bool save) { return ChooseHexFile(view, save); });
    m_parameters.push_back(ParameterWindow{std::move(controller), view});
    // "OK" ends the window and its controller; Escape only hides it.
    QObject::connect(view, &QDialog::finished, view, [view] { view->deleteLater(); });
    // Emitted from the QObject destructor, after the view's own destructor has run, so the
    // controller outlives the view that uses it.
    QObject::connect(view, &QObject::destroyed, [this, owned] {
        m_parameters.remove_if([owned](const ParameterWindow& window) { return window.controller.get() == owned; });
    });
    view->show();
}
