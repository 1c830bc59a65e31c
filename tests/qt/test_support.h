// Helpers of the Linux backend's tests.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTemporaryDir>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

namespace orvak::qt::test {

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// A fresh folder per test, which is also the test's XDG_CONFIG_HOME.
class TempHomeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        home = dir_.path().toStdString();
        ::setenv("XDG_CONFIG_HOME", home.c_str(), 1);
    }
    std::string home;

private:
    QTemporaryDir dir_;
};

// Another user, "nobody", who takes what locks it can and holds them until the object goes:
// `take` runs in a process of that user and tells whether it took what it meant to. Root only.
class HeldByNobody {
public:
    explicit HeldByNobody(const std::function<bool()>& take) {
        int ready[2];
        if (::pipe(ready) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(99);
            const char held = take() ? 'y' : 'n';
            if (::write(ready[1], &held, 1) != 1) ::_exit(98);
            ::pause();
            ::_exit(0);
        }
        ::close(ready[1]);
        char held = 0;
        held_ = ::read(ready[0], &held, 1) == 1 && held == 'y';
        ::close(ready[0]);
    }
    ~HeldByNobody() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    HeldByNobody(const HeldByNobody&) = delete;
    HeldByNobody& operator=(const HeldByNobody&) = delete;
    bool held() const { return held_; }

private:
    pid_t pid_ = -1;
    bool held_ = false;
};

}  // namespace orvak::qt::test
