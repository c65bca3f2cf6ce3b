/*
 * Reads and switches the X11 screen mode through RandR 1.2 or later. Every query fetches the
 * current screen resources and picks the active output: the primary one when it is connected and
 * driven by a CRTC with a mode, otherwise the first output that is. The size reported is that
 * output's CRTC size, or the root window size when no active output exists. changeMode checks the
 * depth, finds an offered mode for the requested size at the CRTC's rotation, and works out a
 * screen size that holds every active CRTC. With X errors ignored, it then resizes the screen and
 * sets the CRTC, and it judges the result by asking the server again. The deleters tie each RandR
 * allocation to a unique_ptr, so early returns free it.
 */
#include "backends/xrandr_display.h"

// Qt first: the X11 headers define macros (None, Bool, Status) that Qt's headers use
// as names.
#include <QGuiApplication>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace pelmora {

namespace {

// Deleters for the RandR allocations; used through the Resources, OutputInfo and CrtcInfo aliases.
struct ResourcesFree {
    void operator()(XRRScreenResources* r) const { XRRFreeScreenResources(r); }
};
struct OutputFree {
    void operator()(XRROutputInfo* o) const { XRRFreeOutputInfo(o); }
};
struct CrtcFree {
    void operator()(XRRCrtcInfo* c) const { XRRFreeCrtcInfo(c); }
};
using Resources = std::unique_ptr<XRRScreenResources, ResourcesFree>;
using OutputInfo = std::unique_ptr<XRROutputInfo, OutputFree>;
using CrtcInfo = std::unique_ptr<XRRCrtcInfo, CrtcFree>;

// Does nothing with the error and returns 0.
int ignoreError(Display* /*display*/, XErrorEvent* /*event*/) {
    return 0;
}

// Xlib's default reaction to a protocol error ends the process. While a change is made,
// errors are ignored instead; the outcome is checked by asking the server again.
class ErrorsIgnored {
public:
    // The XSync flushes earlier requests, so their errors still reach the previous handler and not
    // ignoreError.
    explicit ErrorsIgnored(Display* display) : m_display(display) {
        XSync(m_display, False);
        m_previous = XSetErrorHandler(ignoreError);
    }
    // The XSync makes errors from the change arrive while ignoreError is still installed, before
    // the previous handler returns.
    ~ErrorsIgnored() {
        XSync(m_display, False);
        XSetErrorHandler(m_previous);
    }
    ErrorsIgnored(const ErrorsIgnored&) = delete;
    ErrorsIgnored& operator=(const ErrorsIgnored&) = delete;

private:
    Display* m_display;
    XErrorHandler m_previous = nullptr;
};

// The output the switch applies to and the CRTC that drives it.
struct ActiveOutput {
    OutputInfo output;
    // 0 means no CRTC. When activeOutput finds nothing it returns an empty value with a null
    // crtcInfo, and every caller tests for that.
    RRCrtc crtc = 0;
    CrtcInfo crtcInfo;
};

// Accepts version 1.2 and above: 1.1 fails, while 1.2, 1.5 and 2.0 pass.
bool hasRandr(Display* display) {
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    return XRRQueryExtension(display, &eventBase, &errorBase) != 0 &&
           XRRQueryVersion(display, &major, &minor) != 0 &&
           (major > 1 || (major == 1 && minor >= 2));
}

// take accepts an output only if it is connected, assigned a CRTC, and that CRTC has a mode. A
// rejected output's info is freed when the lambda returns. The primary output is tried first; it
// may be tried again in the loop, which does no harm.
ActiveOutput activeOutput(Display* display, XRRScreenResources* resources) {
    ActiveOutput found;
    const RROutput primary = XRRGetOutputPrimary(display, DefaultRootWindow(display));
    auto take = [&](RROutput id) {
        OutputInfo info(XRRGetOutputInfo(display, resources, id));
        if (!info || info->connection != RR_Connected || info->crtc == 0) {
            return false;
        }
        CrtcInfo crtc(XRRGetCrtcInfo(display, resources, info->crtc));
        if (!crtc || crtc->mode == 0) {
            return false;
        }
        found.crtc = info->crtc;
        found.output = std::move(info);
        found.crtcInfo = std::move(crtc);
        return true;
    };
    if (primary != 0 && take(primary)) {
        return found;
    }
    for (int i = 0; i < resources->noutput; ++i) {
        if (take(resources->outputs[i])) {
            return found;
        }
    }
    return {};
}

// A rotation of 90 or 270 degrees swaps the width and height seen on screen.
bool sideways(Rotation rotation) {
    return (rotation & (RR_Rotate_90 | RR_Rotate_270)) != 0;
}

// The refresh rate is the dot clock divided by the total dots per frame. For example, 65,000,000 /
// (1344 × 806 = 1,083,264) ≈ 60.0 Hz. A zero total gives 0 rather than a division by zero.
double refreshRate(const XRRModeInfo& mode) {
    const double dots = static_cast<double>(mode.hTotal) * static_cast<double>(mode.vTotal);
    return dots > 0 ? static_cast<double>(mode.dotClock) / dots : 0.0;
}

// The output's mode that shows `width` by `height` on the screen at the CRTC's rotation,
// the fastest of them when there are several; 0 when it offers none.
RRMode offeredMode(XRRScreenResources* resources, const ActiveOutput& active, int width,
                   int height) {
    // For each mode id the output offers, the matching XRRModeInfo is looked up. On a turned CRTC,
    // a request for 768 × 1024 matches a 1024 × 768 mode. Starting bestRate at -1 lets even a rate
    // of 0 win, and a tie keeps the first mode found.
    const bool turned = sideways(active.crtcInfo->rotation);
    RRMode best = 0;
    double bestRate = -1.0;
    for (int i = 0; i < active.output->nmode; ++i) {
        for (int m = 0; m < resources->nmode; ++m) {
            const XRRModeInfo& mode = resources->modes[m];
            if (mode.id != active.output->modes[i]) {
                continue;
            }
            const auto w = static_cast<int>(turned ? mode.height : mode.width);
            const auto h = static_cast<int>(turned ? mode.width : mode.height);
            if (w == width && h == height && refreshRate(mode) > bestRate) {
                best = mode.id;
                bestRate = refreshRate(mode);
            }
        }
    }
    return best;
}

// The result of XGetGeometry is not checked; on failure both sizes stay 0.
void rootSize(Display* display, int& width, int& height) {
    Window root = 0;
    int x = 0;
    int y = 0;
    unsigned w = 0;
    unsigned h = 0;
    unsigned border = 0;
    unsigned depth = 0;
    XGetGeometry(display, DefaultRootWindow(display), &root, &x, &y, &w, &h, &border, &depth);
    width = static_cast<int>(w);
    height = static_cast<int>(h);
}

// For example, a screen 1920 pixels and 508 mm wide, resized to 1024, gets 508 × 1024 / 1920 = 270
// mm (integer division). The max with 1 keeps both the divisor and the result above zero.
void setScreenSize(Display* display, int width, int height) {
    const int screen = DefaultScreen(display);
    // Keep the screen's dots per millimetre as they were when the connection opened.
    const int mmWidth = std::max(
        1, DisplayWidthMM(display, screen) * width / std::max(1, DisplayWidth(display, screen)));
    const int mmHeight = std::max(
        1, DisplayHeightMM(display, screen) * height / std::max(1, DisplayHeight(display, screen)));
    XRRSetScreenSize(display, DefaultRootWindow(display), width, height, mmWidth, mmHeight);
}

}  // namespace

// With an empty name, or a display without RandR 1.2, m_display stays null. Every query then
// returns 0 and every change fails.
XrandrDisplay::XrandrDisplay(const std::string& displayName) {
    if (displayName.empty()) {
        return;
    }
    m_display = XOpenDisplay(displayName.c_str());
    if (m_display != nullptr && !hasRandr(m_display)) {
        XCloseDisplay(m_display);
        m_display = nullptr;
    }
}

XrandrDisplay::~XrandrDisplay() {
    if (m_display != nullptr) {
        XCloseDisplay(m_display);
    }
}

// Qt's "xcb" platform means the windows draw through X11; any other platform gives an empty name.
std::string XrandrDisplay::sessionDisplayName() {
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) {
        return {};
    }
    const char* name = std::getenv("DISPLAY");
    return name != nullptr ? name : "";
}

// The CRTC's size is its area on the screen, with rotation already applied. The root window's size
// is used when no active output is found.
int XrandrDisplay::screenWidth() {
    if (m_display == nullptr) {
        return 0;
    }
    Resources resources(XRRGetScreenResourcesCurrent(m_display, DefaultRootWindow(m_display)));
    if (resources) {
        if (ActiveOutput active = activeOutput(m_display, resources.get()); active.crtcInfo) {
            return static_cast<int>(active.crtcInfo->width);
        }
    }
    int width = 0;
    int height = 0;
    rootSize(m_display, width, height);
    return width;
}

int XrandrDisplay::screenHeight() {
    if (m_display == nullptr) {
        return 0;
    }
    Resources resources(XRRGetScreenResourcesCurrent(m_display, DefaultRootWindow(m_display)));
    if (resources) {
        if (ActiveOutput active = activeOutput(m_display, resources.get()); active.crtcInfo) {
            return static_cast<int>(active.crtcInfo->height);
        }
    }
    int width = 0;
    int height = 0;
    rootSize(m_display, width, height);
    return height;
}

// Looks up the pixmap format for the default depth; the last matching format wins. With no match,
// the depth itself is returned, so depth 24 stored in 32 bits gives 32, and unmatched depth 24
// gives 24.
int XrandrDisplay::bitsPerPixel() {
    if (m_display == nullptr) {
        return 0;
    }
    const int depth = DefaultDepth(m_display, DefaultScreen(m_display));
    int bits = depth;
    int count = 0;
    if (XPixmapFormatValues* formats = XListPixmapFormats(m_display, &count)) {
        for (int i = 0; i < count; ++i) {
            if (formats[i].depth == depth) {
                bits = formats[i].bits_per_pixel;
            }
        }
        XFree(formats);
    }
    return bits;
}

// The caller may give either the bits per pixel or the depth. At depth 24 with 32 bits per pixel,
// both 24 and 32 pass. this-> is needed because the parameter hides the method.
DisplayChange XrandrDisplay::changeMode(int width, int height, int bitsPerPixel, bool /*persist*/) {
    if (m_display == nullptr || width <= 0 || height <= 0) {
        return DisplayChange::Failed;
    }
    // X11 cannot change a screen's colour depth while it runs.
    if (bitsPerPixel != this->bitsPerPixel() &&
        bitsPerPixel != DefaultDepth(m_display, DefaultScreen(m_display))) {
        return DisplayChange::Failed;
    }
    const Window root = DefaultRootWindow(m_display);
    Resources resources(XRRGetScreenResourcesCurrent(m_display, root));
    if (!resources) {
        return DisplayChange::Failed;
    }
    ActiveOutput active = activeOutput(m_display, resources.get());
    if (!active.crtcInfo) {
        return DisplayChange::Failed;
    }
    const RRMode mode = offeredMode(resources.get(), active, width, height);
    if (mode == 0) {
        return DisplayChange::Failed;
    }
    // The output is already in that mode: success, and nothing is sent to the server.
    if (mode == active.crtcInfo->mode) {
        return DisplayChange::Successful;
    }

    // The screen must hold every active CRTC after the change.
    int newWidth = 0;
    // The new extent is the largest right and bottom edge over all active CRTCs, using the
    // requested size for ours. For example, ours at x 0 going from 1920 to 1024 wide, with another
    // CRTC at x 1920 and 1280 wide, gives a width of max(1024, 3200) = 3200.
    int newHeight = 0;
    for (int i = 0; i < resources->ncrtc; ++i) {
        const RRCrtc id = resources->crtcs[i];
        CrtcInfo crtc(XRRGetCrtcInfo(m_display, resources.get(), id));
        if (!crtc || crtc->mode == 0) {
            continue;
        }
        const bool ours = id == active.crtc;
        newWidth = std::max(newWidth, crtc->x + (ours ? width : static_cast<int>(crtc->width)));
        newHeight = std::max(newHeight, crtc->y + (ours ? height : static_cast<int>(crtc->height)));
    }
    int minWidth = 0;
    int minHeight = 0;
    int maxWidth = 0;
    int maxHeight = 0;
    // A size above the server's maximum fails before anything changes; a size below the minimum is
    // raised to it.
    XRRGetScreenSizeRange(m_display, root, &minWidth, &minHeight, &maxWidth, &maxHeight);
    if (newWidth > maxWidth || newHeight > maxHeight) {
        return DisplayChange::Failed;
    }
    newWidth = std::max(newWidth, minWidth);
    newHeight = std::max(newHeight, minHeight);

    int oldWidth = 0;
    int oldHeight = 0;
    rootSize(m_display, oldWidth, oldHeight);
    {
        ErrorsIgnored errorsIgnored(m_display);
        // When growing, the screen is first enlarged to cover both the old and the new size, so
        // the CRTC fits in both its old and new mode. It is shrunk to the final size only after
        // the CRTC is set.
        const bool grow = newWidth > oldWidth || newHeight > oldHeight;
        if (grow) {
            setScreenSize(m_display, std::max(newWidth, oldWidth), std::max(newHeight, oldHeight));
        }
        // Keeps the CRTC's position, rotation and outputs, and changes only the mode.
        const Status status = XRRSetCrtcConfig(m_display, resources.get(), active.crtc, CurrentTime,
                                               active.crtcInfo->x, active.crtcInfo->y, mode,
                                               active.crtcInfo->rotation, active.crtcInfo->outputs,
                                               active.crtcInfo->noutput);
        if (status != RRSetConfigSuccess) {
            // On failure, the temporary growth is undone and the old size restored.
            if (grow) {
                setScreenSize(m_display, oldWidth, oldHeight);
            }
            return DisplayChange::Failed;
        }
        setScreenSize(m_display, newWidth, newHeight);
    }
    // The outcome is judged by a fresh query, because errors during the change were ignored and
    // cannot report failure themselves.
    return screenWidth() == width && screenHeight() == height ? DisplayChange::Successful
                                                              : DisplayChange::Failed;
}

// Nothing to send here.
void XrandrDisplay::broadcastChange(int /*bitsPerPixel*/, int /*width*/, int /*height*/) {
    // The X server announces every change of the screen's configuration to its clients.
}

// Starts systemctl detached and does not wait for it or check its result.
void XrandrDisplay::restartComputer() {
    QProcess::startDetached(QStringLiteral("systemctl"), {QStringLiteral("reboot")});
}

}  // namespace pelmora
