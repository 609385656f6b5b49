#pragma once

#include <string>

// Particle count used when the command line does not give exactly one argument.
constexpr int kDefaultParticleCount = 500;

// Reads the particle count from the demo's command line. Exactly one argument
// (argc == 2) gives the count, which must be a decimal whole number from 1 to
// INT_MAX written with digits only; no argument, or two and more, give
// kDefaultParticleCount.
//
// Returns true and sets *count on success. Returns false for an argument that
// is not such a number, leaving *count alone and putting a one-line message
// that names the argument in *error.
bool ReadParticleCount(int argc, char* argv[], int* count, std::string* error);

// Reads "--effect FILE" from the demo's command line: true with *path set
// when argv[1] is --effect and a file follows as the last argument (argc == 3);
// false otherwise, with *error set when --effect has no file after it.
bool ReadEffectPath(int argc, char* argv[], std::string* path, std::string* error);
