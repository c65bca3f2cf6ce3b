#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "flows/program/prompter.h"

namespace pelmora::test {

// A Prompter that records every text shown and gives scripted answers, in order.
// Without a scripted answer a question gets its first button (Ok, Yes, Save or Restore), an input
// box its default answer, and a save dialog is cancelled.
class FakePrompter : public Prompter {
public:
    struct Shown {
        std::string kind;  // "message", "input", "save", "open", "preview" or "progress"
        std::string text;  // message text or input prompt
        std::string title;
        Buttons buttons = Buttons::Ok;
        std::string defaultAnswer;
        InputPlacement placement = InputPlacement::Default;
        SaveDialogRequest save;
    };

    std::deque<Answer> answers;
    std::deque<std::string> inputs;
    std::deque<std::optional<std::string>> saves;
    std::deque<std::optional<std::string>> opens;
    std::deque<bool> previews;  // a preview's answer; without one, its accept button
    std::vector<OpenDialogRequest> openRequests;  // every open dialog, in order
    std::vector<RowPreview> previewsShown;        // every preview window, in order
    std::vector<Shown> shown;
    // Called with each message's text as it is shown, to look at the program meanwhile.
    std::function<void(const std::string&)> onMessage;

    Answer message(const std::string& text, Buttons buttons, const std::string& title) override {
        shown.push_back({"message", text, title, buttons, {}, {}, {}});
        if (onMessage) {
            onMessage(text);
        }
        if (!answers.empty()) {
            Answer a = answers.front();
            answers.pop_front();
            return a;
        }
        switch (buttons) {
            case Buttons::YesNo:
            case Buttons::YesNoDefaultNo:
                return Answer::Yes;
            case Buttons::SaveDiscardCancel:
                return Answer::Save;
            case Buttons::RestoreDiscard:
                return Answer::Restore;
            case Buttons::ReplaceSkipCancel:
                return Answer::Replace;
            case Buttons::Ok:
            case Buttons::OkCancel:
                break;
        }
        return Answer::Ok;
    }

    std::string input(const std::string& prompt, const std::string& title,
                      const std::string& defaultAnswer, InputPlacement placement) override {
        shown.push_back({"input", prompt, title, Buttons::OkCancel, defaultAnswer, placement, {}});
        if (!inputs.empty()) {
            std::string a = inputs.front();
            inputs.pop_front();
            return a;
        }
        return defaultAnswer;
    }

    std::optional<std::string> saveFile(const SaveDialogRequest& request) override {
        shown.push_back({"save", request.title, request.title, Buttons::OkCancel, {}, {}, request});
        if (!saves.empty()) {
            auto a = saves.front();
            saves.pop_front();
            return a;
        }
        return std::nullopt;
    }

    std::optional<std::string> openFile(const OpenDialogRequest& request) override {
        shown.push_back({"open", request.title, request.title, Buttons::OkCancel, {}, {}, {}});
        openRequests.push_back(request);
        if (!opens.empty()) {
            auto a = opens.front();
            opens.pop_front();
            return a;
        }
        return std::nullopt;
    }

    bool previewRows(const RowPreview& preview) override {
        shown.push_back({"preview", preview.text, preview.title, Buttons::OkCancel, {}, {}, {}});
        previewsShown.push_back(preview);
        if (!previews.empty()) {
            const bool a = previews.front();
            previews.pop_front();
            return a && preview.canAccept;
        }
        return preview.canAccept;
    }

    // The progress window: open while it is, with its Cancel (a test presses it by
    // calling `progressCancel`).
    bool progressOpen = false;
    std::function<void()> progressCancel;

    void beginProgress(const std::string& title, const std::string& text,
                       std::function<void()> cancel) override {
        shown.push_back({"progress", text, title, Buttons::Ok, {}, {}, {}});
        progressOpen = true;
        progressCancel = std::move(cancel);
    }
    void endProgress() override {
        progressOpen = false;
        progressCancel = nullptr;
    }

    // The texts of the message boxes shown, in order.
    [[nodiscard]] std::vector<std::string> messages() const {
        std::vector<std::string> out;
        for (const auto& s : shown) {
            if (s.kind == "message") {
                out.push_back(s.text);
            }
        }
        return out;
    }
};

}  // namespace pelmora::test
