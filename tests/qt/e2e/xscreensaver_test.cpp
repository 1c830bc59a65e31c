// The program as a hack of the real X screen saver daemon: the daemon starts it in its own
// window when it blanks the screen and ends it with SIGTERM when it unblanks.
//
// The daemon refuses to start hacks as root, so the test (run as root) starts it as a system
// user of its own, "orvak-e2e-<pid>", which it makes with useradd and takes away again with
// userdel. Skipped when the daemon is not installed or the test does not run as root.
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <thread>

#include <gtest/gtest.h>

#include "harness.h"

namespace orvak::e2e {
namespace {

constexpr const char* kDaemon = "/usr/bin/xscreensaver";
constexpr const char* kCommand = "/usr/bin/xscreensaver-command";

// The processes whose folder in /proc `is` says yes to.
template <typename Is>
std::vector<pid_t> ProcessesWhere(Is is) {
    std::vector<pid_t> found;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        if (is(entry.path())) found.push_back(static_cast<pid_t>(std::stol(name)));
    }
    return found;
}

// The processes whose program file is `program`.
std::vector<pid_t> ProcessesOf(const fs::path& program) {
    return ProcessesWhere([&program](const fs::path& proc) {
        std::error_code error;
        const fs::path exe = fs::read_symlink(proc / "exe", error);
        return !error && exe == program;
    });
}

const std::map<std::string, std::string> kAdminPath{{"PATH", "/usr/sbin:/usr/bin:/sbin:/bin"}};

class XScreenSaverHost : public testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(kDaemon)) GTEST_SKIP() << "the X screen saver daemon is not installed";
        if (::geteuid() != 0) GTEST_SKIP() << "needs root to start the daemon as another user";
        user_name_ = "orvak-e2e-" + std::to_string(::getpid());
        Process add({"/usr/sbin/useradd", "--system", "--no-create-home", "--shell",
                     "/usr/sbin/nologin", user_name_},
                    kAdminPath);
        made_user_ = add.WaitExit(30s) == 0;
        const passwd* user = ::getpwnam(user_name_.c_str());
        if (!user) GTEST_SKIP() << "no user " << user_name_ << " to run the daemon as";
        uid_ = user->pw_uid;
        gid_ = user->pw_gid;
    }

    // What the test started as the user ends with it, session by session, and then the user
    // goes, and with it its group. Only the sessions the test made are ended: another process
    // that has the same user id (in a container beside this one, say) is none of its business,
    // hence also userdel's --force, which does not look for such processes.
    void TearDown() override {
        if (HasFailure()) {
            std::ifstream log(daemon_log_);
            std::cerr << "daemon output:\n" << log.rdbuf() << "\n";
        }
        for (const std::shared_ptr<Process>& started : started_) {
            EXPECT_TRUE(started->EndSession())
                << "processes of " << user_name_ << " outlive the test";
        }
        started_.clear();
        if (!made_user_) return;
        Process remove({"/usr/sbin/userdel", "--force", user_name_}, kAdminPath);
        EXPECT_EQ(remove.WaitExit(30s), 0) << "userdel " << user_name_;
        EXPECT_EQ(::getpwnam(user_name_.c_str()), nullptr);
    }

    // Runs `argv` as the user, with `env`, in a session of its own, which the test ends when it
    // ends. With `bus`, under a session bus of its own, as in a desktop session: without one the
    // Qt program would start a bus on demand, which would make a session of its own again.
    std::shared_ptr<Process> AsUser(std::vector<std::string> argv,
                                    const std::map<std::string, std::string>& env,
                                    const std::optional<fs::path>& log = std::nullopt,
                                    bool bus = false) {
        std::vector<std::string> full{"/usr/bin/setpriv", "--reuid=" + std::to_string(uid_),
                                      "--regid=" + std::to_string(gid_), "--clear-groups", "--"};
        if (bus) full.insert(full.end(), {"/usr/bin/dbus-run-session", "--"});
        full.insert(full.end(), argv.begin(), argv.end());
        started_.push_back(std::make_shared<Process>(full, env, log, Session::Own));
        return started_.back();
    }

    // Four pictures of one colour each, the music off, the grid 2 x 2; and the daemon's home.
    fs::path PrepareShow(Sandbox& sandbox) {
        for (std::size_t i = 0; i < kColours.size(); ++i) {
            sandbox.AddPicture("colour " + std::to_string(i) + ".jpg", kColours[i]);
        }
        sandbox.AddFile(ORVAK_SAMPLES "/Music/chimes.wav", "chimes.wav");
        sandbox.WriteSettings(1, 0, 0);
        const fs::path home = sandbox.folder() / "daemon home";
        fs::create_directories(home);
        return home;
    }

    // The user reads the program and its folders and writes its settings, its runtime folders
    // and the daemon's home.
    void HandOver(const Sandbox& sandbox) {
        for (const auto& entry : fs::recursive_directory_iterator(sandbox.folder())) {
            ::chown(entry.path().c_str(), uid_, gid_);
        }
        ::chown(sandbox.folder().c_str(), uid_, gid_);
    }

    // A tile of one of the pictures in one of the four cells of the 2 x 2 grid.
    static bool TileShown(const Xvfb& x) {
        const Screenshot shot = x.Grab();
        for (const auto& [cx, cy] :
             {std::pair{160, 120}, std::pair{480, 120}, std::pair{160, 360}, std::pair{480, 360}}) {
            for (const QColor& c : kColours) {
                if (Near(shot.At(cx, cy), c)) return true;
            }
        }
        return false;
    }

    static constexpr std::array<QColor, 4> kColours{QColor(230, 20, 20), QColor(20, 200, 20),
                                                    QColor(20, 20, 230), QColor(230, 230, 20)};
    std::vector<std::shared_ptr<Process>> started_;
    TempDir logs_;  // outlives the test's sandbox, for the tear-down
    const fs::path daemon_log_ = logs_.path() / "daemon.log";  // shown when the test fails
    std::string user_name_;
    bool made_user_ = false;
    uid_t uid_ = 0;
    gid_t gid_ = 0;
};

TEST_F(XScreenSaverHost, BlankingStartsTheShowAndUnblankingEndsIt) {
    Sandbox sandbox;
    const fs::path home = PrepareShow(sandbox);
    // The daemon's configuration: our program as its only hack, no lock.
    std::ofstream(home / ".xscreensaver")
        << "mode:\tone\nselected:\t0\ntimeout:\t0:30:00\nlock:\tFalse\nsplash:\tFalse\n"
        << "fade:\tFalse\nunfade:\tFalse\nprograms:\t" << sandbox.program().string() << "\n";
    HandOver(sandbox);

    Xvfb x(640, 480);
    auto env = sandbox.Environment(x);
    env["HOME"] = home.string();
    auto daemon = AsUser({kDaemon, "-no-splash", "-verbose"}, env, daemon_log_, true);
    const auto command = [&](std::vector<std::string> what) {
        what.insert(what.begin(), kCommand);
        auto c = AsUser(what, env);
        return c->WaitExit(15s) == 0;
    };
    ASSERT_TRUE(WaitUntil([&] { return command({"-version"}); }, 30s, 200ms)) << "no daemon";

    ASSERT_TRUE(command({"-activate"}));
    EXPECT_TRUE(WaitUntil([&] { return TileShown(x); }, 30s, 50ms))
        << "no tile on the blanked screen";
    const auto hacks = ProcessesOf(sandbox.program());
    ASSERT_EQ(hacks.size(), 1u) << "the daemon runs the program once";

    ASSERT_TRUE(command({"-deactivate"}));
    EXPECT_TRUE(WaitUntil([&] { return ProcessesOf(sandbox.program()).empty(); }, 15s))
        << "the program outlived the daemon's SIGTERM";

    command({"-exit"});
    daemon->WaitExit(10s);
}

// The programs resource of the daemon's defaults, as the daemon's settings tool writes it into
// a user's file (without the '*').
std::string DefaultPrograms() {
    std::ifstream defaults("/etc/X11/app-defaults/XScreenSaver");
    std::string line, programs;
    bool in = false;
    while (std::getline(defaults, line)) {
        if (line.starts_with("*programs:")) in = true;
        if (!in) continue;
        programs += (programs.empty() ? line.substr(1) : line) + "\n";
        if (!line.ends_with("\\")) break;
    }
    return programs;
}

// After the one command the daemon's next activation shows the program (its entry in the
// user's list, found on the PATH as the installed one is, and the daemon set to show it
// alone); --remove-from-xscreensaver then gives the user's file back byte for byte.
TEST_F(XScreenSaverHost, AfterTheOneCommandTheNextActivationShowsTheProgram) {
    if (fs::exists("/usr/libexec/xscreensaver/orvak-screensaver"))
        GTEST_SKIP() << "the installed program would run in the place of the one under test";
    const std::string programs = DefaultPrograms();
    if (programs.empty()) GTEST_SKIP() << "the daemon's defaults have no programs";
    Sandbox sandbox;
    const fs::path home = PrepareShow(sandbox);
    // The user's file as the daemon's settings tool writes it: a random saver of its hundred at
    // each activation. (Its fade, on by the daemon's defaults, now and then never ends on a
    // virtual display without a graphics card: it stays "fading..." and never starts a saver.)
    const std::string before =
        "# XScreenSaver Preferences File\n"
        "timeout:\t0:30:00\nlock:\t\tFalse\nsplash:\t\tFalse\nfade:\t\tFalse\n"
        "unfade:\t\tFalse\nmode:\t\trandom\nselected:\t-1\n\n" +
        programs + "\n";
    std::ofstream(home / ".xscreensaver") << before;
    HandOver(sandbox);
    Xvfb x(640, 480);
    auto env = sandbox.Environment(x);
    env["HOME"] = home.string();
    env["PATH"] = sandbox.folder().string() + ":/usr/bin:/bin";

    auto add = AsUser({sandbox.program().string(), "--add-to-xscreensaver"}, env,
                      sandbox.folder() / "add.log", true);
    ASSERT_EQ(add->WaitExit(15s), std::optional<int>(0));

    auto daemon = AsUser({kDaemon, "-no-splash", "-verbose"}, env, daemon_log_, true);
    const auto command = [&](std::vector<std::string> what) {
        what.insert(what.begin(), kCommand);
        auto c = AsUser(what, env);
        return c->WaitExit(15s) == 0;
    };
    ASSERT_TRUE(WaitUntil([&] { return command({"-version"}); }, 30s, 200ms)) << "no daemon";
    ASSERT_TRUE(command({"-activate"}));
    EXPECT_TRUE(WaitUntil([&] { return TileShown(x); }, 30s, 50ms))
        << "no tile on the blanked screen";
    EXPECT_EQ(ProcessesOf(sandbox.program()).size(), 1u) << "the daemon runs our entry";

    ASSERT_TRUE(command({"-deactivate"}));
    EXPECT_TRUE(WaitUntil([&] { return ProcessesOf(sandbox.program()).empty(); }, 15s));
    command({"-exit"});
    daemon->WaitExit(10s);

    auto remove = AsUser({sandbox.program().string(), "--remove-from-xscreensaver"}, env,
                         sandbox.folder() / "remove.log", true);
    ASSERT_EQ(remove->WaitExit(15s), std::optional<int>(0));
    std::ifstream after(home / ".xscreensaver", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(after), {}), before);
}

}  // namespace
}  // namespace orvak::e2e
