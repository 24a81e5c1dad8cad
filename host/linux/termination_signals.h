#pragma once

namespace merivo::host {

// SIGTERM, SIGINT and SIGHUP end the event loop like a normal end of the program, so the
// application is taken down in order and writes what it has not stored yet.
void quitOnTerminationSignals();

} // namespace merivo::host
