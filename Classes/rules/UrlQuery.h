#pragma once
// Values put into web addresses the game builds from settings.
#include <string>

namespace urlquery {

// Percent-encodes everything but RFC 3986's unreserved characters, so a value
// cannot add or change other parts of the address.
std::string encodeQueryValue(const std::string& s);

}  // namespace urlquery
