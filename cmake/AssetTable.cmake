# ulmix_add_asset_table(<target> <folder>)
#
# A static library <target> that defines ulmix::embedded_asset_table() with
# every regular file under <folder> (hidden files included). The table is
# packed again whenever a file under the folder changes, is added or removed.

include(${CMAKE_CURRENT_LIST_DIR}/Embed.cmake)
set(ULMIX_ASSET_TABLE_INCLUDE_DIR "${CMAKE_CURRENT_LIST_DIR}/../src")

function(ulmix_add_asset_table target folder)
  get_filename_component(folder "${folder}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  if(NOT IS_DIRECTORY "${folder}")
    message(FATAL_ERROR "ulmix_add_asset_table: ${folder} is not a folder")
  endif()

  # CONFIGURE_DEPENDS makes every build look again, so an added or removed
  # file reconfigures; the file list below then changes and repacks.
  file(GLOB_RECURSE files LIST_DIRECTORIES false CONFIGURE_DEPENDS "${folder}/*")
  list(SORT files)

  set(out "${CMAKE_CURRENT_BINARY_DIR}/${target}")
  string(MAKE_C_IDENTIFIER "ulmix_asset_blob_${target}" symbol)
  string(REPLACE ";" "\n" listing "${files}")
  set(listing_file "${out}/files.txt")
  set(previous "")
  if(EXISTS "${listing_file}")
    file(READ "${listing_file}" previous)
  endif()
  if(NOT previous STREQUAL "${listing}\n")
    file(WRITE "${listing_file}" "${listing}\n")
  endif()

  add_custom_command(
    OUTPUT "${out}/table.bin" "${out}/table.cpp"
    COMMAND pack_assets "${folder}" "${out}/table.bin" "${out}/table.cpp" ${symbol}
    DEPENDS pack_assets "${listing_file}" ${files}
    COMMENT "Packing the asset table ${target}"
    VERBATIM)

  add_library(${target} STATIC "${out}/table.cpp")
  ulmix_embed_file(${target} "${out}/table.bin" ${symbol})
  target_include_directories(${target} PRIVATE "${ULMIX_ASSET_TABLE_INCLUDE_DIR}")
  set_target_properties(${target} PROPERTIES CXX_STANDARD 20 CXX_STANDARD_REQUIRED ON)
endfunction()
