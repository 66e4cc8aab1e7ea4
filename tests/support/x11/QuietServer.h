// Starts a private PulseAudio server with /dev/null for its standard output
// and error, so that a server left behind by a crashed test never holds the
// test runner's output pipes open (ctest would wait on them for ever).
#pragma once

#include "support/sound/PrivatePulseServer.h"

#include <fcntl.h>
#include <unistd.h>

namespace vorantel::testing {

inline bool startQuietly(PrivatePulseServer& server)
{
    const int out = ::dup(1), err = ::dup(2);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    ::dup2(null, 1);
    ::dup2(null, 2);
    const bool started = server.start();
    ::dup2(out, 1);
    ::dup2(err, 2);
    ::close(out);
    ::close(err);
    ::close(null);
    return started;
}

} // namespace vorantel::testing
