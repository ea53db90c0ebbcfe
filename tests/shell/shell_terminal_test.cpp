// The shell on a real terminal (tmux): into the costing main menu and back, and the end.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "menu_session.h"

namespace vkm::testing {
namespace {

std::string Capture(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[4096];
  for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  pclose(pipe);
  return out;
}

class ShellOnTerminal : public MenuSession {
 protected:
  void SetUp() override {
    if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
    MenuSession::SetUp();
    socket_ = (dir_ / "tmux.sock").string();
  }
  void TearDown() override {
    if (!socket_.empty()) Tmux("kill-server 2>/dev/null");
    MenuSession::TearDown();
  }

  int Tmux(const std::string& arguments) {
    return std::system(("tmux -S '" + socket_ + "' " + arguments).c_str());
  }
  std::string Pane() { return Capture("tmux -S '" + socket_ + "' capture-pane -p -t shell 2>/dev/null"); }

  // Waits until the pane shows `text` (or stops showing it).
  bool WaitFor(const std::string& text, bool shown = true) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (std::chrono::steady_clock::now() < deadline) {
      if ((Pane().find(text) != std::string::npos) == shown) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  std::string socket_;
};

TEST_F(ShellOnTerminal, IntoTheCostingMenuAndBack) {
  Build("systemflag 1\nworkingdate 240315\n");
  const std::string command =
      "cd '" + data_.string() + "' && env -u VKM_CONSOLE -u VKM_KEYS -u VKM_SCREEN -u VKM_MACHINE"
      " TERM=xterm-256color LANG=C.UTF-8 VKM_DRIVE_C='" + driveC_.string() +
      "' VKM_ROOT='" + root_.string() + "' TMPDIR='" + (dir_ / "tmp").string() + "' '" +
      (root_ / "ZAFRU4").string() + "'; echo SHELL-ENDED $?; sleep 30";
  ASSERT_EQ(Tmux("new-session -d -s shell -x 80 -y 25 \"" + command + "\""), 0);
  ASSERT_TRUE(WaitFor("SISTEMAS DE OPERACION")) << Pane();
  EXPECT_TRUE(WaitFor("15-Mar-2024")) << Pane();
  EXPECT_TRUE(WaitFor("1) COSTOS")) << Pane();

  Tmux("send-keys -t shell 1");
  ASSERT_TRUE(WaitFor("SISTEMA DE COSTOS")) << Pane();
  EXPECT_TRUE(WaitFor("1) Altas, Bajas y Modif")) << Pane();
  Tmux("send-keys -t shell 2");
  ASSERT_TRUE(WaitFor("5) Parámetros")) << Pane();

  Tmux("send-keys -t shell F8");
  ASSERT_TRUE(WaitFor("SISTEMAS DE OPERACION")) << Pane();
  EXPECT_TRUE(WaitFor("SISTEMA DE COSTOS", false)) << Pane();

  Tmux("send-keys -t shell Escape");
  ASSERT_TRUE(WaitFor("SHELL-ENDED 0")) << Pane();
  EXPECT_EQ(DataFile("SISTEMA.VKM"), "0");
  EXPECT_EQ(Started(), (std::vector<std::string>{"TLQVKM4/TLQVKM", "TLQVKM4/LFEVKM", "TLQVKM4/LFEVKM",
                                                 "TLQVKM4/ENDVKM"}));
}

}  // namespace
}  // namespace vkm::testing
