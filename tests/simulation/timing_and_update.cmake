# Timing over the platform counter, and the parallel particle update.
vantrix_add_unit_test(simulation_counter_test ${CMAKE_CURRENT_LIST_DIR}/CounterTest.cpp)
vantrix_add_unit_test(simulation_particle_update_test ${CMAKE_CURRENT_LIST_DIR}/ParticleUpdateTest.cpp)
vantrix_add_unit_test(simulation_update_frame_test ${CMAKE_CURRENT_LIST_DIR}/UpdateFrameTest.cpp)
vantrix_add_unit_test(simulation_update_allocation_test ${CMAKE_CURRENT_LIST_DIR}/UpdateAllocationTest.cpp)
vantrix_add_unit_test(simulation_worker_pool_stress_test ${CMAKE_CURRENT_LIST_DIR}/WorkerPoolStressTest.cpp)
