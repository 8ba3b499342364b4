# Fills in SVG templates and bakes them into PNG sprites at two pixels to the stage pixel.
#
# A template's viewBox is its place and size in stage pixels, measured from the origin of the picture
# that it is drawn for. The boxes are listed in index.txt, from which the game loads the sprites.

find_program(RSVG_CONVERT rsvg-convert REQUIRED)

set(picture_dir ${PLENVIK_ASSET_DIR}/pictures)
file(MAKE_DIRECTORY ${picture_dir})
file(READ common/tone.svg tone_template)
file(READ common/defs.svg defs_template)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS common/tone.svg common/defs.svg)

# Declares a colour of lamp glass, from its hot spot to its rim, and of the lettering on it when lit.
function(tone TONE LIGHT MID DEEP INK EDGE)
    set(tone_${TONE} LIGHT=${LIGHT} MID=${MID} DEEP=${DEEP} INK=${INK} EDGE=${EDGE} PARENT_SCOPE)
    string(CONFIGURE "${tone_template}" gradients @ONLY)
    set(GRADIENTS "${GRADIENTS}${gradients}" PARENT_SCOPE)
endfunction()

macro(set_fields)
    foreach(field IN ITEMS ${ARGN})
        string(REGEX MATCH "^([A-Z_]+)=(.*)$" matched "${field}")
        set(${CMAKE_MATCH_1} "${CMAKE_MATCH_2}")
    endforeach()
endmacro()

# bake(<name> <template> <tone> [<FIELD>=<value>...]) makes <name>.png.
function(bake name template TONE)
    set_fields(STATE=lit ${tone_${TONE}} ${ARGN})
    string(CONFIGURE "${defs_template}" DEFS @ONLY)
    set(svg ${CMAKE_CURRENT_BINARY_DIR}/${name}.svg)
    set(png ${picture_dir}/${name}.png)
    configure_file(${template}.svg ${svg} @ONLY)
    add_custom_command(OUTPUT ${png} DEPENDS ${svg} COMMENT "Baking ${name}.png" VERBATIM
        COMMAND ${RSVG_CONVERT} --zoom 2 --output ${png} ${svg})
    set_property(DIRECTORY APPEND PROPERTY baked_files ${png})
endfunction()

# Like bake(), and lists the result in the index.
function(sprite name)
    bake(${ARGV})
    file(STRINGS ${CMAKE_CURRENT_BINARY_DIR}/${name}.svg root LIMIT_COUNT 1 REGEX "<svg ")
    string(REGEX MATCH "viewBox=\"([^\"]+)\"" matched "${root}")
    set_property(DIRECTORY APPEND_STRING PROPERTY sprite_index "${name} ${CMAKE_MATCH_1}\n")
endfunction()

# A dark sprite and its lit twin <name>_on.
function(lamp name)
    sprite(${name} ${ARGN} STATE=dark)
    sprite(${name}_on ${ARGN})
endfunction()
