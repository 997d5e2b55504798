# cmake -P layer_includes.cmake
cmake_minimum_required(VERSION 3.25)
# The layer check's rule for one include line, on a table of lines: every
# form that reaches a higher layer is refused, the usual ones pass.
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/layers.cmake)

set(layers core link protocol connection calibration remote app cli)
set(core_allowed core)
set(link_allowed link core)
set(app_allowed app connection calibration remote protocol link core)

# layer | line | refused (1) or not (0)
set(cases
  "core|#include \"app/unit1.h\"|1"
  "core|#include <app/unit1.h>|1"
  "core|#include\"app/unit1.h\"|1"
  "core|  #  include   <cli/robot_session.h>|1"
  "core|#include \"../app/unit1.h\"|1"
  "link|#include \"../core/conversions.h\"|1"
  "link|#include <protocol/../app/unit1.h>|1"
  "link|#include \"protocol/controller_packet.h\"|1"
  "link|#include \"core/conversions.h\"|0"
  "link|#include <core/conversions.h>|0"
  "core|#include <QString>|0"
  "core|#include <QtCore/QString>|0"
  "app|#include \"ui_unit1.h\"|0"
  "app|#include \"connection/handshake.h\"|0"
  "app|#include <cli/robot_session.h>|1"
  "core|// #include \"app/unit1.h\" in a comment|0"
)

set(failures "")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 name)
  list(GET parts 1 line)
  list(GET parts 2 refused)
  zp_include_problem("${line}" ${name} "${${name}_allowed}" "${layers}" problem)
  if(problem)
    set(got 1)
  else()
    set(got 0)
  endif()
  if(NOT got EQUAL refused)
    string(APPEND failures "\n  ${name}/: '${line}' refused=${got}, expected ${refused}")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "layer check:${failures}")
endif()
message(STATUS "layer check: every case as expected")
