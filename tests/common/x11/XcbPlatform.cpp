#include <cstdlib>

namespace {

// CTest starts every test program on the offscreen platform, where Qt has no X connection. A program linked with
// this library tests on a real display, so it takes Qt's xcb platform whenever there is one (xvfb-run provides
// it); without one (test discovery at build time) it stays offscreen and its X11 tests fail with a hint.
const bool onXcb = [] {
    if (std::getenv("DISPLAY")) {
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        return true;
    }
    return false;
}();

} // namespace
