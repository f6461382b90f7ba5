/*
 * Anchors the virtual destructor through which update objects are deleted.
 */
#include "protocol/enrollment/update_gui_base.h"

CUpdateGui_base::~CUpdateGui_base() = default;
