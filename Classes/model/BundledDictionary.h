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
// Lets them go (4 MB that only the puzzle's dictionary popup reads), unless a reading ahead
// is still under way; the next use reads them again.
void unload();
// For tests: the shared definitions are this text instead of the packaged file.
void setForTests(const std::string& text);
// For tests: forget the loaded definitions.
void reset();

}  // namespace bundled
