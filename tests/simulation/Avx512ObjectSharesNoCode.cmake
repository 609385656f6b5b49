# The update's AVX-512 build is compiled for instructions that not every
# processor has. Code the compiler emits as a weak definition there (an
# inline function not inlined, a template instantiated for a type other
# sources use too) is one copy of many, and the linker may keep that copy
# for every caller: the baseline builds would then run AVX-512 code. So the
# object must define no weak code (weak objects, data such as the pointer to
# the exception personality routine, are alike in every build); its only code
# is its kernel.
# Run as: cmake -DOBJECTS=<the library's objects, ;-separated> -P this file.
foreach(_object IN LISTS OBJECTS)
  if(_object MATCHES "UpdateKernelAvx512")
    set(_avx512 "${_object}")
  endif()
endforeach()
if(NOT _avx512)
  message(FATAL_ERROR "no AVX-512 kernel object among: ${OBJECTS}")
endif()
execute_process(COMMAND nm --defined-only "${_avx512}" OUTPUT_VARIABLE _symbols RESULT_VARIABLE _status)
if(NOT _status EQUAL 0)
  message(FATAL_ERROR "nm failed on ${_avx512}")
endif()
string(REGEX MATCHALL "[^\n]* [Wi] [^\n]*" _shared "${_symbols}")
if(_shared)
  message(FATAL_ERROR "the AVX-512 kernel object defines shared code:\n${_shared}")
endif()
if(NOT _symbols MATCHES " T [^\n]*avx512Kernel")
  message(FATAL_ERROR "the AVX-512 kernel object defines no kernel:\n${_symbols}")
endif()
message(STATUS "AVX-512 kernel object: no weak definitions")
