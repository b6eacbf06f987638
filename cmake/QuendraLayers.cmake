# The functions of the launcher library's layer table (library/CMakeLists.txt). Each
# call adds one fact to the table that CMake writes out for tools/check-layers, so
# that the build and the check read the same table.

# quendra_library_layer(name [SOURCES ...] [WINDOWS ...] [HOST ...] [HEADERS ...]
#                       [LEAF_HEADERS ...] [DLL ...])
# One layer: the static library lumapack_<name>, linking the layer declared before
# it. Paths are from library/. SOURCES are built on every system, WINDOWS and HOST
# on that system alone; HEADERS are the layer's headers, header-only units
# included; LEAF_HEADERS are headers of the layer that include no header of the
# library, so that every file of every layer may include them. DLL names the
# sources that lumapack.dll adds on top of the layer (its DllMain), which the test
# programs of the layer, having entries of their own, do not link; the DLL reads
# them from the target's property QUENDRA_DLL_SOURCES.
function(quendra_library_layer name)
  cmake_parse_arguments(L "" "" "SOURCES;WINDOWS;HOST;HEADERS;LEAF_HEADERS;DLL" ${ARGN})
  if(L_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "layer ${name}: no keyword before ${L_UNPARSED_ARGUMENTS}")
  endif()
  set(target lumapack_${name})
  add_library(${target} STATIC)
  get_property(below GLOBAL PROPERTY QUENDRA_TOP_LAYER)
  if(below)
    target_link_libraries(${target} PUBLIC lumapack_${below})
  else()
    target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  set_property(GLOBAL PROPERTY QUENDRA_TOP_LAYER ${name})

  set(built ${L_SOURCES})
  if(QUENDRA_WINDOWS)
    list(APPEND built ${L_WINDOWS})
  else()
    list(APPEND built ${L_HOST})
  endif()
  list(TRANSFORM built PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
  set(headers ${L_HEADERS} ${L_LEAF_HEADERS})
  list(TRANSFORM headers PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
  target_sources(${target} PRIVATE ${built} ${headers})
  set_property(TARGET ${target} PROPERTY QUENDRA_BUILT_SOURCES ${built})
  set(dll ${L_DLL})
  list(TRANSFORM dll PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
  set_property(TARGET ${target} PROPERTY QUENDRA_DLL_SOURCES ${dll})

  set(rows "layer ${name}")
  foreach(file IN LISTS L_SOURCES L_WINDOWS L_HOST L_HEADERS L_LEAF_HEADERS L_DLL)
    list(APPEND rows "file ${name} ${file}")
  endforeach()
  foreach(file IN LISTS L_LEAF_HEADERS)
    list(APPEND rows "leaf ${file}")
  endforeach()
  set_property(GLOBAL APPEND PROPERTY QUENDRA_LAYER_TABLE ${rows})
endfunction()

# quendra_library_shared_headers(target FOR folder... HEADERS header...)
# The only headers of the library that the images beside lumapack.dll include:
# the interface target puts a folder holding these alone on their include path.
# Each header must be header-only (those images link nothing of the library), and
# may include only others of the list.
function(quendra_library_shared_headers target)
  cmake_parse_arguments(S "" "" "FOR;HEADERS" ${ARGN})
  set(folder ${CMAKE_CURRENT_BINARY_DIR}/${target})
  file(REMOVE_RECURSE ${folder})
  set(rows)
  foreach(header IN LISTS S_HEADERS)
    get_filename_component(parent ${folder}/${header} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR}/${header} ${folder}/${header} SYMBOLIC)
    list(APPEND rows "shared ${header}")
  endforeach()
  foreach(user IN LISTS S_FOR)
    list(APPEND rows "user ${user}")
  endforeach()
  add_library(${target} INTERFACE)
  target_include_directories(${target} INTERFACE ${folder})
  set_property(GLOBAL APPEND PROPERTY QUENDRA_LAYER_TABLE ${rows})
endfunction()

# quendra_library_sources(variable layer FOLDER folder)
# The sources of a layer in one folder that this tree builds, as full paths: for
# a program that compiles them itself (a fuzzer that wants their coverage).
function(quendra_library_sources variable layer)
  cmake_parse_arguments(S "" "FOLDER" "" ${ARGN})
  get_property(built TARGET lumapack_${layer} PROPERTY QUENDRA_BUILT_SOURCES)
  list(FILTER built INCLUDE REGEX "/${S_FOLDER}/[^/]+$")
  set(${variable} ${built} PARENT_SCOPE)
endfunction()

# quendra_write_layer_table(file)
# The table as tools/check-layers reads it: one fact a line, the layers bottom to
# top. Written only when it changes.
function(quendra_write_layer_table file)
  get_property(rows GLOBAL PROPERTY QUENDRA_LAYER_TABLE)
  list(JOIN rows "\n" text)
  file(CONFIGURE OUTPUT ${file} CONTENT
       "# The layers of library/, written by CMake from library/CMakeLists.txt for tools/check-layers.\n${text}\n"
       @ONLY)
endfunction()
