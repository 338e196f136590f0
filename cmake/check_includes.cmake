# Fails when a quoted include in src/ is found from the including file's own folder instead of
# through the folders its library may see: "../lists/x.h" climbs out of the folder, and
# "ui/x.h" from session/ reaches down into a layer above it. Either would compile, since the
# compiler looks beside the including file first, and so slip past the layers.
#   cmake -DSOURCE_DIR=<repository> [-DSTAMP=<file>] -P check_includes.cmake
file(GLOB_RECURSE files ${SOURCE_DIR}/src/*.cpp ${SOURCE_DIR}/src/*.h)
set(bad "")
foreach(f IN LISTS files)
    file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    get_filename_component(dir ${f} DIRECTORY)
    file(RELATIVE_PATH shown ${SOURCE_DIR} ${f})
    foreach(line IN LISTS lines)
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" path "${line}")
        if(path MATCHES "(^|/)\\.\\.(/|$)" OR EXISTS ${dir}/${path})
            string(APPEND bad "\n  ${shown}: #include \"${path}\"")
        endif()
    endforeach()
endforeach()
if(bad)
    message(FATAL_ERROR "Includes found beside the including file instead of through the "
                        "folders its library may see (write the folder from src/, as "
                        "\"lists/x.h\"):${bad}")
endif()
if(STAMP)
    file(TOUCH ${STAMP})
endif()
