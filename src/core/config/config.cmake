# The compiled-in configuration's build settings and stored icon, added to
# ulmix_config.

# Both settings end up inside C++ string literals: accept only their forms.
if(NOT ULMIX_UPDATE_HOST MATCHES "^[A-Za-z0-9]([A-Za-z0-9.-]*[A-Za-z0-9])?(:[0-9]+)?$")
  message(FATAL_ERROR "ULMIX_UPDATE_HOST must be a host name, optionally with \":port\" (got \"${ULMIX_UPDATE_HOST}\")")
endif()
set(ULMIX_UPDATER_PUBKEY_RESOLVED "${ULMIX_UPDATER_PUBKEY}")
if(ULMIX_UPDATER_PUBKEY_RESOLVED STREQUAL "")
  set(default_key ${PROJECT_SOURCE_DIR}/keys/updater.pub)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${default_key})
  execute_process(COMMAND base64 -w0 ${default_key}
    OUTPUT_VARIABLE ULMIX_UPDATER_PUBKEY_RESOLVED RESULT_VARIABLE base64_result)
  if(NOT base64_result EQUAL 0)
    message(FATAL_ERROR "cannot read the default updater key ${default_key}")
  endif()
endif()
string(LENGTH "${ULMIX_UPDATER_PUBKEY_RESOLVED}" key_length)
if(NOT key_length EQUAL 152 OR NOT ULMIX_UPDATER_PUBKEY_RESOLVED MATCHES "^[A-Za-z0-9+/]+=*$")
  message(FATAL_ERROR "ULMIX_UPDATER_PUBKEY must be the 152-character Base64 text of a minisign public-key file")
endif()
string(TOLOWER "${CMAKE_SYSTEM_NAME}" ULMIX_UPDATE_TARGET)
set(ULMIX_UPDATE_ARCH "${CMAKE_SYSTEM_PROCESSOR}")

set(generated ${CMAKE_CURRENT_BINARY_DIR}/generated)
configure_file(${CMAKE_CURRENT_LIST_DIR}/build_settings.h.in ${generated}/core/config/build_settings.h @ONLY)
target_include_directories(ulmix_config PRIVATE ${generated})
# The version is written once, in project(); the code and tests read this.
set(generated_public ${CMAKE_CURRENT_BINARY_DIR}/generated-public)
configure_file(${CMAKE_CURRENT_LIST_DIR}/version.h.in ${generated_public}/core/config/version.h @ONLY)
target_include_directories(ulmix_config PUBLIC ${generated_public})

# The icon's pixels, decoded at build time so that the core never links an
# image library, and embedded in read-only data.
set(icon_png ${PROJECT_SOURCE_DIR}/icons/icon.png)
set(icon_rgba ${generated}/icon.rgba)
add_custom_command(OUTPUT ${icon_rgba}
  COMMAND ulmix_png_to_rgba ${icon_png} ${icon_rgba}
  DEPENDS ulmix_png_to_rgba ${icon_png}
  COMMENT "Decoding the application icon"
  VERBATIM)
ulmix_embed_file(ulmix_config ${icon_rgba} ulmix_stored_icon)
target_sources(ulmix_config PRIVATE ${icon_rgba})
