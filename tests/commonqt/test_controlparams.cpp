/*
 * Checks how a window's field values are saved to settings and loaded back, how a registry path
 * becomes a settings group, and how dates become day counts. TForm builds the window and Fill
 * gives its fields other values, so loading into a new TForm shows what was really stored. The
 * ControlParams fixture keeps one ini file in a temporary directory, and each Open gives a new
 * QSettings with the parameter group already entered. Tests that write first let that object go
 * before they open the file again.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>

#include "common/qt/RadioGroup.h"
#include "common/qt/Tag.h"
#include "common/qt/untUtilQt.h"
#include "driver/Exceptions.h"

namespace velmor::qt {
namespace {

// A small window with one field of every kind, a password field, a hidden
// panel, a read-only field, a tab control and a nameless container.
struct TForm {
  // Owns the fields below through Qt's parent chain, so the plain pointers are valid as long as
  // the form is.
  QWidget Window;
  QLineEdit* edtName;
  QPlainTextEdit* memNotes;
  QTextEdit* memRich;
  QSpinBox* seCount;
  QComboBox* cbKind;
  QCheckBox* chkFlag;
  QRadioButton* rbA;
  QRadioButton* rbB;
  TRadioGroup* rgMode;
  QDateTimeEdit* dtpDate;
  QLineEdit* edtPassword;
  QLineEdit* edtKey;
  QLineEdit* edtReadOnly;
  QLineEdit* edtOnTab;
  QLineEdit* edtDeep;

  // Creates a widget with an object name, since the stored key is made of the names on the path
  // from the window to the field.
  template <class T>
  static T* Make(QWidget* Parent, const char* Name) {
    auto* W = new T(Parent);
    W->setObjectName(QString::fromLatin1(Name));
    return W;
  }

  TForm() {
    Window.setObjectName(QStringLiteral("fmTest"));
    // The panel adds its own part to the key: fmTest.pnlMain.edtName.
    auto* Panel = Make<QWidget>(&Window, "pnlMain");
    edtName = Make<QLineEdit>(Panel, "edtName");
    memNotes = Make<QPlainTextEdit>(&Window, "memNotes");
    seCount = Make<QSpinBox>(&Window, "seCount");
    // The default range of a spin box starts at 0, which would turn the -42 of Fill into 0.
    seCount->setRange(-100, 100);
    cbKind = Make<QComboBox>(&Window, "cbKind");
    cbKind->addItems({"a", "b", "c", "d", "e"});
    chkFlag = Make<QCheckBox>(&Window, "chkFlag");
    auto* Radios = Make<QGroupBox>(&Window, "gbRadio");
    rbA = Make<QRadioButton>(Radios, "rbA");
    rbB = Make<QRadioButton>(Radios, "rbB");
    rbA->setChecked(true);
    rgMode = Make<TRadioGroup>(&Window, "rgMode");
    rgMode->SetItems({"one", "two", "three"});
    dtpDate = Make<QDateTimeEdit>(&Window, "dtpDate");
    // A fixed date lets a test see that a refused value left the field alone.
    dtpDate->setDateTime(QDateTime(QDate(2000, 1, 1), QTime(0, 0)));
    memRich = Make<QTextEdit>(&Window, "memRich");
    edtPassword = Make<QLineEdit>(&Window, "edtPassword");
    SetTag(edtPassword, kTagNotStored);
    // Here the tag is on the container only; edtKey inside has none of its own and must still be
    // left out.
    auto* Secret = Make<QWidget>(&Window, "pnlSecret");
    SetTag(Secret, kTagNotStored);
    edtKey = Make<QLineEdit>(Secret, "edtKey");
    // A read-only field is neither saved nor loaded, so it keeps this text in the round trip.
    edtReadOnly = Make<QLineEdit>(&Window, "edtReadOnly");
    edtReadOnly->setText(QStringLiteral("design"));
    edtReadOnly->setReadOnly(true);
    auto* Tabs = Make<QTabWidget>(&Window, "pcPages");
    // Has no parent until addTab hands it to the tab control. Qt puts the page into an inner
    // widget of its own, whose name must not show up in the key.
    auto* Sheet = Make<QWidget>(nullptr, "tsFirst");
    edtOnTab = Make<QLineEdit>(Sheet, "edtOnTab");
    Tabs->addTab(Sheet, QStringLiteral("First"));
    // A container without a name leaves an empty part, hence the two dots in fmTest..edtDeep.
    auto* Nameless = new QWidget(&Window);
    edtDeep = Make<QLineEdit>(Nameless, "edtDeep");
  }

  void Fill() {
    edtName->setText(QStringLiteral("Иван Петров"));
    memNotes->setPlainText(QStringLiteral("line 1\nline 2"));
    memRich->setPlainText(QStringLiteral("rich"));
    seCount->setValue(-42);
    cbKind->setCurrentIndex(3);
    chkFlag->setChecked(true);
    // Also unchecks rbA, as radio buttons with the same parent exclude each other.
    rbB->setChecked(true);
    rgMode->SetItemIndex(2);
    dtpDate->setDateTime(QDateTime(QDate(2024, 1, 2), QTime(6, 0, 0, 500)));
    edtPassword->setText(QStringLiteral("secret-password"));
    edtKey->setText(QStringLiteral("secret-key"));
    edtReadOnly->setText(QStringLiteral("shown"));
    edtOnTab->setText(QStringLiteral("on tab"));
    edtDeep->setText(QStringLiteral("deep"));
  }
};

class ControlParams : public ::testing::Test {
 protected:
  QTemporaryDir Dir;
  QString IniFile() const { return Dir.filePath(QStringLiteral("Tests.ini")); }
  // QSettings writes pending changes when it is destroyed, so the returned object must be gone
  // before the file itself is read. Keys are relative to the group entered here.
  std::unique_ptr<QSettings> Open() {
    auto Settings = std::make_unique<QSettings>(IniFile(), QSettings::IniFormat);
    Settings->beginGroup(RegistryKeyGroup(QString::fromLatin1(kParamKey)));
    return Settings;
  }
};

TEST_F(ControlParams, RoundTripOfEveryKindUnderNamesOfThePath) {
  {
    TForm Form;
    Form.Fill();
    auto Reg = Open();
    SaveControlParams(QStringLiteral("fmTest"), &Form.Window, *Reg);
    QStringList Keys = Reg->allKeys();
    // Both lists are sorted because only the set of keys matters, not their order.
    Keys.sort();
    QStringList Expected = {"fmTest..edtDeep",      "fmTest.cbKind",    "fmTest.chkFlag",
                            "fmTest.dtpDate",       "fmTest.gbRadio.rbA", "fmTest.gbRadio.rbB",
                            "fmTest.memNotes",      "fmTest.memRich",   "fmTest.pcPages.tsFirst.edtOnTab",
                            "fmTest.pnlMain.edtName", "fmTest.rgMode",  "fmTest.seCount"};
    Expected.sort();
    EXPECT_EQ(Keys, Expected);
    // The day count as 8 bytes: 2 January 2024 is day 45293, 06:00:00.5 a quarter day and a bit.
    const QByteArray Bytes = Reg->value(QStringLiteral("fmTest.dtpDate")).toByteArray();
    // Stops here on a wrong size, as the copy below reads exactly 8 bytes.
    ASSERT_EQ(Bytes.size(), 8);
    double Days = 0;
    std::memcpy(&Days, Bytes.constData(), 8);
    // Six hours are 0.25 of a day, and the 500 milliseconds are 0.5 of its 86400 seconds.
    EXPECT_DOUBLE_EQ(Days, 45293.25 + 0.5 / 86400);
  }
  TForm Form;
  auto Reg = Open();
  LoadControlParams(QStringLiteral("fmTest"), &Form.Window, *Reg);
  EXPECT_EQ(Form.edtName->text(), QStringLiteral("Иван Петров"));
  EXPECT_EQ(Form.memNotes->toPlainText(), QStringLiteral("line 1\nline 2"));
  EXPECT_EQ(Form.memRich->toPlainText(), QStringLiteral("rich"));
  EXPECT_EQ(Form.seCount->value(), -42);
  EXPECT_EQ(Form.cbKind->currentIndex(), 3);
  EXPECT_TRUE(Form.chkFlag->isChecked());
  EXPECT_TRUE(Form.rbB->isChecked());
  // A new form starts with rbA checked, so this shows that the stored choice replaced the built
  // one.
  EXPECT_FALSE(Form.rbA->isChecked());
  EXPECT_EQ(Form.rgMode->ItemIndex(), 2);
  EXPECT_EQ(Form.dtpDate->dateTime(), QDateTime(QDate(2024, 1, 2), QTime(6, 0, 0, 500)));
  EXPECT_EQ(Form.edtOnTab->text(), QStringLiteral("on tab"));
  EXPECT_EQ(Form.edtDeep->text(), QStringLiteral("deep"));
  EXPECT_EQ(Form.edtReadOnly->text(), QStringLiteral("design"));
  EXPECT_TRUE(Form.edtPassword->text().isEmpty());
}

TEST_F(ControlParams, PasswordsAndKeysAreNeverWritten) {
  TForm Form;
  Form.Fill();
  {
    auto Reg = Open();
    SaveControlParams(QStringLiteral("fmTest"), &Form.Window, *Reg);
  }
  // Reads the raw file, so that a secret would be found under whatever key it was written.
  QFile File(IniFile());
  ASSERT_TRUE(File.open(QIODevice::ReadOnly));
  const QByteArray Content = File.readAll();
  EXPECT_FALSE(Content.contains("secret")) << Content.constData();
  EXPECT_FALSE(Content.contains("edtPassword"));
  EXPECT_FALSE(Content.contains("edtKey"));
  // Qt names its inner widgets with this prefix; none of them may become part of a key.
  EXPECT_FALSE(Content.contains("qt_"));
}

TEST_F(ControlParams, ValueThatDoesNotConvertIsSkippedAndTheRestLoads) {
  {
    auto Reg = Open();
    Reg->setValue(QStringLiteral("fmTest.pnlMain.edtName"), QStringLiteral("loaded"));
    Reg->setValue(QStringLiteral("fmTest.memNotes"), QByteArray("\x01\x02", 2));  // binary for a text
    Reg->setValue(QStringLiteral("fmTest.seCount"), QStringLiteral("abc"));     // text for an integer
    Reg->setValue(QStringLiteral("fmTest.cbKind"), 2);
    Reg->setValue(QStringLiteral("fmTest.chkFlag"), QStringLiteral("5"));  // any non-zero
    Reg->setValue(QStringLiteral("fmTest.rgMode"), QStringLiteral("x1"));
    Reg->setValue(QStringLiteral("fmTest.dtpDate"), QByteArray("short"));  // not 8 bytes
    // The tab control is built after the fields with bad values, so this shows that loading went
    // on past them.
    Reg->setValue(QStringLiteral("fmTest.pcPages.tsFirst.edtOnTab"), QStringLiteral("after the bad ones"));
  }
  TForm Form;
  // Values set before loading tell a skipped field from one that was reset to a default.
  Form.seCount->setValue(7);
  Form.memNotes->setPlainText(QStringLiteral("design"));
  Form.rgMode->SetItemIndex(1);
  auto Reg = Open();
  LoadControlParams(QStringLiteral("fmTest"), &Form.Window, *Reg);
  EXPECT_EQ(Form.edtName->text(), QStringLiteral("loaded"));
  EXPECT_EQ(Form.memNotes->toPlainText(), QStringLiteral("design"));
  EXPECT_EQ(Form.seCount->value(), 7);
  EXPECT_EQ(Form.cbKind->currentIndex(), 2);
  EXPECT_TRUE(Form.chkFlag->isChecked());
  EXPECT_EQ(Form.rgMode->ItemIndex(), 1);
  EXPECT_EQ(Form.dtpDate->dateTime(), QDateTime(QDate(2000, 1, 1), QTime(0, 0)));
  EXPECT_EQ(Form.edtOnTab->text(), QStringLiteral("after the bad ones"));
}

TEST_F(ControlParams, IndexesAreLimitedAsEachKindDoes) {
  // A stored 5 is one past the combo's last index and gives 0, while the group stops at its last
  // button, 2. A stored -5 gives 0 in the combo and -1, no button, in the group.
  struct {
    int Stored;
    int Combo;  // of 5 items: out of range gives 0
    int Group;  // of 3 buttons: the group limits it
  } const Cases[] = {{7, 0, 2}, {5, 0, 2}, {-1, 0, -1}, {-5, 0, -1}, {4, 4, 2}, {1, 1, 1}};
  for (const auto& Case : Cases) {
    {
      auto Reg = Open();
      Reg->setValue(QStringLiteral("fmTest.cbKind"), Case.Stored);
      Reg->setValue(QStringLiteral("fmTest.rgMode"), Case.Stored);
    }
    TForm Form;
    // Starts away from 0, so that a 0 afterwards comes from loading and not from the new form.
    Form.cbKind->setCurrentIndex(2);
    Form.rgMode->SetItemIndex(0);
    auto Reg = Open();
    LoadControlParams(QStringLiteral("fmTest"), &Form.Window, *Reg);
    EXPECT_EQ(Form.cbKind->currentIndex(), Case.Combo) << Case.Stored;
    EXPECT_EQ(Form.rgMode->ItemIndex(), Case.Group) << Case.Stored;
  }
}

TEST_F(ControlParams, TextsAreCutTo4096CharactersAndMissingValuesKeepTheField) {
  TForm Form;
  // The field itself holds all 5000 characters, so the cut to 4096 comes from saving.
  Form.edtName->setMaxLength(10000);
  Form.edtName->setText(QString(5000, QLatin1Char('x')));
  // The emoji takes two UTF-16 units, the 4096th and 4097th. A plain cut would store half of the
  // pair, so the whole pair is dropped and 4095 characters remain.
  Form.memNotes->setPlainText(QString(4095, QLatin1Char('y')) + QString::fromUtf8("😀"));  // a pair at the cut
  {
    auto Reg = Open();
    SaveControlParams(QStringLiteral("fmTest"), &Form.Window, *Reg);
    EXPECT_EQ(Reg->value(QStringLiteral("fmTest.pnlMain.edtName")).toString(), QString(4096, QLatin1Char('x')));
    EXPECT_EQ(Reg->value(QStringLiteral("fmTest.memNotes")).toString(), QString(4095, QLatin1Char('y')));
    // Leaves the file without this one key, so the field must keep the 9 set below.
    Reg->remove(QStringLiteral("fmTest.seCount"));
  }
  TForm Other;
  Other.seCount->setValue(9);
  auto Reg = Open();
  LoadControlParams(QStringLiteral("fmTest"), &Other.Window, *Reg);
  EXPECT_EQ(Other.seCount->value(), 9);
  EXPECT_EQ(Other.edtName->text().size(), 4096);
}

TEST(RegistryKey, MapsToAGroupOfTheProgramsSettings) {
  // The program's own root is dropped whatever its case, and backslashes become slashes. A path
  // outside that root keeps all its parts, and a backslash at the end adds no empty one.
  EXPECT_EQ(RegistryKeyGroup(QStringLiteral("\\SOFTWARE\\Quorell\\Tests\\Lintara\\Pravik\\Param")),
            QStringLiteral("Lintara/Pravik/Param"));
  EXPECT_EQ(RegistryKeyGroup(QStringLiteral("software\\quorell\\tests\\A\\")), QStringLiteral("A"));
  EXPECT_EQ(RegistryKeyGroup(QStringLiteral("\\SOFTWARE\\Other\\X")), QStringLiteral("SOFTWARE/Other/X"));
  // These are the user's real settings and not the fixture's file, so the test only looks at their
  // properties and writes nothing.
  auto Settings = OpenRegistryKey();
  EXPECT_EQ(Settings->group(), QStringLiteral("Lintara/Pravik/Param"));
  EXPECT_EQ(Settings->format(), QSettings::IniFormat);
  EXPECT_TRUE(Settings->fileName().endsWith(QStringLiteral("/Quorell/Tests.ini"))) << Settings->fileName().toStdString();
  const QByteArray ConfigHome = qgetenv("XDG_CONFIG_HOME");
  // Without the variable only the end of the file name is checked.
  if (!ConfigHome.isEmpty()) {
    EXPECT_TRUE(Settings->fileName().startsWith(QString::fromLocal8Bit(ConfigHome)));
  }
}

TEST(DateTimeValue, DayCountSince30December1899) {
  // The whole part picks the day and the fraction is the time after that day's midnight, even
  // below zero: -1.25 is 29 December at 06:00, where plain subtraction would give -0.75.
  struct {
    QDateTime Moment;
    double Days;
  } const Cases[] = {
      {QDateTime(QDate(1899, 12, 30), QTime(0, 0)), 0.0},
      {QDateTime(QDate(1900, 1, 1), QTime(12, 0)), 2.5},
      {QDateTime(QDate(1899, 12, 29), QTime(6, 0)), -1.25},  // the time counts away from day zero
      {QDateTime(QDate(2024, 1, 2), QTime(18, 0)), 45293.75},
  };
  for (const auto& Case : Cases) {
    EXPECT_DOUBLE_EQ(ToTDateTime(Case.Moment), Case.Days);
    EXPECT_EQ(FromTDateTime(Case.Days), Case.Moment);
    const auto Parts = DateAndTimeOf(Case.Days);
    // Parts is dereferenced below, so an empty result must stop the test here.
    ASSERT_TRUE(Parts);
    EXPECT_EQ(Parts->Date, Case.Moment.date());
    EXPECT_EQ(Parts->Time, Case.Moment.time());
  }
  // Numbers that stand for no date give an empty result: not a number, infinity, or a day count
  // far too large.
  EXPECT_FALSE(DateAndTimeOf(std::numeric_limits<double>::quiet_NaN()));
  EXPECT_FALSE(FromTDateTime(std::numeric_limits<double>::quiet_NaN()));
  EXPECT_FALSE(FromTDateTime(std::numeric_limits<double>::infinity()));
  EXPECT_FALSE(FromTDateTime(1e300));
}

// The QString forms must pass on results and exceptions alike, and a null QString counts as empty
// text.
TEST(InputConversionsQt, QStringFormsGiveTheCoreResults) {
  EXPECT_EQ(GetSumm(QStringLiteral("1 234,567"), QStringLiteral("Сумма")).Raw(), 12345700);
  EXPECT_THROW(GetSumm(QStringLiteral("inf"), QStringLiteral("Сумма")), Exception);
  EXPECT_THROW(CheckIntStr(QString(1025, QLatin1Char('1')), QStringLiteral("N")), Exception);
  EXPECT_EQ(GetINN(QString()), QStringLiteral("не задан"));
  EXPECT_EQ(GetSerialNumber(QString()), QStringLiteral("не введен"));
  EXPECT_EQ(GetBitStr(1, 0), QStringLiteral("[да]"));
}

}  // namespace
}  // namespace velmor::qt
