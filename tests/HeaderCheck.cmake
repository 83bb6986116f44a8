# Each product header compiled alone, as the only include of a source of its own. In a real
# source the precompiled header and the includes above a header can hide a class the header
# uses without including it; here that header fails the build (the target is part of "all").
set(MRVD_HEADER_CHECK_FOLDERS base raster symbology imagery canvas sigef pdf points documents
    terrain gis perimeter help mainwindow app forest)
set(MRVD_HEADER_CHECK_SOURCES)
foreach(dir IN LISTS MRVD_HEADER_CHECK_FOLDERS)
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.h)
  foreach(header IN LISTS headers)
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${header})
    set(src ${CMAKE_BINARY_DIR}/header_check/${rel}.cpp)
    # Written only when its text changes: configuring again recompiles nothing.
    file(CONFIGURE OUTPUT ${src} CONTENT "#include \"${rel}\"\n")
    list(APPEND MRVD_HEADER_CHECK_SOURCES ${src})
  endforeach()
endforeach()
# No precompiled header (it is what would hide a missing include) and no moc (only the
# compile is checked).
add_library(mrvd_header_check OBJECT ${MRVD_HEADER_CHECK_SOURCES})
set_target_properties(mrvd_header_check PROPERTIES AUTOMOC OFF)
# The definitions the product libraries compile with, the whole tree (each library sees only
# its layer's folders, which the layer checks of tests/layers/ hold), the PKCS#11
# declarations as in mrvd_formats. The PDF renderer's header (pdf/render/) is plain C and
# needs nothing of poppler's.
target_link_libraries(mrvd_header_check PRIVATE marvendo_core)
target_include_directories(mrvd_header_check PRIVATE ${CMAKE_SOURCE_DIR} ${P11KIT_INCLUDE_DIR})
