# Writes the injected scripts into one C++ source as raw string literals:
#   cmake -DOUTPUT=<file.cpp> -DSCRIPTS=<name,name...> -DSOURCE_DIR=<dir> -P embed.cmake
# Each <name>.js becomes `extern const std::string_view <name>_js`.
string(REPLACE "," ";" SCRIPTS "${SCRIPTS}")
set(text "// Generated from src/bridge-js/*.js by embed.cmake; edit the scripts instead.\n")
string(APPEND text "#include <string_view>\n\nnamespace ulmix::bridge_js {\n")
foreach(name IN LISTS SCRIPTS)
  file(READ "${SOURCE_DIR}/${name}.js" content)
  string(FIND "${content}" ")ulmixjs\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${name}.js contains the raw-string delimiter")
  endif()
  string(APPEND text "extern const std::string_view ${name}_js;\n")
  string(APPEND text "const std::string_view ${name}_js = R\"ulmixjs(${content})ulmixjs\";\n")
endforeach()
string(APPEND text "}  // namespace ulmix::bridge_js\n")
file(WRITE "${OUTPUT}.tmp" "${text}")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
