/*
 * Sends the four mailbox operations to one server path, told apart by their MessageOperator field,
 * and turns the outcome into a delegate report. The start methods choose the fields; post attaches
 * handlers that carry the operation with them, so requests in flight together do not share that
 * state. On success storeRecord runs before the report, so the listener already finds the new
 * record in place.
 */
#include "social/DownLoadMsg.h"

#include "account/PlayerData.h"
#include "engine/base/Log.h"
#include "engine/base/MessageBox.h"
#include "social/DownLoadMsgDelegate.h"

namespace {
// A reply without a `userinfo` object leaves the player's record untouched, and this does not turn
// a success into a failure.
void storeRecord(const ServerRequest::Reply& reply) {
    if (!reply.root.isObject() || !reply.root["userinfo"].isObject()) return;
    if (PlayerData* player = PlayerData::sharePlayerData())
        player->getPlayerInfo()->setPlayerInfoPropertyWithJsonValue(reply.root);
}
}  // namespace

void DownLoadMsg::startAlreadReadMail(int id) {
    post(Operation::Read, {{"MessageOperator", "UpdateMessageRead"}, {"message_id", std::to_string(id)}});
}

void DownLoadMsg::startDeleteMsg(int id) {
    engine::log("开始删除单个邮件");
    post(Operation::Delete, {{"message_id", std::to_string(id)}, {"MessageOperator", "DelMessage"}});
}

void DownLoadMsg::startAllAlreadReadMail(const std::string& listKind) {
    post(Operation::ReadAll, {{"MessageOperator", "SetAllMessageRead"}, {"MessageListType", listKind}});
}

void DownLoadMsg::startAllAlreadDeleteMail(const std::string& listKind) {
    post(Operation::DeleteRead, {{"MessageOperator", "DeleteEmail"}, {"MessageListType", listKind}});
}

void DownLoadMsg::post(Operation op, const ServerRequest::Fields& fields) {
    ServerRequest::Options options;
    options.path = kPath;
    options.body = ServerRequest::buildBody(fields);
    options.tag = kTag;
    // Without this, "1" would be taken as an expired session and the refusal branch in onReply
    // would not be reached.
    if (op == Operation::Read || op == Operation::Delete) options.expiredResult = kExpiredResult;
    ServerRequest::Handlers handlers;
    // The handlers hold a bare `this`; it stays valid because a request in flight retains this
    // object.
    handlers.onFailure = [this, op](const engine::HttpResponse&) { report(op, false); };
    // The panel's waiting view must not outlive the switch to the login scene.
    handlers.onExpired = [this, op] { report(op, false); };
    handlers.onUnreadable = [this, op] { report(op, false); };
    handlers.onReply = [this, op](const ServerRequest::Reply& reply) {
        switch (op) {
            case Operation::Read:
            case Operation::Delete:
                if (reply.result == "1") {
                    engine::messageBox(op == Operation::Read ? "Read mail failed" : "Delete mail failed",
                                       "Marigold Server");
                    report(op, false);
                    return;
                }
                storeRecord(reply);
                report(op, true);
                return;
            case Operation::ReadAll:
                // A result of "3" fails here without a dialog and stores nothing, while the same
                // "3" for Read stores the record and succeeds.
                if (reply.result != "2") {
                    report(op, false);
                    return;
                }
                storeRecord(reply);
                report(op, true);
                return;
            case Operation::DeleteRead:
                storeRecord(reply);
                report(op, true);
                return;
        }
    };
    ServerRequest::send(this, options, std::move(handlers));
}

void DownLoadMsg::report(Operation op, bool success) {
    // The delegate is looked up when the outcome arrives, so one cleared meanwhile gets no call,
    // though a record may already be stored.
    if (!delegate_) return;
    switch (op) {
        case Operation::Read:
            delegate_->calledWhenMsgAlreadRead(success);
            break;
        case Operation::Delete:
            delegate_->calledWhenMsgDeleted(success);
            break;
        case Operation::ReadAll:
            delegate_->calledWhenAllMsgRead(success);
            break;
        case Operation::DeleteRead:
            delegate_->calledWhenAllMsgDelete(success);
            break;
    }
}
