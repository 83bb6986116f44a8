# The layer rule of docs/ARCHITECTURE.md, checked by the linker: for each library of the table
# a program linked with every object of the library (--whole-archive, so none is left out for
# want of a caller) and with the libraries its row may use, nothing else. A layer that takes
# a symbol from a library its row does not name fails to link, which stops the build; each
# program also runs as a test, which only returns.
foreach(layer IN LISTS MRVD_LAYERS)
  set(target layers_link_${layer})
  add_executable(${target} ${CMAKE_CURRENT_LIST_DIR}/layer_link.cpp)
  set_target_properties(${target} PROPERTIES AUTOMOC OFF)
  target_link_libraries(${target} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${layer}>")
  target_link_options(${target} PRIVATE -Wl,--no-undefined)
  mrvd_add_test(${target})
endforeach()

# The format library at work on its own: a program that links it without the drawing widget
# and compiles against the format layer's folder.
add_executable(layers_tst_format_library ${CMAKE_CURRENT_LIST_DIR}/tst_format_library.cpp)
target_link_libraries(layers_tst_format_library PRIVATE mrvd_formats Qt6::Test)
mrvd_layer_includes(layers_tst_format_library mrvd_formats)
mrvd_add_test(layers_tst_format_library)

# And against the sources: every quoted include of the product checked against the table, and
# no header of Qt's widget module in a layer whose row holds no widgets.
get_target_property(qt_widget_folders Qt6::Widgets INTERFACE_INCLUDE_DIRECTORIES)
list(FILTER qt_widget_folders INCLUDE REGEX "/QtWidgets$")
add_test(NAME layers_includes
         COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/check_includes.py ${CMAKE_SOURCE_DIR}
                 ${qt_widget_folders})

# The three checks above, each shown refusing a crossing put back into a copy of one source
# (and passing the same source as it is): an include check, a compile and a link.
add_test(NAME layers_rule_breaks
         COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/rule_breaks.py ${CMAKE_SOURCE_DIR}
                 ${CMAKE_BINARY_DIR} ${qt_widget_folders})
