// Helpers of the Linux backend's tests.
#pragma once

#include <QTemporaryDir>

#include <cstdlib>
#include <fstream>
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

}  // namespace orvak::qt::test
