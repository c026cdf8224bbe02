#pragma once

#include <string>

class ScriptRunner;

// The development and automation way straight into a machine, past the
// lobby: `slotgame --play-machine N [--user NAME --password PW]`. It signs in
// through the login scene's own login form (or, without a name, its guest
// registration), run without their elements, so the record, the stored
// credential and what is handed to the host are exactly a login's. It
// fetches what a login fetches and machine 1's probability file (for a
// machine from 2 up, the files of its folder that the machine list names and
// that are not here yet), and opens machine N through the loading scene. It
// never plays without the server: a refused or failed sign-in ends in an
// error.
//
// Decisions:
// - The URL table, the icons, the wheel's and machine 1's probability files
//   (and for a machine from 2 up its whole folder) are fetched on the main
//   thread before the sign-in is sent: this path is for people and scripts,
//   and nothing is on screen to keep moving yet. After the sign-in the
//   download queue starts, as after a login.
// - The password is never logged or printed; the stored copy is protected
//   like the login's.
class PlayMachine {
  public:
    enum class State { Idle, SigningIn, SignedIn, Failed };

    // Replaces the running scene with the sign-in step; the loading scene of
    // `mapLevel` follows a successful sign-in. An empty `user` signs in as guest.
    static void start(int mapLevel, const std::string& user, const std::string& password);
    static State state();
    // Why the sign-in failed, as shown to the person who ran it.
    static const std::string& failure();

    // The headless demo: waits for the machine, then presses the real Spin
    // button until a spin wins (at most `spins` presses), writing idle.png,
    // spinning.png, win.png (all winning lines) and win-line.png (one line
    // framed, with its sparks) into `dir`; a bonus game a spin opens is played
    // box by box (bonus*.png). Then the wheel (one spin), the boosters panel
    // and the rules pages are opened and closed by their buttons, with
    // pictures of each. False with `error` when the game could not be
    // reached, a panel did not open or close, a button of the screen stayed
    // off, or a picture could not be written.
    static bool runHeadlessDemo(ScriptRunner& shots, const std::string& dir, int spins, std::string& error);
};
