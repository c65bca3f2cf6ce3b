#pragma once

#include <deque>
#include <string>
#include <vector>

#include "flows/shell/display_port.h"

namespace pelmora::test {

// A display that records every call. A change gets the next scripted answer, or
// Successful when none is left; a successful change takes the new size.
class FakeDisplay : public DisplayPort {
public:
    int width = 1280;
    int height = 1024;
    int bits = 32;
    std::deque<DisplayChange> answers;
    std::vector<std::string> log;

    int screenWidth() override { return width; }
    int screenHeight() override { return height; }
    int bitsPerPixel() override { return bits; }

    DisplayChange changeMode(int w, int h, int bpp, bool persist) override {
        log.push_back("change " + std::to_string(w) + "x" + std::to_string(h) + "x" +
                      std::to_string(bpp) + (persist ? " persist" : ""));
        DisplayChange answer = DisplayChange::Successful;
        if (!answers.empty()) {
            answer = answers.front();
            answers.pop_front();
        }
        if (answer == DisplayChange::Successful) {
            width = w;
            height = h;
        }
        return answer;
    }

    // Logged as the message's two parameters: the bits per pixel, and the height times
    // 65536 plus the width.
    void broadcastChange(int bpp, int w, int h) override {
        log.push_back("broadcast " + std::to_string(bpp) + " " +
                      std::to_string(static_cast<long>(h) * 65536 + w));
    }

    void restartComputer() override { log.push_back("restart"); }
};

}  // namespace pelmora::test
