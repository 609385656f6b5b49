// The number of threads serving the update. Internal to the library.
#ifndef VANTRIX_SIMULATION_WORKER_THREADS_H
#define VANTRIX_SIMULATION_WORKER_THREADS_H

namespace Vantrix::detail {

// The most threads the update can use: it is cut into at most this many parts.
constexpr int kMaxWorkerThreads = 8;

// A whole number from 1 up in text (surrounding blanks allowed), capped at
// kMaxWorkerThreads; 0 for null, empty or anything else.
int parseThreadCount(const char* text);
// VANTRIX_THREADS when it parses, otherwise the core count (2..8).
int defaultWorkerThreads();

}  // namespace Vantrix::detail

#endif
