// tossway-grab: a PNG of what the X display shows, read from the X server the way a screen grab sees it (not
// from the game's own buffers). With --window TITLE only that window's rectangle of the screen is taken, once a
// window of that title is shown (waiting up to --timeout seconds, 60 by default). Exit code 0, 1 when nothing
// could be grabbed, 2 for a bad argument.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stb_image_write.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

int Usage() {
    std::fprintf(stderr, "usage: tossway-grab [--window TITLE] [--timeout SECONDS] OUT.png\n");
    return 2;
}

bool TitleIs(Display* d, Window w, const std::string& title) {
    char* name = nullptr;
    bool same = false;
    if (XFetchName(d, w, &name) && name) same = title == name;
    if (name) XFree(name);
    return same;
}

// The first mapped window under 'parent' (depth first) whose title is 'title'.
std::optional<Window> FindWindow(Display* d, Window parent, const std::string& title) {
    Window root = 0, up = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(d, parent, &root, &up, &children, &count)) return std::nullopt;
    std::optional<Window> found;
    for (unsigned k = 0; k < count && !found; ++k) {
        XWindowAttributes a;
        if (!XGetWindowAttributes(d, children[k], &a) || a.map_state != IsViewable) continue;
        if (TitleIs(d, children[k], title))
            found = children[k];
        else
            found = FindWindow(d, children[k], title);
    }
    if (children) XFree(children);
    return found;
}

// The share of a channel mask's value in 0..255.
std::uint8_t Channel(unsigned long pixel, unsigned long mask) {
    if (!mask) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    const unsigned long max = mask >> shift;
    return static_cast<std::uint8_t>(((pixel & mask) >> shift) * 255 / max);
}

} // namespace

int main(int argc, char** argv) {
    std::string out, title;
    double timeout = 60;
    for (int k = 1; k < argc; ++k) {
        const std::string a = argv[k];
        if ((a == "--window" || a == "--timeout") && k + 1 < argc) {
            const std::string v = argv[++k];
            if (a == "--window")
                title = v;
            else {
                try {
                    timeout = std::stod(v);
                } catch (const std::exception&) {
                    return Usage();
                }
            }
        } else if (!a.empty() && a[0] != '-' && out.empty()) {
            out = a;
        } else {
            return Usage();
        }
    }
    if (out.empty()) return Usage();

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout);
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "tossway-grab: cannot open the display %s\n", XDisplayName(nullptr));
        return 1;
    }
    const Window root = DefaultRootWindow(d);
    XWindowAttributes rootAttr;
    XGetWindowAttributes(d, root, &rootAttr);
    int x = 0, y = 0, w = rootAttr.width, h = rootAttr.height;
    if (!title.empty()) {
        std::optional<Window> win;
        // The window may still be on its way when the grab starts.
        while (!(win = FindWindow(d, root, title))) {
            if (std::chrono::steady_clock::now() > deadline) {
                std::fprintf(stderr, "tossway-grab: no window titled \"%s\" is shown\n", title.c_str());
                XCloseDisplay(d);
                return 1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        XWindowAttributes a;
        Window child = 0;
        XGetWindowAttributes(d, *win, &a);
        XTranslateCoordinates(d, *win, root, 0, 0, &x, &y, &child);
        w = a.width;
        h = a.height;
        // Only what is on the screen: the part of the window outside it shows nothing.
        const int x1 = std::min(x + w, rootAttr.width), y1 = std::min(y + h, rootAttr.height);
        x = std::max(x, 0);
        y = std::max(y, 0);
        w = x1 - x;
        h = y1 - y;
    }
    if (w <= 0 || h <= 0) {
        std::fprintf(stderr, "tossway-grab: the window is not on the screen\n");
        XCloseDisplay(d);
        return 1;
    }
    XSync(d, False);
    XImage* image = XGetImage(d, root, x, y, static_cast<unsigned>(w), static_cast<unsigned>(h), AllPlanes, ZPixmap);
    if (!image) {
        std::fprintf(stderr, "tossway-grab: the X server gave no image\n");
        XCloseDisplay(d);
        return 1;
    }
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(w) * h * 3);
    for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col) {
            const unsigned long p = XGetPixel(image, col, row);
            std::uint8_t* px = &rgb[(static_cast<std::size_t>(row) * w + col) * 3];
            px[0] = Channel(p, image->red_mask);
            px[1] = Channel(p, image->green_mask);
            px[2] = Channel(p, image->blue_mask);
        }
    XDestroyImage(image);
    XCloseDisplay(d);
    if (!stbi_write_png(out.c_str(), w, h, 3, rgb.data(), w * 3)) {
        std::fprintf(stderr, "tossway-grab: cannot write %s\n", out.c_str());
        return 1;
    }
    return 0;
}
