/*
 * Holds the parts both back ends share: drawing an unused guest name and stepping the schema
 * forward. migrate() runs each missing version in order inside one transaction and records the new
 * version last, so a failed step leaves no half-made schema marked as done.
 */
#include "server/src/Database.h"

#include <cstdio>
#include <vector>

#include "server/src/DatabaseError.h"
#include "server/src/PasswordHasher.h"
#include "server/src/Transaction.h"

namespace slotserver {

std::string Database::freshGuestName() {
    for (;;) {
        char name[16];
        // Padded to seven digits, so 42 gives "Guest0000042", 12 characters plus the terminator.
        std::snprintf(name, sizeof name, "Guest%07u", PasswordHasher::randomBelow(10000000));
        Statement st = prepare("SELECT 1 FROM players WHERE public_name = ?1 COLLATE NOCASE OR name = ?1");
        st.bind(1, std::string(name));
        if (!st.step()) return name;
    }
}

void Database::migrate() {
    if (version() > schemaVersion) throw DatabaseError("database schema is newer than this server");
    if (version() == schemaVersion) return;
    Transaction tx(*this);
    lockSchema();
    // Read again under the lock: another process may have migrated while this one waited.
    const int current = version();
    if (current > schemaVersion) throw DatabaseError("database schema is newer than this server");
    if (current == schemaVersion) return;
    for (int v = current + 1; v <= schemaVersion; ++v) {
        if (const char* before = schemaStep(v, 0)) exec(before);
        if (v == 2) {
            // Version 2 gave guests the public name others see (a guest's
            // login name is its device id, which is also its password).
            std::vector<long long> guests;
            // The ids are collected first, so no row is updated while this query is still stepping
            // over the table.
            Statement st = prepare("SELECT id FROM players WHERE public_name IS NULL ORDER BY id");
            while (st.step()) guests.push_back(st.integer(0));
            for (long long id : guests) {
                Statement set = prepare("UPDATE players SET public_name = ?2 WHERE id = ?1");
                // Each name is stored before the next is drawn, so freshGuestName() sees it as
                // taken.
                set.bind(1, id).bind(2, freshGuestName()).run();
            }
        }
        if (const char* after = schemaStep(v, 1)) exec(after);
    }
    setVersion(schemaVersion);
    tx.commit();
}

}  // namespace slotserver
