/*
 * Checks the computer names read from a hosts file and the dialog that picks one. TFakeDialogs
 * plays the user: the callback given to AnswerDialog works on the dialog that BrowseComputer
 * shows, and its return value is the dialog's result. The caller's name is passed by reference and
 * changes only when a name that is not blank is accepted.
 */
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QSysInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>

#include "common/qt/CompName.h"
#include "tests/supportqt/FakeDialogs.h"

namespace velmor::qt {
namespace {

using velmor::testing::TFakeDialogs;

TEST(BrowseComputer, HostsFileNamesEachOnceWithoutComments) {
  QTemporaryDir Dir;
  const QString Hosts = Dir.filePath(QStringLiteral("hosts"));
  // The temporary stream closes at the end of the statement, so the file is complete before it is
  // read.
  std::ofstream(Hosts.toStdString()) << "127.0.0.1\tlocalhost\n"
                                        "# 10.0.0.1 commented\n"
                                        "10.0.0.5   kkt-1 kkt-1.shop   # till one\n"
                                        "\n"
                                        "::1 localhost ip6-localhost\n"
                                        "10.0.0.6 KKT-1 kkt-2\n";
  // Names keep the order and spelling of their first appearance, and repeats are found regardless
  // of case: KKT-1 is dropped because kkt-1 came earlier.
  EXPECT_EQ(HostsFileNames(Hosts),
            (QStringList{"localhost", "kkt-1", "kkt-1.shop", "ip6-localhost", "kkt-2"}));
  EXPECT_TRUE(HostsFileNames(Dir.filePath(QStringLiteral("missing"))).isEmpty());
  const QStringList Offered = OfferedComputerNames(Hosts);
  // front() needs a list that is not empty, hence ASSERT.
  ASSERT_GE(Offered.size(), 2);
  EXPECT_EQ(Offered.front(), QSysInfo::machineHostName());
  EXPECT_TRUE(Offered.contains(QStringLiteral("localhost")));
  EXPECT_TRUE(Offered.contains(QStringLiteral("kkt-2")));
  EXPECT_EQ(Offered.count(QStringLiteral("localhost")), 1);
}

TEST(BrowseComputer, OkReturnsTheChosenNameCancelLeavesIt) {
  TFakeDialogs Fake;
  QString Name = QStringLiteral("old-host");
  bool HadHelp = false;
  Fake.AnswerDialog([&](QDialog& Dialog) {
    // The cast to a reference throws if a different dialog was shown.
    auto& Browse = dynamic_cast<TBrowseComputerDlg&>(Dialog);
    EXPECT_EQ(Browse.ComputerName(), QStringLiteral("old-host"));  // starts at the caller's name
    HadHelp = Dialog.findChild<QPushButton*>(QStringLiteral("btnHelp")) != nullptr;
    Browse.NameBox()->setCurrentText(QStringLiteral("  kkt-7  "));
    return int(QDialog::Accepted);
  });
  // The last argument of -1 gives the dialog a Help button; with 0, further down, there is none.
  EXPECT_TRUE(BrowseComputer(nullptr, Name, QStringLiteral("Выберите компьютер"), -1));
  EXPECT_EQ(Name, QStringLiteral("kkt-7"));
  EXPECT_TRUE(HadHelp);
  EXPECT_EQ(Fake.Shown().back().Title, QStringLiteral("Выберите компьютер"));

  Fake.AnswerDialog([](QDialog& Dialog) {
    dynamic_cast<TBrowseComputerDlg&>(Dialog).NameBox()->setCurrentText(QStringLiteral("other"));
    return int(QDialog::Rejected);
  });
  EXPECT_FALSE(BrowseComputer(nullptr, Name, QStringLiteral("Выберите компьютер"), 0));
  EXPECT_EQ(Name, QStringLiteral("kkt-7"));

  // OK with nothing typed changes nothing either.
  Fake.AnswerDialog([](QDialog& Dialog) {
    EXPECT_EQ(Dialog.findChild<QPushButton*>(QStringLiteral("btnHelp")), nullptr);
    dynamic_cast<TBrowseComputerDlg&>(Dialog).NameBox()->setCurrentText(QStringLiteral("   "));
    return int(QDialog::Accepted);
  });
  EXPECT_FALSE(BrowseComputer(nullptr, Name, QString(), 0));
  EXPECT_EQ(Name, QStringLiteral("kkt-7"));
}

}  // namespace
}  // namespace velmor::qt
