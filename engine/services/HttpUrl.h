#pragma once
// URL and header helpers every HTTP transport shares, so what is logged and what is
// kept across a redirect are the same on each.
#include <string>

namespace eng {

// Scheme, host, port and path only: queries and credentials may carry secrets.
std::string urlForLogByHand(const std::string& url);
// Headers that carry nothing of the caller's: everything else may be a credential.
bool isPlainHeader(const std::string& headerLine);

}  // namespace eng
