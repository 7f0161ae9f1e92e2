# Writes the manual page from the program's own --help, so the two never disagree.
# cmake -DPROGRAM=FILE -DVERSION=V -DOUT=DIR -P man_page.cmake
execute_process(COMMAND "${PROGRAM}" --help OUTPUT_VARIABLE help RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --help failed")
endif()
# roff: backslashes are escapes, and a line starting with . or ' is a request.
string(REPLACE "\\" "\\e" help "${help}")
string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" help "${help}")
string(REPLACE "-" "\\-" help "${help}")
file(WRITE "${OUT}/letter-atlas.6"
     ".TH LETTER-ATLAS 6 \"\" \"letter-atlas ${VERSION}\" \"Games\"\n"
     ".SH NAME\nletter-atlas \\- word-connect puzzle game with a thousand levels\n"
     ".SH SYNOPSIS\n.B letter-atlas\n[\\fIoptions\\fR]\n"
     ".SH DESCRIPTION\nSwipe across the letters of a wheel to spell the words of a level.\n"
     "What follows is the program's own \\fB\\-\\-help\\fR.\n.PP\n.nf\n${help}.fi\n")
execute_process(COMMAND gzip -9nf "${OUT}/letter-atlas.6" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cannot compress ${OUT}/letter-atlas.6")
endif()
