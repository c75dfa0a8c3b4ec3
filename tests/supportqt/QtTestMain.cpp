// The main of every Qt test: an application on the offscreen platform, and
// fake dialogs under every test, so that a dialog nobody expected fails the
// test instead of waiting for a user.
#include <QApplication>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/supportqt/FakeDialogs.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication Application(argc, argv);
  ::testing::InitGoogleMock(&argc, argv);
  velmor::testing::TFakeDialogs Unexpected;
  return RUN_ALL_TESTS();
}
