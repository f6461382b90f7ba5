#pragma once
// The factory tools' windows of the main window (operators of login class 1):
// the one memory map, made hidden with the main window and shown on demand,
// which the panel session keeps current; and a new factory parameter window
// for each "Factory parameters" command, gone when closed with "OK".

#include <QObject>
#include <QPointer>

#include <functional>
#include <list>
#include <memory>

#include "editing/factory_memory_tools.h"
#include "editing/mem_map.h"
#include "model/app_services.h"

class CFactoryParameters;
class CFactoryParametersView;
class CMemMapView;
class CPanel;
class CTarvApp;
class QWidget;

class FactoryWindows {
public:
    struct Needs {
        CPanel& panel;
        AppServices services;
        platform::Presenter& presenter;
        CTarvApp& app;
        std::function<bool()> canUseFactoryTools;
        std::function<std::uint32_t()> modelGrade;
    };
    FactoryWindows(Needs needs, QWidget* parent);
    ~FactoryWindows();
    FactoryWindows(const FactoryWindows&) = delete;
    FactoryWindows& operator=(const FactoryWindows&) = delete;

    void ShowMemoryMap();
    void ShowFactoryParameters();
    CMemMap& MemoryMap() { return m_memMap; }

private:
    Needs m_needs;
    QWidget* m_parent;
    FactoryMemoryTools m_tools;
    CMemMap m_memMap;
    std::unique_ptr<CMemMapView> m_memMapView;
    struct ParameterWindow {
        std::unique_ptr<CFactoryParameters> controller;
        QPointer<CFactoryParametersView> view;
    };
    std::list<ParameterWindow> m_parameters;
};
