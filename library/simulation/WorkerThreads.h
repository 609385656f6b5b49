// The number of threads serving the update. Internal to the library.
#ifndef VANTRIX_SIMULATION_WORKER_THREADS_H
#define VANTRIX_SIMULATION_WORKER_THREADS_H

#include <vantrix/Constants.h>

namespace Vantrix::detail {

// A whole number from 1 up in text (surrounding blanks allowed), capped at
// kUpdateWorkers (the update is cut into at most that many parts, one per
// thread); 0 for null, empty or anything else.
int parseThreadCount(const char* text);
// VANTRIX_THREADS when it parses, otherwise the core count (2..8).
int defaultWorkerThreads();

}  // namespace Vantrix::detail

#endif
