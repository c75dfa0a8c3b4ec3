// The work-mode, registration, result and TCP pages on the recording control.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QUdpSocket>

#include "DriverFixture.h"
#include "QtPrint.h"
#include "common/Cp1251.h"
#include "common/Utf.h"
#include "tests/supportqt/FakeDialogs.h"
#include "tests/supportqt/QtWait.h"
#include "wizard/Controller.h"
#include "wizard/PageUtils.h"
#include "wizard/ReasonCodesLink.h"
#include "wizard/WizardUi.h"
#include "wizard/fmuFiscalization.h"
#include "wizard/fmuTCPParams.h"
#include "wizard/fmuWorkMode.h"

namespace wizard::test {
namespace {

// Of all the calls a page makes to its frame, only the argument of EnableNext is kept. The rest
// are dropped, and FindPageByClass finds no page. The flag starts as true, so a false reading
// proves that the page itself switched "Далее >" off.
class FakeFrame : public IWizardFrame {
 public:
  void Next() override {}
  void Home() override {}
  void EnableNext(bool AEnable) override { next = AEnable; }
  void EnablePrev(bool) override {}
  void EnableHome(bool) override {}
  void EnableSettings(bool) override {}
  TParamPage* FindPageByClass(TParamPageClass) const override { return nullptr; }
  bool next = true;
};

// Each test drives real page objects directly: FormShow, then clicks, then Next. It then looks at
// the three places where a page leaves results: the controller's parameters and NextPageClass, the
// journal of the recording control, and the dialogs shown.
class PagesTest : public DriverFixture {
 protected:
  // The controller and the reason-codes link are reached through global functions and outlive a
  // test, so both start from a known state here. The controller is reset before it gets the frame,
  // and TearDown undoes both.
  void SetUp() override {
    DriverFixture::SetUp();
    Controller().Reset();
    Controller().SetFrame(&frame);
    rec->SetStr("ResultCodeDescription", u"Ошибка устройства");
    TReasonCodesLink link;
    // Zones are numbered from 1 while combo indexes start at 0, so index 2 belongs to "Зона 3" and
    // its hint "Подсказка 3".
    for (int i = 1; i <= 11; ++i) {
      link.TimeZoneNames << QStringLiteral("Зона %1").arg(i);
      link.TimeZoneHints << QStringLiteral("Подсказка %1").arg(i);
    }
    // Stands in for the code editor. It keeps the code it was given, replaces it with bits 31 and
    // 0 (0x80000001, decimal 2147483649) and returns true as an accepted choice.
    link.EditCodes = [this](QWidget*, uint32_t& code) {
      editedFrom = code;
      code = 0x80000001u;
      return true;
    };
    SetReasonCodesLink(link);
  }
  // The link's lambda holds this and the controller holds a pointer to a fixture member, so both
  // are dropped before the fixture is destroyed.
  void TearDown() override {
    SetReasonCodesLink({});
    Controller().SetFrame(nullptr);
    Controller().Reset();
    DriverFixture::TearDown();
  }
  // Returns the text of the first message whose icon is not a warning, or an empty string if there
  // was none. Questions with a warning icon are skipped, so a test of those has to look at
  // dialogs.Shown(). The list is cleared first, so afterwards it holds nothing from an earlier
  // step.
  QString Run(const std::function<void()>& f) {
    dialogs.Clear();
    RunGuarded(f);
    for (const auto& shown : dialogs.Shown())
      if (shown.Icon != QMessageBox::Warning) return shown.Text;
    return {};
  }
  static QStringList Lines(const QPlainTextEdit* memo) { return memo->toPlainText().split('\n'); }

  FakeFrame frame;
  velmor::testing::TFakeDialogs dialogs;
  // The code handed to the fake editor; 0 until the editor is called.
  uint32_t editedFrom = 0;
};

TEST_F(PagesTest, WorkModeStoresTheBitsOfEnabledBoxesOnly) {
  // A reference, not a copy: changing p.FFD between two FormShow calls is what the page sees on
  // its next visit.
  TRegParams& p = Controller().RegParams;
  p.FirstTime = true;
  p.FFD = 4;
  TfmWorkMode page;
  ASSERT_EQ(Run([&] { page.FormShow(); }), QString());
  EXPECT_FALSE(page.cbReasonCode->isEnabled());
  EXPECT_FALSE(page.chkAgent[0]->isEnabled());
  EXPECT_TRUE(page.chkWorkModeEx[7]->isEnabled());
  // Ticks of an FFD 1.2 visit...
  page.chkWorkModeEx[4]->setChecked(true);
  page.chkWorkMode[6]->setChecked(true);
  page.chkTax[1]->setChecked(true);
  // ...then back and FFD 1.05: those boxes are disabled and count as clear.
  p.FFD = 2;
  ASSERT_EQ(Run([&] { page.FormShow(); }), QString());
  page.chkTax[1]->setChecked(true);
  // setChecked also works on a disabled box, so these ticks are really set and only the enabled
  // state can keep them out of the result.
  page.chkWorkModeEx[4]->setChecked(true);
  page.chkWorkMode[6]->setChecked(true);
  page.chkWorkModeEx[0]->setChecked(true);
  page.chkAgent[2]->setChecked(true);
  ASSERT_EQ(Run([&] { page.Next(); }), QString());
  // Box i stands for bit i: chkTax[1] gives 0x02, chkWorkModeEx[0] gives 0x01 and chkAgent[2]
  // gives 0x04. If disabled boxes counted, WorkMode would be 0x40 (box 6) and WorkModeEx 0x11
  // (boxes 0 and 4).
  EXPECT_EQ(p.TaxSystem, 0x02);
  EXPECT_EQ(p.WorkMode, 0x00);
  EXPECT_EQ(p.WorkModeEx, 0x01);
  EXPECT_EQ(p.Agent, 0x04);
  EXPECT_EQ(rec->CallCount("FNGetOSUSupportStatus"), 0);  // the OSU boxes are off
  EXPECT_TRUE(Controller().NextPageClass == pc::TfmFiscalizationBefore);

  // With no tax system ticked, Next stops with a message.
  for (QCheckBox* box : page.chkTax) box->setChecked(false);
  EXPECT_EQ(Run([&] { page.Next(); }), QStringLiteral("Внимание!\r\nВыберите систему налогообложения."));
}

TEST_F(PagesTest, TimeZoneIsWrittenOnlyForARealZone) {
  Controller().RegParams.FirstTime = true;
  Controller().RegParams.FFD = 2;
  TfmWorkMode page;
  ASSERT_EQ(Run([&] { page.FormShow(); }), QString());
  // Eleven zones from the link plus one last entry, index 11, that stands for no zone.
  ASSERT_EQ(page.cbTimeZone->count(), 12);
  page.chkTax[0]->setChecked(true);
  // The value written is the index plus one: index 2 writes 3 and index 10 writes 11. The last
  // entry and an empty selection (-1) write nothing and share the same hint.
  const struct {
    int index;
    std::vector<std::string> writes;
    const char* hint;
  } cases[] = {{2, {"17/1/66=3"}, "Подсказка 3"},
               {10, {"17/1/66=11"}, "Подсказка 11"},
               {11, {}, "Выберите часовой пояс, если необходимо"},
               {-1, {}, "Выберите часовой пояс, если необходимо"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    page.cbTimeZone->setCurrentIndex(c.index);
    EXPECT_EQ(page.cbTimeZone->toolTip(), QString::fromUtf8(c.hint));
    // Without this the writes of the previous case would still be in the journal and be compared
    // again.
    rec->ClearJournal();
    ASSERT_EQ(Run([&] { page.Next(); }), QString());
    EXPECT_EQ(TableWrites(), c.writes);
  }
  // Ticking the automatic mode forgets the zone and opens the number.
  page.cbTimeZone->setCurrentIndex(3);
  EXPECT_FALSE(page.edtAutomatNumber->isEnabled());
  // click() is used because it emits clicked as a user's tick does, while setChecked would emit
  // only toggled.
  page.chkWorkMode[2]->click();
  EXPECT_EQ(page.cbTimeZone->currentIndex(), -1);
  EXPECT_TRUE(page.edtAutomatNumber->isEnabled());
}

TEST_F(PagesTest, ReRegistrationChecksTheRegisteredReasonBits) {
  TRegParams& p = Controller().RegParams;
  p.FirstTime = false;
  p.NewFN = false;
  p.FFD = 4;
  TfmWorkMode page;
  ASSERT_EQ(Run([&] { page.FormShow(); }), QString());
  EXPECT_TRUE(page.cbReasonCode->isEnabled());
  page.chkTax[0]->setChecked(true);
  // The text is read as a wider number and then reduced to its low 32 bits. 4294967296 is 2^32, so
  // nothing is left and it is refused like "0". 4294967297 is 2^32 + 1, which leaves 1 and is
  // accepted.
  const struct {
    const char* text;
    bool accepted;
  } cases[] = {{"0", false}, {"4294967296", false}, {"4294967297", true}, {"x", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    page.edtReasonCodes->setText(c.text);
    // Cleared for each case, so that a page class left by an accepted case cannot make the next
    // one look accepted.
    Controller().NextPageClass = {};
    Run([&] { page.Next(); });
    EXPECT_EQ(bool(Controller().NextPageClass), c.accepted);
  }
  // These come from the one accepted case; the refused "x" after it did not overwrite them.
  EXPECT_EQ(p.ReasonCodesEx, 1u);
  EXPECT_EQ(p.ReasonCode, 2);
  // The dialog starts from the typed codes (as 32 bits) and writes its choice.
  page.edtReasonCodes->setText("4294967298");
  // 4294967298 is 2^32 + 2, so the editor is handed 2. Its answer has bit 31 set and must come
  // back as the unsigned 2147483649, not as a negative number.
  page.btnSelectReasonCodes->click();
  EXPECT_EQ(editedFrom, 2u);
  EXPECT_EQ(page.edtReasonCodes->text(), "2147483649");
}

TEST_F(PagesTest, OSUQuestionDecidesWhetherToGoOn) {
  Controller().RegParams.FirstTime = true;
  Controller().RegParams.FFD = 4;
  TfmWorkMode page;
  ASSERT_EQ(Run([&] { page.FormShow(); }), QString());
  page.chkTax[0]->setChecked(true);
  page.chkWorkModeEx[7]->setChecked(true);
  // The first two cases fail the status call itself and ask about the firmware. The third succeeds
  // but reports status 255, which asks about the FN. Only the last goes on without a question.
  const struct {
    int code, status;
    const char* starts;  // the question, empty when none is asked
  } cases[] = {{55, 0, "Текущая прошивка ККТ"}, {51, 0, "Текущая прошивка ККТ"},
               {0, 255, "ФН не поддерживает ОСУ."}, {0, 1, ""}};
  for (const auto& c : cases) {
    // Packs both numbers into one trace value: 55 and 0 give 55000, 0 and 255 give 255.
    SCOPED_TRACE(c.code * 1000 + c.status);
    rec->ScriptResults("FNGetOSUSupportStatus", {c.code});
    rec->SetInt("FNOSUSupportStatus", c.status);
    // An answer is queued only where a question is expected, so none is left over for a later
    // case.
    if (*c.starts) dialogs.AnswerMessage(QMessageBox::Cancel);
    Controller().NextPageClass = {};
    EXPECT_EQ(Run([&] { page.Next(); }), QString());  // a declined question ends silently
    EXPECT_EQ(bool(Controller().NextPageClass), !*c.starts);
    if (*c.starts) {
      ASSERT_EQ(dialogs.Shown().size(), 1u);
      EXPECT_TRUE(dialogs.Shown()[0].Text.startsWith(QString::fromUtf8(c.starts)));
      EXPECT_EQ(dialogs.Shown()[0].Title, QStringLiteral("Внимание"));
    }
  }
}

TEST_F(PagesTest, RegistrationRunsOncePerRun) {
  TRegParams& p = Controller().RegParams;
  p.FirstTime = true;
  p.FFD = 2;
  p.TaxSystem = 1;
  p.WorkMode = 0;
  p.WorkModeEx = 0;
  p.Agent = 0;
  rec->SetStr("SerialNumber", u"0012345678");
  TfmFiscalizationBefore page;
  ASSERT_EQ(Run([&] { page.FormShow(); }), QString());
  EXPECT_EQ(page.lbl1->text(), QStringLiteral("Будет произведена регистрация ККТ со следующими параметрами:"));
  // Built after FormShow, because the page fills p.KKTSerial from the device and the slip prints
  // it. The same writer makes both texts, so this checks the page's width, label column and
  // parameters, not the wording of the report.
  TSlip expected(80);
  expected.FWidth2 = 24;
  WriteRegistrationSlip(expected, p, false);
  EXPECT_EQ(Lines(page.Memo), expected.Lines());
  EXPECT_EQ(p.KKTSerial, "0012345678");

  ASSERT_EQ(Run([&] { page.Next(); }), QString());
  EXPECT_EQ(rec->CallCount("FNBuildRegistrationReport"), 1);
  EXPECT_TRUE(Controller().NextPageClass == pc::TfmFiscalizationInfo);
  EXPECT_EQ(rec->Calls().back(), "Disconnect");
  // Back from the result page and "Далее >" again: refused.
  EXPECT_EQ(Run([&] { page.Next(); }),
            QStringLiteral("Регистрация уже выполнена.\r\nДля новой регистрации вернитесь к выбору типа работы."));
  EXPECT_EQ(rec->CallCount("FNBuildRegistrationReport"), 1);
  // A new run (the work-type page was shown) may register again.
  Controller().ClearRegParams();
  ASSERT_EQ(Run([&] { page.Next(); }), QString());
  EXPECT_EQ(rec->CallCount("FNBuildRegistrationReport"), 2);
  // A failed registration is not counted.
  rec->ScriptResults("FNBuildRegistrationReport", {4});
  // The registration before this one succeeded, so the run has to be cleared first or the refusal
  // would hide the device error.
  Controller().ClearRegParams();
  EXPECT_EQ(Run([&] { page.Next(); }), QStringLiteral("Ошибка 4, Ошибка устройства."));
  // An empty script ends the failure. The next attempt succeeds without another ClearRegParams(),
  // which shows that the failed one left the run open.
  rec->ScriptResults("FNBuildRegistrationReport", {});
  EXPECT_EQ(Run([&] { page.Next(); }), QString());
}

TEST_F(PagesTest, ResultPageShowsPrintsAndSavesTheReport) {
  TRegParams& p = Controller().RegParams;
  p.FirstTime = true;
  p.FFD = 4;
  // Each table read returns its own field number in padded text, so the test can tell which field
  // a parameter came from (User from field 7, KKTSerial from field 1) and that the blanks are
  // trimmed.
  rec->OnCall("ReadTable", [](RecordingControl& c, int) {
    c.SetStr("ValueOfFieldString", u" Поле " + velmor::FromUtf8(std::to_string(c.Value("FieldNumber").ToInteger())) + u" ");
  });
  rec->SetStr("INN", u" 7707083893 ");
  rec->SetStr("KKTRegistrationNumber", u"0000000001008723 ");
  rec->SetInt("TaxType", 1);
  rec->SetInt("WorkMode", 4);
  rec->SetInt("DocumentNumber", 7);
  rec->SetStr("FiscalSignAsString", u"123456");
  // Date and time arrive as two values and are joined: midnight on 4 March plus 0.5 of a day gives
  // 12:00.
  rec->SetValue("Date", velmor::OleVariant::FromDateTime(ToTDateTime(QDateTime(QDate(2026, 3, 4), QTime()))));
  rec->SetValue("Time", velmor::OleVariant::FromDateTime(0.5));
  // 384 / 12 = 32 characters a line, the width of the expected slip below.
  rec->SetInt("PrintWidth", 384);
  rec->SetInt("CharWidth", 12);
  TfmFiscalizationInfo page;
  ASSERT_EQ(Run([&] { page.FormShow(); }), QString());
  EXPECT_FALSE(page.btnSaveZarnix->isVisibleTo(&page));
  EXPECT_EQ(p.INN, "7707083893");
  EXPECT_EQ(p.User, QStringLiteral("Поле 7"));
  EXPECT_EQ(p.KKTSerial, QStringLiteral("Поле 1"));
  EXPECT_EQ(p.DateTime, QDateTime(QDate(2026, 3, 4), QTime(12, 0)));
  EXPECT_EQ(p.DocType, 1);
  TSlip expected(32);
  expected.FRightAligned = true;
  WriteRegistrationSlip(expected, p, true);
  EXPECT_EQ(Lines(page.Memo), expected.Lines());
  for (const QString& line : expected.Lines()) EXPECT_LE(line.size(), 32);

  // No character width: 40 characters a line.
  rec->SetInt("CharWidth", 0);
  ASSERT_EQ(Run([&] { page.FormShow(); }), QString());
  TSlip wide(40);
  wide.FRightAligned = true;
  WriteRegistrationSlip(wide, p, true);
  EXPECT_EQ(Lines(page.Memo), wide.Lines());

  // Printing: busy lines are tried again, other failures drop the line.
  rec->ClearJournal();
  // The first line is tried three times (80, 75, then 0) and the second is dropped after one try
  // with 5. Each other line takes one call, which makes the number of lines plus two.
  rec->ScriptResults("PrintString", {80, 75, 0, 5});
  modelParams[35] = velmor::OleVariant::FromBool(true);
  ASSERT_EQ(Run([&] { page.btnPrintReceiptClick(); }), QString());
  EXPECT_EQ(rec->CallCount("PrintString"), wide.Lines().size() + 2);
  EXPECT_EQ(PutBefore("StringQuantity", "FeedDocument").ToInteger(), 8);
  EXPECT_EQ(rec->CallCount("CutCheck"), 1);
  EXPECT_EQ(rec->Calls().back(), "Disconnect");

  // Saving: the memo's lines in Windows-1251 with CR LF.
  QTemporaryDir dir;
  // The name has no extension; the page adds ".txt" itself.
  dialogs.AnswerFileName(dir.filePath("report"));
  page.btnSave->click();
  QFile file(dir.filePath("report.txt"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  std::u16string text;
  for (const QString& line : wide.Lines()) text += line.toStdU16String() + u"\r\n";
  EXPECT_EQ(bytes.toStdString(), velmor::Cp1251::FromUnicode(text));

  ASSERT_EQ(Run([&] { page.Next(); }), QString());
  EXPECT_TRUE(Controller().NextPageClass == pc::TfmFinalMessage);
  TfmFinalMessage final;
  final.Next();
  EXPECT_TRUE(Controller().NextPageClass == pc::TfmConnectDevice);
}

TEST_F(PagesTest, TCPPageTestsTheLinkAndListsAnnouncementsWithoutMessages) {
  // Port 0 lets the system pick a free port, so the test does not depend on the usual one.
  // BoundPort() tells the sender where to aim. The setting is static, so the last line of the test
  // puts kAnnouncePort back.
  TTCPDeviceSearch::SetListenPortForTest(0);
  rec->SetStr("ComputerName", u"10.0.0.5");
  rec->SetInt("TCPPort", 7778);
  TfmTCPParams page;
  ASSERT_EQ(Run([&] { page.FormShow(); }), QString());
  EXPECT_EQ(page.edtIP->text(), "10.0.0.5");
  EXPECT_EQ(page.edtTCPPort->text(), "7778");
  // "Далее >" stays off until a link test has succeeded.
  EXPECT_FALSE(frame.next);
  ASSERT_TRUE(page.Search().Active());

  QUdpSocket sender;
  const quint16 port = page.Search().BoundPort();
  // The first datagram has a port that is not a number and the second has its fields in another
  // order; neither may be listed. The good one goes last, so if a bad one were taken, row 0 would
  // show its text instead.
  for (const QByteArray& d : {QByteArray("SN 1; IP 1.2.3.4; port x"), QByteArray("port 1; IP 1.1.1.1; SN 9"),
                              QByteArray("SN <b>7</b>; IP 192.168.1.10; port 7779")})
    sender.writeDatagram(d, QHostAddress::LocalHost, port);
  ASSERT_TRUE(velmor::testing::WaitUntil([&] { return page.ListView->topLevelItemCount() == 1; }));
  QTreeWidgetItem* row = page.ListView->topLevelItem(0);
  EXPECT_EQ(row->text(0), "<b>7</b>");
  EXPECT_EQ(row->text(1), "192.168.1.10");
  page.ListView->setCurrentItem(row);
  page.ListViewClick();
  EXPECT_EQ(page.edtIP->text(), "192.168.1.10");
  EXPECT_EQ(page.edtTCPPort->text(), "7779");
  // Bad datagrams arrive without any action of the user, so they must not raise a message.
  EXPECT_TRUE(dialogs.Shown().empty());

  // A link test: no answer, then the device.
  rec->ScriptResults("GetECRStatus", {-1});
  // A missing link is reported in the label, not in a dialog, so Run returns an empty string.
  ASSERT_EQ(Run([&] { page.btnCheckConnectionClick(); }), QString());
  EXPECT_EQ(page.lblInfo->text(), QStringLiteral("Нет связи с устройством"));
  EXPECT_FALSE(frame.next);
  rec->SetStr("UDescription", u" ККТ <i>x</i> ");
  rec->SetStr("SerialNumber", u" 0012 ");
  ASSERT_EQ(Run([&] { page.btnCheckConnectionClick(); }), QString());
  // The description comes from the device. As plain text its tags are shown literally instead of
  // being rendered.
  EXPECT_EQ(page.lblInfo->textFormat(), Qt::PlainText);
  EXPECT_EQ(page.lblInfo->text(),
            QStringLiteral("Найдено устройство ККТ <i>x</i>, Зав. номер: 0012\r\nДля продолжения нажмите \"Далее\""));
  EXPECT_TRUE(frame.next);
  EXPECT_EQ(rec->Value("ConnectionType").ToInteger(), 6);
  EXPECT_EQ(rec->Value("ComputerName").ToString(), u"192.168.1.10");
  EXPECT_EQ(rec->Value("TCPPort").ToInteger(), 7779);
  EXPECT_EQ(rec->Value("TCPConnectionTimeout").ToInteger(), 2000);
  EXPECT_EQ(Controller().KKTSN, "0012");
  // A failing serial read after a success disables "Далее >" again.
  rec->ScriptResults("ReadSerialNumber", {4});
  EXPECT_EQ(Run([&] { page.btnCheckConnectionClick(); }), QStringLiteral("Ошибка 4, Ошибка устройства."));
  // The success before had switched the flag on, so it has to be taken back when a later step of
  // the same check fails.
  EXPECT_FALSE(frame.next);
  // An empty port: the conversion error, "Далее >" untouched.
  frame.next = true;
  page.edtTCPPort->clear();
  // Only the presence of a message is checked, since its text comes from the number conversion.
  EXPECT_FALSE(Run([&] { page.btnCheckConnectionClick(); }).isEmpty());
  EXPECT_TRUE(frame.next);

  page.Next();
  EXPECT_FALSE(page.Search().Active());
  EXPECT_TRUE(Controller().NextPageClass == pc::TfmSelectWorkType);
  TTCPDeviceSearch::SetListenPortForTest(kAnnouncePort);
}

TEST_F(PagesTest, TCPPageWorksWhenThePortIsTaken) {
  // Holds a port on all IPv4 addresses, so the page's search cannot bind to it when FormShow
  // starts it.
  QUdpSocket holder;
  ASSERT_TRUE(holder.bind(QHostAddress::AnyIPv4, 0));
  TTCPDeviceSearch::SetListenPortForTest(holder.localPort());
  TfmTCPParams page;
  ASSERT_EQ(Run([&] { page.FormShow(); }), QString());
  EXPECT_TRUE(page.lblInfo->text().startsWith(QStringLiteral("Поиск устройств в сети недоступен")));
  EXPECT_FALSE(page.gifProgress->isVisibleTo(&page));
  page.edtIP->setText("127.0.0.1");
  page.edtTCPPort->setText("7778");
  ASSERT_EQ(Run([&] { page.btnCheckConnectionClick(); }), QString());
  // The link test works without the search: a typed address is enough to go on.
  EXPECT_TRUE(frame.next);
  TTCPDeviceSearch::SetListenPortForTest(kAnnouncePort);
}

}  // namespace
}  // namespace wizard::test
