# Proves what one target's include directories let its files include: for each
# folder of REACHES a header of the folder preprocesses, and for each folder of
# NEVER a header that exists in the tree is not found. Run by ctest:
#   cmake -DCOMPILER=c++ -DSOURCE_DIR=... -DDIRS_FILE=... -DWORK_DIR=...
#         -DREACHES=a,b -DNEVER=c,d -P probe_includes.cmake
foreach(variable COMPILER SOURCE_DIR DIRS_FILE WORK_DIR REACHES NEVER)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "probe_includes.cmake needs -D${variable}=")
    endif()
endforeach()

file(STRINGS "${DIRS_FILE}" include_dirs)
set(flags -std=c++20 -fPIC -E -o /dev/null)
foreach(dir IN LISTS include_dirs)
    list(APPEND flags "-I${dir}")
endforeach()
file(MAKE_DIRECTORY "${WORK_DIR}")

# Preprocesses a file that includes FOLDER's first header; sets RESULT to
# the compiler's status and ERRORS to its messages.
function(probe folder)
    file(GLOB headers RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/${folder}/*.h")
    list(SORT headers)
    list(GET headers 0 header)
    set(source "${WORK_DIR}/probe_${folder}.cpp")
    file(WRITE "${source}" "#include \"${header}\"\n")
    execute_process(COMMAND "${COMPILER}" ${flags} "${source}"
                    RESULT_VARIABLE result ERROR_VARIABLE errors OUTPUT_QUIET
                    WORKING_DIRECTORY "${WORK_DIR}")
    set(HEADER "${header}" PARENT_SCOPE)
    set(RESULT "${result}" PARENT_SCOPE)
    set(ERRORS "${errors}" PARENT_SCOPE)
endfunction()

string(REPLACE "," ";" reaches "${REACHES}")
string(REPLACE "," ";" never "${NEVER}")
set(failures "")
foreach(folder IN LISTS reaches)
    probe(${folder})
    if(RESULT EQUAL 0)
        message(STATUS "reaches ${HEADER}")
    else()
        string(APPEND failures "cannot include ${HEADER}, which it links:\n${ERRORS}\n")
    endif()
endforeach()
foreach(folder IN LISTS never)
    probe(${folder})
    if(RESULT EQUAL 0)
        string(APPEND failures "includes ${HEADER}, a floor it must not see\n")
    elseif(ERRORS MATCHES "${HEADER}: No such file or directory")
        message(STATUS "does not reach ${HEADER}")
    else()
        string(APPEND failures "${HEADER} failed for another reason than not being found:\n${ERRORS}\n")
    endif()
endforeach()
if(failures)
    message(FATAL_ERROR "${failures}")
endif()
