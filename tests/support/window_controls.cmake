# Writes window_controls.h into the build folder: the window's controls as the
# designer file names them, each found in a window by its object name. Tests
# reach the controls the way a user's tools do, by name, and the list follows
# the designer file whenever it changes.
function(zp_generate_window_controls ui_file out_dir)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ui_file})
  file(READ ${ui_file} ui)
  string(REGEX MATCHALL "<widget class=\"[A-Za-z_:]+\" name=\"[A-Za-z0-9_]+\"" widgets "${ui}")
  set(members "")
  set(finds "")
  foreach(w IN LISTS widgets)
    string(REGEX REPLACE "<widget class=\"([^\"]+)\" name=\"([^\"]+)\"" "\\1;\\2" pair "${w}")
    list(GET pair 0 class)
    list(GET pair 1 name)
    if(name STREQUAL "TForm1")
      continue()
    endif()
    string(APPEND members "    ${class} *${name} = nullptr;\n")
    string(APPEND finds "        ${name} = find<${class}>(window, \"${name}\");\n")
  endforeach()
  file(WRITE ${out_dir}/window_controls.h.new
"// Generated from ${ui_file} at configure time; do not edit.
#pragma once
#include \"app/lamp_shape.h\"
#include \"app/updown_button.h\"

#include <QtWidgets>
#include <stdexcept>

// The window's controls, each found by its object name.
struct WindowControls {
${members}
    explicit WindowControls(const QWidget &window)
    {
${finds}    }

private:
    template <class T> static T *find(const QWidget &window, const char *name)
    {
        T *control = window.findChild<T *>(QLatin1String(name));
        if (!control)
            throw std::logic_error(std::string(\"the window has no control named \") + name);
        return control;
    }
};

// The controls of a window: ui(w).BtZpRead->click().
inline WindowControls ui(const QWidget &window) { return WindowControls(window); }
")
  # Rewritten only when it changes, so the tests are not rebuilt for nothing.
  file(COPY_FILE ${out_dir}/window_controls.h.new ${out_dir}/window_controls.h ONLY_IF_DIFFERENT)
endfunction()
