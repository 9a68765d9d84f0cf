// Programmer mistakes, told apart from failures of the outside world.
//
// misuse() is for a caller that broke a contract (an unknown name, a second call of a one-time step, an
// object used after its owner went). A debug build stops at once (assert), so the mistake is found
// where it happens; a release build logs the line once per distinct message, with the tag "misuse",
// and the caller goes on with its safe choice (usually: do nothing). A missing file or a bad download
// is never a misuse: it is a logged failure. Any thread.
#pragma once

namespace engine {

void misuse(const char* where, const char* format, ...) __attribute__((format(printf, 2, 3)));
// How many misuses were reported in this process, each one counted (the log tells each message once).
int misuseCount();

}  // namespace engine
