# SPDX-FileCopyrightText: 2026 corbisk
# SPDX-License-Identifier: GPL-3.0-or-later
#
# The font sets a desktop commonly has, each made visible alone to a test through a fontconfig
# file of its own (FONTCONFIG_FILE): a folder of links to the files of the row's packages, and
# the system's rules (aliases, hinting) without the user's fonts. Each set stands beside DejaVu,
# the fonts every Debian desktop has; the last row shows them all at once.
set(quillory_font_rows dejavu noto-mono noto-core liberation2 droid-fallback all)
set(quillory_font_row_dejavu fonts-dejavu-core fonts-noto-color-emoji)
foreach(set noto-mono noto-core liberation2 droid-fallback)
    set(quillory_font_row_${set} ${quillory_font_row_dejavu} fonts-${set})
endforeach()
set(quillory_font_row_all ${quillory_font_row_dejavu}
    fonts-noto-mono fonts-noto-core fonts-liberation2 fonts-droid-fallback)

set(font_rows_dir ${CMAKE_CURRENT_BINARY_DIR}/font-rows)
file(GLOB system_rules /etc/fonts/conf.d/*.conf)
list(FILTER system_rules EXCLUDE REGEX "/50-user\\.conf$")

set(quillory_font_row_files "")
foreach(row ${quillory_font_rows})
    set(folder ${font_rows_dir}/${row})
    file(REMOVE_RECURSE ${folder})
    file(MAKE_DIRECTORY ${folder})
    set(missing "")
    foreach(package ${quillory_font_row_${row}})
        execute_process(COMMAND dpkg-query -L ${package}
                        OUTPUT_VARIABLE listing RESULT_VARIABLE status ERROR_QUIET)
        string(REGEX MATCHALL "[^\n]+\\.(ttf|otf|ttc)" fonts "${listing}")
        if(NOT status EQUAL 0 OR NOT fonts)
            list(APPEND missing ${package})
        endif()
        foreach(font ${fonts})
            get_filename_component(name ${font} NAME)
            file(CREATE_LINK ${font} ${folder}/${name} SYMBOLIC)
        endforeach()
    endforeach()
    if(missing)
        message(WARNING "font row ${row} left out: ${missing} not installed "
                        "(scripts/install-deps.sh installs them)")
        continue()
    endif()
    set(rules "")
    foreach(rule ${system_rules})
        string(APPEND rules "  <include ignore_missing=\"yes\">${rule}</include>\n")
    endforeach()
    file(WRITE ${font_rows_dir}/${row}.conf
         "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
         "<fontconfig>\n  <dir>${folder}</dir>\n"
         "  <cachedir>${font_rows_dir}/cache-${row}</cachedir>\n${rules}</fontconfig>\n")
    list(APPEND quillory_font_row_files ${row}=${font_rows_dir}/${row}.conf)
endforeach()

# quillory_add_font_rows(NAME): NAME once more for each font row, as NAME:fonts=ROW, with only
# that row's fonts visible.
function(quillory_add_font_rows name)
    get_test_property(${name} ENVIRONMENT environment)
    get_test_property(${name} LABELS labels)
    foreach(entry ${quillory_font_row_files})
        string(REPLACE "=" ";" entry "${entry}")
        list(GET entry 0 row)
        list(GET entry 1 file)
        add_test(NAME ${name}:fonts=${row} COMMAND ${name})
        set_tests_properties(${name}:fonts=${row} PROPERTIES
            ENVIRONMENT "${environment};FONTCONFIG_FILE=${file}"
            TIMEOUT 300
            LABELS "${labels};fonts")
    endforeach()
endfunction()
