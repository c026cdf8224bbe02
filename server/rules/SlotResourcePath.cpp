// The server's side of SlotResourcePath. In the game, bare machine file names
// resolve through the machine being played (its scene and path handler); the
// server has no scene and loads every table by its full path, so the bare
// names resolve to themselves and the no-argument loaders find nothing. This
// file takes the game's one scene-bound class out of the machine rules that
// the server links for judging claims.
#include "slot/SlotResourcePath.h"

std::string SlotResourcePath::pathWithFileName(const std::string& name) {
    return name;
}

std::string SlotResourcePath::probabilityFilePath() {
    return "Probability.plist";
}
