#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "ContentPlan.h"

typedef void* plist_t;

// Reads a content folder's property lists: every ".png" or ".ogg" name they
// mention (values and keys) goes into the plan, in the folder's own entry or
// in the machine folder an enclosing "FolderName" names; a name stored under
// a "MUSIC_BG…" key is background music. A "LinesRules.plist" also gives the
// folder's paylines, which the payline placeholders draw.
class PlistScanner {
  public:
    explicit PlistScanner(Plan& plan) : plan_(plan) {}

    // The folder's own ".plist" files in name order; a missing folder adds nothing.
    void scanFolder(const std::filesystem::path& dir, const std::string& folder);
    // line value -> cells: the folder's own, else the package root's.
    const std::map<int, Payline>& paylines(const std::string& folder) const;

  private:
    void scanFile(const std::filesystem::path& p, const std::string& folder);
    void readPaylines(plist_t root, const std::string& folder);

    Plan& plan_;
    std::map<std::string, std::map<int, Payline>> paylines_;
};
