# Installs the build into PREFIX and checks what a user needs there: the
# programs (and that quorvik1 finds its listener), the menu entry and icon,
# the man pages and the bash completion.
# Run by ctest: cmake -DBUILD_DIR=... -DPREFIX=... -DVALIDATE=... -DMAN_PAGES=ON|OFF
# -DCOMPLETION_DIR=... -P install_check.cmake
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE installed OUTPUT_QUIET)
if(NOT installed EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${installed}")
endif()

set(desktop_file "${PREFIX}/share/applications/quorvik1-decoder.desktop")
set(icon_file "${PREFIX}/share/icons/hicolor/64x64/apps/quorvik1-decoder.png")
set(files "${PREFIX}/bin/quorvik1-decoder" "${PREFIX}/bin/quorvik1" "${desktop_file}" "${icon_file}"
          "${PREFIX}/${COMPLETION_DIR}/quorvik1")
if(MAN_PAGES)
  list(APPEND files "${PREFIX}/share/man/man1/quorvik1.1" "${PREFIX}/share/man/man1/quorvik1-decoder.1")
endif()
foreach(file IN LISTS files)
  if(NOT EXISTS "${file}" OR IS_DIRECTORY "${file}")
    message(FATAL_ERROR "missing ${file}")
  endif()
endforeach()

# quorvik1 listen runs the installed listener: the listener itself reports
# the missing file, where quorvik1 alone could not start it.
execute_process(COMMAND "${PREFIX}/bin/quorvik1" listen "${PREFIX}/no-such-recording.wav"
                RESULT_VARIABLE listened OUTPUT_QUIET ERROR_VARIABLE complaint)
if(NOT listened EQUAL 1 OR NOT complaint MATCHES "^quorvik1: cannot open '[^\n]*no-such-recording.wav': ")
  message(FATAL_ERROR "the installed quorvik1 does not start its listener: ${complaint}")
endif()

# The entry starts the installed program and names the installed icon.
file(READ "${desktop_file}" entry)
foreach(line "Exec=quorvik1-decoder" "Icon=quorvik1-decoder" "Categories=HamRadio;Science;"
             "Name=[^\n]+" "Comment=[^\n]+")
  if(NOT entry MATCHES "(^|\n)${line}\n")
    message(FATAL_ERROR "${desktop_file} lacks a line ${line}")
  endif()
endforeach()

if(NOT VALIDATE)
  message(FATAL_ERROR "desktop-file-validate not found (package desktop-file-utils)")
endif()
execute_process(COMMAND "${VALIDATE}" "${desktop_file}"
                RESULT_VARIABLE valid OUTPUT_VARIABLE report ERROR_VARIABLE report)
if(NOT valid EQUAL 0 OR report MATCHES "error:|warning:")
  message(FATAL_ERROR "desktop-file-validate rejects the entry:\n${report}")
endif()

# A 64 x 64 PNG in 24-bit colour: the header's width, height, bit depth 8 and
# colour type 2 (RGB).
file(READ "${icon_file}" header LIMIT 26 HEX)
if(NOT header MATCHES "^89504e470d0a1a0a0000000d4948445200000040000000400802")
  message(FATAL_ERROR "${icon_file} is not a 64 x 64 RGB PNG: ${header}")
endif()
