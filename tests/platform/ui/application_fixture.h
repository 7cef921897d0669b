#pragma once
// A QApplication for the length of one test (offscreen under CTest); tests
// without this fixture run with no GUI at all.
#include <gtest/gtest.h>

#include <QApplication>

#include <memory>

namespace velkor::test {

class ApplicationFixture : public ::testing::Test {
protected:
    void SetUp() override { application_ = std::make_unique<QApplication>(argc_, argv_); }
    void TearDown() override { application_.reset(); }

private:
    static inline char name_[] = "test_platform_ui";
    static inline char* argv_[] = {name_, nullptr};
    static inline int argc_ = 1;
    std::unique_ptr<QApplication> application_;
};

}  // namespace velkor::test
