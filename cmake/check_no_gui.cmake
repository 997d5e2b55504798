# cmake -DPROGRAM=<path> -P check_no_gui.cmake
# Fails when the program loads a GUI library (QtGui, QtWidgets and the
# libraries built on them), directly or through another library, as ldd
# resolves them.
if(NOT PROGRAM OR NOT EXISTS "${PROGRAM}")
  message(FATAL_ERROR "no program to check: '${PROGRAM}'")
endif()
execute_process(COMMAND ldd "${PROGRAM}"
                OUTPUT_VARIABLE libraries ERROR_VARIABLE problem RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "ldd ${PROGRAM} failed: ${problem}")
endif()
# A list without QtCore would mean ldd saw something else; nothing to judge.
if(NOT libraries MATCHES "libQt6Core")
  message(FATAL_ERROR "ldd lists no QtCore for ${PROGRAM}:\n${libraries}")
endif()
string(REGEX MATCHALL "libQt6(Gui|Widgets|Svg|SvgWidgets|OpenGL|OpenGLWidgets)[^ \t\n]*" gui "${libraries}")
if(gui)
  message(FATAL_ERROR "${PROGRAM} loads GUI libraries: ${gui}")
endif()
message(STATUS "${PROGRAM} loads no GUI library")
