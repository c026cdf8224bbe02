/*
 * Turns a machine folder and the command's options into a configured model, or into a list of
 * errors. load() points the engine's message boxes at errors_ and silences its log, runs the
 * game's own loaders in an inner scope, then drains what they left and puts the sinks back. The
 * collected table problems join the same list, and an empty list is what counts as success.
 */
#include "RtpMachine.h"

#include <algorithm>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/MessageBox.h"
#include "slot/InputDataRule.h"
#include "slot/LinesAllRules.h"
#include "slot/Probability.h"
#include "slot/TableProblems.h"

namespace {
// A lone "/" is kept, so the root folder does not turn into an empty path; "m//" becomes "m".
std::string trimmed(const std::string& folder) {
    std::string f = folder;
    while (f.size() > 1 && f.back() == '/') f.pop_back();
    return f;
}

// %g drops trailing zeros: 0.5 stays "0.5", where std::to_string would give "0.500000".
std::string decimal(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}
}  // namespace

bool RtpMachine::load(const Options& options) {
    errors_.clear();
    notes_.clear();
    const std::string folder = trimmed(options.folder);
    if (!engine::FileUtils::isDirectoryExist(folder)) {
        errors_.push_back(folder + ": not a machine folder");
        return false;
    }
    probabilityFile_ = options.probabilityFile;
    if (probabilityFile_.empty()) {
        probabilityFile_ = folder + "/Probability.plist";
        // Machine 1 is packaged without its probability file, which the server
        // serves beside the machine folders; the content tree keeps it there.
        const std::string served = folder + "/../server/Probability.plist";
        if (!engine::FileUtils::isFileExist(probabilityFile_) && engine::FileUtils::isFileExist(served)) {
            probabilityFile_ = served;
            notes_.push_back("using " + served + " (the packaged machine's probability file is served)");
        }
    }

    TableProblems::Collector problems;
    // The sink writes into this object, so it is taken down again at the end of load().
    engine::MessageBox::setSink([&](const std::string& message, const std::string& title) {
        errors_.push_back(title + ": " + message);
    });
    engine::Log::setSink([](const std::string&) {});
    {
        engine::RefPtr<Probability> probability =
            Probability::createWithFiles(probabilityFile_, folder + "/MapScore.plist");
        engine::RefPtr<LinesAllRules> rules = LinesAllRules::createWithFile(folder + "/LinesRules.plist");
        engine::RefPtr<InputDataRule> input = InputDataRule::createWithFile(folder + "/InputRules.plist");

        const std::vector<int>& lineSteps = input->getLinesSteps();
        const std::vector<float>& betSteps = input->getBetsSteps();
        lines_ = options.lines;
        if (lines_ <= 0) {
            // With line steps 1, 5 and 9 and no --lines this gives 9; without steps it gives 0.
            lines_ = lineSteps.empty() ? 0 : *std::max_element(lineSteps.begin(), lineSteps.end());
        } else if (input->inspectorLines(lines_) == static_cast<int>(lineSteps.size())) {
            // An index equal to the list's size means "not found". It is only a note, so an
            // off-step line count can still be simulated.
            notes_.push_back("--lines " + std::to_string(lines_) + " is not one of the machine's line steps");
        }
        bet_ = options.bet > 0.0f ? options.bet : probability->getProbabilityData()->betInitScore();
        const float initial = probability->getProbabilityData()->betInitScore();
        // Tested even when --bet replaces the initial bet, because the fault lies in the tables
        // and not in the option.
        if (!betSteps.empty() && input->inspectorBets(initial) == static_cast<int>(betSteps.size())) {
            errors_.push_back("Probability.plist: \"Bet_Init_Score\": " + decimal(initial) +
                              " is not one of the bet steps of InputRules.plist");
        }
        model_.configure(*probability, *rules, lines_);
        if (rules->count() > 0 && model_.activeLineCount() == 0) {
            errors_.push_back("LinesRules.plist: \"lines_value\": no payline is numbered " +
                              std::to_string(lines_) + " or lower");
        }
    }
    // Runs after the scope has released its RefPtrs and before the sinks are reset, so messages
    // raised during the drain are still caught.
    engine::AutoreleasePool::shared().drain();
    engine::Log::resetSink();
    engine::MessageBox::resetSink();
    for (const std::string& p : problems.problems()) errors_.push_back(p);
    return errors_.empty();
}
