# CMake functions that add the framework's generated sources to a program's target.
#
#   vessa_generate_context(TARGET <target> CONFIG <file> CAPABILITIES <file-or-folder>
#                          [ICON <png>] [SETTINGS NAME=VALUE...] [PERMISSIONS <folder>])
#     Adds the source that defines generate_context(). Each "${NAME}" placeholder of the
#     configuration is filled with the CMake variable NAME (a cache variable such as QM_API_HOST),
#     or with the value SETTINGS gives it; the values reach the tool through a file, never on its
#     command line. A placeholder without a value fails the build. ICON is
#     the program's icon (any size, scaled to 256 x 256); without it, or while the file does not
#     exist, a plain square in the brand colour stands in. PERMISSIONS defaults to the framework's
#     catalogues. The generated source calls vessa::embedded_asset_blob(), so the program also
#     needs vessa_embed_assets.
#
#   vessa_embed_assets(TARGET <target> DIR <folder>)
#     Packs every file of the folder into the asset blob, embeds it with .incbin and adds
#     vessa::embedded_asset_blob(). Re-runs when a file of the folder changes, appears or goes.
#
# Both must be called in the directory that defines the target, which must link vessa_core.

set(VESSA_PERMISSIONS_DIR "${CMAKE_CURRENT_LIST_DIR}/../permissions" CACHE INTERNAL "")
set(VESSA_CMAKE_DIR "${CMAKE_CURRENT_LIST_DIR}" CACHE INTERNAL "")

function(vessa_generate_context)
  cmake_parse_arguments(PARSE_ARGV 0 ARG "" "TARGET;CONFIG;CAPABILITIES;ICON;PERMISSIONS" "SETTINGS")
  if(NOT ARG_TARGET OR NOT ARG_CONFIG OR NOT ARG_CAPABILITIES)
    message(FATAL_ERROR "vessa_generate_context needs TARGET, CONFIG and CAPABILITIES")
  endif()
  if(NOT ARG_PERMISSIONS)
    set(ARG_PERMISSIONS "${VESSA_PERMISSIONS_DIR}")
  endif()
  get_filename_component(config "${ARG_CONFIG}" ABSOLUTE)
  get_filename_component(capabilities "${ARG_CAPABILITIES}" ABSOLUTE)
  get_filename_component(permissions "${ARG_PERMISSIONS}" ABSOLUTE)
  set(out "${CMAKE_CURRENT_BINARY_DIR}/vessa-context-${ARG_TARGET}")

  # The placeholders are found when CMake configures; editing the configuration re-configures.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${config}")
  file(READ "${config}" config_text)
  string(REGEX MATCHALL "\\$\\{[A-Za-z_][A-Za-z0-9_]*\\}" placeholders "${config_text}")
  list(REMOVE_DUPLICATES placeholders)
  set(settings_text "")
  foreach(placeholder IN LISTS placeholders)
    string(REGEX REPLACE "^\\$\\{(.*)\\}$" "\\1" name "${placeholder}")
    set(value "")
    set(found FALSE)
    foreach(setting IN LISTS ARG_SETTINGS)
      if(setting MATCHES "^${name}=(.*)$")
        set(value "${CMAKE_MATCH_1}")
        set(found TRUE)
      endif()
    endforeach()
    if(NOT found AND DEFINED ${name})
      set(value "${${name}}")
      set(found TRUE)
    endif()
    if(found)
      string(APPEND settings_text "${name}=${value}\n")
    endif()
  endforeach()
  # file(GENERATE) rewrites the file only when its content changes, so a changed setting re-runs
  # the tool and an unchanged one does not.
  file(GENERATE OUTPUT "${out}/settings.txt" CONTENT "${settings_text}")

  set(inputs "${config}")
  if(IS_DIRECTORY "${capabilities}")
    file(GLOB capability_files CONFIGURE_DEPENDS "${capabilities}/*.json")
    list(APPEND inputs ${capability_files})
  else()
    list(APPEND inputs "${capabilities}")
  endif()
  file(GLOB catalogue_files CONFIGURE_DEPENDS "${permissions}/*.json")
  list(APPEND inputs ${catalogue_files})

  set(icon_args "")
  if(ARG_ICON)
    get_filename_component(icon "${ARG_ICON}" ABSOLUTE)
    set(icon_args --icon "${icon}")
    if(EXISTS "${icon}")
      list(APPEND inputs "${icon}")
    endif()
  endif()

  # As for the assets: a deleted capability or catalogue file changes this listing.
  string(REPLACE ";" "\n" input_listing "${inputs}")
  file(GENERATE OUTPUT "${out}/inputs.txt" CONTENT "${input_listing}\n")

  add_custom_command(
    OUTPUT "${out}/context.cpp" "${out}/icon.rgba"
    COMMAND vessa-gen-context
      --config "${config}" --capabilities "${capabilities}" --permissions "${permissions}"
      --settings "${out}/settings.txt" ${icon_args}
      --output "${out}/context.cpp" --icon-output "${out}/icon.rgba"
    DEPENDS vessa-gen-context ${inputs} "${out}/settings.txt" "${out}/inputs.txt"
    COMMENT "Generating the configuration context of ${ARG_TARGET}"
    VERBATIM)
  target_sources(${ARG_TARGET} PRIVATE "${out}/context.cpp")
  # The compiler does not see the .incbin as a dependency; say it here.
  set_source_files_properties("${out}/context.cpp" PROPERTIES OBJECT_DEPENDS "${out}/icon.rgba")
endfunction()

function(vessa_embed_assets)
  cmake_parse_arguments(PARSE_ARGV 0 ARG "" "TARGET;DIR" "")
  if(NOT ARG_TARGET OR NOT ARG_DIR)
    message(FATAL_ERROR "vessa_embed_assets needs TARGET and DIR")
  endif()
  get_filename_component(dir "${ARG_DIR}" ABSOLUTE)
  set(out "${CMAKE_CURRENT_BINARY_DIR}/vessa-assets-${ARG_TARGET}")
  # CONFIGURE_DEPENDS re-lists the folder on every build, so a new or deleted file re-runs the
  # packer as well as a changed one. A missing folder lists nothing; the packer then fails.
  file(GLOB_RECURSE asset_files CONFIGURE_DEPENDS LIST_DIRECTORIES false "${dir}/*")
  # A deleted file leaves the dependency list without making anything newer, so the list itself
  # is a dependency too: file(GENERATE) rewrites it only when the set of files changes.
  string(REPLACE ";" "\n" asset_listing "${asset_files}")
  file(GENERATE OUTPUT "${out}/files.txt" CONTENT "${asset_listing}\n")
  add_custom_command(
    OUTPUT "${out}/assets.bin" "${out}/assets.S"
    COMMAND vessa-pack-assets --dir "${dir}" --blob "${out}/assets.bin" --asm "${out}/assets.S"
    DEPENDS vessa-pack-assets ${asset_files} "${out}/files.txt"
    COMMENT "Packing the web client's files of ${dir} into the asset store of ${ARG_TARGET}"
    VERBATIM)
  target_sources(${ARG_TARGET} PRIVATE "${out}/assets.S" "${VESSA_CMAKE_DIR}/embedded_asset_blob.cpp")
  set_source_files_properties("${out}/assets.S" PROPERTIES OBJECT_DEPENDS "${out}/assets.bin")
endfunction()
