#pragma once

#include <string>

// Sends standard output and standard error to stdout.txt and stderr.txt in the
// directory that holds the running executable, unless the environment variable
// SDL_STDIO_REDIRECT is "0". Existing files are overwritten. Both the C and the
// C++ streams follow, and so does anything written to file descriptors 1 and 2.
// A stream whose file cannot be created stays where it was, after a warning on
// standard error. Call once, before anything is written.
void RedirectStandardStreams();

// The same into the given directory, whatever SDL_STDIO_REDIRECT says. A
// stream that was closed when the program started is opened on its file.
void RedirectStandardStreamsInto(const std::string& directory);
