# SPDX-License-Identifier: GPL-3.0-or-later
# Writes INPUT's bytes as a C++ array named NAME into OUTPUT, so a
# compiled catalogue travels inside the library instead of beside it.
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" length)
math(EXPR size "${length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n    " bytes "${bytes}")
file(WRITE "${OUTPUT}" "// Generated from ${INPUT}; do not edit.\n"
  "extern const unsigned char ${NAME}[];\nextern const int ${NAME}Size;\n"
  "const unsigned char ${NAME}[] = {\n    ${bytes}\n};\nconst int ${NAME}Size = ${size};\n")
