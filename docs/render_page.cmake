# Renders one Markdown page into an HTML page of the guide: the body by
# cmark-gfm (tables; the pages' own anchors kept), links to other pages'
# Markdown files pointed at their HTML, the title from the first heading.
execute_process(COMMAND ${CMARK} --unsafe -e table -e autolink ${INPUT}
                OUTPUT_VARIABLE body RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cannot render ${INPUT}")
endif()
string(REGEX REPLACE "href=\"([^\":#]*)\\.md\"" "href=\"\\1.html\"" body "${body}")
string(REGEX REPLACE "href=\"([^\":#]*)\\.md#" "href=\"\\1.html#" body "${body}")
file(STRINGS ${INPUT} first_line LIMIT_COUNT 1)
string(REGEX REPLACE "^# *" "" title "${first_line}")
file(READ ${TEMPLATE} page)
string(REPLACE "@TITLE@" "${title}" page "${page}")
string(REPLACE "@BODY@" "${body}" page "${page}")
get_filename_component(folder ${OUTPUT} DIRECTORY)
file(MAKE_DIRECTORY ${folder})
file(WRITE ${OUTPUT} "${page}")
