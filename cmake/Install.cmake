include(CMakePackageConfigHelpers)

install(TARGETS TsSSOClient EXPORT TsSSOClient RUNTIME DESTINATION bin ARCHIVE DESTINATION lib)
install(FILES ${TSSSO_RUNTIME_DLLS} DESTINATION bin)
# The compiler's DLLs come with debug data of many times their own size.
foreach(path IN LISTS TSSSO_RUNTIME_DLLS)
  cmake_path(GET path FILENAME name)
  install(CODE "execute_process(COMMAND \"${CMAKE_STRIP}\" \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/${name}\"
    COMMAND_ERROR_IS_FATAL ANY)")
endforeach()
install(DIRECTORY include/ DESTINATION include)

# Hosts need none of our dependencies to compile or link, so the exported target is the whole package.
install(EXPORT TsSSOClient NAMESPACE TsSSOClient:: FILE TsSSOClientConfig.cmake DESTINATION lib/cmake/TsSSOClient)
write_basic_package_version_file(TsSSOClientConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/TsSSOClientConfigVersion.cmake DESTINATION lib/cmake/TsSSOClient)
