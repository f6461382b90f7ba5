# Runs the layer check on a source tree outside a configure:
#   cmake -D TARV_LAYER_ROOT=<folder like src/> -P cmake/check_layers.cmake
# It fails, naming each include, where the layer table forbids one.
cmake_minimum_required(VERSION 3.25)
if(NOT TARV_LAYER_ROOT)
  message(FATAL_ERROR "TARV_LAYER_ROOT is not set")
endif()
include(${CMAKE_CURRENT_LIST_DIR}/TarvLayers.cmake)
get_filename_component(root ${TARV_LAYER_ROOT} ABSOLUTE)
tarv_check_layers(${root})
