# Debian's hardening flags, as dpkg-buildflags gives them for a package built
# on this system: fortified functions, stack protector, read-only relocations
# bound at load time (relro, now), and the rest of "hardening=+all". The build
# type keeps choosing the optimisation level and the debug information.
find_program(DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)

function(zorbex_debian_flags kind out)
    execute_process(
        COMMAND "${CMAKE_COMMAND}" -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                "${DPKG_BUILDFLAGS}" --get ${kind}
        # The file-prefix map that it adds is made from the folder it runs in.
        WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
        OUTPUT_VARIABLE flags
        OUTPUT_STRIP_TRAILING_WHITESPACE
        COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    list(FILTER flags EXCLUDE REGEX "^-(O[0-9sgz]?|g[0-9]?)$")
    set(${out} "${flags}" PARENT_SCOPE)
endfunction()

zorbex_debian_flags(CPPFLAGS debian_cppflags)
zorbex_debian_flags(CXXFLAGS debian_cxxflags)
zorbex_debian_flags(LDFLAGS debian_ldflags)
add_compile_options(${debian_cppflags} ${debian_cxxflags})
add_link_options(${debian_ldflags})
message(STATUS "Debian build flags: ${debian_cppflags} ${debian_cxxflags} ${debian_ldflags}")
