#pragma once

#include <atomic>

// Fetches that other parts of the game run at fixed moments: the lobby icons
// and the bonus wheel's table (the login scene's worker), and a machine's
// probability and layout files (entering a machine). Any thread may call
// them; each counts as background work (engine::BackgroundWork) while it runs.
//
// Decisions: every file gets the downloader's repeats (DownLoad::kJobAttempts
// tries, DownLoad::kRetryPauseMs apart). A refreshed file ("overwrite") that
// cannot be fetched keeps its previous copy. Icon names from the server that
// would leave the MapResource folder are refused with a log line, and so is a
// machine folder name.
class DownLoadMapIconAndPro {
  public:
    // Each machine's "IconName" into the MapResource folder, fetched once and kept.
    // `cancel`, when given and set, ends the fetches still to come and their repeats.
    static void downLoadMapIcon(const std::atomic<bool>* cancel = nullptr);
    // "WheelProbability.plist" into the MapResource folder, always afresh.
    static void downLoadWheel(const std::atomic<bool>* cancel = nullptr);
    // Machine 1's "Probability.plist" into the MapResource folder, always afresh.
    static void downLoadFirstMapPro();
    // Machine 1: downLoadFirstMapPro(). Any other machine in "MapList.plist":
    // its "Probability.plist" and "UIRecources.plist" into its folder, afresh.
    static void downLoadProbability(int mapLevel);
};
