#include <QApplication>
#include <cstdlib>
#include <gmock/gmock.h>

// Test programs run widgets offscreen unless told otherwise; CTest's discovery runs them without the test environment.
int main(int argc, char **argv)
{
    if (!std::getenv("QT_QPA_PLATFORM")) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    QApplication app(argc, argv);
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
