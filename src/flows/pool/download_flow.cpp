/*
 * Downloads a pool's bracket files over the network port. downloadPoolBrackets fetches the initial
 * and results brackets during the pool wizard's step. updateResultsBracket refreshes the current
 * pool's results bracket behind a progress window with Cancel. Both check networkAlive, hold a
 * NetworkExchange and run checkConnection, whose probe sets the connection flag of the wizard or
 * of the main window. Wizard progress lives in WizardState and is shown by repainting Wizard2;
 * Next is disabled during the work and released again on each of its three exits.
 */
#include "flows/pool/download_flow.h"

#include <optional>
#include <vector>

#include "core/bracket/pool_files.h"
#include "core/bracket/pool_paths.h"
#include "core/bracket/text.h"
#include "core/bracket/text_file.h"
#include "flows/pool/network_port.h"
#include "flows/program/current_pool.h"

namespace pelmora {

namespace {

constexpr const char* kNextCaption = "Next >>";

// The wizard's "Next >>" usable again after the step.
void releaseNext(WizardState& wizard) {
    wizard.nextEnabled = true;
    wizard.nextCaption = kNextCaption;
}

// The text is stored and Wizard2 repainted at once, so each stage's message is drawn before the
// next network call starts.
void showProgress(Context& ctx, const std::string& text) {
    ctx.state.wizard.progressText = text;
    ctx.windows.repaint(WindowId::Wizard2);
}

// Writes the placeholder bracket as `file` of the current pool directory.
void writePlaceholder(Context& ctx, const std::string& file) {
    // A write failure is only reported; the caller carries on with the next step.
    const std::string path = poolFile(ctx.state, file);
    if (const auto error = writeFileAtomic(path, placeholderBracketBytes())) {
        ctx.prompter.message("An error occured in Sub download_Click. " + describe(error) + "   " +
                             path);
    }
}

// The message of a failed download: the text and the failure's number.
std::string failedDownloadText(const DownloadResult& failure) {
    return kDownloadFailed + signedForm(failure.shownNumber());
}

}  // namespace

bool networkAlive(Context& ctx) {
    // False when no network port is set, so callers can stop before ever dereferencing
    // ctx.network.
    return ctx.network != nullptr && ctx.network->networkAlive(ctx.state.download.serverUrl);
}

void checkConnection(Context& ctx, ConnectionWindow which) {
    AppState& state = ctx.state;
    // A reference to the flag of the window asked for, so the rest of the function sets the
    // wizard's or the main window's result without branching again.
    bool& connectionFound =
        which == ConnectionWindow::Wizard ? state.wizard.connectionFound : state.connectionFound;
    const bool session = ctx.network != nullptr && ctx.network->openSession();
    if (which == ConnectionWindow::Wizard) {
        state.wizard.progressVisible = true;
        showProgress(ctx, "Checking Internet connection...");
    }
    // When no session opens, the flag goes false and nothing is closed; the wizard keeps the
    // "Checking" text.
    if (!session) {
        connectionFound = false;
        return;
    }
    if (ctx.network->openUrl(state.download.probeUrl)) {
        connectionFound = true;
    } else {
        connectionFound = false;
        if (which == ConnectionWindow::Wizard) {
            showProgress(ctx, "Internet connection not available");
        }
    }
    ctx.network->closeSession();
}

void downloadPoolBrackets(Context& ctx) {
    AppState& state = ctx.state;
    WizardState& wizard = state.wizard;
    // basePath and poolName are joined with no separator added, so basePath must already end in
    // one.
    const std::string poolDir = state.basePath + wizard.poolName;
    setCurPath(state, poolDir);

    wizard.progressVisible = true;
    wizard.nextEnabled = false;
    wizard.nextCaption = "Please wait";

    if (!networkAlive(ctx)) {
        ctx.prompter.message(kNoInternet);
        releaseNext(wizard);
        wizard.progressVisible = false;
        return;
    }
    // The probe and both downloads share one overall time limit.
    const NetworkExchange exchange(ctx.network);
    checkConnection(ctx, ConnectionWindow::Wizard);
    if (!wizard.connectionFound) {
        wizard.progressText = kNoConnectionFound;
        releaseNext(wizard);
        return;
    }

    showProgress(ctx, "Network connection found...");
    wizard.progressBarVisible = true;
    wizard.progressValue = 1;
    showProgress(ctx, "Downloading... initial.bkt");
    const DownloadResult initial = ctx.network->downloadToFile(
        serverResourceUrl(state, "/initial.html"), poolDir + kSepStr + kInitialFile);
    // A failed initial download writes placeholders for both initial and results, so both files
    // exist; a successful results download below overwrites the results placeholder, a failed one
    // leaves it.
    if (initial.isStored()) {
        // Progress steps are fixed: 1 before the first download, 7 and 20 around it, 80 after
        // results, 100 at the end.
        wizard.progressValue = 7;
        showProgress(ctx, "Downloading... initial.bkt.   SUCCESS!");
    } else {
        ctx.prompter.message(kDownloadFailed);
        writePlaceholder(ctx, kInitialFile);
        writePlaceholder(ctx, kResultsFile);
    }

    wizard.progressValue = 20;
    showProgress(ctx, "Downloading... results.bkt");
    const DownloadResult results = ctx.network->downloadToFile(
        serverResourceUrl(state, "/results.html"), poolDir + kSepStr + kResultsFile);
    if (results.isStored()) {
        wizard.progressValue = 80;
        showProgress(ctx, "Downloading... results.bkt.   SUCCESS!");
    } else {
        // Unlike the initial download's failure, this message carries the failure's number.
        ctx.prompter.message(failedDownloadText(results));
    }
    wizard.progressValue = 100;
    showProgress(ctx, "Download Complete!");

    wizard.progressVisible = false;
    wizard.progressBarVisible = false;
    releaseNext(wizard);
    // The wizard moves on to step three even when a download failed.
    ctx.windows.hide(WindowId::Wizard2);
    ctx.windows.show(WindowId::Wizard3);
}

namespace {

// The results bracket downloaded into the current pool while a progress window with
// "Cancel" is up: the download's result, or nothing when the probe found no server. A
// cancel fails the exchange as a failed download does.
std::optional<DownloadResult> downloadResults(Context& ctx, bool& cancelled) {
    const NetworkExchange exchange(ctx.network);
    // The cancel callback marks the cancel and cuts the exchange, so a blocked probe or download
    // returns as a failure.
    ctx.prompter.beginProgress(kUpdatingResultsTitle, kUpdatingResults, [&ctx, &cancelled] {
        cancelled = true;
        ctx.network->cancelExchange();
    });
    // Ends the progress window on every return, including the early one after the probe.
    struct ProgressEnd {
        Prompter& prompter;
        ~ProgressEnd() { prompter.endProgress(); }
    } end{ctx.prompter};
    checkConnection(ctx, ConnectionWindow::Main);
    // Checked after the probe, so a cancel during it means no download is started.
    if (cancelled || !ctx.state.connectionFound) {
        return std::nullopt;
    }
    return ctx.network->downloadToFile(serverResourceUrl(ctx.state, "/results.html"),
                                       poolFile(ctx.state, kResultsFile));
}

}  // namespace

void updateResultsBracket(Context& ctx) {
    if (!networkAlive(ctx)) {
        ctx.prompter.message(kNoInternet);
        return;
    }
    bool cancelled = false;
    const auto result = downloadResults(ctx, cancelled);
    if (cancelled) {
        // A cancel during the download still has a result and shows its number; one during the
        // probe has none and gives the plain failure text.
        ctx.prompter.message(result ? failedDownloadText(*result) : std::string(kDownloadFailed));
    } else if (!result) {
        ctx.prompter.message(kNoConnectionFound);
    } else {
        ctx.prompter.message(result->isStored() ? std::string(kUpdateComplete)
                                                : failedDownloadText(*result));
    }
}

std::string placeholderBracketBytes() {
    std::vector<std::string> lines;
    lines.reserve(kSlotCount);
    // One line per slot, kSlotCount in all: "team" followed by the slot number in signedForm.
    for (int slot = 0; slot < kSlotCount; ++slot) {
        lines.push_back("team" + signedForm(slot));
    }
    return encodeLines(lines);
}

std::string serverResourceUrl(const AppState& state, const std::string& resource) {
    std::string base = state.download.serverUrl;
    // Only one trailing slash is dropped before the resource's leading one, so "x/" gives
    // "x/results.html" while "x//" keeps one slash too many.
    if (!base.empty() && base.back() == '/') {
        base.pop_back();
    }
    return base + resource;
}

}  // namespace pelmora
