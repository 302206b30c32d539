// Waiting for another process through a process descriptor: the wait blocks in the
// kernel, the process need not be our child, and a reused id cannot be mistaken for it.
#include "ProcessWait.h"

#include <cerrno>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

bool WaitForProcessEnd(int processId) {
    if (processId <= 0) return false;
    int descriptor = static_cast<int>(syscall(SYS_pidfd_open, processId, 0));
    if (descriptor < 0) return false;
    pollfd watch{descriptor, POLLIN, 0};
    int ready;
    do {
        ready = poll(&watch, 1, -1);
    } while (ready < 0 && errno == EINTR);
    close(descriptor);
    return ready > 0;
}
