#pragma once
// The store's text as it reads it (internal to UserDefault and StoreFile): what other
// JSON writers leave behind (lone surrogate escapes, numbers beyond the double range,
// bytes that are not UTF-8) mended so that a value costs at most its own key.
#include <rapidjson/document.h>

#include <cstddef>
#include <string>

namespace eng::store {

inline constexpr const char* kTag = "store";
inline constexpr int kMaxDamaged = 1000;
// Far above what the game saves (a few kilobytes, more with many dictionary texts kept):
// a larger file is not the game's and is set aside unread.
inline constexpr std::size_t kMaxStoreBytes = 64u << 20;

// Replaces each invalid UTF-8 sequence by U+FFFD; true when the input was valid.
bool sanitizeUtf8(const std::string& in, std::string& out);

// The store's text as the store reads it: lone surrogates and numbers beyond the double
// range mended first. Iterative: a deeply nested file is set aside like any other damaged
// one, never a crash. Not validated: text that is not UTF-8 is mended key by key, as a
// write mends it, so whatever loads here loads again after the store's own save.
void parseMended(std::string text, rapidjson::Document& doc, int* surrogates = nullptr, int* huge = nullptr);

// A member's name as a key of the store, without a warning (the loader gave it).
std::string keyOf(const rapidjson::Value& name);

}  // namespace eng::store
