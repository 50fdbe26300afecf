# Writes a C++ source that holds the bytes of a file as an array, for data a library carries
# inside itself (a compiled translation).
# cmake -DINPUT=<file> -DOUTPUT=<source> -DNAME=<symbol> -P EmbedFile.cmake
# The source defines `extern const unsigned char NAME[]` and `extern const unsigned NAMESize`.
cmake_policy(VERSION 3.25)
if(NOT INPUT OR NOT OUTPUT OR NOT NAME)
  message(FATAL_ERROR "EmbedFile.cmake needs -DINPUT, -DOUTPUT and -DNAME")
endif()
file(READ "${INPUT}" _hex HEX)
string(LENGTH "${_hex}" _digits)
math(EXPR _size "${_digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," _bytes "${_hex}")
# Sixteen bytes a line.
string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){16})" "\\1\n  " _bytes "${_bytes}")
file(WRITE "${OUTPUT}.tmp"
     "// Made by the build from ${INPUT}: do not edit.\n"
     "extern const unsigned char ${NAME}[];\nextern const unsigned ${NAME}Size;\n"
     "const unsigned char ${NAME}[] = {\n  ${_bytes}0};\n"
     "const unsigned ${NAME}Size = ${_size};\n")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
