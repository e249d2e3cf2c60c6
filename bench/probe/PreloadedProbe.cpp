// Loaded into the program's process by bench_ProcessStart (LD_PRELOAD), so that a benchmark of the whole process can
// check what the program showed: each report of a ShownRowsProbe becomes a line "<window> <rows>" on the file
// descriptor that VODIVIV_SHOWN_ROWS_FD names. In a process without that variable it does nothing.
#include "ShownRowsProbe.h"

#include <QCoreApplication>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// Run by the application's constructor.
void InstallProbe()
{
    const char *fd = std::getenv("VODIVIV_SHOWN_ROWS_FD");
    QCoreApplication *app = QCoreApplication::instance();
    if (!fd || !app) {
        return;
    }
    const int out = std::atoi(fd);
    app->installEventFilter(new ShownRowsProbe(
        [out](unsigned long window, int rows) {
            // One write of a short line: whole, never mixed with another, on a pipe.
            const std::string line = std::to_string(window) + " " + std::to_string(rows) + "\n";
            if (::write(out, line.data(), line.size()) < 0) {
                return; // the benchmark then sees no line and fails
            }
        },
        app));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallProbe)
