// OFD templates and the OFD page on the recording control.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include "DriverFixture.h"
#include "QtPrint.h"
#include "tests/supportqt/FakeDialogs.h"
#include "wizard/Controller.h"
#include "wizard/WizardUi.h"
#include "wizard/fmuOFDParams.h"

namespace wizard::test {
namespace {

// A failed ASSERT_TRUE leaves this helper but not the calling test, which goes on without the
// file. The QFile closes at the end of the scope, so the data is written out before a template is
// loaded.
void WriteFile(const QString& path, const QByteArray& data) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(data);
}

// Nine values in template order: server, port, name, URL, INN, tax site, KM server, KM port,
// sender e-mail. The quotes, angle brackets and ampersand in the name force XML escaping, and the
// INN needs a valid control digit to get through the page's checks.
const TOFDTemplate kSample = {"ofd.example.ru", "7777",        "ООО \"Оператор\" <&>", "www.ofd.ru", "7707083893",
                              "www.nalog.gov.ru", "km.example.ru", "8888", "box@example.ru"};

TEST(OFDTemplates, SaveAndLoadRoundTrip) {
  QTemporaryDir dir;
  const QString file = dir.filePath("t.xml");
  SaveTemplate(file, kSample);
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray text = f.readAll();
  EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")) << text.toStdString();
  // Starting at -1 covers two faults with one comparison: an element out of place lies before
  // last, and a missing one gives indexOf = -1, which is never greater.
  int last = -1;
  for (const char* element : kTemplateElements) {
    const int at = text.indexOf(QByteArray("<") + element + ">");
    EXPECT_GT(at, last) << element;  // in file order
    last = at;
  }
  EXPECT_TRUE(text.contains("\n    <OFDName>"));  // indented
  const std::optional<TOFDTemplate> back = LoadTemplate(file);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, kSample);
}

TEST(OFDTemplates, BadFilesRaiseOrGiveNothing) {
  QTemporaryDir dir;
  enum Outcome { Raises, Nothing, Loads };
  // The first file breaks after two good elements, so it must fail as a whole instead of giving
  // half a template. The oversized one puts kMaxTemplateSize bytes in the name alone, so the tags
  // push it over the limit. An empty root still counts as a template, equal to TOFDTemplate{}.
  const struct {
    const char* name;
    QByteArray data;
    Outcome outcome;
  } cases[] = {
      {"malformed late", "<OFDParams><OFDName>A</OFDName><OFDUrl>B</OFDUrl><INNOFD>1</OFDParams>", Raises},
      {"not XML", "just text", Raises},
      {"oversized", "<OFDParams><OFDName>" + QByteArray(kMaxTemplateSize, 'x') + "</OFDName></OFDParams>",
       Raises},
      {"other root", "<Other><OFDName>A</OFDName></Other>", Nothing},
      {"empty root", "<OFDParams/>", Loads},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString file = dir.filePath(QString::fromUtf8(c.name) + ".xml");
    WriteFile(file, c.data);
    bool raised = false;
    std::optional<TOFDTemplate> t;
    try {
      t = LoadTemplate(file);
    } catch (const std::exception&) {
      raised = true;
    }
    // The two flags together separate the three outcomes: Raises is true/false, Nothing is
    // false/false, Loads is false/true. When LoadTemplate throws, t stays empty, so values read
    // before the fault cannot leak out.
    EXPECT_EQ(raised, c.outcome == Raises);
    EXPECT_EQ(t.has_value(), c.outcome == Loads);
    if (t) {
      EXPECT_EQ(*t, TOFDTemplate{});
    }
  }
  // An external entity is never fetched.
  const QString secret = dir.filePath("secret.txt");
  WriteFile(secret, "SECRET");
  const QString file = dir.filePath("entity.xml");
  WriteFile(file, "<!DOCTYPE OFDParams [<!ENTITY x SYSTEM \"file://" + secret.toUtf8() +
                      "\">]><OFDParams><OFDName>&x;</OFDName></OFDParams>");
  // Raising and loading are both accepted here; what counts is that the name, index 2, does not
  // carry the text of the other file.
  try {
    const std::optional<TOFDTemplate> t = LoadTemplate(file);
    if (t) {
      EXPECT_FALSE((*t)[2].contains("SECRET"));
    }
  } catch (const std::exception&) {
  }
  EXPECT_THROW(LoadTemplate(dir.filePath("missing.xml")), std::exception);
}

// Runs the page against scripted tables and a temporary template folder. ReadTable is answered
// from ints and strs under a table/field key. Show and Next return the error text the user would
// see, and an empty string means success.
class OFDPageTest : public DriverFixture {
 protected:
  void SetUp() override {
    DriverFixture::SetUp();
    qputenv("REGALIS_TEMPLATE_DIR", dir.path().toUtf8());
    Controller().Reset();
    rec->SetStr("ResultCodeDescription", u"Ошибка устройства");
    // The maps are searched on each call, so a test may change a field after SetUp. A key found in
    // neither map leaves the value properties as they were.
    rec->OnCall("ReadTable", [this](RecordingControl& c, int) {
      const std::string key = FieldKey(c.Value("TableNumber").ToInteger(), c.Value("FieldNumber").ToInteger());
      if (auto it = ints.find(key); it != ints.end()) c.SetInt("ValueOfFieldInteger", it->second);
      if (auto it = strs.find(key); it != strs.end()) c.SetStr("ValueOfFieldString", it->second);
    });
    // Logical tables 18 and 19 are 28 and 29 here.
    strs["29/1"] = u"dev.ofd.ru";
    ints["29/2"] = 21101;
    strs["28/10"] = u"Оператор устройства";
    strs["28/11"] = u"www.dev-ofd.ru";
    strs["28/12"] = u"7707083893";
    strs["29/5"] = u"km.dev.ru";
    ints["29/6"] = 7002;
    strs["28/15"] = u"dev@ofd.ru";
    page = std::make_unique<TfmOFDParams>();
  }
  void TearDown() override {
    page.reset();
    qunsetenv("REGALIS_TEMPLATE_DIR");
    Controller().Reset();
    DriverFixture::TearDown();
  }
  QString Show() { return Run([this] { page->FormShow(); }); }
  QString Next() { return Run([this] { page->Next(); }); }
  // Returns the first dialog text that is not a warning. Warnings are passed over because the tax
  // site question is one, and refusing it brings a second dialog with the actual error. Tests
  // queue their answers before calling Next, so Clear must not drop queued answers.
  QString Run(const std::function<void()>& f) {
    dialogs.Clear();
    RunGuarded(f);
    for (const auto& shown : dialogs.Shown())
      if (shown.Icon != QMessageBox::Warning) return shown.Text;
    return {};
  }
  QStringList Items() const {
    QStringList items;
    for (int i = 0; i < page->cbTemplate->count(); ++i) items << page->cbTemplate->itemText(i);
    return items;
  }

  QTemporaryDir dir;
  velmor::testing::TFakeDialogs dialogs;
  std::map<std::string, int> ints;
  std::map<std::string, std::u16string> strs;
  std::unique_ptr<TfmOFDParams> page;
};

TEST_F(OFDPageTest, ShowReadsTheDeviceAndListsTemplatesPreferredFirst) {
  TOFDTemplate other = kSample;
  other[2] = "Другой";
  SaveTemplate(dir.filePath("a.xml"), other);
  // This name is listed right after the placeholder at index 0, although a.xml would sort before
  // it. Entries drop the .xml suffix, and notes.txt is not listed.
  SaveTemplate(dir.filePath("ЯРУС (ОФД-Я).xml"), kSample);
  WriteFile(dir.filePath("notes.txt"), "not a template");
  TRegParams& p = Controller().RegParams;
  p.OFDEnabled = true;
  p.FFD = 4;
  // A name already in RegParams wins over the device's 28/10. With none set, the device's name is
  // used, as the test without an OFD table shows.
  p.OFDName = "Из параметров";
  ASSERT_EQ(Show(), QString());
  EXPECT_EQ(Items(), QStringList({"--Выбрать шаблон--", "ЯРУС (ОФД-Я)", "a"}));
  EXPECT_EQ(page->cbTemplate->currentIndex(), 0);
  const TOFDTemplate entry = {"dev.ofd.ru", "21101", "Из параметров", "www.dev-ofd.ru", "7707083893",
                              "www.nalog.gov.ru", "km.dev.ru", "7002", "dev@ofd.ru"};
  EXPECT_EQ(page->Values(), entry);
  EXPECT_TRUE(page->edtOFDPort->isEnabled());
  EXPECT_TRUE(page->edtServerKM->isEnabled());
  EXPECT_EQ(rec->CallCount("Disconnect"), 1);

  // A template, then the placeholder: the values of the entry come back.
  page->cbTemplate->setCurrentIndex(2);
  EXPECT_EQ(page->edtOFDName->text(), "Другой");
  page->cbTemplate->setCurrentIndex(0);
  // Choosing a template must not overwrite the remembered entry values, or there would be nothing
  // to go back to.
  EXPECT_EQ(page->Values(), entry);
}

TEST_F(OFDPageTest, MalformedOrOversizedTemplateChangesNothing) {
  // OFDServer is complete before the broken tag, so a page that filled its edits while parsing
  // would show it.
  WriteFile(dir.filePath("bad.xml"), "<OFDParams><OFDServer>evil</OFDServer><OFDName>x</OFDName><broken></OFDParams>");
  WriteFile(dir.filePath("big.xml"), "<OFDParams><OFDServer>" + QByteArray(70000, 'y') + "</OFDServer></OFDParams>");
  SaveTemplate(dir.filePath("good.xml"), kSample);
  Controller().RegParams.OFDEnabled = true;
  ASSERT_EQ(Show(), QString());
  const TOFDTemplate before = page->Values();
  for (const char* name : {"bad", "big"}) {
    SCOPED_TRACE(name);
    // Show succeeded with both files in the folder, so a bad template is reported on selection and
    // not while listing.
    const QString shown = Run([&] { page->cbTemplate->setCurrentIndex(page->cbTemplate->findText(name)); });
    EXPECT_FALSE(shown.isEmpty());
    EXPECT_EQ(page->Values(), before);
  }
  // The list still works afterwards.
  page->cbTemplate->setCurrentIndex(page->cbTemplate->findText("good"));
  EXPECT_EQ(page->Values(), kSample);
}

TEST_F(OFDPageTest, SaveThenOpenThroughTheDialogs) {
  Controller().RegParams.OFDEnabled = true;
  ASSERT_EQ(Show(), QString());
  page->SetValues(kSample);
  // The answer has no suffix, and the page adds .xml to it. It is queued before the click because
  // the dialog opens inside click().
  dialogs.AnswerFileName(dir.filePath("saved"));
  page->btnSaveFile->click();
  ASSERT_TRUE(QFile::exists(dir.filePath("saved.xml")));
  EXPECT_EQ(dialogs.Shown().back().Text, dir.path());  // started in the template folder
  page->SetValues({});
  dialogs.AnswerFileName(dir.filePath("saved.xml"));
  page->btnOpenFile->click();
  EXPECT_EQ(page->Values(), kSample);
  // Shown again, the saved template is in the list.
  ASSERT_EQ(Show(), QString());
  EXPECT_TRUE(Items().contains("saved"));
}

TEST_F(OFDPageTest, WithoutAnOFDTableThePortIsZeroAndNothingIsRead) {
  Controller().RegParams.OFDEnabled = false;
  Controller().RegParams.FFD = 2;
  ASSERT_EQ(Show(), QString());
  EXPECT_FALSE(page->edtOFDPort->isEnabled());
  // A disabled port edit is left blank, and Next takes that as port 0 instead of asking for a
  // value.
  EXPECT_EQ(page->edtOFDPort->text(), QString());
  EXPECT_FALSE(page->edtServerKM->isEnabled());
  for (const std::string& w : TableWrites()) ADD_FAILURE() << w;
  EXPECT_EQ(Next(), QString());
  EXPECT_EQ(Controller().RegParams.OFDPort, 0);
  EXPECT_EQ(Controller().RegParams.OFDName, QStringLiteral("Оператор устройства"));
  EXPECT_TRUE(Controller().NextPageClass == pc::TfmUserParams);
}

TEST_F(OFDPageTest, NextChecksInOrder) {
  // Each row changes at most one value of kSample, which ties the message to it. An empty port
  // asks for a value, while 77a and 70000 ask for 1 to 65535. The bad INN 7707083890 differs in
  // its control digit alone: the weighted sum of the first nine digits is 267, and 267 mod 11 = 3,
  // so it must end in 3.
  const struct {
    const char* name;
    int edit;  // index in template order, -1 for none
    const char* value;
    int ffd;
    const char* message;
  } cases[] = {
      {"valid", -1, "", 4, ""},
      {"no server", 0, "", 4, "Введите значение \"Сервер ОФД\"!"},
      {"no port", 1, "", 4, "Введите значение \"Порт сервера ОФД\"!"},
      {"port not a number", 1, "77a", 4, "Введите номер порта от 1 до 65535."},
      {"port out of range", 1, "70000", 4, "Введите номер порта от 1 до 65535."},
      {"no name", 2, "", 4, "Введите значение \"Имя ОФД\"!"},
      {"no url", 3, "", 4, "Введите значение \"URL ОФД\"!"},
      {"no inn", 4, "", 4, "Введите значение \"ИНН ОФД\"!"},
      {"no tax site", 5, "", 4, "Введите значение \"URL налог. органа\"!"},
      {"no KM server", 6, "", 4, "Введите значение \"Сервер KM\"!"},
      {"no KM port", 7, "", 4, "Введите значение \"Порт сервера KM\"!"},
      {"KM not needed before FFD 1.2", 6, "", 2, ""},
      {"no e-mail", 8, "", 4, "Введите значение \"E-mail отправителя\"!"},
      {"bad e-mail", 8, "box@", 4, "Введен некорректный E-mail отправителя."},
      {"bad inn", 4, "7707083890", 4, "ИНН ОФД не валидный!"},
  };
  Controller().RegParams.OFDEnabled = true;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Controller().RegParams.FFD = c.ffd;
    Controller().NextPageClass = {};
    page->SetValues(kSample);
    if (c.edit >= 0) page->findChild<QLineEdit*>(QLatin1String(std::array{
        "edtOFDServer", "edtOFDPort", "edtOFDName", "edtOFDUrl", "edtINNOFD", "edtTaxOfficeURL", "edtServerKM",
        "edtPortKM", "edtSenderEmail"}[c.edit]))->setText(QString::fromUtf8(c.value));
    EXPECT_EQ(Next(), QString::fromUtf8(c.message));
    EXPECT_EQ(bool(Controller().NextPageClass), !*c.message);
  }
  const TRegParams& p = Controller().RegParams;
  EXPECT_EQ(p.OFDServer, "ofd.example.ru");
  EXPECT_EQ(p.OFDPort, 7777);
  EXPECT_EQ(p.PortKM, 8888);
  EXPECT_EQ(p.SenderEmail, "box@example.ru");
}

TEST_F(OFDPageTest, AnotherTaxSiteIsAskedAbout) {
  Controller().RegParams.OFDEnabled = true;
  Controller().RegParams.FFD = 2;
  page->SetValues(kSample);
  page->edtTaxOfficeURL->setText("www.nalog.ru");
  // Cancel turns the question into an error, so two dialogs are shown: the question first, then
  // the text Next returns. Ok lets the differing address through and stores it unchanged.
  dialogs.AnswerMessage(QMessageBox::Cancel);
  EXPECT_EQ(Next(), QStringLiteral("Исправьте URL налогового органа."));
  ASSERT_FALSE(dialogs.Shown().empty());
  EXPECT_EQ(dialogs.Shown().front().Text,
            QStringLiteral("URL налогового органа отличается от \r\n\"www.nalog.gov.ru\"\r\nПродолжить?"));
  EXPECT_EQ(dialogs.Shown().front().Title, QStringLiteral("Внимание!"));
  dialogs.AnswerMessage(QMessageBox::Ok);
  EXPECT_EQ(Next(), QString());
  EXPECT_EQ(Controller().RegParams.TaxOfficeURL, "www.nalog.ru");
}

TEST_F(OFDPageTest, SettingModeWritesTheServerAndPort) {
  TController& c = Controller();
  c.RegParams.OFDEnabled = true;
  c.RegParams.FFD = 2;
  c.IsOFDSettingMode = true;
  page->SetValues(kSample);
  rec->ClearJournal();
  EXPECT_EQ(Next(), QString());
  // Logical table 19 is 29 on this device. The port goes out as an integer, hence no quotes, and
  // of the nine values just server and port are written.
  EXPECT_EQ(TableWrites(), (std::vector<std::string>{"29/1/1=\"ofd.example.ru\"", "29/1/2=7777"}));
  EXPECT_EQ(rec->Calls().back(), "Disconnect");
  EXPECT_TRUE(c.NextPageClass == pc::TfmSelectNetType);
  // Registering: nothing is written here, the registration does it.
  c.IsOFDSettingMode = false;
  rec->ClearJournal();
  EXPECT_EQ(Next(), QString());
  EXPECT_TRUE(TableWrites().empty());
  EXPECT_TRUE(c.NextPageClass == pc::TfmUserParams);
}

}  // namespace
}  // namespace wizard::test
