#pragma once
// Spelling with the keyboard: which wheel letter a typed letter takes.
#include <string>
#include <vector>

namespace puzzle {

// The first free letter of the wheel, in wheel order, that is `letter` (either case);
// -1 when none is. With `required` >= 0 only that letter may be taken (the tutorial's
// start letter). `taken` may be shorter than the wheel: missing entries are free.
int typedLetter(const std::string& wheel, const std::vector<bool>& taken, char letter, int required = -1);

}  // namespace puzzle
