# SPDX-License-Identifier: GPL-3.0-or-later
# cmake -DPROJECT_DIR=<project> -P check_licence_lines.cmake
cmake_minimum_required(VERSION 3.25)
set(patterns "")
foreach(folder src tests bench fuzz tools scripts cmake .ci data)
  list(APPEND patterns ${PROJECT_DIR}/${folder}/*.cpp ${PROJECT_DIR}/${folder}/*.h
    ${PROJECT_DIR}/${folder}/*.in ${PROJECT_DIR}/${folder}/CMakeLists.txt
    ${PROJECT_DIR}/${folder}/*.cmake ${PROJECT_DIR}/${folder}/*.sh ${PROJECT_DIR}/${folder}/run
    ${PROJECT_DIR}/${folder}/*.bash ${PROJECT_DIR}/${folder}/*.1)
endforeach()
file(GLOB_RECURSE files ${patterns})
list(APPEND files ${PROJECT_DIR}/CMakeLists.txt)
list(FILTER files EXCLUDE REGEX "/fuzz/(corpus|regressions)/")

set(missing "")
foreach(file ${files})
  file(STRINGS ${file} head LIMIT_COUNT 2)
  string(FIND "${head}" "SPDX-License-Identifier: GPL-3.0-or-later" at)
  if(at EQUAL -1)
    file(RELATIVE_PATH shown ${PROJECT_DIR} ${file})
    list(APPEND missing ${shown})
  endif()
endforeach()
if(missing)
  list(JOIN missing "\n" text)
  message(FATAL_ERROR "No SPDX-License-Identifier line at the top:\n${text}")
endif()
