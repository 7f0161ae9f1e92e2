// Particle Designer files (.plist) and the bitmap font, the non-image outputs.
#pragma once

#include <string>

namespace assetgen {

// Writes the named particle file; false with a message for an unknown name.
bool writeParticle(const std::string& name, const std::string& path, std::string& error);
// The texture file a particle file names, or "" for an unknown name.
std::string particleTexture(const std::string& name);

// Renders printable ASCII from a TTF, outlined, into an AngelCode text .fnt
// and its page image beside it.
bool writeBitmapFont(const std::string& ttf, const std::string& fntPath, std::string& error);

}  // namespace assetgen
