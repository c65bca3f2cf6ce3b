/*
 * Turns a window's contents into 0xRRGGBB pixels through a connection of its own, and counts
 * text-like bands in a rectangle of such an image. captureWindow reads the whole window with
 * XGetImage in ZPixmap form. It rebuilds each pixel from the image's own colour masks, so it does
 * not depend on the server's bit layout. darkBands works on the resulting image alone.
 */
#include "support/desktop/window_image.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>

namespace pelmora::desktop {

namespace {

// The position of the lowest set bit of a colour mask, and its width.
int shiftOf(unsigned long mask) {
    int shift = 0;
    while (mask != 0 && (mask & 1u) == 0) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

}  // namespace

std::optional<WindowImage> captureWindow(const std::string& displayName, unsigned long window) {
    Display* display = XOpenDisplay(displayName.c_str());
    if (display == nullptr) {
        return std::nullopt;
    }
    std::optional<WindowImage> result;
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, window, &attributes) != 0 && attributes.width > 0 &&
        attributes.height > 0) {
        XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                                  static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
        if (image != nullptr) {
            WindowImage out;
            out.width = attributes.width;
            out.height = attributes.height;
            out.pixels.reserve(static_cast<std::size_t>(out.width) *
                               static_cast<std::size_t>(out.height));
            // For a mask of 0xFF0000 the shift is 16, so masking and then shifting leaves the red
            // value in the low bits.
            const int red = shiftOf(image->red_mask);
            const int green = shiftOf(image->green_mask);
            const int blue = shiftOf(image->blue_mask);
            for (int y = 0; y < out.height; ++y) {
                for (int x = 0; x < out.width; ++x) {
                    const unsigned long p = XGetPixel(image, x, y);
                    const auto r = static_cast<std::uint32_t>((p & image->red_mask) >> red);
                    const auto g = static_cast<std::uint32_t>((p & image->green_mask) >> green);
                    const auto b = static_cast<std::uint32_t>((p & image->blue_mask) >> blue);
                    // Only the low 8 bits of each channel are kept. The vector fills row by row to
                    // match the indexing in at().
                    out.pixels.push_back((r & 0xFF) << 16 | (g & 0xFF) << 8 | (b & 0xFF));
                }
            }
            XDestroyImage(image);
            result = std::move(out);
        }
    }
    // The connection is opened and closed for each capture, including when the read failed.
    XCloseDisplay(display);
    return result;
}

int darkBands(const WindowImage& image, int x, int y, int width, int height) {
    int bands = 0;
    bool inBand = false;
    // The rectangle is clipped to the image, so any part outside it is ignored, and a rectangle
    // wholly outside gives 0.
    const int right = std::min(image.width, x + width);
    const int bottom = std::min(image.height, y + height);
    for (int row = std::max(0, y); row < bottom; ++row) {
        bool dark = false;
        for (int column = std::max(0, x); column < right && !dark; ++column) {
            const std::uint32_t p = image.at(column, row);
            // A row is dark once any pixel's channel sum is under 240. For example, 0x4F4F4F sums
            // to 237 and counts, while 0x505050 sums to 240 and does not.
            dark = ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 240;
        }
        // A band is counted where a dark row follows a light row or the top edge. Further
        // consecutive dark rows add nothing.
        if (dark && !inBand) {
            ++bands;
        }
        inBand = dark;
    }
    return bands;
}

}  // namespace pelmora::desktop
