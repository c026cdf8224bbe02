#pragma once

#include <string>

// A short generated sound encoded as Ogg Vorbis (mono, 22050 Hz): a few
// notes whose pitches come from `seed`, so every file sounds different and the
// same name always gives the same bytes.
class OggTone {
  public:
    static bool encode(unsigned seed, float seconds, std::string& out);
};
