# SPDX-License-Identifier: MIT
# Fails when debian/changelog is not NEWS.md's releases as news.cmake writes them, with the
# Maintainer of debian/control:  cmake -DSOURCE=. -DWORK=scratch-folder -P check-changelog.cmake
# The changelog is committed, as dpkg-buildpackage reads it from the source; NEWS.md is where a
# release is written.
file(STRINGS "${SOURCE}/debian/control" maintainer REGEX "^Maintainer: " LIMIT_COUNT 1)
string(REGEX REPLACE "^Maintainer: *" "" MAINTAINER "${maintainer}")
if(MAINTAINER STREQUAL "")
    message(FATAL_ERROR "debian/control names no Maintainer")
endif()
set(NEWS "${SOURCE}/NEWS.md")
set(FORMAT debian)
set(PACKAGE jumpypad)
set(OUTPUT "${WORK}/changelog")
include("${CMAKE_CURRENT_LIST_DIR}/news.cmake")
execute_process(COMMAND diff -u "${SOURCE}/debian/changelog" "${OUTPUT}" RESULT_VARIABLE differ
    OUTPUT_VARIABLE difference)
if(NOT differ EQUAL 0)
    message(FATAL_ERROR "debian/changelog is not NEWS.md's releases:\n${difference}\n"
        "Write it anew: cmake -DNEWS=NEWS.md -DFORMAT=debian -DOUTPUT=debian/changelog "
        "-DPACKAGE=jumpypad \"-DMAINTAINER=${MAINTAINER}\" -P scripts/news.cmake")
endif()
