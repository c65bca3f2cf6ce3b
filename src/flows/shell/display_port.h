#pragma once

namespace pelmora {

// The answer of the system to a request to change the display mode.
enum class DisplayChange { Successful, RestartNeeded, Failed };

// The display-settings calls of the platform. The XRandR backend drives a real
// X11 screen; tests use a fake.
class DisplayPort {
public:
    virtual ~DisplayPort() = default;
    [[nodiscard]] virtual int screenWidth() = 0;
    [[nodiscard]] virtual int screenHeight() = 0;
    [[nodiscard]] virtual int bitsPerPixel() = 0;
    // Ask for a mode. `persist` stores it as the display's lasting setting where
    // the backend has one.
    virtual DisplayChange changeMode(int width, int height, int bitsPerPixel, bool persist) = 0;
    // Tell the other programs that the mode changed.
    virtual void broadcastChange(int bitsPerPixel, int width, int height) = 0;
    // Ask the operating system to restart the computer.
    virtual void restartComputer() = 0;
};

}  // namespace pelmora
