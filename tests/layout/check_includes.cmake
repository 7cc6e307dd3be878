# SPDX-License-Identifier: GPL-3.0-or-later
# cmake -DSOURCE_DIR=<src> -P check_includes.cmake
cmake_minimum_required(VERSION 3.25)
# Fails with one line for every include of a folder that the including folder must not know.
set(program_rooms window folder marking movie batch bitmap dialogs commandline)

# folder: the folders its files must not include
set(forbidden_pictures ${program_rooms})
set(forbidden_video ${program_rooms})
set(forbidden_platform ${program_rooms})
set(forbidden_window batch commandline)
set(forbidden_batch window commandline)
set(forbidden_folder commandline)
set(forbidden_marking commandline)
set(forbidden_movie commandline)
set(forbidden_bitmap commandline)
set(forbidden_dialogs commandline)

set(faults "")
foreach(room pictures video platform window batch folder marking movie bitmap dialogs)
  file(GLOB_RECURSE files ${SOURCE_DIR}/${room}/*.h ${SOURCE_DIR}/${room}/*.cpp ${SOURCE_DIR}/${room}/*.in)
  foreach(file ${files})
    file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line ${includes})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^/\"]*)/.*$" "\\1" included "${line}")
      if(included IN_LIST forbidden_${room})
        file(RELATIVE_PATH shown ${SOURCE_DIR} ${file})
        string(STRIP "${line}" line)
        list(APPEND faults "${shown}: ${line}")
      endif()
    endforeach()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n" text)
  message(FATAL_ERROR "Includes against the layout:\n${text}")
endif()
