# Read by cpack for each generator: the installer is tapmem-<version>-setup.exe, the zip keeps
# its system in its name.
if(CPACK_GENERATOR STREQUAL "NSIS")
  set(CPACK_PACKAGE_FILE_NAME "tapmem-${CPACK_PACKAGE_VERSION}-setup")
endif()
