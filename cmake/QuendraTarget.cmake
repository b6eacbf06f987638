# What this build tree is for: the shipped 32-bit images, every image 64-bit under
# Wine, or the portable code on the build machine.
if(WIN32)
  set(QUENDRA_WINDOWS ON)
  enable_language(RC)
  math(EXPR QUENDRA_BITS "${CMAKE_SIZEOF_VOID_P} * 8")
  set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  # Every image stands alone: no MinGW runtime DLL may be needed beside it.
  add_link_options(-static -static-libgcc -static-libstdc++)
  # Hardened images: ASLR with a relocation table, DEP, and on 64-bit the high-entropy
  # address space.
  add_link_options(-Wl,--dynamicbase -Wl,--nxcompat)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    add_link_options(-Wl,--high-entropy-va)
  endif()
  # Reproducible images: the same commit gives the same bytes wherever and whenever
  # it is built. No link time stamp, no build paths, no debug sections.
  add_link_options(-Wl,--no-insert-timestamp -s)
  # Sections on page boundaries in the file as well as in memory: Wine then maps an
  # image straight from the file instead of copying it in section by section, which
  # makes loading lumapack.dll several times faster there. Windows loads either
  # layout alike; the images grow by the padding, a few kilobytes.
  add_link_options(-Wl,--file-alignment,0x1000)
  add_compile_options(-ffile-prefix-map=${CMAKE_SOURCE_DIR}=. -ffile-prefix-map=${CMAKE_BINARY_DIR}=.)
  # The oldest Windows the images run on, Windows 7: the headers offer nothing
  # newer, and every image says so in its subsystem and system versions instead of
  # the linker's 4.0, which stands for Windows NT 4. tools/check-hardening reads it
  # back.
  set(QUENDRA_WINDOWS_VERSION 6.1)
  string(REPLACE "." ";" windows_version ${QUENDRA_WINDOWS_VERSION})
  list(GET windows_version 0 windows_major)
  list(GET windows_version 1 windows_minor)
  math(EXPR windows_winnt "${windows_major} * 256 + ${windows_minor}" OUTPUT_FORMAT HEXADECIMAL)
  add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=${windows_winnt})
  add_link_options(-Wl,--major-subsystem-version,${windows_major} -Wl,--minor-subsystem-version,${windows_minor}
                   -Wl,--major-os-version,${windows_major} -Wl,--minor-os-version,${windows_minor})
  add_compile_options(-Wall -Wextra)
  # Both trees run their Windows behaviour under Wine: the 64-bit one under wine64,
  # the 32-bit one, which holds the shipped images, under the 32-bit loader.
  set(QUENDRA_RUN_TESTS ON)
else()
  set(QUENDRA_WINDOWS OFF)
  set(QUENDRA_BITS 64)
  set(QUENDRA_RUN_TESTS ON)
  add_compile_options(-Wall -Wextra)
  if(QUENDRA_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
  endif()
endif()

# The version of an image, given once, and the .rc file that carries it: writes the
# numbers into an ImageVersion.h of the target's own, which the .rc file reads
# through cmake/VersionInfo.rc.
#   quendra_image_version(lumapack 1.11.0.0 lumapack.rc)
function(quendra_image_version target version resource)
  if(NOT version MATCHES "^[0-9]+\\.[0-9]+\\.[0-9]+\\.[0-9]+$")
    message(FATAL_ERROR "${target}: version \"${version}\" is not four numbers")
  endif()
  string(REPLACE "." "," numbers "${version}")
  set(folder ${CMAKE_CURRENT_BINARY_DIR}/${target}-version)
  file(CONFIGURE OUTPUT ${folder}/ImageVersion.h CONTENT
       "#define QUENDRA_VERSION_NUMBERS ${numbers}\n#define QUENDRA_VERSION_TEXT \"${version}\"\n")
  target_sources(${target} PRIVATE ${resource})
  target_include_directories(${target} PRIVATE ${folder} ${PROJECT_SOURCE_DIR}/cmake)
  set_property(SOURCE ${resource} APPEND PROPERTY OBJECT_DEPENDS
               ${folder}/ImageVersion.h ${PROJECT_SOURCE_DIR}/cmake/VersionInfo.rc)
  # Read back by the static checks of the images.
  set_property(TARGET ${target} PROPERTY QUENDRA_VERSION ${version})
endfunction()

# The flags of a shipped image beyond those of every image in the tree. A 32-bit
# image is marked NO_SEH: nothing in it registers a structured exception handler
# (this toolchain's C++ exceptions unwind by tables, not by handler frames), so no
# handler address in it may be taken as one; tools/check-hardening holds the images
# to that. The program is TERMINAL_SERVER_AWARE: it reads nothing from the Windows
# folder that a terminal server would have to redirect per user.
#   quendra_shipped_image(quendra3 PROGRAM)
function(quendra_shipped_image target)
  cmake_parse_arguments(S "PROGRAM" "" "" ${ARGN})
  if(QUENDRA_BITS EQUAL 32)
    target_link_options(${target} PRIVATE -Wl,--no-seh)
  endif()
  if(S_PROGRAM)
    target_link_options(${target} PRIVATE -Wl,--tsaware)
  endif()
endfunction()
