#pragma once
// The main window. For now it carries only its title; the menus, toolbar,
// status bar and the split views come with the shell.

#include <QMainWindow>

class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    explicit CMainFrame(QWidget* parent = nullptr);
};
