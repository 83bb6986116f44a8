# The layer libraries as the table of docs/ARCHITECTURE.md writes them: a row names the
# library, its folders ("name/") and single files, every library it may use (what those use
# is named too) and whether it holds widgets (for the include check, tests/layers/). That
# table is the one copy of the rule; this file only reads it.
#
# A file belongs to the row that names it, else to the row naming the longest folder above
# it. A library leaves out main.cpp (a program's entry point) and any folder below its own
# with a CMakeLists.txt (a target of its own, as pdf/render/); a row whose folder has a
# CMakeLists.txt is made there, with mrvd_add_layer.
#
# Each library compiles against a folder of links in the build tree (layers/<library>/)
# holding only its own folders and files and those of the libraries it may use, so an
# include across the rule does not compile; headers keep their "folder/File.h" names. It
# links those libraries alone (tests/layers/ links each one that way). Programs, tests,
# benchmarks and tools name the include folder they need themselves.

set(MRVD_LAYER_TABLE ${CMAKE_SOURCE_DIR}/docs/ARCHITECTURE.md)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${MRVD_LAYER_TABLE})

function(mrvd_layers_regex_escape out text)
  string(REGEX REPLACE "([][+.*()^$?|\\\\])" "\\\\\\1" escaped "${text}")
  set(${out} "${escaped}" PARENT_SCOPE)
endfunction()

# The table: the header row "| library | ..." and the rows right below it.
file(READ ${MRVD_LAYER_TABLE} mrvd_doc)
string(REGEX MATCH "\n\\| library \\|[^\n]*\n\\|[-| ]+\n(\\|[^\n]*\n)+" mrvd_table "${mrvd_doc}")
if(NOT mrvd_table)
  message(FATAL_ERROR "${MRVD_LAYER_TABLE}: falta a tabela das camadas (| library | ...)")
endif()
string(STRIP "${mrvd_table}" mrvd_table)
string(REPLACE "\n" ";" mrvd_table_lines "${mrvd_table}")
list(REMOVE_AT mrvd_table_lines 0 1)

set(MRVD_LAYERS)
set(mrvd_all_files)
set(mrvd_all_folders)
foreach(line IN LISTS mrvd_table_lines)
  string(REPLACE "|" ";" cells "${line}")
  list(LENGTH cells n)
  if(NOT n EQUAL 6)
    message(FATAL_ERROR "${MRVD_LAYER_TABLE}: linha da tabela sem quatro colunas: ${line}")
  endif()
  list(GET cells 1 c_name)
  list(GET cells 2 c_claims)
  list(GET cells 3 c_uses)
  string(REGEX MATCHALL "`[^`]+`" name "${c_name}")
  string(REPLACE "`" "" name "${name}")
  string(REGEX MATCHALL "`[^`]*/[^`]*`" claims "${c_claims}")
  string(REPLACE "`" "" claims "${claims}")
  string(REGEX MATCHALL "`[^`]+`" uses "${c_uses}")
  string(REPLACE "`" "" uses "${uses}")
  list(APPEND MRVD_LAYERS ${name})
  set(MRVD_LAYER_CLAIMS_${name} ${claims})
  set(MRVD_LAYER_USES_${name} ${uses})
  foreach(claim IN LISTS claims)
    if(NOT EXISTS ${CMAKE_SOURCE_DIR}/${claim})
      message(FATAL_ERROR "${MRVD_LAYER_TABLE}: ${name} lista ${claim}, que não existe")
    endif()
    if(claim MATCHES "/$")
      list(APPEND mrvd_all_folders ${claim})
    else()
      list(APPEND mrvd_all_files ${CMAKE_SOURCE_DIR}/${claim})
    endif()
  endforeach()
endforeach()

# Every library a row may use comes above it, and what those use is named too, so a header a
# library includes finds the headers it includes in turn.
set(mrvd_seen)
foreach(name IN LISTS MRVD_LAYERS)
  foreach(use IN LISTS MRVD_LAYER_USES_${name})
    if(NOT use IN_LIST mrvd_seen)
      message(FATAL_ERROR "${MRVD_LAYER_TABLE}: ${name} usa ${use}, que não é uma camada acima "
                          "dela na tabela")
    endif()
    foreach(below IN LISTS MRVD_LAYER_USES_${use})
      if(NOT below IN_LIST MRVD_LAYER_USES_${name})
        message(FATAL_ERROR "${MRVD_LAYER_TABLE}: ${name} usa ${use}, que usa ${below}: "
                            "${below} vai também na linha de ${name}")
      endif()
    endforeach()
  endforeach()
  list(APPEND mrvd_seen ${name})
endforeach()

# The sources of each row.
foreach(name IN LISTS MRVD_LAYERS)
  set(sources)
  foreach(claim IN LISTS MRVD_LAYER_CLAIMS_${name})
    if(NOT claim MATCHES "/$")
      list(APPEND sources ${CMAKE_SOURCE_DIR}/${claim})
      continue()
    endif()
    set(dir ${CMAKE_SOURCE_DIR}/${claim})
    if(EXISTS ${dir}CMakeLists.txt)
      set(MRVD_LAYER_MADE_IN_${name} ${dir})
    endif()
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}*.cpp ${dir}*.h ${dir}*.qrc)
    list(FILTER found EXCLUDE REGEX "/main\\.cpp$")
    foreach(other IN LISTS mrvd_all_folders)
      string(FIND "${other}" "${claim}" at)
      if(at EQUAL 0 AND NOT other STREQUAL claim)
        mrvd_layers_regex_escape(prefix ${CMAKE_SOURCE_DIR}/${other})
        list(FILTER found EXCLUDE REGEX "^${prefix}")
      endif()
    endforeach()
    file(GLOB_RECURSE own_targets ${dir}*/CMakeLists.txt)
    foreach(list_file IN LISTS own_targets)
      get_filename_component(sub ${list_file} DIRECTORY)
      mrvd_layers_regex_escape(prefix ${sub}/)
      list(FILTER found EXCLUDE REGEX "^${prefix}")
    endforeach()
    if(found AND mrvd_all_files)
      list(REMOVE_ITEM found ${mrvd_all_files})
    endif()
    list(APPEND sources ${found})
  endforeach()
  set(MRVD_LAYER_SOURCES_${name} ${sources})
endforeach()

# The folder of links a library compiles against: its own folders and files and those of the
# libraries it may use.
function(mrvd_layer_include_folder name out)
  set(folder ${CMAKE_BINARY_DIR}/layers/${name})
  file(REMOVE_RECURSE ${folder})
  file(MAKE_DIRECTORY ${folder})
  set(allowed ${name} ${MRVD_LAYER_USES_${name}})
  set(claims)
  foreach(row IN LISTS allowed)
    list(APPEND claims ${MRVD_LAYER_CLAIMS_${row}})
  endforeach()
  set(others)
  foreach(row IN LISTS MRVD_LAYERS)
    if(NOT row IN_LIST allowed)
      list(APPEND others ${MRVD_LAYER_CLAIMS_${row}})
    endif()
  endforeach()
  # A folder sorts before what lies in it: a claim inside a linked folder is already there.
  list(SORT claims)
  set(linked)
  foreach(claim IN LISTS claims)
    set(covered FALSE)
    foreach(done IN LISTS linked)
      string(FIND "${claim}" "${done}" at)
      if(at EQUAL 0)
        set(covered TRUE)
      endif()
    endforeach()
    if(covered)
      continue()
    endif()
    foreach(other IN LISTS others)
      string(FIND "${other}" "${claim}" at)
      if(at EQUAL 0)
        message(FATAL_ERROR "${MRVD_LAYER_TABLE}: ${claim} guarda ${other}, que ${name} não pode "
                            "usar: liste na tabela os arquivos de ${claim} um a um")
      endif()
    endforeach()
    string(REGEX REPLACE "/$" "" link ${claim})
    get_filename_component(parent ${folder}/${link} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${link} ${folder}/${link} SYMBOLIC)
    list(APPEND linked ${claim})
  endforeach()
  set(${out} ${folder} PARENT_SCOPE)
endfunction()

# Compiles `target` (a program or test of that layer) against the folder of `layer`.
function(mrvd_layer_includes target layer)
  target_include_directories(${target} PRIVATE ${CMAKE_BINARY_DIR}/layers/${layer})
endfunction()

# One library of the table, with the sources its row gives and any made at build time.
function(mrvd_add_layer name)
  cmake_parse_arguments(L "" "" "SOURCES" ${ARGN})
  if(NOT name IN_LIST MRVD_LAYERS)
    message(FATAL_ERROR "${name} não está na tabela das camadas (${MRVD_LAYER_TABLE})")
  endif()
  add_library(${name} STATIC ${MRVD_LAYER_SOURCES_${name}} ${L_SOURCES})
  mrvd_layer_include_folder(${name} folder)
  target_include_directories(${name} PRIVATE ${folder})
  target_link_libraries(${name} PUBLIC ${MRVD_LAYER_USES_${name}})
  # The first row precompiles the common headers; the others reuse them (same flags: every
  # library gets its Qt modules through the first).
  list(GET MRVD_LAYERS 0 first)
  if(name STREQUAL first)
    mrvd_precompile(${name})
  elseif(MRVD_PCH)
    target_precompile_headers(${name} REUSE_FROM ${first})
  endif()
endfunction()

# Every row not made in a folder of its own, in table order.
function(mrvd_add_layers)
  foreach(name IN LISTS MRVD_LAYERS)
    if(NOT MRVD_LAYER_MADE_IN_${name})
      mrvd_add_layer(${name})
    endif()
  endforeach()
endfunction()

# Once every library is made: none links a library of the table that its row does not name
# (a target_link_libraries added beside the table would pass the link check unseen).
function(mrvd_check_layer_links)
  foreach(name IN LISTS MRVD_LAYERS)
    get_target_property(links ${name} LINK_LIBRARIES)
    get_target_property(interface ${name} INTERFACE_LINK_LIBRARIES)
    foreach(lib IN LISTS links interface)
      if(lib IN_LIST MRVD_LAYERS AND NOT lib IN_LIST MRVD_LAYER_USES_${name})
        message(FATAL_ERROR "${name} liga ${lib}, que a tabela das camadas não lhe permite "
                            "(${MRVD_LAYER_TABLE})")
      endif()
    endforeach()
  endforeach()
endfunction()
