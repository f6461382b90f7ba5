# Runs the layer check on small source trees, each made here, and compares
# its verdict with the expected one:
#   cmake -D CHECK_SCRIPT=<cmake/check_layers.cmake> -D WORK=<folder> -P layer_check_test.cmake
cmake_minimum_required(VERSION 3.25)

set(failures)

# tree(<name> <path> <include>...): a file that includes the given headers.
function(tree_file name path)
  set(text "")
  foreach(included IN LISTS ARGN)
    string(APPEND text "#include \"${included}\"\n")
  endforeach()
  file(WRITE ${WORK}/${name}/${path} "${text}")
endfunction()

# expect(<name> PASS|FAIL [<text that the report must hold>...])
function(expect name verdict)
  execute_process(COMMAND ${CMAKE_COMMAND} -D TARV_LAYER_ROOT=${WORK}/${name} -P ${CHECK_SCRIPT}
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  string(REGEX REPLACE "[ \t\r\n]+" " " output "${output}")
  if(verdict STREQUAL "PASS" AND NOT result EQUAL 0)
    list(APPEND failures "${name}: refused a tree the table allows: ${output}")
  elseif(verdict STREQUAL "FAIL" AND result EQUAL 0)
    list(APPEND failures "${name}: passed a tree the table forbids")
  endif()
  foreach(wanted IN LISTS ARGN)
    string(FIND "${output}" "${wanted}" at)
    if(at EQUAL -1)
      list(APPEND failures "${name}: the report lacks \"${wanted}\": ${output}")
    endif()
  endforeach()
  set(failures ${failures} PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${WORK})

# Every kind of include the table allows: down the layers, the enrollment
# library from the registry, within a folder without a path, a ui folder
# reaching its core folder, the folders below it and the ui folders below
# it, the program reaching a ui folder, a component on the one below it
# (and its window on it), and headers that are not under the tree
# (generated ones, test support).
tree_file(allowed platform/loop.h)
tree_file(allowed protocol/enrollment/library.h platform/loop.h)
tree_file(allowed registry/app_context.h platform/loop.h protocol/enrollment/library.h)
tree_file(allowed model/document.cpp model/document.h registry/app_context.h build_version.h)
tree_file(allowed model/document.h)
tree_file(allowed panel/panel.cpp panel.h model/document.h registry/app_context.h)
tree_file(allowed link/com_dlg.cpp protocol/layer.h panel/panel.h)
tree_file(allowed protocol/layer.h panel/panel.h)
tree_file(allowed shell/builder.cpp link/com_dlg.h sites/store.h)
tree_file(allowed sites/store.h link/com_dlg.h)
tree_file(allowed model/ui/translate.h model/document.h)
tree_file(allowed shell/ui/main_frame.cpp shell/builder.h model/ui/translate.h support/test_context.h)
tree_file(allowed shell/ui/main_frame.h sites/ui/clients_view.h editing/ui/grid_view.h)
tree_file(allowed sites/ui/clients_view.h sites/store.h link/ui/dial_view.h model/ui/translate.h)
tree_file(allowed editing/ui/grid_view.h link/ui/dial_view.h link/com_dlg.h)
tree_file(allowed link/ui/dial_view.h link/com_dlg.h panel/panel.h model/ui/translate.h
          components/login_control/ui/login_view.h)
tree_file(allowed components/login_control/ui/login_view.h components/login_control/control.h platform/loop.h)
tree_file(allowed components/login_control/control.h)
tree_file(allowed app/main.cpp shell/ui/main_frame.h)
tree_file(allowed components/socket/socket.cpp platform/loop.h)
tree_file(allowed components/gateway_client/client.cpp components/socket/socket.h platform/loop.h)
expect(allowed PASS)

# One include up a layer, named with the folder's row.
tree_file(upward model/document.cpp panel/panel.h)
tree_file(upward panel/panel.h)
expect(upward FAIL "model/document.cpp includes panel/panel.h"
       "model may include only model platform protocol/enrollment registry")

# Folders of one level do not include each other; nor does the core
# include a window, nor the registry the model.
tree_file(sideways sites/store.cpp editing/grid.h)
tree_file(sideways editing/grid.h)
tree_file(sideways shell/builder.cpp shell/ui/main_frame.h)
tree_file(sideways shell/ui/main_frame.h)
tree_file(sideways registry/app_context.cpp model/service.h)
tree_file(sideways model/service.h)
expect(sideways FAIL "sites/store.cpp includes editing/grid.h" "shell/builder.cpp includes shell/ui/main_frame.h"
       "registry/app_context.cpp includes model/service.h")

# Each ui folder is a row of its own: it reaches neither a higher ui folder,
# nor one of its level, nor a higher core folder; the shared windows of the
# bottom ui folder reach no folder above the model; a component's window
# reaches no window of the program.
tree_file(ui_rows sites/ui/clients_view.cpp shell/ui/dlg_box.h shell/options_dlg.h)
tree_file(ui_rows link/ui/advanced_view.cpp sites/ui/data_link_prompt.h sites/sql_connection.h)
tree_file(ui_rows editing/ui/grid_view.cpp sites/ui/site_icons.h)
tree_file(ui_rows model/ui/dlg_box.cpp panel/panel.h link/ui/dial_view.h)
tree_file(ui_rows components/login_control/ui/login_view.cpp model/ui/translate.h)
tree_file(ui_rows shell/ui/dlg_box.h)
tree_file(ui_rows shell/options_dlg.h)
tree_file(ui_rows sites/ui/data_link_prompt.h)
tree_file(ui_rows sites/sql_connection.h)
tree_file(ui_rows sites/ui/site_icons.h)
tree_file(ui_rows panel/panel.h)
tree_file(ui_rows link/ui/dial_view.h)
tree_file(ui_rows model/ui/translate.h)
expect(ui_rows FAIL "sites/ui/clients_view.cpp includes shell/ui/dlg_box.h"
       "sites/ui/clients_view.cpp includes shell/options_dlg.h"
       "link/ui/advanced_view.cpp includes sites/ui/data_link_prompt.h"
       "link/ui/advanced_view.cpp includes sites/sql_connection.h"
       "editing/ui/grid_view.cpp includes sites/ui/site_icons.h"
       "model/ui/dlg_box.cpp includes panel/panel.h"
       "model/ui/dlg_box.cpp includes link/ui/dial_view.h"
       "components/login_control/ui/login_view.cpp includes model/ui/translate.h"
       "model/ui may include only model/ui platform protocol/enrollment registry model")

# The components build on the platform only, and the platform on nothing.
tree_file(components components/socket/socket.cpp model/service.h)
tree_file(components components/gateway_client/client.cpp components/login_control/control.h)
tree_file(components components/login_control/control.h)
tree_file(components platform/loop.cpp registry/app_context.h)
tree_file(components model/service.h)
tree_file(components registry/app_context.h)
expect(components FAIL "components/socket/socket.cpp includes model/service.h"
       "components/gateway_client/client.cpp includes components/login_control/control.h"
       "platform/loop.cpp includes registry/app_context.h")

# A new folder must be given its row.
tree_file(unknown tools/helper.cpp model/service.h)
tree_file(unknown model/service.h)
expect(unknown FAIL "the folder tools has no row in the layer table")

if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "The layer check went wrong:\n  ${text}")
endif()
message(STATUS "The layer check passed and refused as it should")
