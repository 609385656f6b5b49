#include <vantrix/WorkerThreads.h>

#include "simulation/WorkerThreads.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <thread>

#include "simulation/WorkerPool.h"

namespace Vantrix {
namespace detail {

int parseThreadCount(const char* text) {
    if (!text) return 0;
    while (std::isspace(static_cast<unsigned char>(*text))) ++text;
    if (!std::isdigit(static_cast<unsigned char>(*text))) return 0;  // no sign, no empty value
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(text, &end, 10);
    while (std::isspace(static_cast<unsigned char>(*end))) ++end;
    if (*end != '\0' || value < 1) return 0;
    // Out of range for long long is still a valid, large count.
    if (errno == ERANGE) return kUpdateWorkers;
    return static_cast<int>(std::min<long long>(value, kUpdateWorkers));
}

int defaultWorkerThreads() {
    if (const int fromEnvironment = parseThreadCount(std::getenv("VANTRIX_THREADS"))) return fromEnvironment;
    // At least two, so that a machine reporting no core count still runs in parallel.
    return std::max(2, std::min(kUpdateWorkers, static_cast<int>(std::thread::hardware_concurrency())));
}

}  // namespace detail

int SetWorkerThreads(int count) {
    if (count < 1) return 1;
    return detail::WorkerPool::replaceShared(std::min(count, kUpdateWorkers) - 1) ? 0 : 2;
}

}  // namespace Vantrix
