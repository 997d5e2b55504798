# cmake -DPROGRAM=<path> [-DOBJDUMP=<objdump>] -P check_no_gui.cmake
# Fails when the program loads a GUI library (QtGui, QtWidgets and the
# libraries built on them): directly or through another library as ldd
# resolves them or, for a Windows program, among the DLLs it imports (read
# with OBJDUMP; the Qt libraries it may import load no GUI library either).
if(NOT PROGRAM OR NOT EXISTS "${PROGRAM}")
  message(FATAL_ERROR "no program to check: '${PROGRAM}'")
endif()
if(PROGRAM MATCHES "\\.exe$")
  set(lister ${OBJDUMP} -p)
else()
  set(lister ldd)
endif()
execute_process(COMMAND ${lister} "${PROGRAM}"
                OUTPUT_VARIABLE libraries ERROR_VARIABLE problem RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${lister} ${PROGRAM} failed: ${problem}")
endif()
# A list without QtCore would mean the lister saw something else; nothing to judge.
if(NOT libraries MATCHES "(lib)?Qt6Core")
  message(FATAL_ERROR "${lister} lists no QtCore for ${PROGRAM}:\n${libraries}")
endif()
string(REGEX MATCHALL "(lib)?Qt6(Gui|Widgets|Svg|SvgWidgets|OpenGL|OpenGLWidgets)[^ \t\n]*" gui "${libraries}")
if(gui)
  message(FATAL_ERROR "${PROGRAM} loads GUI libraries: ${gui}")
endif()
message(STATUS "${PROGRAM} loads no GUI library")
