// Rights that the superuser reads and writes through (permission bits, a
// folder without the right to search it): a test of them runs as an ordinary
// user, also where the tests run as the superuser, as they do in CI.
#pragma once

#include <string>

#include <gtest/gtest.h>

namespace zolma::testing {

struct OrdinaryUserRun {
  bool done = false;  // the test ran in a child process; its result is reported
  std::string cannot;  // why it cannot run as an ordinary user here, or ""
};

// As an ordinary user: nothing to do, the test goes on here. As the
// superuser: runs the current test again in a child process as user and
// group 65534 (through limited_run --unprivileged) and reports a failure of
// it as a failure of this test.
OrdinaryUserRun RunAsOrdinaryUser();

}  // namespace zolma::testing

// The first statement of a test of rights.
#define ZOLMA_RUN_AS_ORDINARY_USER()                                              \
  do {                                                                            \
    const ::zolma::testing::OrdinaryUserRun run_ = ::zolma::testing::RunAsOrdinaryUser(); \
    if (!run_.cannot.empty()) GTEST_SKIP() << run_.cannot;                        \
    if (run_.done) return;                                                        \
  } while (false)
