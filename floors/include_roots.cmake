# Each folder's headers are reachable only through an include root of their
# own in the build tree, holding one link named after the folder. A target
# sees the folders of the targets it links and no others, so the build keeps
# the floors (app -> ui -> media, estimator; cli -> media, estimator), and the
# includes keep their folder prefix ("estimator/fixed4.h"). The headers stay
# beside their sources, where they are edited.
function(zorbex_include_root target scope folder)
    set(root "${PROJECT_BINARY_DIR}/include/${folder}")
    if(NOT IS_SYMLINK "${root}/${folder}")
        file(MAKE_DIRECTORY "${root}")
        file(CREATE_LINK "${PROJECT_SOURCE_DIR}/${folder}" "${root}/${folder}" SYMBOLIC)
    endif()
    target_include_directories(${target} ${scope} "${root}")
endfunction()
