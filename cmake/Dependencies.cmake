# Boost's own CMake build installs one package for each library.
foreach(library algorithm asio chrono crc date_time filesystem format interprocess serialization thread)
  find_package(boost_${library} 1.81 CONFIG REQUIRED)
  list(APPEND TSSSO_BOOST_LIBRARIES Boost::${library})
endforeach()
find_package(jsoncpp CONFIG REQUIRED)
find_package(log4cplus CONFIG REQUIRED)

# The DLLs that must lie beside ours, in the build tree as in the installed one.
get_target_property(TSSSO_RUNTIME_DLLS log4cplus::log4cplusU LOCATION)
foreach(name libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${name}
    OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  file(REAL_PATH ${path} path)
  list(APPEND TSSSO_RUNTIME_DLLS ${path})
endforeach()
file(COPY ${TSSSO_RUNTIME_DLLS} DESTINATION ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
