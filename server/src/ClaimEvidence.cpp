/*
 * Unpacks a player's test records from bytes, weighs a claim's growth against them and packs them
 * again. Call record first, as it sets the number of tests; wouldRefuse then judges without
 * changing anything, and apply adds the growth of a claim that was accepted.
 */
#include "server/src/ClaimEvidence.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <cstring>

namespace slotserver {

namespace {
// A spin reads and writes every test of its machine, so they travel as the
// doubles' own bytes: per machine an int32 machine, int64 spins, stake and
// win, a uint32 count and that many doubles.
struct Head {
    int32_t machine;
    int64_t spins, stake, win;
    uint32_t count;
};
// The packed size is 32 bytes. The struct can be larger through padding, so its fields are copied
// one by one, at offsets that must agree in the constructor and bytes().
constexpr size_t kHeadBytes = 4 + 8 * 3 + 4;
}  // namespace

ClaimEvidence::ClaimEvidence(const std::string& bytes) {
    size_t at = 0;
    while (bytes.size() - at >= kHeadBytes) {
        Head h;
        std::memcpy(&h.machine, bytes.data() + at, 4);
        std::memcpy(&h.spins, bytes.data() + at + 4, 8);
        std::memcpy(&h.stake, bytes.data() + at + 12, 8);
        std::memcpy(&h.win, bytes.data() + at + 20, 8);
        std::memcpy(&h.count, bytes.data() + at + 28, 4);
        at += kHeadBytes;
        // Dividing the bytes left avoids an overflowing product. A bad count hides where the next
        // record starts, so reading stops and the records before it are kept.
        if (h.count > 4096 || (bytes.size() - at) / 8 < h.count) break;
        Record r;
        r.spins = h.spins;
        r.stakeCents = h.stake;
        r.winCents = h.win;
        r.logTests.resize(h.count);
        if (h.count) std::memcpy(r.logTests.data(), bytes.data() + at, 8 * h.count);
        at += 8 * h.count;
        bool ok = true;
        // A NaN or plus infinity drops this machine's record only; at has already moved past it.
        for (double v : r.logTests) ok = ok && !std::isnan(v) && v != INFINITY;
        if (ok) records_[h.machine] = std::move(r);
    }
}

std::string ClaimEvidence::bytes() const {
    std::string out;
    for (const auto& entry : records_) {
        const Record& r = entry.second;
        const Head h{entry.first, r.spins, r.stakeCents, r.winCents, static_cast<uint32_t>(r.logTests.size())};
        char head[kHeadBytes];
        std::memcpy(head, &h.machine, 4);
        std::memcpy(head + 4, &h.spins, 8);
        std::memcpy(head + 12, &h.stake, 8);
        std::memcpy(head + 20, &h.win, 8);
        std::memcpy(head + 28, &h.count, 4);
        out.append(head, kHeadBytes);
        out.append(reinterpret_cast<const char*>(r.logTests.data()), 8 * r.logTests.size());
    }
    return out;
}

ClaimEvidence::Record& ClaimEvidence::record(int machine, size_t tests) {
    Record& r = records_[machine];
    // A changed number of tests restarts them all at log 0, but the spin and money totals stay.
    if (r.logTests.size() != tests) r.logTests.assign(tests, 0.0);
    return r;
}

double ClaimEvidence::logMeanAfter(const Record& record, const std::vector<double>& growth) {
    double top = -INFINITY;
    for (size_t j = 0; j < record.logTests.size() && j < growth.size(); ++j)
        top = std::max(top, record.logTests[j] + growth[j]);
    if (!std::isfinite(top)) return top;
    double sum = 0;
    // Taking out the largest log first keeps exp from overflowing: logs 1000 and 1000 give a sum
    // of 2 and a result of 1000.
    for (size_t j = 0; j < record.logTests.size() && j < growth.size(); ++j)
        sum += std::exp(record.logTests[j] + growth[j] - top);
    return top + std::log(sum / static_cast<double>(record.logTests.size()));
}

bool ClaimEvidence::wouldRefuse(const Record& record, const std::vector<double>& growth) {
    const size_t n = std::min(record.logTests.size(), growth.size());
    double top = -INFINITY;
    for (size_t j = 0; j < n; ++j) top = std::max(top, record.logTests[j] + growth[j]);
    if (!(top >= refuseAtLog)) return false;
    // A high test alone is not enough: logs 21 and -50 average to about 20.3, below the limit.
    return logMeanAfter(record, growth) >= refuseAtLog;
}

void ClaimEvidence::apply(Record& record, const std::vector<double>& growth) {
    for (size_t j = 0; j < record.logTests.size() && j < growth.size(); ++j) {
        record.logTests[j] += growth[j];
        // The floor keeps the stored log finite even after a growth of minus infinity.
        if (record.logTests[j] < -1e300) record.logTests[j] = -1e300;
    }
}

}  // namespace slotserver
