#pragma once

#include <string>

#include "flows/shell/display_port.h"

struct _XDisplay;

namespace pelmora {

// The display modes of an X11 screen through the RandR extension. The switch applies to
// the primary output (or the first active one) and resizes the screen to fit. Without a
// connection to an X11 display, or for a mode the output does not offer, every change is
// refused. X11 keeps no lasting mode of a program's choosing and tells its clients of a
// change itself, so `persist` and the broadcast add nothing here.
class XrandrDisplay : public DisplayPort {
public:
    // Connects to the X11 display `displayName` (e.g. ":0"); an empty name connects to none.
    explicit XrandrDisplay(const std::string& displayName);
    ~XrandrDisplay() override;
    XrandrDisplay(const XrandrDisplay&) = delete;
    XrandrDisplay& operator=(const XrandrDisplay&) = delete;

    // The X11 display the program's windows are on: $DISPLAY when the running Qt
    // application draws through X11, otherwise empty (Wayland, offscreen).
    [[nodiscard]] static std::string sessionDisplayName();

    [[nodiscard]] bool connected() const { return m_display != nullptr; }

    [[nodiscard]] int screenWidth() override;
    [[nodiscard]] int screenHeight() override;
    [[nodiscard]] int bitsPerPixel() override;
    DisplayChange changeMode(int width, int height, int bitsPerPixel, bool persist) override;
    void broadcastChange(int bitsPerPixel, int width, int height) override;
    void restartComputer() override;

private:
    struct _XDisplay* m_display = nullptr;
};

}  // namespace pelmora
