/*
 * Logs each table problem and hands the same line to the innermost collector of the calling
 * thread, which outer_ links to the one opened before it.
 */
#include "slot/TableProblems.h"

#include "engine/base/Log.h"

namespace {
thread_local TableProblems::Collector* currentCollector = nullptr;
}

TableProblems::Collector::Collector() : outer_(currentCollector) {
    currentCollector = this;
}

// Collectors must end in reverse order of creation and on their own thread, or currentCollector
// would point to the wrong one.
TableProblems::Collector::~Collector() {
    currentCollector = outer_;
}

void TableProblems::report(const std::string& file, const std::string& key, const std::string& what) {
    std::string line = file + ": " + (key.empty() ? std::string() : "\"" + key + "\": ") + what;
    engine::log("slot table error: %s", line.c_str());
    if (currentCollector) currentCollector->problems_.push_back(line);
}

std::string TableProblems::fileName(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
