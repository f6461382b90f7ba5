# The layers of src/ and the check that keeps them: a folder includes only
# the folders of its row below (and itself). Bottom up: platform < the
# enrollment library (it stands for an outside library) < the registry of
# the program's objects < model < panel < protocol < link < editing, sites <
# unattended < shell < app. Each ui/ folder is a row of its own above its
# core folder: it may include its core folder, what that folder may, and
# the ui folders of the folders below (model/ui at the bottom, shell/ui at
# the top). Where a lower folder must call up, it calls an interface that
# the upper folder installs. The component libraries build on the platform
# only (and on the components below them); the program reaches them only
# through the login control, from the link up. A new folder needs its row
# here.
#
# Folders: the first part of the path under src/, with /ui added for a path
# in one of its ui/ folders; protocol/enrollment and each components/<name>
# (and its ui/) are folders of their own.
set(TARV_LAYERS_platform "")
set(TARV_LAYERS_protocol/enrollment platform)
set(TARV_LAYERS_registry platform protocol/enrollment)
set(TARV_LAYERS_model platform protocol/enrollment registry)
set(TARV_LAYERS_panel platform protocol/enrollment registry model)
set(TARV_LAYERS_protocol platform protocol/enrollment registry model panel)
set(TARV_LAYERS_link platform protocol/enrollment registry model panel protocol components/login_control)
set(TARV_LAYERS_editing platform protocol/enrollment registry model panel protocol link components/login_control)
set(TARV_LAYERS_sites platform protocol/enrollment registry model panel protocol link components/login_control)
set(TARV_LAYERS_unattended platform protocol/enrollment registry model panel protocol link editing sites components/login_control)
set(TARV_LAYERS_shell platform protocol/enrollment registry model panel protocol link editing sites unattended components/login_control)
set(TARV_LAYERS_model/ui platform protocol/enrollment registry model)
set(TARV_LAYERS_components/login_control/ui platform components/socket components/gateway_client components/login_control)
set(TARV_LAYERS_link/ui ${TARV_LAYERS_link} link model/ui components/login_control/ui)
set(TARV_LAYERS_editing/ui ${TARV_LAYERS_editing} editing model/ui components/login_control/ui link/ui)
set(TARV_LAYERS_sites/ui ${TARV_LAYERS_sites} sites model/ui components/login_control/ui link/ui)
set(TARV_LAYERS_unattended/ui ${TARV_LAYERS_unattended} unattended model/ui components/login_control/ui link/ui editing/ui sites/ui)
set(TARV_LAYERS_shell/ui ${TARV_LAYERS_shell} shell model/ui components/login_control/ui link/ui editing/ui sites/ui unattended/ui)
set(TARV_LAYERS_app ${TARV_LAYERS_shell/ui} shell/ui)
set(TARV_LAYERS_components/socket platform)
set(TARV_LAYERS_components/gateway_client platform components/socket)
set(TARV_LAYERS_components/login_control platform components/socket components/gateway_client)

# The folder of a path under src/ (empty for a file directly in src/).
function(tarv_layer_of path out)
  if(path MATCHES "^components/([^/]+)/(.+/)?ui/")
    set(folder "components/${CMAKE_MATCH_1}/ui")
  elseif(path MATCHES "^components/([^/]+)/")
    set(folder "components/${CMAKE_MATCH_1}")
  elseif(path MATCHES "^protocol/enrollment/")
    set(folder "protocol/enrollment")
  elseif(path MATCHES "^([^/]+)/(.+/)?ui/")
    set(folder "${CMAKE_MATCH_1}/ui")
  elseif(path MATCHES "^([^/]+)/")
    set(folder "${CMAKE_MATCH_1}")
  else()
    set(folder "")
  endif()
  set(${out} "${folder}" PARENT_SCOPE)
endfunction()

# Fails with every include under root (the src/ folder) that its folder's
# row does not allow. Includes that name no folder of root (generated
# headers, a folder's own files without a path) are not checked.
function(tarv_check_layers root)
  file(GLOB_RECURSE sources RELATIVE ${root} ${root}/*.h ${root}/*.cpp)
  list(SORT sources)
  set(faults)
  foreach(source IN LISTS sources)
    tarv_layer_of(${source} folder)
    if(folder STREQUAL "")
      continue()
    endif()
    if(NOT DEFINED TARV_LAYERS_${folder})
      list(APPEND faults "${source}: the folder ${folder} has no row in the layer table (cmake/TarvLayers.cmake)")
      continue()
    endif()
    file(STRINGS ${root}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+/[^\"]+\"")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" included "${line}")
      string(REGEX MATCH "^[^/]+" top "${included}")
      if(NOT IS_DIRECTORY ${root}/${top})
        continue()
      endif()
      tarv_layer_of(${included} target)
      if(target STREQUAL folder OR target IN_LIST TARV_LAYERS_${folder})
        continue()
      endif()
      list(JOIN TARV_LAYERS_${folder} " " allowed)
      list(APPEND faults "${source} includes ${included}: ${folder} may include only ${folder} ${allowed}")
    endforeach()
  endforeach()
  if(faults)
    list(JOIN faults "\n  " text)
    message(FATAL_ERROR "Includes across the layers that the layer table does not allow:\n  ${text}")
  endif()
endfunction()
