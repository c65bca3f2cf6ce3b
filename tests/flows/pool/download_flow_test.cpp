/*
 * Tests downloading a pool's initial and results brackets from a server, both in step 2 of the
 * new-pool wizard and in the results update command. Both flows first check the network link, open
 * a session and probe a site, and only then download files into a pool directory. The fake network
 * port logs every call and serves canned results. A recording window fake keeps what step 2 showed
 * at each repaint. The tests pin the progress steps, the message for each failure, the placeholder
 * files written for failed downloads, which pool is written, and the single exchange each command
 * opens.
 */
#include "flows/pool/download_flow.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/fake_network_port.h"
#include "support/fake_prompter.h"
#include "support/fake_windows.h"
#include "support/temp_dir.h"

namespace pelmora {
namespace {

using test::FakeNetworkPort;
using test::readBytes;
using test::TempDir;
using test::writeBytes;

const std::string kServer = "http://brackets.test";
const std::string kProbe = "http://probe.test/";
const std::string kInitialUrl = kServer + "/initial.html";
const std::string kResultsUrl = kServer + "/results.html";
// Short two-line contents, not 127 lines; the stored copy is compared byte for byte.
const std::string kInitialBytes = "Duke\r\nYale\r\n";
// Not a bracket at all, so the tests show downloads are stored as served, with no check.
const std::string kResultsBytes = "not a bracket at all\n\x01\xff";

// What step 2 shows of the download: label, bar and "Next >>".
struct Progress {
    std::string text;
    bool labelVisible = false;
    bool barVisible = false;
    int value = 0;
    bool nextEnabled = false;
    std::string caption;
    // The defaulted comparison lets EXPECT_EQ compare whole snapshots.
    bool operator==(const Progress&) const = default;
};

// Lets gtest print a Progress in failure messages.
void PrintTo(const Progress& p, std::ostream* os) {
    *os << "{\"" << p.text << "\" label " << p.labelVisible << " bar " << p.barVisible << " "
        << p.value << " next " << p.nextEnabled << " \"" << p.caption << "\"}";
}

// Copies the wizard fields in the order of Progress's members.
Progress progressOf(const AppState& state) {
    const WizardState& w = state.wizard;
    return {w.progressText,  w.progressVisible, w.progressBarVisible,
            w.progressValue, w.nextEnabled,     w.nextCaption};
}

// Keeps what step 2 showed at each of its repaints.
class RecordingWindows : public test::FakeWindows {
public:
    // Keeps a reference to the state, so each repaint reads the wizard fields as they are at that
    // moment.
    explicit RecordingWindows(const AppState& state) : m_state(state) {}
    void repaint(WindowId id) override {
        FakeWindows::repaint(id);
        if (id == WindowId::Wizard2) {
            repaints.push_back(progressOf(m_state));
        }
    }
    std::vector<Progress> repaints;

private:
    const AppState& m_state;
};

class DownloadFlowTest : public ::testing::Test {
protected:
    // basePath ends in a slash, and pool directories sit under it by name. The Office pool
    // directory is created up front.
    DownloadFlowTest() {
        state.basePath = base.path() + "/";
        state.download = {kServer, kProbe};
        state.wizard.poolName = "Office";
        std::filesystem::create_directory(poolDir());
        ctx.network = &network;
        // Both resources answer with success and fixed bytes unless a test changes them.
        network.resources = {{kInitialUrl, {DownloadResult::stored(), kInitialBytes}},
                             {kResultsUrl, {DownloadResult::stored(), kResultsBytes}}};
        // Before each request the port calls back here. The callback records the URL and the
        // latest step 2 repaint, or none if nothing has been repainted yet.
        network.onRequest = [this](const std::string& url) {
            shownAtRequest.push_back({url, windows.repaints.empty()
                                               ? std::nullopt
                                               : std::optional(windows.repaints.back())});
        };
    }
    [[nodiscard]] std::string poolDir(const std::string& pool = "Office") const {
        return base.path() + "/" + pool;
    }
    [[nodiscard]] std::string poolFileBytes(const std::string& file) const {
        return readBytes(poolDir() + "/" + file);
    }
    [[nodiscard]] bool poolHas(const std::string& file) const {
        return std::filesystem::exists(poolDir() + "/" + file);
    }
    // Step 2 hidden and step 3 shown means the wizard moved on.
    [[nodiscard]] bool movedToStep3() const {
        return !windows.isVisible(WindowId::Wizard2) && windows.isVisible(WindowId::Wizard3);
    }

    TempDir base;
    AppState state;
    test::FakePrompter prompter;
    RecordingWindows windows{state};
    FakeNetworkPort network;
    Context ctx{state, prompter, windows};
    std::vector<std::pair<std::string, std::optional<Progress>>> shownAtRequest;
};

TEST_F(DownloadFlowTest, PlaceholderBracketIsTeamAndSignedSlotNumberOnEachOf127Lines) {
    // Each line is lowercase team, a blank and the slot number, from 0 to 126.
    const std::string bytes = placeholderBracketBytes();
    EXPECT_EQ(bytes.rfind("team 0\r\nteam 1\r\nteam 2\r\n", 0), 0u);
    EXPECT_NE(bytes.find("\r\nteam 63\r\nteam 64\r\n"), std::string::npos);
    EXPECT_TRUE(bytes.ends_with("\r\nteam 125\r\nteam 126\r\n"));
    // 127 lines of "team " and CR LF, plus 10 + 90 * 2 + 27 * 3 digits.
    EXPECT_EQ(bytes.size(), 127u * 7u + 271u);
}

TEST_F(DownloadFlowTest, WizardDownloadShowsEveryStepAndStoresBothAnswersUnchanged) {
    // Step 2 is made visible first, so its repaints are recorded.
    windows.show(WindowId::Wizard2);
    downloadPoolBrackets(ctx);

    // Every step shows the wait caption with the label visible and Next disabled; only the text,
    // the bar and the value change.
    const Progress wait{"", true, false, 0, false, "Please wait"};
    auto step = [&](const std::string& text, bool bar, int value) {
        Progress p = wait;
        p.text = text;
        p.barVisible = bar;
        p.value = value;
        return p;
    };
    const std::vector<Progress> expected{
        step("Checking Internet connection...", false, 0),
        step("Network connection found...", false, 0),
        step("Downloading... initial.bkt", true, 1),
        step("Downloading... initial.bkt.   SUCCESS!", true, 7),
        step("Downloading... results.bkt", true, 20),
        step("Downloading... results.bkt.   SUCCESS!", true, 80),
        step("Download Complete!", true, 100),
    };
    EXPECT_EQ(windows.repaints, expected);
    // The repaint just before each blocking request shows that request's step.
    ASSERT_EQ(shownAtRequest.size(), 3u);
    EXPECT_EQ(shownAtRequest[0].first, kProbe);
    EXPECT_EQ(shownAtRequest[0].second, expected[0]);
    EXPECT_EQ(shownAtRequest[1].first, kInitialUrl);
    EXPECT_EQ(shownAtRequest[1].second, expected[2]);
    EXPECT_EQ(shownAtRequest[2].first, kResultsUrl);
    EXPECT_EQ(shownAtRequest[2].second, expected[4]);

    // The server's link is checked, a session opens, the probe page is opened and closed, and both
    // files download straight to their paths in the pool.
    const std::vector<std::string> calls{
        "alive " + kServer,
        "session",
        "open " + kProbe,
        "close",
        "download " + kInitialUrl + " -> " + poolDir() + "/initial.bkt",
        "download " + kResultsUrl + " -> " + poolDir() + "/results.bkt",
    };
    EXPECT_EQ(network.calls, calls);
    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_EQ(poolFileBytes("initial.bkt"), kInitialBytes);
    EXPECT_EQ(poolFileBytes("results.bkt"), kResultsBytes);
    // curPath names the new pool directory, without a trailing slash.
    EXPECT_EQ(state.curPath, poolDir());
    // The probe's outcome is kept on the wizard state, not on the application-wide flag.
    EXPECT_TRUE(state.wizard.connectionFound);
    EXPECT_FALSE(state.connectionFound);
    // At the end the label and bar are hidden, the value stays 100, and Next is enabled with its
    // usual caption.
    EXPECT_EQ(progressOf(state),
              (Progress{"Download Complete!", false, false, 100, true, "Next >>"}));
    EXPECT_TRUE(movedToStep3());
}

// A failed initial download gives the bare message, and the file becomes a placeholder. A failed
// results download adds its number, after a blank or, for a system error, with a minus sign. Its
// file becomes a placeholder only when the initial download failed too; otherwise no results file
// is written.
TEST_F(DownloadFlowTest, FailedDownloadsGiveMessagesAndPlaceholdersAndTheWizardGoesOn) {
    const std::string failed = kDownloadFailed;
    struct Case {
        DownloadResult initial;
        DownloadResult results;
        std::vector<std::string> messages;
        std::string initialBytes;
        std::optional<std::string> resultsBytes;  // none: no results.bkt
        std::vector<std::string> lastRepaints;
    };
    const std::string placeholder = placeholderBracketBytes();
    const std::vector<Case> cases{
        {DownloadResult::httpStatus(404),
         DownloadResult::stored(),
         {failed},
         placeholder,
         kResultsBytes,
         {"Downloading... initial.bkt", "Downloading... results.bkt",
          "Downloading... results.bkt.   SUCCESS!", "Download Complete!"}},
        {DownloadResult::networkError(5),
         DownloadResult::httpStatus(404),
         {failed, failed + " 404"},
         placeholder,
         placeholder,
         {"Downloading... initial.bkt", "Downloading... results.bkt", "Download Complete!"}},
        {DownloadResult::stored(),
         DownloadResult::httpStatus(404),
         {failed + " 404"},
         kInitialBytes,
         std::nullopt,
         {"Downloading... initial.bkt.   SUCCESS!", "Downloading... results.bkt",
          "Download Complete!"}},
        {DownloadResult::stored(),
         DownloadResult::systemError(2),
         {failed + "-2"},
         kInitialBytes,
         std::nullopt,
         {"Downloading... initial.bkt.   SUCCESS!", "Downloading... results.bkt",
          "Download Complete!"}},
    };
    for (const auto& c : cases) {
        // Each case is labelled by the numbers its two results carry.
        SCOPED_TRACE(testing::Message()
                     << "numbers " << c.initial.shownNumber() << ", " << c.results.shownNumber());
        // The pool is emptied and created again so that files from the last case cannot pass the
        // checks.
        std::filesystem::remove_all(poolDir());
        std::filesystem::create_directory(poolDir());
        prompter.shown.clear();
        windows.repaints.clear();
        windows.visible = {WindowId::Wizard2};
        network.resources[kInitialUrl].result = c.initial;
        network.resources[kResultsUrl].result = c.results;

        downloadPoolBrackets(ctx);

        EXPECT_EQ(prompter.messages(), c.messages);
        EXPECT_EQ(poolFileBytes("initial.bkt"), c.initialBytes);
        ASSERT_EQ(poolHas("results.bkt"), c.resultsBytes.has_value());
        if (c.resultsBytes) {
            EXPECT_EQ(poolFileBytes("results.bkt"), *c.resultsBytes);
        }
        // Only the last repaints are compared. A failed download's step never shows SUCCESS.
        std::vector<std::string> last;
        for (auto it = windows.repaints.end() - static_cast<long>(c.lastRepaints.size());
             it != windows.repaints.end(); ++it) {
            last.push_back(it->text);
        }
        EXPECT_EQ(last, c.lastRepaints);
        // The bar ends at 100 whatever failed.
        EXPECT_EQ(windows.repaints.back().value, 100);
        EXPECT_TRUE(state.wizard.nextEnabled);
        EXPECT_EQ(state.wizard.nextCaption, "Next >>");
        EXPECT_FALSE(state.wizard.progressVisible);
        EXPECT_FALSE(state.wizard.progressBarVisible);
        EXPECT_TRUE(movedToStep3());
    }
}

// With no link, the No Internet message is shown and nothing is repainted. A failed session or
// probe shows no message and puts No connection found on the label instead.
TEST_F(DownloadFlowTest, WizardStaysOnStep2WithNextUsableWhenThereIsNoNetworkOrNoConnection) {
    struct Case {
        const char* name;
        bool alive;
        bool sessionOpens;
        bool probeAnswers;
        std::vector<std::string> messages;
        bool labelVisible;
        std::string label;
        std::vector<std::string> repaints;
    };
    const std::vector<Case> cases{
        {"no network link", false, true, true, {kNoInternet}, false, "Download Progress:", {}},
        {"no session",
         true,
         false,
         true,
         {},
         true,
         kNoConnectionFound,
         {"Checking Internet connection..."}},
        {"probe site unreachable",
         true,
         true,
         false,
         {},
         true,
         kNoConnectionFound,
         {"Checking Internet connection...", "Internet connection not available"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh state with the wizard flag set, so the check below shows
        // whether the probe cleared it.
        AppState fresh;
        fresh.basePath = state.basePath;
        fresh.download = state.download;
        fresh.wizard.poolName = "Office";
        fresh.wizard.connectionFound = true;
        state = fresh;
        prompter.shown.clear();
        windows.repaints.clear();
        windows.visible = {WindowId::Wizard2};
        network.alive = c.alive;
        network.sessionOpens = c.sessionOpens;
        network.probeAnswers = c.probeAnswers;
        network.calls.clear();

        downloadPoolBrackets(ctx);

        EXPECT_EQ(prompter.messages(), c.messages);
        std::vector<std::string> repainted;
        for (const auto& p : windows.repaints) {
            repainted.push_back(p.text);
            EXPECT_FALSE(p.nextEnabled);
        }
        EXPECT_EQ(repainted, c.repaints);
        EXPECT_EQ(state.wizard.progressText, c.label);
        EXPECT_EQ(state.wizard.progressVisible, c.labelVisible);
        // Next is enabled so the user can go on without the download.
        EXPECT_TRUE(state.wizard.nextEnabled);
        EXPECT_EQ(state.wizard.nextCaption, "Next >>");
        EXPECT_EQ(state.wizard.connectionFound, !c.alive);  // only a probe sets it
        EXPECT_EQ(state.curPath, poolDir());
        EXPECT_TRUE(windows.isVisible(WindowId::Wizard2));
        EXPECT_FALSE(windows.isVisible(WindowId::Wizard3));
        // No download was requested and nothing was written in the pool.
        EXPECT_TRUE(std::filesystem::is_empty(poolDir()));
        for (const auto& call : network.calls) {
            EXPECT_EQ(call.rfind("download", 0), std::string::npos) << call;
        }
    }
}

// Each outcome ends in exactly one message, and the old results survive any failure.
TEST_F(DownloadFlowTest, UpdateResultsBracketEndsWithExactlyOneMessage) {
    struct Case {
        const char* name;
        bool alive;
        bool sessionOpens;
        bool probeAnswers;
        DownloadResult result;
        std::string message;
        std::string resultsAfter;
    };
    const std::string old = "old results\r\n";
    const std::vector<Case> cases{
        {"no network link", false, true, true, DownloadResult::stored(), kNoInternet, old},
        {"no session", true, false, true, DownloadResult::stored(), kNoConnectionFound, old},
        {"probe site unreachable", true, true, false, DownloadResult::stored(), kNoConnectionFound,
         old},
        {"server answers 404", true, true, true, DownloadResult::httpStatus(404),
         std::string(kDownloadFailed) + " 404", old},
        {"connection refused", true, true, true, DownloadResult::networkError(1),
         std::string(kDownloadFailed) + " 1", old},
        // The two kinds of 301 are told apart by the port; the message shows the number.
        {"server answers 301", true, true, true, DownloadResult::httpStatus(301),
         std::string(kDownloadFailed) + " 301", old},
        {"unknown protocol", true, true, true, DownloadResult::networkError(301),
         std::string(kDownloadFailed) + " 301", old},
        {"file not writable", true, true, true, DownloadResult::systemError(13),
         std::string(kDownloadFailed) + "-13", old},
        {"success", true, true, true, DownloadResult::stored(), kUpdateComplete, kResultsBytes},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        state.curPath = poolDir();
        writeBytes(poolDir() + "/results.bkt", old);
        prompter.shown.clear();
        network.calls.clear();
        network.alive = c.alive;
        network.sessionOpens = c.sessionOpens;
        network.probeAnswers = c.probeAnswers;
        network.resources[kResultsUrl].result = c.result;
        // The flag starts opposite to the probe's answer, so the later check shows the flow wrote
        // it.
        state.connectionFound = !c.probeAnswers;

        updateResultsBracket(ctx);

        EXPECT_EQ(prompter.messages(), std::vector<std::string>{c.message});
        EXPECT_EQ(poolFileBytes("results.bkt"), c.resultsAfter);
        // With a link, the flag ends true only when both the session and the probe succeed. The
        // wizard's own flag stays false throughout.
        if (c.alive) {
            EXPECT_EQ(state.connectionFound, c.sessionOpens && c.probeAnswers);
        }
        EXPECT_FALSE(state.wizard.connectionFound);
        // The update never repaints the wizard.
        EXPECT_TRUE(windows.repaints.empty());
    }
}

TEST_F(DownloadFlowTest, UpdateWritesIntoTheCurrentPoolWhicheverPoolTheWizardLastCreated) {
    std::filesystem::create_directory(poolDir("Family"));
    // The wizard creates Office and moves curPath to it, even though Family also exists.
    downloadPoolBrackets(ctx);
    ASSERT_EQ(state.curPath, poolDir());
    network.resources[kResultsUrl].bytes = "round two\r\n";

    updateResultsBracket(ctx);
    EXPECT_EQ(poolFileBytes("results.bkt"), "round two\r\n");

    // Moving curPath to Family sends the next update there and leaves Office's results alone.
    state.curPath = poolDir("Family");
    network.resources[kResultsUrl].bytes = "round three\r\n";
    updateResultsBracket(ctx);
    EXPECT_EQ(readBytes(poolDir("Family") + "/results.bkt"), "round three\r\n");
    EXPECT_EQ(poolFileBytes("results.bkt"), "round two\r\n");
    EXPECT_EQ(prompter.messages(), (std::vector<std::string>{kUpdateComplete, kUpdateComplete}));
}

// The update runs with a progress window; its Cancel fails the download as a failed
// download does, and the results bracket stays as it was.
TEST_F(DownloadFlowTest, UpdateResultsBracketShowsItsProgressAndCanBeCancelled) {
    state.curPath = poolDir();
    writeBytes(poolDir() + "/results.bkt", "old results\r\n");
    bool openWhileDownloading = false;
    // The callback runs as the results request starts. It notes whether the progress window is
    // open and then presses its Cancel.
    network.onRequest = [&](const std::string& url) {
        if (url == kResultsUrl) {
            openWhileDownloading = prompter.progressOpen;
            ASSERT_TRUE(prompter.progressCancel);
            prompter.progressCancel();  // the user presses Cancel
        }
    };
    updateResultsBracket(ctx);
    EXPECT_TRUE(openWhileDownloading);
    EXPECT_FALSE(prompter.progressOpen);
    ASSERT_FALSE(prompter.shown.empty());
    EXPECT_EQ(prompter.shown[0].kind, "progress");
    EXPECT_EQ(prompter.shown[0].title, kUpdatingResultsTitle);
    // A cancel during the download is reported as failed download 5, and the old results stay.
    EXPECT_EQ(prompter.messages(), std::vector<std::string>{std::string(kDownloadFailed) + " 5"});
    EXPECT_EQ(poolFileBytes("results.bkt"), "old results\r\n");

    // Cancelled before the download: no download at all, and a failed download said.
    network.onRequest = [&](const std::string& url) {
        if (url == kProbe) {
            prompter.progressCancel();
        }
    };
    network.calls.clear();
    prompter.shown.clear();
    updateResultsBracket(ctx);
    // Cancelled at the probe, the message carries no number.
    EXPECT_EQ(prompter.messages(), std::vector<std::string>{kDownloadFailed});
    EXPECT_FALSE(prompter.progressOpen);
}

TEST_F(DownloadFlowTest, WithoutANetworkPortThereIsNoNetwork) {
    // A null port counts as no network link.
    ctx.network = nullptr;
    EXPECT_FALSE(networkAlive(ctx));
    updateResultsBracket(ctx);
    EXPECT_EQ(prompter.messages(), std::vector<std::string>{kNoInternet});
}

TEST(ServerResourceUrl, JoinsTheBaseUrlAndThePathWithOneSlash) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080/results.html"},
        {"http://host.test/pool/", "http://host.test/pool/results.html"},
    };
    for (const auto& [base, url] : cases) {
        AppState state;
        state.download.serverUrl = base;
        // The base is joined to the path with exactly one slash, whether or not the base ends in
        // one.
        EXPECT_EQ(serverResourceUrl(state, "/results.html"), url);
    }
}

// The fake port with the exchange calls in its log.
class ExchangeLoggingPort : public FakeNetworkPort {
public:
    // Logs begin and end among the other calls, so the test can see where each exchange starts and
    // stops.
    void beginExchange() override { calls.push_back("begin"); }
    void endExchange() override { calls.push_back("end"); }
};

// For both commands, begin follows the link check and end follows the last download.
TEST_F(DownloadFlowTest, EachCommandIsOneExchangeFromTheProbeToItsLastDownload) {
    ExchangeLoggingPort port;
    port.resources = network.resources;
    ctx.network = &port;

    downloadPoolBrackets(ctx);
    const std::vector<std::string> wizard{
        "alive " + kServer,
        "begin",
        "session",
        "open " + kProbe,
        "close",
        "download " + kInitialUrl + " -> " + poolDir() + "/initial.bkt",
        "download " + kResultsUrl + " -> " + poolDir() + "/results.bkt",
        "end",
    };
    EXPECT_EQ(port.calls, wizard);

    port.calls.clear();
    updateResultsBracket(ctx);
    const std::vector<std::string> update{
        "alive " + kServer,
        "begin",
        "session",
        "open " + kProbe,
        "close",
        "download " + kResultsUrl + " -> " + poolDir() + "/results.bkt",
        "end",
    };
    EXPECT_EQ(port.calls, update);

    // Without a network link there is no exchange.
    port.calls.clear();
    port.alive = false;
    updateResultsBracket(ctx);
    EXPECT_EQ(port.calls, std::vector<std::string>{"alive " + kServer});
}

}  // namespace
}  // namespace pelmora
