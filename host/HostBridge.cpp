/*
 * Keeps the process's single host in a mutex-guarded slot that install() fills, reset() empties
 * and current() fills with a DesktopHost when it is empty.
 */
#include "host/HostBridge.h"

#include <mutex>

#include "host/DesktopHost.h"

namespace host {

namespace {
std::mutex& bridgeMutex() {
    static std::mutex m;
    return m;
}
std::unique_ptr<HostBridge>& bridgeSlot() {
    static std::unique_ptr<HostBridge> slot;
    return slot;
}
}  // namespace

void HostBridge::install(std::unique_ptr<HostBridge> bridge) {
    std::lock_guard<std::mutex> lock(bridgeMutex());
    bridgeSlot() = std::move(bridge);
}

// The reference is good only until the next install() or reset(), which destroys the host.
HostBridge& HostBridge::current() {
    std::lock_guard<std::mutex> lock(bridgeMutex());
    if (!bridgeSlot()) bridgeSlot() = std::make_unique<DesktopHost>();
    return *bridgeSlot();
}

void HostBridge::reset() {
    std::lock_guard<std::mutex> lock(bridgeMutex());
    bridgeSlot().reset();
}

}  // namespace host
