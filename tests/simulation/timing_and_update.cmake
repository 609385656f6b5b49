# Timing over the platform counter, and the parallel particle update.
vantrix_add_unit_test(simulation_counter_test ${CMAKE_CURRENT_LIST_DIR}/CounterTest.cpp)
vantrix_add_unit_test(simulation_particle_update_test ${CMAKE_CURRENT_LIST_DIR}/ParticleUpdateTest.cpp)
vantrix_add_unit_test(simulation_update_frame_test ${CMAKE_CURRENT_LIST_DIR}/UpdateFrameTest.cpp)
# The update's baseline and AVX2 builds, whatever build this machine would
# pick (the frame test switches between the builds itself).
foreach(_kernel baseline avx2)
  add_test(NAME simulation_particle_update_${_kernel}_test COMMAND simulation_particle_update_test)
  set_tests_properties(simulation_particle_update_${_kernel}_test PROPERTIES
    LABELS unit ENVIRONMENT VANTRIX_KERNEL=${_kernel})
endforeach()
vantrix_add_unit_test(simulation_slow_frame_color_test ${CMAKE_CURRENT_LIST_DIR}/SlowFrameColorTest.cpp)
vantrix_add_unit_test(simulation_update_allocation_test ${CMAKE_CURRENT_LIST_DIR}/UpdateAllocationTest.cpp ${VANTRIX_ALLOCATION_COUNTER})
vantrix_add_unit_test(simulation_update_out_of_memory_test ${CMAKE_CURRENT_LIST_DIR}/UpdateOutOfMemoryTest.cpp ${VANTRIX_ALLOCATION_COUNTER})
vantrix_add_unit_test(simulation_worker_pool_stress_test ${CMAKE_CURRENT_LIST_DIR}/WorkerPoolStressTest.cpp)
# The number of update threads, also with VANTRIX_THREADS set well and badly.
vantrix_add_unit_test(simulation_worker_threads_test ${CMAKE_CURRENT_LIST_DIR}/WorkerThreadsTest.cpp)
foreach(_threads 3 lots)
  add_test(NAME simulation_worker_threads_env_${_threads}_test
    COMMAND simulation_worker_threads_test --gtest_filter=WorkerThreads.DefaultCountIsTheEnvironmentsOrTheCores)
  set_tests_properties(simulation_worker_threads_env_${_threads}_test PROPERTIES
    LABELS unit ENVIRONMENT VANTRIX_THREADS=${_threads})
endforeach()
vantrix_add_unit_test(simulation_reset_event_test ${CMAKE_CURRENT_LIST_DIR}/ResetEventTest.cpp)
# Where the library has an AVX-512 build, nothing of it can stand in for
# another build's code.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64" AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  add_test(NAME simulation_avx512_object_shares_no_code_test
    COMMAND ${CMAKE_COMMAND} "-DOBJECTS=$<TARGET_OBJECTS:vantrix_objects>"
            -P ${CMAKE_CURRENT_LIST_DIR}/Avx512ObjectSharesNoCode.cmake)
  set_tests_properties(simulation_avx512_object_shares_no_code_test PROPERTIES LABELS unit)
endif()
