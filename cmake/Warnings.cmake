# Warning and language settings. The module code (gantrel_module_options) is built the
# way a gauge must run inside the simulator: no exceptions, no RTTI.

add_library(gantrel_warnings INTERFACE)
target_compile_options(gantrel_warnings INTERFACE
  -Wall -Wextra -Wshadow -Wdouble-promotion -Wformat=2 -Wformat-security
  -Wnon-virtual-dtor -Wcast-align -Wundef)
if(GANTREL_WERROR)
  target_compile_options(gantrel_warnings INTERFACE -Werror)
endif()

add_library(gantrel_module_options INTERFACE)
target_link_libraries(gantrel_module_options INTERFACE gantrel_warnings)
target_compile_options(gantrel_module_options INTERFACE
  $<$<COMPILE_LANGUAGE:CXX>:-fno-exceptions -fno-rtti>)
