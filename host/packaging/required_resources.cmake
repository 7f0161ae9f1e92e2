# Stops an install (or a package) that would ship without what the game reads or what must
# go with it by licence. Included by the install with LA_RESOURCES_DIR set, or run alone:
# cmake -DLA_RESOURCES_DIR=DIR -P required_resources.cmake
foreach(f level_2.json extrawords.json definitions.txt font.fnt font.png CALIBRIB.TTF AmsiPro-Ultra.ttf
          licenses/WordNet.txt licenses/Carlito.txt licenses/Lato.txt licenses/DejaVu.txt
          licenses/NotoColorEmoji.txt)
  if(NOT EXISTS "${LA_RESOURCES_DIR}/${f}")
    message(FATAL_ERROR "not installing: ${f} is missing from ${LA_RESOURCES_DIR} (build the default target first)")
  endif()
endforeach()
