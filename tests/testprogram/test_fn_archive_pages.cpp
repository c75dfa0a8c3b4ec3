// The pages "Архив ФН" and "Необнуляемые суммы" against the recording
// control: the archive read document by document and saved by the driver,
// the notifications stored in their archive file and confirmed in order,
// the stops and failures of both, and the non-clearable totals.
#include "common/Cp1251.h"
#include "common/FileUtils.h"
#include "common/RegNumber.h"
#include "testprogram/LongRun.h"
#include "testprogram/fiscalstorage/fmuFNArchive.h"
#include "testprogram/fiscalstorage/fmuNonClearableSumm.h"
#include "testprogram/fiscalstorage/untFNNotificationArchive.h"
#include "tests/testprogram/FNPageTesting.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <map>
#include <memory>

namespace velmor::test {
namespace {

using testing::TShownDialog;

// A notification of 12 bytes for Number that carries its own check value.
std::string NotificationData(int32_t Number) {
  // Every byte starts as the low byte of Number. The check value is computed while bytes 2 and 3
  // still hold that fill, then written over them low byte first: a value of 0x1234 gives 0x34 in
  // byte 2 and 0x12 in byte 3.
  std::string Data(12, static_cast<char>(Number));
  const uint16_t CRC = NotificationCRC(Data);
  Data[2] = static_cast<char>(CRC & 0xFF);
  Data[3] = static_cast<char>(CRC >> 8);
  return Data;
}

// The fixture plays the device through callbacks on the recording control. Tests steer it with ffd
// and corrupt, which the callbacks look up at the time of each call, and check what the page did
// through tableReads, read and confirmed, which keep the order of the calls.
class FNArchivePage : public RussianPageTest {
 protected:
  void SetUp() override {
    RussianPageTest::SetUp();
    ASSERT_TRUE(folder.isValid());
    // Model 254: the FFD version in table 17; the FN table is table 18.
    SetModelParams({{32, OleVariant::FromString(u"254")}, {72, OleVariant::FromInteger(18)}});
    // Table 18 supplies the two numbers that go into the file name and the archive: field 4 the
    // one that opens the proposed file name, field 3 the one given second to the archive. The
    // integer value is set to ffd for every table and field, so only tableReads shows which field
    // the page really asked for.
    Ctl().OnCall("ReadTable", [this](RecordingControl& c, int) {
      const int table = c.Value("TableNumber").ToInteger();
      const int field = c.Value("FieldNumber").ToInteger();
      tableReads.push_back(std::to_string(table) + "/" + std::to_string(field));
      if (table == 18 && field == 4) c.SetStr("ValueOfFieldString", u"9999078900001234");
      if (table == 18 && field == 3) c.SetStr("ValueOfFieldString", u"0000000001008723");
      c.SetInt("ValueOfFieldInteger", ffd);
    });
  }

  // The fiscal storage holds the notifications First .. Last, each read in
  // one block; the reading then answers 8.
  void HoldNotifications(int32_t First, int32_t Last) {
    Ctl().ScriptOutput("FNBeginReadNotifications", "NotificationNumber", OleVariant::FromInteger(First));
    // Both ends count: 10 to 14 gives 5. An empty storage is written with Last below First, as in
    // (1, 0), and gives 0.
    Ctl().ScriptOutput("FNBeginReadNotifications", "NotificationCount",
                       OleVariant::FromInteger(Last >= First ? Last - First + 1 : 0));
    // The next number lives behind a shared pointer because the lambda can't change an int it
    // captured by value, and every copy of the callback has to go on from the same number.
    auto next = std::make_shared<int32_t>(First);
    std::vector<int32_t> codes;
    for (int32_t n = First; n <= Last; ++n) codes.push_back(0);
    // For 10 to 14 the script is 0, 0, 0, 0, 0, 8, so the reading ends with the sixth call.
    codes.push_back(8);
    Ctl().ScriptResults("FNReadNotificationBlock", codes);
    Ctl().OnCall("FNReadNotificationBlock", [next, Last, this](RecordingControl& c, int) {
      // The call that answers 8 delivers no data, so the properties of the last notification are
      // left as they are and nothing is recorded.
      if (*next > Last) return;
      // The corrupt notification is twelve equal letters, so the two bytes at offset 2 don't match
      // the check value and the page must reject it.
      const std::string data = corrupt == *next ? std::string(12, 'x') : NotificationData(*next);
      c.SetInt("NotificationNumber", *next);
      c.SetInt("NotificationSize", static_cast<int32_t>(data.size()));
      c.SetInt("DataOffset", 0);
      // The block travels as a wide string, one character for each byte by the 1251 code page, and
      // the page has to turn it back into the same bytes.
      c.SetStr("DataBlock", Cp1251::ToUnicode(data));
      read.push_back(*next);
      ++*next;
    });
    Ctl().OnCall("FNConfirmNotificationRead", [this](RecordingControl& c, int) {
      // A confirmation that the script answers with an error isn't counted, so confirmed lists
      // only what the storage accepted.
      if (c.Value("ResultCode").ToInteger() != 0) return;
      confirmed.push_back(c.Value("NotificationNumber").ToInteger());
      // The page must hand back the check value belonging to this very notification, not one left
      // over from another.
      EXPECT_EQ(c.Value("CheckSum").ToInteger(), NotificationCRC(NotificationData(confirmed.back())));
    });
  }

  QString Path(const QString& name) const { return QDir(folder.path()).filePath(name); }
  QStringList Files() const { return QDir(folder.path()).entryList(QDir::Files); }
  // Keeps only the save dialogs, in the order shown, so an index into the result isn't shifted by
  // other kinds of dialog.
  std::vector<TShownDialog> SaveDialogs() const {
    std::vector<TShownDialog> out;
    for (const TShownDialog& s : dialogs.Shown())
      if (s.Kind == TShownDialog::SaveFile) out.push_back(s);
    return out;
  }

  QTemporaryDir folder;
  int ffd = 4;
  // -1 matches no notification number, so by default every block is valid.
  int32_t corrupt = -1;
  std::vector<std::string> tableReads;
  std::vector<int32_t> read;
  std::vector<int32_t> confirmed;
};

TEST_F(FNArchivePage, TheProposedArchiveName) {
  // The serial number is trimmed and padded with zeros to 16 digits, and the document numbers are
  // padded to at least two. Longer ones are not cut: 123 and 4567 stay whole. A serial number that
  // isn't numeric raises a conversion error.
  EXPECT_EQ(TfmFNArchive::GetDefaultFileName("42", 1, 5), "Arc_0000000000000042_01_05");
  EXPECT_EQ(TfmFNArchive::GetDefaultFileName(" 9999078900001234 ", 123, 4567), "Arc_9999078900001234_123_4567");
  EXPECT_THROW(TfmFNArchive::GetDefaultFileName("99A", 1, 2), EConvertError);
}

TEST_F(FNArchivePage, TheFFDVersionByModel) {
  const struct {
    const char16_t* model;
    std::string read;
  } Cases[] = {{u"19", "10/4"}, {u"16", "10/29"}, {u"254", "17/17"}};
  // 0x0104 is 260, and the expected version is 4, so only the low byte of the field counts,
  // whichever table it came from.
  ffd = 0x0104;
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.read);
    SetModelParams({{32, OleVariant::FromString(C.model)}});
    tableReads.clear();
    EXPECT_EQ(TfmFNArchive::GetFFDVersion(), 4);
    EXPECT_EQ(tableReads, std::vector<std::string>{C.read});
  }
}

TEST_F(FNArchivePage, TheArchiveReadDocumentByDocumentAndSavedByTheDriver) {
  TfmFNArchive page;
  page.show();
  Ctl().SetStr("SerialNumber", u"42");
  page.seFirstDocumentNumber->setValue(1);
  page.seLastDocumentNumber->setValue(5);
  std::vector<QString> percents;
  // The label is sampled while each document is being read, so it shows the share finished before
  // that document: 0% during the first of five and 80% during the fifth. The final 100% is checked
  // separately after the click.
  Ctl().OnCall("FNReadArchiveItem", [&](RecordingControl&, int) { percents.push_back(page.lblPercent->text()); });
  // The second entry of the filter list is chosen, which decides both the extension and the
  // archive type put further down.
  dialogs.AnswerFileName(Path("report.txt"), TfmFNArchive::ArchiveFilter().split(";;")[1]);
  Ctl().ClearJournal();
  Click(&page, "btnReadFNArchive");
  ASSERT_EQ(SaveDialogs().size(), 1u);
  EXPECT_EQ(SaveDialogs()[0].Text, "Arc_0000000000000042_01_05");
  EXPECT_EQ(SaveDialogs()[0].Filter, "Отчет о считывании ФД (*.crpt);;Отчет о считывании ФД (*.txt)");
  // The status comes first because the dialog's proposed name is built from the serial number, and
  // the device is reset only after the dialog has been accepted.
  std::vector<std::string> expected = {"call FNGetStatus -> 0", "call ResetECR -> 0", "call FNBeginReadArchive -> 0"};
  for (int d = 1; d <= 5; ++d) {
    expected.push_back("put DocumentNumber = " + std::to_string(d));
    expected.push_back("call FNReadArchiveItem -> 0");
  }
  // The extension of the chosen filter is appended even when the typed name already ends in it,
  // which is why "report.txt" becomes "report.txt.txt".
  expected.push_back("put FileName = \"" + Path("report.txt.txt").toStdString() + "\"");
  expected.push_back("put FNArchiveType = 1");
  expected.push_back("put MarkingOnly = False");
  expected.push_back("call FNSaveArchive -> 0");
  EXPECT_EQ(Steps(), expected);
  // The label moves after every document.
  EXPECT_EQ(percents, (std::vector<QString>{"0%", "20%", "40%", "60%", "80%"}));
  EXPECT_EQ(page.lblPercent->text(), "100%");
  // The bar runs over last minus first, so documents 1 to 5 end at 4 although five were read. The
  // label counts documents instead and reaches 100%.
  EXPECT_EQ(page.Progress->value(), 4);
  EXPECT_EQ(dialogs.Messages(), QStringList("Файл успешно сохранен"));
  EXPECT_FALSE(page.btnStop->isEnabled());
  EXPECT_TRUE(page.btnReadFNArchive->isEnabled());

  // The first filter: ".crpt", type 0; documents 3..3 give a bar of 0 steps.
  page.seFirstDocumentNumber->setValue(3);
  page.seLastDocumentNumber->setValue(3);
  page.chkIncludeMarkingOnly->setChecked(true);
  percents.clear();
  dialogs.AnswerFileName(Path("a"));
  Ctl().ClearJournal();
  Click(&page, "btnReadFNArchive");
  // With one document the bar has no length at all, yet the label still goes from 0% to 100%, so
  // the percentage can't be taken from the bar's maximum.
  EXPECT_EQ(percents, std::vector<QString>{"0%"});
  EXPECT_EQ(page.Progress->maximum(), 0);
  EXPECT_EQ(page.lblPercent->text(), "100%");
  EXPECT_TRUE(Has(Steps(), "put FileName = \"" + Path("a.crpt").toStdString() + "\""));
  EXPECT_TRUE(Has(Steps(), "put FNArchiveType = 0"));
  EXPECT_TRUE(Has(Steps(), "put MarkingOnly = True"));
  EXPECT_EQ(errors, QStringList());
}

TEST_F(FNArchivePage, TheArchiveRefusedStoppedOrFailing) {
  TfmFNArchive page;
  Ctl().SetStr("SerialNumber", u"42");
  // The last number below the first: the error after the dialog, nothing read.
  page.seFirstDocumentNumber->setValue(5);
  page.seLastDocumentNumber->setValue(4);
  dialogs.AnswerFileName(Path("a"));
  Ctl().ClearJournal();
  Click(&page, "btnReadFNArchive");
  EXPECT_EQ(errors, QStringList("Номер последнего документа не может быть меньше номера первого документа"));
  // The status call is the one for the proposed name, made before the dialog. The range is checked
  // only afterwards, but before the device is reset.
  EXPECT_EQ(Steps(), std::vector<std::string>{"call FNGetStatus -> 0"});
  errors.clear();

  // A cancelled dialog reads nothing.
  page.seLastDocumentNumber->setValue(8);
  // A null name is how the scripted dialog reports a cancel.
  dialogs.AnswerFileName(QString());
  Ctl().ClearJournal();
  Click(&page, "btnReadFNArchive");
  EXPECT_EQ(Steps(), std::vector<std::string>{"call FNGetStatus -> 0"});

  // "Прервать" pressed while the third document is read: no more documents,
  // nothing saved, no message.
  page.seFirstDocumentNumber->setValue(1);
  // The second argument is the number of the call, so the stop is pressed from inside the third
  // read. That read still completes, and the loop must notice the stop before asking for a fourth
  // document.
  Ctl().OnCall("FNReadArchiveItem", [&](RecordingControl&, int n) {
    EXPECT_TRUE(page.btnStop->isEnabled());
    if (n == 3) page.btnStop->click();
  });
  dialogs.AnswerFileName(Path("a"));
  // This drops the dialogs shown so far but not the answer queued just above. The three reads
  // below depend on that answer.
  dialogs.Clear();
  Ctl().ClearJournal();
  Click(&page, "btnReadFNArchive");
  EXPECT_EQ(Ctl().CallCount("FNReadArchiveItem"), 3);
  EXPECT_EQ(Ctl().CallCount("FNSaveArchive"), 0);
  EXPECT_EQ(dialogs.Messages(), QStringList());
  EXPECT_FALSE(page.btnStop->isEnabled());
  // A long run left open after a stop would show up here as a count above 0.
  EXPECT_EQ(LongRun::Running(), 0);

  // A failing document ends the reading silently: nothing saved.
  Ctl().OnCall("FNReadArchiveItem", [](RecordingControl&, int) {});
  // The first document succeeds and the second answers 2, so exactly two reads are expected,
  // although the range goes up to 8.
  Ctl().ScriptResults("FNReadArchiveItem", {0, 2});
  dialogs.AnswerFileName(Path("a"));
  Ctl().ClearJournal();
  Click(&page, "btnReadFNArchive");
  const std::vector<std::string> calls = Ctl().Calls();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "FNReadArchiveItem"), 2);
  EXPECT_EQ(Ctl().CallCount("FNSaveArchive"), 0);
  EXPECT_EQ(dialogs.Messages(), QStringList());
  EXPECT_EQ(errors, QStringList());
}

TEST_F(FNArchivePage, NotificationsFromTheFirstWantedAreStoredAndConfirmed) {
  TfmFNArchive page;
  page.show();
  HoldNotifications(10, 14);
  // The box starts ticked, so this click unticks it and opens the two edits.
  page.chkDownloadAll->click();
  EXPECT_TRUE(page.edtFirstNotification->isEnabled());
  // Five are wanted from 12 on, but the storage ends at 14, so three are stored and the proposed
  // name ends in 12_14.
  page.edtFirstNotification->setText("12");
  page.edtNotificationCount->setText("5");
  dialogs.AnswerFileName(Path("n"));
  Click(&page, "btnSaveNotifications");
  EXPECT_EQ(errors, QStringList());
  ASSERT_EQ(SaveDialogs().size(), 1u);
  EXPECT_EQ(SaveDialogs()[0].Text, "9999078900001234_12_14");
  EXPECT_EQ(SaveDialogs()[0].Filter, "*");
  EXPECT_EQ(SaveDialogs()[0].DefaultSuffix, "crpt2");
  // The storage hands notifications out strictly in order, so 10 and 11 have to be read to reach
  // 12. They are neither stored nor confirmed.
  EXPECT_EQ(read, (std::vector<int32_t>{10, 11, 12, 13, 14}));
  EXPECT_EQ(confirmed, (std::vector<int32_t>{12, 13, 14}));
  EXPECT_EQ(dialogs.Messages(), QStringList("Файл успешно сохранен"));
  // The file as the archive builds it, from the tables read.
  TFNNotificationArchive archive(u"x", "0000000001008723", "9999078900001234", 4);
  // Only the wanted three are added, so a file that also held 10 or 11 would already fail the size
  // check.
  for (int32_t n : {12, 13, 14}) archive.Add(n, NotificationData(n));
  const std::string file = ReadFileData(QFile::encodeName(Path("n.crpt2")).toStdString());
  ASSERT_EQ(file.size(), archive.FileData().size());
  // The expected archive was built with "x" as its first argument, while the page writes its own
  // text at offset 66. The 256 bytes from 66 to 321 are therefore left out of the comparison,
  // apart from the start of that text.
  EXPECT_EQ(file.substr(0, 66), archive.FileData().substr(0, 66));
  EXPECT_EQ(file.substr(66, 17), "Quorell: Lintara ");
  // This compares 49 bytes, 322 to 370. The four bytes from 371 to 374 are left out, and the
  // comparison resumes at 375 and runs to the end of the file.
  EXPECT_EQ(file.substr(322, 53 - 4), archive.FileData().substr(322, 53 - 4));
  EXPECT_EQ(file.substr(375), archive.FileData().substr(375));
  // The bar's length is twice the number read: five notifications give 10, although only three of
  // them are confirmed.
  EXPECT_EQ(page.Progress->maximum(), 10);
  EXPECT_FALSE(page.btnStop->isEnabled());
}

TEST_F(FNArchivePage, AFirstNumberBeforeTheFirstAvailableShortensTheCount) {
  TfmFNArchive page;
  HoldNotifications(10, 14);
  page.chkDownloadAll->click();
  // Five from 8 means 8 to 12. As 8 and 9 are no longer there, the count drops by two and 10 to 12
  // are stored. The end of the wanted range stays put rather than moving on to 14.
  page.edtFirstNotification->setText("8");
  page.edtNotificationCount->setText("5");
  dialogs.AnswerFileName(Path("n"));
  Click(&page, "btnSaveNotifications");
  EXPECT_EQ(read, (std::vector<int32_t>{10, 11, 12}));
  EXPECT_EQ(confirmed, (std::vector<int32_t>{10, 11, 12}));
  EXPECT_EQ(SaveDialogs()[0].Text, "9999078900001234_10_12");
  // Reading stops at 12, so three notifications give a bar of 6.
  EXPECT_EQ(page.Progress->maximum(), 6);
  EXPECT_EQ(page.lblPercent->text(), "100%");
}

TEST_F(FNArchivePage, AllTickedIgnoresTheEdits) {
  TfmFNArchive page;
  page.show();
  HoldNotifications(10, 14);
  EXPECT_TRUE(page.chkDownloadAll->isChecked());
  EXPECT_FALSE(page.edtFirstNotification->isEnabled());
  EXPECT_FALSE(page.edtNotificationCount->isEnabled());
  // A text that isn't a number would raise a conversion error if the page read it, so an empty
  // error list shows that the disabled edits are left alone.
  page.edtFirstNotification->setText("no number");
  page.edtNotificationCount->setText("1");
  dialogs.AnswerFileName(Path("n"));
  Click(&page, "btnSaveNotifications");
  EXPECT_EQ(errors, QStringList());
  EXPECT_EQ(confirmed, (std::vector<int32_t>{10, 11, 12, 13, 14}));
  // With nothing to store: the message, no dialog and no file.
  HoldNotifications(1, 0);
  read.clear();
  // No file name is queued for this click, and the count of save dialogs stays at the one from the
  // first click.
  Click(&page, "btnSaveNotifications");
  EXPECT_EQ(dialogs.Messages(), (QStringList{"Файл успешно сохранен", "Нет ни одного уведомления"}));
  EXPECT_EQ(SaveDialogs().size(), 1u);
  EXPECT_EQ(Files(), QStringList("n.crpt2"));
}

TEST_F(FNArchivePage, NotificationFailuresSaveAndConfirmOnlyWhatIsDone) {
  TfmFNArchive page;
  page.chkDownloadAll->setChecked(true);
  // Each row changes the device through arrange and names what must remain afterwards. An empty
  // files list means the failure comes before the save dialog, so no answer is queued for that
  // row.
  struct TCase {
    const char* name;
    std::function<void()> arrange;
    QStringList errors;
    QStringList files;
    std::vector<int32_t> confirmed;
  };
  // The saving splits the rows in two. Whatever fails during the reading leaves neither a file nor
  // a confirmation, while a failure during the confirmations keeps the file already written and
  // the confirmations already accepted. Error codes from the driver add nothing to errors here,
  // unlike a bad check value or a stop.
  const TCase Cases[] = {
      {"an invalid check value", [this] { corrupt = 11; }, {"Notification 11: Invalid CRC"}, {}, {}},
      {"a failure while reading", [this] { Ctl().ScriptResults("FNReadNotificationBlock", {0, 0, 3}); }, {}, {}, {}},
      {"a stop while reading",
       [&page, this] {
         Ctl().OnCall("FNBeginReadNotifications", [&page](RecordingControl&, int) { page.btnStop->click(); });
       },
       {"Прервано пользователем"},
       {},
       {}},
      {"a code for the second confirmation", [this] { Ctl().ScriptResults("FNConfirmNotificationRead", {0, 5}); },
       {}, {"n.crpt2"}, {10}},
      {"a stop while confirming",
       [&page, this] {
         // This replaces the callback from HoldNotifications, so it has to record the numbers
         // itself. The stop comes during the second confirmation, which still counts, giving 10
         // and 11.
         Ctl().OnCall("FNConfirmNotificationRead", [&page, this](RecordingControl& c, int) {
           confirmed.push_back(c.Value("NotificationNumber").ToInteger());
           if (confirmed.size() == 2) page.btnStop->click();
         });
       },
       {"Прервано пользователем"},
       {"n.crpt2"},
       {10, 11}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.name);
    // The folder is emptied and made again so that a file from an earlier row can't pass for one
    // of this row.
    QDir(folder.path()).removeRecursively();
    QDir().mkpath(folder.path());
    errors.clear();
    confirmed.clear();
    corrupt = -1;
    dialogs.ForgetAnswers();
    // The order matters: the normal device is set up first, then the begin callback is replaced by
    // an empty one to remove the stop of an earlier row, and only then does arrange put this row's
    // fault on top.
    HoldNotifications(10, 14);
    Ctl().OnCall("FNBeginReadNotifications", [](RecordingControl&, int) {});
    C.arrange();
    if (!C.files.isEmpty()) dialogs.AnswerFileName(Path("n"));
    Click(&page, "btnSaveNotifications");
    EXPECT_EQ(errors, C.errors);
    EXPECT_EQ(Files(), C.files);
    EXPECT_EQ(confirmed, C.confirmed);
    // However the work ended, the buttons must be back in their idle state, because the next row
    // uses the same page.
    EXPECT_FALSE(page.btnStop->isEnabled());
    EXPECT_TRUE(page.btnSaveNotifications->isEnabled());
  }
}

TEST_F(FNArchivePage, TheCountButtonFillsTheEdits) {
  TfmFNArchive page;
  HoldNotifications(10, 14);
  // The number arrives as an output of the status call, and the second button copies it into the
  // last document field.
  Ctl().ScriptOutput("FNGetStatus", "DocumentNumber", OleVariant::FromInteger(321));
  Click(&page, "btnGetNotificationCount");
  Click(&page, "btnReadLastDoc");
  EXPECT_EQ(page.edtFirstNotification->text(), "10");
  EXPECT_EQ(page.edtNotificationCount->text(), "5");
  EXPECT_EQ(page.seLastDocumentNumber->value(), 321);
}

class NonClearableSummPage : public RussianPageTest {
 protected:
  static QStringList Lines(const QPlainTextEdit* memo) {
    // Splitting an empty text would give a list of one empty line, so an empty memo is turned into
    // an empty list first.
    const QString text = memo->toPlainText();
    return text.isEmpty() ? QStringList() : text.split(u'\n');
  }
  // A block is 19 lines: the heading, sixteen sums, a rule of 25 dashes and the total. The
  // negative width pads the number on the right, giving "Summ1 :" beside "Summ16:", so the colons
  // line up.
  static QStringList Block(const QString& heading, const QString& amount, const QString& total) {
    QStringList lines{heading};
    for (int i = 1; i <= 16; ++i) lines << QString("Summ%1: %2").arg(i, -2).arg(amount);
    lines << QString(25, u'-') << "Total : " + total;
    return lines;
  }
  // The map is captured by value, so it stays valid after the caller's own map is gone. Sums it
  // doesn't name are answered as zero, which overwrites whatever an earlier query left.
  void SetSums(std::map<int, Currency> sums) {
    Ctl().OnCall("FNGetNonClearableSummEx", [sums](RecordingControl& c, int) {
      for (int i = 1; i <= 16; ++i) {
        auto it = sums.find(i);
        c.SetValue("Summ" + std::to_string(i),
                   OleVariant::FromCurrency(it == sums.end() ? Currency() : it->second));
      }
    });
  }
};

TEST_F(NonClearableSummPage, TheAllReadingGivesFourBlocks) {
  TfmNonClearableSumm page;
  SetSums({});
  Ctl().ClearJournal();
  Click(&page, "btnReadAllNonClearableSumm");
  QStringList expected;
  // In the full reading every block is followed by one more rule, which makes 20 lines for each
  // type.
  for (const char* name : {"прихода", "возврата прихода", "расхода", "возврата расхода"})
    expected << Block(QString("Необн. суммы %1:").arg(name), "0,00", "0,00") << QString(25, u'-');
  EXPECT_EQ(Lines(page.Memo), expected);
  EXPECT_EQ(Ctl().CallCount("FNGetNonClearableSummEx"), 4);
  // After the filling the cursor is back at the top with nothing selected.
  EXPECT_EQ(page.Memo->textCursor().position(), 0);
  EXPECT_FALSE(page.Memo->textCursor().hasSelection());
  EXPECT_TRUE(page.Memo->updatesEnabled());
  EXPECT_TRUE(page.Memo->isReadOnly());
  EXPECT_EQ(page.Memo->lineWrapMode(), QPlainTextEdit::NoWrap);
  EXPECT_EQ(page.cbCheckType->count(), 5);

  // A failure at type 3 keeps the first two blocks, and the memo repaints.
  Ctl().ScriptResults("FNGetNonClearableSummEx", {0, 0, 1});
  Click(&page, "btnReadAllNonClearableSumm");
  // Two finished types of 20 lines each leave 40. Updates must be switched on again on this early
  // exit too, or the memo would stay frozen.
  EXPECT_EQ(Lines(page.Memo), expected.mid(0, 2 * 20));
  EXPECT_TRUE(page.Memo->updatesEnabled());
  EXPECT_EQ(errors, QStringList());
}

TEST_F(NonClearableSummPage, OneTypeTheCorrectionsAndAnExactTotal) {
  TfmNonClearableSumm page;
  // Sixteen amounts of 0.10 add up to 1.60 exactly.
  std::map<int, Currency> tenths;
  // A raw value counts ten-thousandths, so 1000 is 0.10 and sixteen of them make 16000, which is
  // 1.60. Adding in integers avoids the drift that binary fractions would bring.
  for (int i = 1; i <= 16; ++i) tenths[i] = Currency::FromRaw(1000);
  SetSums(tenths);
  // The heading names the type the driver answers.
  Ctl().ScriptOutput("FNGetNonClearableSummEx", "CheckType", OleVariant::FromInteger(2));
  // Index 0 asks for type 1, but the driver is scripted to answer 2, and the heading has to follow
  // the answer.
  page.cbCheckType->setCurrentIndex(0);
  Ctl().ClearJournal();
  Click(&page, "btnFNGetNonClearableSummEx");
  EXPECT_TRUE(Has(Steps(), "put CheckType = 1"));
  EXPECT_EQ(Lines(page.Memo), Block("Необн. суммы возврата прихода:", "0,10", "1,60"));

  // 25000 is 2.50 and -100 is -0.01. For type 5 only the first four sums are shown, each with its
  // own caption and without a total.
  SetSums({{1, Currency::FromUnits(1)}, {2, Currency::FromRaw(25000)}, {3, Currency::FromRaw(-100)}, {4, Currency()}});
  Ctl().ScriptOutput("FNGetNonClearableSummEx", "CheckType", OleVariant::FromInteger(5));
  page.cbCheckType->setCurrentIndex(4);
  Click(&page, "btnFNGetNonClearableSummEx");
  EXPECT_EQ(Lines(page.Memo), (QStringList{"Необн. суммы коррекции:", "Коррекция прихода         : 1,00",
                                           "Коррекция возврата прихода: 2,50", "Коррекция расхода         : -0,01",
                                           "Коррекция возврата расхода: 0,00"}));
  // Types run from 1 to 5, and a number on either side gives an empty name rather than an error.
  EXPECT_EQ(TfmNonClearableSumm::CheckTypeToStr(0), QString());
  EXPECT_EQ(TfmNonClearableSumm::CheckTypeToStr(6), QString());

  // The plain query: four totals by operation.
  Ctl().OnCall("FNGetNonClearableSumm", [](RecordingControl& c, int) {
    for (int i = 1; i <= 4; ++i) c.SetValue("Summ" + std::to_string(i), OleVariant::FromCurrency(Currency::FromUnits(i)));
  });
  Click(&page, "btnFNGetNonClearableSumm");
  EXPECT_EQ(Lines(page.Memo), (QStringList{"Приход: 1,00", "Возврат прихода: 2,00", "Расход: 3,00",
                                           "Возврат расхода: 4,00"}));
  EXPECT_EQ(errors, QStringList());
}

TEST_F(NonClearableSummPage, ATotalThatDoesNotFitIsAnError) {
  // This raw value is 2 to the power 62. Two of them make 2 to the power 63, one more than a
  // signed 64-bit integer can hold.
  const Currency big = Currency::FromRaw(INT64_MAX / 2 + 1);
  const Currency two[] = {big, big};
  EXPECT_THROW(TfmNonClearableSumm::SumAmounts(two, 2), Exception);
  // The final sum would fit, since the third amount cancels one of the first two, but the running
  // total has already overflowed after the second.
  const Currency mixed[] = {big, big, Currency::FromRaw(-big.Raw())};
  EXPECT_THROW(TfmNonClearableSumm::SumAmounts(mixed, 3), Exception) << "checked at every step";
  // The same three amounts in another order pass through zero and never leave the range, so the
  // result depends on the order of adding.
  const Currency fits[] = {big, Currency::FromRaw(-big.Raw()), big};
  EXPECT_EQ(TfmNonClearableSumm::SumAmounts(fits, 3), big);
}

}  // namespace
}  // namespace velmor::test
