#pragma once
// The main of a Qt Test program whose widgets need a real display: a private Xvfb with openbox
// (tests/support/x_server.h), Qt's xcb platform on it, no sound; the servers stop with the program.

#include <cstdio>
#include <cstdlib>

#include <QApplication>
#include <QTest>

#include "support/x_server.h"

#define LUMORAPLAY_QT_TEST_ON_X(TestClass)                                                   \
    int main(int argc, char** argv) {                                                        \
        test_support::XServer server(true);                                                  \
        if (!server.Ready()) {                                                               \
            std::fprintf(stderr, "cannot start Xvfb and openbox\n");                         \
            return 1;                                                                        \
        }                                                                                    \
        setenv("DISPLAY", server.Display().c_str(), 1);                                      \
        setenv("QT_QPA_PLATFORM", "xcb", 1);                                                 \
        unsetenv("WAYLAND_DISPLAY");                                                         \
        QApplication application(argc, argv);                                               \
        TestClass test;                                                                      \
        return QTest::qExec(&test, argc, argv);                                              \
    }
