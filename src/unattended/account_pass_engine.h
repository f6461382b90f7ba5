#pragma once
// The engine of one account pass on the panel that is already connected:
// the account-data dialog's "DownLoad All". It has no report sink, its SQL
// task source is open over the application's connection, and it works the
// program's open site, panel session and link.

#include <memory>

#include "unattended/task_applier.h"

class AppContext;

// nullptr when no database is open or the task source did not open.
std::unique_ptr<TaskApplier> MakeAccountPassEngine(AppContext& context);
