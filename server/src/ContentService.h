#pragma once
#include <string>

#include "server/src/ServiceReply.h"

namespace slotserver {

struct ServerContext;

// The files the device downloads: the URL table (made from the public URL),
// the machine list, every machine folder's files, the icons and the wheel
// table, all from the content folder. Paths never leave that folder.
class ContentService {
  public:
    static constexpr const char* resourcePrefix = "/kestrel/SlotMachine/resource/";

    explicit ContentService(ServerContext& context);

    ServiceReply urlTable() const;
    // `relative` is the decoded path below the resource prefix. 404 for a
    // missing file, 403 for a path that would leave the content folder.
    ServiceReply file(const std::string& relative) const;

    // The pages the game shows in its web view: the promotion page
    // ("gameactivity.html" of the content folder when there is one) and the
    // PayPal page, which this server does not take payments on.
    ServiceReply promotionPage() const;
    static ServiceReply payPalPage();

    static bool isSafeRelativePath(const std::string& relative);
    static std::string contentTypeFor(const std::string& path);

  private:
    ServerContext& ctx_;
    std::string root_;  // the content folder's real path
};

}  // namespace slotserver
