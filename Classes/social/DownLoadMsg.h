#pragma once

#include <string>

#include "account/ServerRequest.h"
#include "engine/base/Ref.h"

class DownLoadMsgDelegate;

// The four operations on messages of messagemanager.php, each reported once
// to the delegate as success or failure (a failed transfer is a failure):
//
// | operation          | "1"                                  | "2"                      | other   |
// |--------------------|--------------------------------------|--------------------------|---------|
// | mark one read      | "Read mail failed"; failure          | success, record stored   | success |
// | delete one         | "Delete mail failed"; failure        | success                  | success |
// | mark list read     | expired session: login scene         | success, record stored   | failure |
// | delete read of list| expired session: login scene         | success, record stored   | success |
//
// Mark-one-read and delete-one give "1" a meaning of their own, so the server
// says "8" for their expired session, and that leads to the login scene. The
// record a reply carries ("userinfo", the collected gift included) replaces
// the player's, so the lobby shows the balances the server now holds. A reply
// that is not JSON is a failure without a dialog, so the panel's waiting view goes.
class DownLoadMsg : public engine::Ref {
  public:
    ENGINE_CREATE_FUNC(DownLoadMsg)
    bool init() { return true; }

    void setDelegate(DownLoadMsgDelegate* delegate) { delegate_ = delegate; }

    void startAlreadReadMail(int id);
    void startDeleteMsg(int id);
    void startAllAlreadReadMail(const std::string& listKind);
    void startAllAlreadDeleteMail(const std::string& listKind);

    static constexpr const char* kPath = "/kestrel/SlotMachine/messagemanager.php";
    static constexpr const char* kTag = "POST test";
    // The expired session of the operations that read "1" as a refusal.
    static constexpr const char* kExpiredResult = "8";

  private:
    enum class Operation { Read, Delete, ReadAll, DeleteRead };
    void post(Operation op, const ServerRequest::Fields& fields);
    void report(Operation op, bool success);

    DownLoadMsgDelegate* delegate_ = nullptr;
};
