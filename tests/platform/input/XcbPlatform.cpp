#include <cstdlib>

namespace {

// CTest starts every test program on the offscreen platform, where Qt has no X connection. This program tests
// the X11 backends, so it takes Qt's xcb platform whenever there is a display (xvfb-run provides one); without
// one (test discovery at build time) it stays offscreen and the X11 tests fail with a hint.
const bool onXcb = [] {
    if (std::getenv("DISPLAY")) {
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        return true;
    }
    return false;
}();

} // namespace
