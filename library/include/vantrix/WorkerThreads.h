// How many threads serve the particle update.
#ifndef VANTRIX_WORKER_THREADS_H
#define VANTRIX_WORKER_THREADS_H

#include "Export.h"

namespace Vantrix {

// Sets how many threads, the calling thread included, serve the update of
// every emitter from now on; 1 runs everything on the calling thread. The
// update is cut into at most eight parts, so counts above 8 act as 8. The
// default is the machine's core count (at least 2, at most 8), or the value of
// the environment variable VANTRIX_THREADS when it holds a whole number of at
// least 1 (anything else is ignored and the default kept), read when the
// first update needs the threads. Results do not depend on the count.
// Must not be called while an update runs (from GenerateParticles or Advance
// on another thread); starts and joins threads, so call it at set-up rather
// than every frame.
// 0: done; 1: count < 1, nothing changed; 2: the new threads could not all
// be started (no memory, or the system's limit on threads), the threads
// serving so far kept.
VANTRIX_API int SetWorkerThreads(int count);

}  // namespace Vantrix

#endif
