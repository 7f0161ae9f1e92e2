# Writes the package's copyright file (the summary, then each shipped work's notice as its
# Debian package gives it) and its compressed changelog.
# cmake -DOUT=DIR -DINTRO=FILE -DCHANGELOG=FILE -DLA_DEB_VERSION=V
#       -DNOTICES="title=file;..." -P package_docs.cmake
configure_file("${INTRO}" "${OUT}/copyright" @ONLY)
foreach(entry IN LISTS NOTICES)
  string(FIND "${entry}" "=" eq)
  string(SUBSTRING "${entry}" 0 ${eq} title)
  math(EXPR from "${eq} + 1")
  string(SUBSTRING "${entry}" ${from} -1 file)
  file(READ "${file}" text)
  file(APPEND "${OUT}/copyright" "\n\n==== ${title} ====\n\n${text}")
endforeach()
configure_file("${CHANGELOG}" "${OUT}/changelog.Debian" @ONLY)
# Debian's way: gzip at its best, with no name or time inside.
execute_process(COMMAND gzip -9nf "${OUT}/changelog.Debian" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cannot compress ${OUT}/changelog.Debian")
endif()
