# Target helpers: one core library per subsystem folder (no Qt), one ui
# library per ui/ folder (Qt allowed), and the checks that keep them apart.

set(TARV_WARNINGS -Wall -Wextra -Wpedantic -Wnon-virtual-dtor -Woverloaded-virtual
    -Wimplicit-fallthrough -Wformat=2
    # g++ 12 reports these falsely at -O2 inside std::optional and std::vector;
    # they stay warnings, not errors.
    -Wno-error=maybe-uninitialized -Wno-error=array-bounds -Wno-error=restrict -Wno-error=stringop-overflow
    -Wno-error=stringop-overread)

function(tarv_compile_options target)
  target_compile_options(${target} PRIVATE ${TARV_WARNINGS})
  if(TARV_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  if(TARV_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer
                           -fno-sanitize-recover=undefined)
    target_link_options(${target} PUBLIC -fsanitize=address,undefined)
  endif()
endfunction()

# tarv_core_library(<name> <folder> SOURCES ...): an object library of
# standard C++ that must not see Qt. Its objects go into tarv_core.
function(tarv_core_library name folder)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} OBJECT ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src ${PROJECT_BINARY_DIR}/generated)
  target_link_libraries(${name} PUBLIC tarv_platform ${ARG_LIBS})
  tarv_compile_options(${name})
  set_property(GLOBAL APPEND PROPERTY TARV_CORE_TARGETS ${name})
  set_property(GLOBAL APPEND PROPERTY TARV_CORE_FOLDERS ${folder})
endfunction()

# tarv_ui_library(<name> SOURCES ...): Qt views of one subsystem.
function(tarv_ui_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} OBJECT ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src ${PROJECT_BINARY_DIR}/generated)
  target_link_libraries(${name} PUBLIC tarv_platform tarv_platform_qt Qt6::Widgets ${ARG_LIBS})
  tarv_compile_options(${name})
  set_property(GLOBAL APPEND PROPERTY TARV_UI_TARGETS ${name})
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/TarvLayers.cmake)

# A core folder may not include a Qt header or link Qt, and no folder may
# include one above it: checked at configure time.
function(tarv_check_core_targets)
  get_property(targets GLOBAL PROPERTY TARV_CORE_TARGETS)
  get_property(folders GLOBAL PROPERTY TARV_CORE_FOLDERS)
  list(APPEND folders ${PROJECT_SOURCE_DIR}/src/platform)
  foreach(target IN LISTS targets ITEMS tarv_platform)
    get_target_property(libs ${target} LINK_LIBRARIES)
    if(libs AND "${libs}" MATCHES "Qt6::|Qt::")
      message(FATAL_ERROR "core target ${target} links Qt")
    endif()
  endforeach()
  foreach(folder IN LISTS folders)
    file(GLOB_RECURSE sources ${folder}/*.h ${folder}/*.cpp)
    list(FILTER sources EXCLUDE REGEX "/(ui|qt)/")
    foreach(source IN LISTS sources)
      file(STRINGS ${source} hits REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](Q[A-Za-z]|qt6/|qt/)")
      if(hits)
        message(FATAL_ERROR "core source ${source} includes a Qt header: ${hits}")
      endif()
    endforeach()
  endforeach()
  tarv_check_layers(${PROJECT_SOURCE_DIR}/src)
endfunction()
