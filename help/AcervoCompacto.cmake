# The compact form of the built-in help base (help/AcervoCompacto.h): a small tool built from
# the very sources that read and index the card files (and the card files themselves, as
# resources) writes it as a C++ source of marvendo_core. A changed card file rebuilds the
# tool, which writes the arrays again.
add_executable(gen_acervo ${CMAKE_SOURCE_DIR}/tools/gen_acervo.cpp
  ${CMAKE_SOURCE_DIR}/help/AcervoCartoes.cpp ${CMAKE_SOURCE_DIR}/help/AcervoNormalizar.cpp
  ${CMAKE_SOURCE_DIR}/help/AcervoPalavras.cpp ${CMAKE_SOURCE_DIR}/help/AcervoBusca.cpp
  ${CMAKE_SOURCE_DIR}/help/AcervoCompacto.cpp ${CMAKE_SOURCE_DIR}/resources/acervo.qrc)
target_include_directories(gen_acervo PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(gen_acervo PRIVATE Qt6::Core)
set(MRVD_ACERVO_COMPACTO ${CMAKE_BINARY_DIR}/acervo/AcervoCompactoDados.cpp)
# The instrumented tool of the sanitizer build keeps Qt's process-long allocations.
add_custom_command(OUTPUT ${MRVD_ACERVO_COMPACTO}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/acervo
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
          $<TARGET_FILE:gen_acervo> ${MRVD_ACERVO_COMPACTO}
  DEPENDS gen_acervo
  COMMENT "Writing the built-in help base in its compact form" VERBATIM)
