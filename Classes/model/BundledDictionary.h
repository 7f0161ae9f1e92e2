#pragma once
// The definitions shipped in the resources (definitions.txt), read once per process
// when the dictionary popup first needs one.
#include <string>

#include "rules/BundledDefinitions.h"

namespace bundled {

const dictionary::BundledDefinitions& definitions();
// For tests: the shared definitions are this text instead of the packaged file.
void setForTests(const std::string& text);
// For tests: forget the loaded definitions.
void reset();

}  // namespace bundled
