/*
 * Holds a separate Xlib connection that gives the server's first RandR output a 1024x768 mode and
 * listens for structure events on the root window. The constructor sets up both steps at once, so
 * rootSize, sizesSeen and place all read through the same connection. Each method returns an empty
 * or zero result when the display could not be opened. sizesSeen drains the event queue, so each
 * size is reported by one call only.
 */
#include "support/desktop/extra_mode.h"

#include <cstring>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

namespace pelmora::desktop {

namespace {

// An X error about a window that has gone since it was found is not fatal here.
int ignoreError(Display* /*display*/, XErrorEvent* /*event*/) {
    // Returning 0 replaces Xlib's default handler, which ends the process, so a call on a vanished
    // window just fails (place then returns nothing).
    return 0;
}

}  // namespace

ExtraMode::ExtraMode(const std::string& displayName)
    : m_display(XOpenDisplay(displayName.c_str())) {
    if (m_display == nullptr) {
        return;
    }
    // The handler is process-wide, not tied to this connection, and stays set after this object
    // goes.
    XSetErrorHandler(ignoreError);
    const Window root = DefaultRootWindow(m_display);
    // This is selected before any mode change, so each later resize of the root queues a
    // ConfigureNotify for sizesSeen to read.
    XSelectInput(m_display, root, StructureNotifyMask);
    XRRScreenResources* resources = XRRGetScreenResources(m_display, root);
    if (resources == nullptr) {
        return;
    }
    if (resources->noutput >= 1) {
        char name[] = "1024x768";
        XRRModeInfo mode{};
        mode.width = 1024;
        mode.height = 768;
        // With these totals the refresh is 65000000 / (1344 × 806), about 60 Hz.
        mode.dotClock = 65000000;
        mode.hTotal = 1344;
        mode.vTotal = 806;
        mode.name = name;
        mode.nameLength = static_cast<unsigned>(std::strlen(name));
        const RRMode id = XRRCreateMode(m_display, root, &mode);
        if (id != 0) {
            // Only the first output gets the mode. A zero id means the server did not create it,
            // and m_added stays false.
            XRRAddOutputMode(m_display, resources->outputs[0], id);
            // XSync waits until the server has handled both requests, so the mode is on offer
            // before the constructor returns.
            XSync(m_display, False);
            m_added = true;
        }
    }
    XRRFreeScreenResources(resources);
}

ExtraMode::~ExtraMode() {
    if (m_display != nullptr) {
        XCloseDisplay(m_display);
    }
}

ScreenSize ExtraMode::rootSize() const {
    if (m_display == nullptr) {
        return {0, 0};
    }
    Window root = 0;
    int x = 0;
    int y = 0;
    unsigned w = 0;
    unsigned h = 0;
    unsigned border = 0;
    unsigned depth = 0;
    XGetGeometry(m_display, DefaultRootWindow(m_display), &root, &x, &y, &w, &h, &border, &depth);
    return {static_cast<int>(w), static_cast<int>(h)};
}

std::vector<ScreenSize> ExtraMode::sizesSeen() {
    std::vector<ScreenSize> sizes;
    if (m_display == nullptr) {
        return sizes;
    }
    // XSync makes the server answer everything sent so far, so resizes it has already made are in
    // the queue before XPending counts it.
    XSync(m_display, False);
    const Window root = DefaultRootWindow(m_display);
    // Every queued event is consumed. Events for other windows are dropped, and repeated sizes are
    // kept.
    while (XPending(m_display) > 0) {
        XEvent event;
        XNextEvent(m_display, &event);
        if (event.type == ConfigureNotify && event.xconfigure.window == root) {
            sizes.emplace_back(event.xconfigure.width, event.xconfigure.height);
        }
    }
    return sizes;
}

std::optional<WindowPlace> ExtraMode::place(unsigned long window) const {
    if (m_display == nullptr) {
        return std::nullopt;
    }
    XWindowAttributes attributes;
    if (XGetWindowAttributes(m_display, window, &attributes) == 0) {
        return std::nullopt;
    }
    WindowPlace place;
    Window child = 0;
    // Translating (0, 0) gives the window's origin in root coordinates, inside any frame the
    // window manager reparented it into.
    if (XTranslateCoordinates(m_display, window, DefaultRootWindow(m_display), 0, 0, &place.x,
                              &place.y, &child) == 0) {
        return std::nullopt;
    }
    place.width = attributes.width;
    place.height = attributes.height;

    // With only_if_exists False the atom is created when it is missing, so the lookup itself does
    // not yield None.
    const Atom extents = XInternAtom(m_display, "_NET_FRAME_EXTENTS", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(m_display, window, extents, 0, 4, False, XA_CARDINAL, &type, &format,
                           &count, &after, &data) == Success &&
        data != nullptr) {
        // Format-32 data comes back as an array of long, ordered left, right, top, bottom. A
        // missing or malformed property leaves every frame side at 0.
        if (format == 32 && count == 4) {
            const auto* sides = reinterpret_cast<const long*>(data);
            place.frameLeft = static_cast<int>(sides[0]);
            place.frameRight = static_cast<int>(sides[1]);
            place.frameTop = static_cast<int>(sides[2]);
            place.frameBottom = static_cast<int>(sides[3]);
        }
        XFree(data);
    }
    return place;
}

}  // namespace pelmora::desktop
