# Writes OUTPUT, a C++ source that holds the lines of the text file INPUT
# (without their line ends) as NAMESPACE::ARRAY, an array of strings, and
# their number as NAMESPACE::COUNT. Run as a script:
#   cmake -DINPUT=... -DOUTPUT=... -DNAMESPACE=... -DARRAY=... -DCOUNT=... -P embed_lines.cmake
# One short literal a line: no compiler limit on a string's length applies.
file(STRINGS "${INPUT}" lines ENCODING UTF-8)
set(body "")
set(count 0)
foreach(line IN LISTS lines)
  string(REPLACE "\\" "\\\\" line "${line}")
  string(REPLACE "\"" "\\\"" line "${line}")
  string(APPEND body "    \"${line}\",\n")
  math(EXPR count "${count} + 1")
endforeach()
get_filename_component(name "${INPUT}" NAME)
file(WRITE "${OUTPUT}.new"
  "// Built from ${name}; edit that file instead.\n"
  "#include <cstddef>\n\n"
  "namespace ${NAMESPACE} {\n\n"
  "extern const char* const ${ARRAY}[];\n"
  "extern const size_t ${COUNT};\n\n"
  "const char* const ${ARRAY}[] = {\n${body}};\n"
  "const size_t ${COUNT} = ${count};\n\n"
  "}  // namespace ${NAMESPACE}\n")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
