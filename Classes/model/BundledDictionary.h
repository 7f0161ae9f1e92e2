#pragma once
// The definitions shipped in the resources (definitions.txt), read once per process
// when the dictionary popup first needs one, or ahead of it on a thread of their own.
#include <string>

#include "rules/BundledDefinitions.h"

namespace bundled {

// The shared definitions; waits for a reading started ahead, or reads them here.
const dictionary::BundledDefinitions& definitions();
// Starts reading them on a thread of their own (nothing when they are read or being read,
// or when no thread can be started: then the first use reads them).
void loadAhead();
// For tests: the shared definitions are this text instead of the packaged file.
void setForTests(const std::string& text);
// For tests: forget the loaded definitions.
void reset();

}  // namespace bundled
