/*
 * Fills the Players tab with one download, or with two in a row when the friend list comes first;
 * listArrived() is the turn between them.
 */
#include "social/OtherPlayer.h"

void OtherPlayer::initOtherPlayer(ScrollShow* strip, OtherPlayerDelegate* delegate, bool /*first*/,
                                  bool skipFriends) {
    setStrip(strip);
    delegate_ = delegate;
    skipFriends_ = skipFriends;
}

void OtherPlayer::refreshOtherPlayer(int fromNumber, int count) {
    // Kept because listArrived() needs the same range again for the second download.
    fromNumber_ = fromNumber;
    count_ = count;
    if (skipFriends_) {
        startList("ActiveUser", false, fromNumber, count);
    } else {
        startList("FriendsUser", true, fromNumber, count);
    }
}

// False means the arrived list is not to be shown.
bool OtherPlayer::listArrived(bool friendMode) {
    if (!friendMode) return true;
    startList("ActiveUser", false, fromNumber_, count_);
    return false;
}

void OtherPlayer::listShown() {
    if (delegate_) delegate_->calledWhenOtherPlayerDownloadFinished();
}

void OtherPlayer::listFailed() {
    if (delegate_) delegate_->calledWhenOtherPlayerDownloadFinished();
}
