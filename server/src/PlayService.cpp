/*
 * Books what signed-in players win, spend and claim, with each request running as a callback of
 * ctx_.signedIn. A spin is judged against the machine's tables and booked at once, while pick and
 * timed bonuses are only noted as grants that last an hour. The device asks for those credits
 * later through a profile update, and applyUpdate pays them only against open grants or as one
 * exact wheel prize. A wheel spin leaves a row in wheel_spins, which wheelRecord looks up when it
 * logs the device's own account. Level-up coins come from addExperience, which the spin and the
 * update share.
 */
#include "server/src/PlayService.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "server/src/ClaimEvidence.h"
#include "server/src/InputRules.h"
#include "server/src/LevelTable.h"
#include "server/src/PlayerStore.h"
#include "server/src/ServerContext.h"
#include "server/src/SessionStore.h"
#include "server/src/SpinJudge.h"
#include "server/src/Transaction.h"
#include "slot/RuleTables.h"

namespace slotserver {

namespace {
// One credit a player may still claim. Both amounts are upper limits, and a grant is used up whole
// even when less is claimed.
struct Grant {
    long long id, coinsCents, chips;
};

// Lists the live grants oldest first, the order applyUpdate relies on when it spends them. Expired
// rows are deleted before the read, so the SELECT needs no test of its own. A grant made at 1000
// with a lifetime of 3600 expires at 4600: it is still returned at 4599 and is deleted at 4600.
std::vector<Grant> openGrants(Database& db, long long playerId, long long now) {
    Statement purge = db.prepare("DELETE FROM grants WHERE player_id = ?1 AND expires_at <= ?2");
    purge.bind(1, playerId).bind(2, now).run();
    std::vector<Grant> grants;
    Statement st = db.prepare("SELECT id, coins_cents, chips FROM grants WHERE player_id = ?1 ORDER BY id");
    st.bind(1, playerId);
    while (st.step()) grants.push_back({st.integer(0), st.integer(1), st.integer(2)});
    return grants;
}

// Notes a credit that can be claimed until now + lifetime; no balance moves here. Coins are passed
// in cents, chips as whole chips.
void addGrant(Database& db, long long playerId, const char* kind, long long coinsCents, long long chips,
              long long now, long long lifetime) {
    Statement st = db.prepare(
        "INSERT INTO grants(player_id, kind, coins_cents, chips, created_at, expires_at) VALUES(?1, ?2, ?3, "
        "?4, ?5, ?6)");
    st.bind(1, playerId).bind(2, std::string(kind)).bind(3, coinsCents).bind(4, chips).bind(5, now);
    st.bind(6, now + lifetime).run();
}

// Removing a spent grant in the same transaction as its credit keeps one event from paying twice.
void dropGrant(Database& db, long long id) {
    Statement st = db.prepare("DELETE FROM grants WHERE id = ?1");
    st.bind(1, id).run();
}

// The queued changes of one profile update, summed per key.
struct Changes {
    // The amounts are signed, and a negative one takes from the balance. Coins are held in cents,
    // the others as whole counts.
    long long moneyCents = 0, experience = 0, boost3 = 0, boost5 = 0, chips = 0;
    bool hasBonusCount = false;
    long long bonusCount = 0;
    bool hasBonusSecond = false;
    double bonusSecond = 0;
    // The flags tell a field that was sent empty from one that was not sent: an empty email clears
    // the stored one, a missing email leaves it alone.
    bool hasHeadPic = false, hasSignature = false, hasAddress = false, hasAge = false, hasSex = false,
         hasEmail = false;
    std::string headPic, signature, address, age, sex, email;
};

// Stops at the first bad value and names its key in why; c is then only partly filled and must not
// be applied. Repeated keys add up for money, experience, boosters and chips, while for the other
// known keys the last value wins.
bool parseChanges(const FormBody& form, Changes& c, std::string& why) {
    // Adds one signed whole number to a running sum. A value that does not parse or lies beyond
    // 10^12 in either direction fails before the sum is touched.
    auto addInt = [&](const std::string& value, long long& sum) {
        long long v = 0;
        if (!FormBody::parseInteger(value, v) || std::llabs(v) > 1000000000000LL) return false;
        sum += v;
        return true;
    };
    for (const auto& field : form.fields()) {
        const std::string& key = field.first;
        const std::string& value = field.second;
        bool ok = true;
        if (key == "user_totalMoney") {
            double v = 0;
            ok = FormBody::parseNumber(value, v) && std::fabs(v) < 1e13;
            // Rounding instead of cutting off keeps the cents right where a decimal has no exact
            // double: 0.29 * 100 comes out just under 29 and still counts as 29 cents.
            if (ok) c.moneyCents += std::llround(v * 100.0);
        } else if (key == "user_experence") {
            ok = addInt(value, c.experience);
        } else if (key == "user_threetimes") {
            ok = addInt(value, c.boost3);
        } else if (key == "user_fivetimes") {
            ok = addInt(value, c.boost5);
        } else if (key == "user_cherry") {
            ok = addInt(value, c.chips);
        } else if (key == "user_bounscount") {
            c.hasBonusCount = true;
            ok = FormBody::parseInteger(value, c.bonusCount);
        } else if (key == "user_BoundSecond") {
            c.hasBonusSecond = true;
            ok = FormBody::parseNumber(value, c.bonusSecond);
        } else if (key == "user_headPicName") {
            c.hasHeadPic = true;
            c.headPic = value;
            ok = InputRules::isValidAvatar(value);
        } else if (key == "user_signature") {
            c.hasSignature = true;
            c.signature = value;
            ok = value.size() <= 320 && InputRules::isValidUtf8(value);
        } else if (key == "user_address") {
            c.hasAddress = true;
            c.address = value;
            ok = value.size() <= 64 && InputRules::isValidUtf8(value);
        } else if (key == "user_age") {
            c.hasAge = true;
            c.age = value;
            long long age = 0;
            // The age is stored as the text that was sent, so a leading sign is refused even when
            // the number is in range: "-0" fails where "0" passes.
            ok = FormBody::parseInteger(value, age) && age >= 0 && age <= 999 && value[0] != '-' &&
                 value[0] != '+';
        } else if (key == "user_sex") {
            c.hasSex = true;
            c.sex = value;
            ok = value == "0" || value == "1" || value == "2";
        } else if (key == "user_email") {
            c.hasEmail = true;
            c.email = value;
            ok = value.size() <= 100 && InputRules::isValidUtf8(value) &&
                 (value.empty() || InputRules::isValidEmail(value));
        }
        // Other keys name values the server owns (level, ×2 and ×10 boosters …)
        // or nothing at all; they are ignored.
        if (!ok) {
            why = "bad value for " + key;
            return false;
        }
    }
    return true;
}

// True when the credits are exactly one wheel segment's prize for a stake the
// wheel offers, the stake taken in chips in the same update.
bool matchesWheelSpin(const WheelTable& wheel, const Changes& c, long long chipsBefore, int& stakeOut,
                      int& segmentOut) {
    // Without a loaded table no credit counts as a wheel prize, and the caller then looks for
    // grants to cover it.
    if (!wheel.loaded) return false;
    for (int stake : kWheelStakes) {
        // Ending the search at the first stake the player cannot pay needs kWheelStakes in
        // ascending order.
        if (stake > chipsBefore) break;
        for (int k = 0; k < 12; ++k) {
            // Works out the changes an honest spin would send for this stake and segment. With a
            // stake of 5 and a partNum of 3 the prize is 15: a chips segment expects 15 - 5 = 10
            // chips, a coins segment expects -5 chips and 1500 cents.
            long long prize = wheel.partNum[k] * stake;
            long long chips = -stake, exp = 0, b3 = 0, b5 = 0, money = 0;
            switch (kWheelSegmentPrizes[k]) {
                case WheelPrize::Chips:
                    chips = prize - stake;
                    break;
                case WheelPrize::Experience:
                    exp = prize;
                    break;
                case WheelPrize::Boost5:
                    b5 = prize;
                    break;
                case WheelPrize::Coins:
                    money = prize * 100;
                    break;
                case WheelPrize::Boost3:
                    b3 = prize;
                    break;
            }
            // All five sums must agree, so an update that mixes a wheel prize with another credit
            // or with a coin debit is not taken for a spin.
            if (c.chips == chips && c.experience == exp && c.boost3 == b3 && c.boost5 == b5 &&
                c.moneyCents == money) {
                stakeOut = stake;
                // Segments are numbered from 1 here. Where two pay alike the first is reported,
                // and wheelGrowth pools such segments anyway.
                segmentOut = k + 1;
                return true;
            }
        }
    }
    return false;
}
// The wheel's tests (ClaimEvidence): for each segment k and weight λ, a claim
// of an outcome o multiplies the test by 1 + λ (1{o pays as k} / p_k − 1), p_k
// the chance of drawing a segment that pays exactly as k does; an honest
// player's claims leave each test at one on average. Empty when the claimed
// segment is one the device never draws.
constexpr double kWheelWeights[] = {0.25, 0.5, 0.75, 0.9};
// Twelve segments times four weights make 48 tests, the length of every non-empty result of
// wheelGrowth.
constexpr size_t kWheelTests = 12 * (sizeof kWheelWeights / sizeof kWheelWeights[0]);

// Returns the logarithm of each test's factor, so that multiplying over many spins becomes adding;
// claimed counts from 0. With a chance of 1/4 and a weight of 0.5, a hit gives log 2.5 and a miss
// log 0.5, and the factors average 2.5 * 1/4 + 0.5 * 3/4 = 1.
std::vector<double> wheelGrowth(const WheelTable& wheel, int claimed) {
    // Segments with the same kind and size of prize cannot be told apart by the credits claimed,
    // so their chances are added and a hit on one counts as a hit on the other.
    auto samePrize = [&](int a, int b) {
        return kWheelSegmentPrizes[a] == kWheelSegmentPrizes[b] &&
               wheel.partNum[static_cast<size_t>(a)] == wheel.partNum[static_cast<size_t>(b)];
    };
    auto chanceLike = [&](int k) {
        double p = 0;
        for (int other = 0; other < 12; ++other)
            if (samePrize(k, other)) p += wheel.chance[static_cast<size_t>(other)];
        return p;
    };
    std::vector<double> growth;
    if (chanceLike(claimed) <= 0) return growth;
    // A segment with no chance gets 0, the logarithm of 1, which leaves its tests unmoved and
    // keeps the result at full length. The weights must stay below 1 so that a miss has a positive
    // argument: at 0.9 it is 0.1.
    for (int k = 0; k < 12; ++k) {
        const double p = chanceLike(k);
        const bool hit = samePrize(k, claimed);
        for (double weight : kWheelWeights)
            growth.push_back(p <= 0 ? 0.0 : std::log(1 + weight * ((hit ? 1.0 / p : 0.0) - 1)));
    }
    return growth;
}
}  // namespace

// Raises the level to fit the total experience and never lowers it; negative points count as none.
// Each level passed pays its own reward, so going from 3 to 5 pays those of 4 and 5. Rewards are
// whole coins, hence the factor 100. Only the record in memory changes, and the caller has to save
// it.
long long PlayService::addExperience(PlayerRecord& player, long long points) {
    player.experience += std::max(0LL, points);
    int reached = LevelTable::levelForExperience(player.experience);
    long long reward = 0;
    for (int level = player.level + 1; level <= reached; ++level)
        reward += LevelTable::levelUpRewardCoins(level);
    if (reached > player.level) player.level = reached;
    player.coinsCents += reward * 100;
    return reward;
}

// Works from the given copy of the record and needs no connection. The body carries the bare
// result code; a caller may add a reason to reply.result afterwards without changing the body.
ServiceReply PlayService::withRecord(const std::string& result, const PlayerRecord& player,
                                     long long levelUpReward) {
    ServiceReply reply;
    reply.body = PlayerStore::recordReply(result, player, ctx_.now(), levelUpReward);
    reply.result = result;
    return reply;
}

// A signed-in player gets the record back whether the spin is accepted or refused, but only an
// accepted spin writes. The stake is rounded to whole coins for experience: 149 cents give 1
// point, 150 give 2, and 20 still give 1.
ServiceReply PlayService::spin(const ServiceRequest& request) {
    const double nowSeconds = ctx_.now();
    const long long now = static_cast<long long>(nowSeconds);
    PlayerRecord player;
    SpinJudge::Verdict v;
    long long reward = 0;
    // What the report says and what the machine's tables make of it needs no
    // connection: read here, only the judging against the player's row waits
    // for one. (A machine's odds are computed here too, on its first spin at a
    // line count.)
    const SpinJudge::Reading reading = SpinJudge::read(request.form, ctx_.catalog);
    // Every refusal is the judge's, before the first write: the spin needs no
    // savepoint of its own in a group commit (Transaction::Undo::Group).
    const bool signedIn = ctx_.signedIn(request, false, [&](PlayerScope& s) {
        // Moved out so that the reply can be built after the callback ends; s.player must not be
        // read from here on.
        player = std::move(s.player);
        const long long playerId = player.id;
        v = SpinJudge::judge(reading, player);
        // A refused spin skips this whole block, so player stays as loaded and reward stays 0.
        if (v.result == SpinResult::Accepted) {
            player.coinsCents += v.winCents - v.spendCents;
            player.claimEvidence = v.claimEvidence;
            player.spins += 1;
            player.spendCents += v.spendCents;
            if (v.winCents > 0) {
                player.winSpins += 1;
                player.winCents += v.winCents;
                player.maxWinCents = std::max(player.maxWinCents, v.winCents);
            }
            // A null pointer means this timesType uses up no stored booster. Otherwise it points
            // into player, so the decrement is saved with the balances.
            const int timesType = static_cast<int>(reading.timesType);
            if (long long* counter = SpinJudge::boosterCounter(player, timesType)) *counter -= 1;
            player.boost2 += v.freePlays;
            // One point of experience per coin staked, at least one per spin.
            reward = addExperience(player, std::max(1LL, (v.spendCents + 50) / 100));
            // A multiple of 0 leaves no grant. Otherwise the most that may be claimed is noted: a
            // spend of 200 cents and a multiple of 10 allow up to 2000 cents.
            if (int multiple = bonusMaxMultiple(v.bonusSymbols))
                addGrant(s.db, playerId, "pick", v.spendCents * multiple, 0, now, grantLifetime);
            // The balance columns are enough here because a spin changes none of the text columns.
            PlayerStore::saveBalances(s.db, player);
            s.tx.commit();
        }
        return true;
    }, Transaction::Undo::Group);
    if (!signedIn) return ServiceReply::json("1");
    // The reply is built after the lock is released: the next spin need not wait for it.
    const std::string result = spinResultText(v.result);
    ServiceReply reply = withRecord(result, player, reward);
    if (v.result != SpinResult::Accepted) reply.result = result + " (" + v.reason + ")";
    return reply;
}

ServiceReply PlayService::updateProfile(const ServiceRequest& request) {
    PlayerRecord player;
    std::string why;
    long long reward = 0;
    std::string result = applyUpdate(request, player, why, reward);
    // No player was loaded in this case, so there is no record to send. A "4" does carry the
    // record, which shows the device the balances the server still holds.
    if (result == "1") return ServiceReply::json("1");
    ServiceReply reply = withRecord(result, player, reward);
    if (!why.empty()) reply.result = result + " (" + why + ")";
    return reply;
}

// Runs the cheap checks first, then finds the wheel prize or the grants that justify the credits,
// then moves the balances and saves. Any refusal on the way returns before the commit.
std::string PlayService::applyUpdate(const ServiceRequest& request, PlayerRecord& player, std::string& why,
                                     long long& reward) {
    const long long now = static_cast<long long>(ctx_.now());
    return ctx_.signedIn(request, std::string("1"), [&](PlayerScope& s) {
        Database& db = s.db;
        player = s.player;
        const long long playerId = player.id;
        const PlayerRecord before = player;
        // Puts the loaded record back, so the reply shows none of the attempted changes. At every
        // refusal reward is still untouched, because addExperience runs after the last of them.
        auto refused = [&](const std::string& reason) {
            player = before;
            why = reason;
            return std::string("4");
        };

        Changes c;
        std::string bad;
        if (!parseChanges(request.form, c, bad)) return refused(bad);
        if (c.experience < 0) return refused("experience cannot be taken away");
        // The timer restarts when the bonus is claimed; the device's "0" only echoes that.
        if (c.hasBonusSecond && c.bonusSecond != 0) return refused("the bonus timer is the server's");
        // The device may repeat the stored counter or move it from 0 to 1; other steps are refused
        // here and belong to claimTimedBonus.
        if (c.hasBonusCount && c.bonusCount != player.bonusCount &&
            !(player.bonusCount == 0 && c.bonusCount == 1))
            return refused("bonus counter out of step");

        // An update that only takes from balances or changes texts needs no proof of payment and
        // goes straight to the balance check.
        bool credits = c.moneyCents > 0 || c.chips > 0 || c.experience > 0 || c.boost3 > 0 || c.boost5 > 0;
        int stake = 0, segment = 0;
        if (credits) {
            // The wheel is tried before the grants because only it may pay experience and
            // boosters, and because a wheel prize must not use up a grant.
            if (matchesWheelSpin(ctx_.catalog.wheel(), c, player.chips, stake, segment)) {
                // The wheel turns for eight seconds; faster spins are not a player's.
                Statement last = db.prepare("SELECT MAX(created_at) FROM wheel_spins WHERE player_id = ?1");
                // MAX over no rows still gives one row holding NULL, which marks a first spin.
                // With an interval of 5, a spin at 100 refuses the next at 104 and allows it at
                // 105.
                last.bind(1, playerId);
                if (last.step() && !last.isNull(0) && now - last.integer(0) < wheelInterval)
                    return refused("wheel spun again too soon");
                Statement st = db.prepare(
                    "INSERT INTO wheel_spins(player_id, stake, segment, created_at) VALUES(?1, ?2, ?3, ?4)");
                st.bind(1, playerId).bind(2, stake).bind(3, segment).bind(4, now).run();
                // The device draws the segment: the prizes a player claims over
                // time are held against the table's odds.
                std::vector<double> growth = wheelGrowth(ctx_.catalog.wheel(), segment - 1);
                if (growth.empty()) return refused("the wheel never stops on that segment");
                // The claim is tested before it is added to the evidence. The record is a
                // reference into evidence, so bytes() has to come after its last change or the
                // counts would be missing from what is saved.
                ClaimEvidence evidence(player.claimEvidence);
                ClaimEvidence::Record& record = evidence.record(ClaimEvidence::wheel, kWheelTests);
                if (ClaimEvidence::wouldRefuse(record, growth))
                    return refused("wheel prizes beyond the table's odds");
                ClaimEvidence::apply(record, growth);
                record.spins += 1;
                record.stakeCents += stake;  // chips staked
                record.winCents += c.moneyCents;
                player.claimEvidence = evidence.bytes();
            } else {
                if (c.experience > 0 || c.boost3 > 0 || c.boost5 > 0)
                    return refused("no event pays these credits");
                // A debit needs no cover, so it counts as 0: an update of +500 cents and -1 chip
                // needs a grant for the 500 cents only.
                long long needCoins = std::max(0LL, c.moneyCents), needChips = std::max(0LL, c.chips);
                std::vector<Grant> grants = openGrants(db, playerId, now);
                // One event pays one credit: prefer the oldest grant that covers it
                // alone; otherwise several oldest grants together.
                std::vector<long long> used;
                // With grants of 300, 1000 and 800 cents and a claim of 900, the second is taken
                // alone and the other two stay open.
                for (const Grant& g : grants) {
                    if (g.coinsCents >= needCoins && g.chips >= needChips) {
                        used.push_back(g.id);
                        break;
                    }
                }
                // With grants of 300 and 400 cents and a claim of 600, both are spent and the
                // remaining 100 cents lapse. With no open grants the sums stay 0 and the claim is
                // refused.
                if (used.empty()) {
                    long long coins = 0, chips = 0;
                    for (const Grant& g : grants) {
                        if (coins >= needCoins && chips >= needChips) break;
                        used.push_back(g.id);
                        coins += g.coinsCents;
                        chips += g.chips;
                    }
                    if (coins < needCoins || chips < needChips)
                        return refused("credit above what the server saw paid");
                }
                for (long long id : used) dropGrant(db, id);
            }
        }

        player.coinsCents += c.moneyCents;
        player.chips += c.chips;
        player.boost3 += c.boost3;
        player.boost5 += c.boost5;
        // Checked after credits and debits are netted but before level-up coins are added, so
        // those coins cannot cover a debit in the same update.
        if (player.coinsCents < 0 || player.chips < 0 || player.boost3 < 0 || player.boost5 < 0)
            return refused("balance would go below zero");
        reward = addExperience(player, c.experience);
        if (c.hasBonusCount) player.bonusCount = static_cast<int>(c.bonusCount);
        if (c.hasHeadPic) player.headPic = c.headPic;
        if (c.hasSignature) player.signature = c.signature;
        if (c.hasAddress) player.address = c.address;
        if (c.hasAge) player.age = c.age;
        if (c.hasSex) player.sex = c.sex;
        if (c.hasEmail) player.email = c.email;
        PlayerStore::saveChanges(db, before, player);
        s.tx.commit();
        return std::string("2");
    });
}

// Starts the next waiting period and notes a grant; the coins reach the balance only when a
// profile update claims them within the hour.
ServiceReply PlayService::claimTimedBonus(const ServiceRequest& request) {
    const double nowSeconds = ctx_.now();
    const long long now = static_cast<long long>(nowSeconds);
    return ctx_.signedIn(request, ServiceReply::json("1"), [&](PlayerScope& s) {
        PlayerRecord& player = s.player;
        // With the slack the limit is 10795 seconds: a claim after 10794 gets "3", one after 10795
        // goes through.
        if (PlayerStore::secondsSinceBonus(player, nowSeconds) < bonusInterval - bonusSlack)
            return ServiceReply::json("3");
        // The counter runs 0 to 4 and wraps. The claim that takes it from 4 back to 0 adds one
        // chip to the grant.
        int next = player.bonusCount + 1 > 4 ? 0 : player.bonusCount + 1;
        addGrant(s.db, player.id, "timed", LevelTable::timedBonusCoins(player.level) * 100, next == 0 ? 1 : 0,
                 now, grantLifetime);
        player.bonusCount = next;
        player.lastBonusAt = nowSeconds;
        PlayerStore::save(s.db, player);
        s.tx.commit();
        return ServiceReply::json("2");
    });
}

// Logs what the device says about a wheel or bonus round and moves no balance. The form is parsed
// before the lock is taken.
ServiceReply PlayService::wheelRecord(const ServiceRequest& request) {
    const FormBody& f = request.form;
    const long long now = static_cast<long long>(ctx_.now());
    long long cls = 0, stake = 0, chips = 0, exp = 0, b3 = 0, b5 = 0, oriChips = 0;
    double winMoney = 0;
    bool ok = f.integer("Class", cls) && (cls == 1 || cls == 2) && f.integer("Chips", chips) &&
              f.number("WinMoney", winMoney) && f.integer("OriChips", oriChips);
    // These fields are required for class 1 only; a class 2 record is stored with zeros for them.
    if (ok && cls == 1)
        ok = f.integer("WheelBet", stake) && f.integer("Experience", exp) && f.integer("Boosterx3", b3) &&
             f.integer("Boosterx5", b5);
    return ctx_.signedIn(request, ServiceReply::json("1"), [&](PlayerScope& s) {
        Database& db = s.db;
        const long long playerId = s.player.id;
        // Answered only after the session check, so a caller who is not signed in gets "1" even
        // for a bad form.
        if (!ok) return ServiceReply::json("3");
        // A wheel record is matched with the credit that went before it, which the
        // profile update already checked against the prize table.
        long long matched = 0;
        if (cls == 1) {
            Statement find = db.prepare(
                "SELECT id FROM wheel_spins WHERE player_id = ?1 AND stake = ?2 AND created_at >= ?3 ORDER "
                "BY id "
                "DESC "
                "LIMIT 1");
            // Takes the newest spin with the same stake from the last 600 seconds. Finding none
            // does not refuse the record, which is then stored with matched at 0.
            find.bind(1, playerId).bind(2, stake).bind(3, now - 600);
            if (find.step()) matched = find.integer(0);
        }
        Statement st = db.prepare(
            "INSERT INTO wheel_records(player_id, class, stake, chips, experience, boost3, boost5, "
            "win_money_cents, "
            "ori_money, ori_chips, matched, created_at) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, "
            "?12)");
        st.bind(1, playerId).bind(2, cls).bind(3, stake).bind(4, chips).bind(5, exp).bind(6, b3).bind(7, b5);
        // The amount arrives in coins and is stored in cents, so 12.5 becomes 1250. OriMoney is
        // kept as text and cut to 32 bytes.
        st.bind(8, std::llround(winMoney * 100.0))
            .bind(9, f.get("OriMoney").substr(0, 32))
            .bind(10, oriChips);
        st.bind(11, matched ? 1LL : 0LL).bind(12, now).run();
        s.tx.commit();
        return ServiceReply::json("2");
    });
}

}  // namespace slotserver
