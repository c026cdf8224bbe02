#pragma once

#include <string>
#include <vector>

// Content errors found while a machine's tables load. Every problem goes to the
// engine log naming the file and the key; a tool that must refuse a broken
// machine (the RTP simulator) opens a Collector on its thread and reads them back.
class TableProblems {
  public:
    static void report(const std::string& file, const std::string& key, const std::string& what);

    // Gathers the problems reported on this thread while it lives; collectors nest.
    class Collector {
      public:
        Collector();
        ~Collector();
        Collector(const Collector&) = delete;
        Collector& operator=(const Collector&) = delete;
        const std::vector<std::string>& problems() const { return problems_; }

      private:
        friend class TableProblems;
        Collector* outer_;
        std::vector<std::string> problems_;
    };

    // The last path component, so log lines stay short but still name the file.
    static std::string fileName(const std::string& path);
};
