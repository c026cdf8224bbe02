/*
 * Passes the panels' mailbox operations to one DownLoadMsg and hands its reports to whichever
 * listener is set when they arrive. init registers the manager as that object's delegate and must
 * succeed before a start method is called, because those use download_ without a check. With no
 * listener set, a report is dropped.
 */
#include "social/DownMailManager.h"

#include "social/DownLoadMsg.h"
#include "social/DownMailManagerDelegate.h"

bool DownMailManager::init() {
    return init(nullptr);
}

bool DownMailManager::init(DownMailManagerDelegate* delegate) {
    delegate_ = delegate;
    // A repeated init keeps the existing DownLoadMsg, so requests in flight still report here, but
    // to the new listener.
    if (!download_) download_ = DownLoadMsg::create();
    if (!download_) return false;
    download_->setDelegate(this);
    return true;
}

DownMailManager::~DownMailManager() {
    // A request still in flight retains the DownLoadMsg; it must not report here.
    if (download_) download_->setDelegate(nullptr);
}

// The comparison keeps a panel that leaves late from clearing a listener another panel has set
// since.
void DownMailManager::removeDelegateFromArray(DownMailManagerDelegate* delegate) {
    if (delegate_ == delegate) delegate_ = nullptr;
}

void DownMailManager::startAlreadReadMail(int id) {
    download_->startAlreadReadMail(id);
}

void DownMailManager::startDeleteMsg(int id) {
    download_->startDeleteMsg(id);
}

void DownMailManager::startAllAlreadReadMail(const std::string& listKind) {
    download_->startAllAlreadReadMail(listKind);
}

void DownMailManager::startAllAlreadDeleteMail(const std::string& listKind) {
    download_->startAllAlreadDeleteMail(listKind);
}

void DownMailManager::calledWhenMsgDeleted(bool success) {
    if (delegate_) delegate_->calledWhenDeleteMsgFinished(success);
}

void DownMailManager::calledWhenMsgAlreadRead(bool success) {
    if (delegate_) delegate_->calledWhenAlreadyReadMsgFinished(success);
}

void DownMailManager::calledWhenAllMsgRead(bool success) {
    if (delegate_) delegate_->calledWhenAllAlreadyReadMsgFinished(success);
}

void DownMailManager::calledWhenAllMsgDelete(bool success) {
    if (delegate_) delegate_->calledWhenAllAlreadyDeleteMsgFinished(success);
}
