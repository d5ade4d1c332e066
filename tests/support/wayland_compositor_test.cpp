// The Wayland compositors the desktop tests run: sway comes up as an unprivileged user with one
// output of the size asked for, takes more outputs, shows them to grim, and is gone with its
// whole process group when the object goes; weston's headless backend comes up too. A compositor
// that cannot start fails these tests rather than skipping them.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <cerrno>

#include <filesystem>

#include "support/wayland_compositor.h"

namespace {

using test_support::WaylandCompositor;

TEST(CompositorHarness, SwayRunsUnprivilegedWithOutputsThatGrimCanShoot) {
    pid_t group = -1;
    {
        WaylandCompositor sway;
        ASSERT_TRUE(sway.Ready()) << sway.Error();
        group = sway.ProcessGroup();
        const std::string& socket = sway.Socket();
        ASSERT_TRUE(std::filesystem::path(socket).is_absolute());
        struct stat owner {};
        ASSERT_EQ(stat(socket.c_str(), &owner), 0);
        EXPECT_NE(owner.st_uid, 0u) << "sway runs as root";
        EXPECT_EQ(sway.Outputs(), std::vector<std::string>{"HEADLESS-1"});

        const std::string added = sway.CreateOutput();
        ASSERT_FALSE(added.empty());
        EXPECT_EQ(sway.Outputs().size(), 2u);
        const auto shot = sway.Screenshot(added);
        EXPECT_FALSE(shot.Empty());
        EXPECT_EQ(shot.width, WaylandCompositor::kOutputWidth);
        EXPECT_EQ(shot.height, WaylandCompositor::kOutputHeight);
    }
    EXPECT_TRUE(kill(-group, 0) == -1 && errno == ESRCH) << "the compositor outlived its harness";
}

TEST(CompositorHarness, WestonHeadlessComesUp) {
    WaylandCompositor weston(WaylandCompositor::Kind::Weston);
    ASSERT_TRUE(weston.Ready()) << weston.Error();
    EXPECT_TRUE(std::filesystem::is_socket(weston.Socket()));
}

}  // namespace
