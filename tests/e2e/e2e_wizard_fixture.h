// The wizard's main window on the emulated register: the start-up's link and
// reason-code dialog, one virtual serial port, and steps by control name.
#pragma once

#include <sqlite3.h>

#include "E2EFixture.h"
#include "common/qt/fmuReasonCodes.h"
#include "tests/supportqt/QtWait.h"
#include "wizard/Controller.h"
#include "wizard/ReasonCodesLink.h"
#include "wizard/WizardDriver.h"
#include "wizard/fmuMain.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QMessageBox>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTreeWidget>

#include <iostream>
#include <memory>

namespace velmor::e2e {

class WizardRun : public EndToEnd {
 protected:
  void SetUp() override {
    EndToEnd::SetUp();
    if (IsSkipped()) return;
    setenv("VELMOR_VIRTUAL_PORTS", "1", 1);
    wizard::FreeWizardDriver();
    wizard::Controller().Reset();
    wizard::InstallReasonCodesLink();
    reasonCodes = std::make_unique<TfmReasonCodes>(nullptr, TReasonCodesStore::None);
    fmReasonCodes = reasonCodes.get();
  }
  void TearDown() override {
    main.reset();
    wizard::FreeWizardDriver();
    wizard::Controller().Reset();
    reasonCodes.reset();
    wizard::SetReasonCodesLink({});
    unsetenv("VELMOR_VIRTUAL_PORTS");
    EndToEnd::TearDown();
  }

  wizard::TfmMain& Start() {
    main = std::make_unique<wizard::TfmMain>();
    main->show();
    return *main;
  }
  QString Header() const { return main->HeaderCaption(); }
  QWidget* Page() const { return wizard::Controller().CurrentPage; }
  template <typename T>
  T* Find(const char* name) const {
    T* w = Page()->findChild<T*>(QLatin1String(name));
    if (!w) w = main->findChild<T*>(QLatin1String(name));
    return w;
  }
  void Press(const char* name) {
    auto* b = Find<QAbstractButton>(name);
    ASSERT_NE(b, nullptr) << name;
    ASSERT_TRUE(b->isEnabled()) << name << " is disabled on " << Header().toStdString();
    b->click();
  }
  // "Далее >"; the messages shown on the way are collected.
  void Next() { Press("btnNext"); }
  // The messages the user saw since the last call.
  QStringList TakeMessages() {
    QStringList m = dialogs.Messages();
    m << errors;
    dialogs.Clear();
    errors.clear();
    return m;
  }
  // Picks the list's row.
  void Choose(const char* list, int row) {
    auto* l = Find<QListWidget>(list);
    ASSERT_NE(l, nullptr) << list;
    ASSERT_LT(row, l->count()) << list;
    l->setCurrentRow(row);
  }
  void Type(const char* edit, const QString& text) {
    auto* e = Find<QLineEdit>(edit);
    ASSERT_NE(e, nullptr) << edit;
    e->setText(text);
  }
  // The messages, as one text for a failure's note.
  std::string Messages() { return TakeMessages().join(" | ").toStdString(); }

  // From the connection page over the virtual COM1 to the work-type page.
  void ConnectOverCom() {
    Next();
    ASSERT_EQ(Header(), "Выберите тип подключения к ККТ") << Messages();
    Choose("listBox", 0);
    Next();
    ASSERT_EQ(Header(), "Поиск устройств") << Messages();
    auto* devices = Find<QTreeWidget>("lvDevices");
    ASSERT_TRUE(testing::WaitUntil([&] { return devices->topLevelItemCount() > 0; }, 20000))
        << "no register answered on the virtual serial port";
    devices->setCurrentItem(devices->topLevelItem(0));
    Next();
    ASSERT_EQ(Header(), "Выберите тип работы") << Messages();
  }
  // The work-type page's item, then the status check: it passes for a closed
  // shift with nothing waiting for the OFD; documents still waiting (a
  // registered storage with no OFD server answering) are skipped when
  // skipUnsent is set.
  void ChooseWork(int row, const char* expectedHeader, bool skipUnsent = false) {
    Choose("listBox", row);
    Next();
    ASSERT_EQ(Header(), "Проверка состояния") << Messages();
    if (skipUnsent) {
      ASSERT_TRUE(Find<QLabel>("lblOFDStatus")->text().contains("Есть неотправленные сообщения"))
          << Find<QLabel>("lblOFDStatus")->text().toStdString();
      Press("btnSkip");
    } else {
      Next();
    }
    ASSERT_EQ(Header(), expectedHeader) << Messages();
  }
  // The data pages of a first registration, from the serial-number page to
  // the work-mode page (the tax system ticked).
  void FillRegistrationPages(const QString& inn, const QString& rnm) {
    ASSERT_EQ(Header(), "Введите заводской номер");
    Next();
    FillFromClientType(inn, rnm);
  }
  // The same from the client-type page on (a re-registration starts there);
  // ends on the work-mode page.
  void FillFromClientType(const QString& inn, const QString& rnm) {
    ASSERT_EQ(Header(), "Выберите тип работы") << Messages();  // the client type
    Choose("listBox", 0);
    Next();
    ASSERT_EQ(Header(), "Версия ФФД") << Messages();
    // The emulated firmware is not one the wizard knows for FFD 1.2: it asks.
    dialogs.AnswerMessage(QMessageBox::Ok);
    Next();
    ASSERT_EQ(Header(), "Настройки ОФД") << Messages();
    const QStringList asked = TakeMessages();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked.at(0).startsWith("Установленная в ККТ версия прошивки")) << asked.at(0).toStdString();
    Type("edtOFDServer", "127.0.0.1");
    Type("edtOFDPort", "7779");
    Type("edtOFDName", "ОФД Пример");
    Type("edtOFDUrl", "ofd.example");
    Type("edtINNOFD", "7707083893");
    Type("edtServerKM", "127.0.0.1");
    Type("edtPortKM", "7780");
    Type("edtSenderEmail", "kassa@example.org");
    Next();
    ASSERT_EQ(Header(), "Настройки места установки ККТ") << Messages();
    Type("edtUser", "ООО Ромашка");
    Type("edtOperator", "Иванов");
    Type("edtAddress", "г. Москва, ул. Лесная, 1");
    Type("edtPaymentPlace", "Магазин");
    Type("edtSenderEmail", "kassa@example.org");
    Next();
    ASSERT_EQ(Header(), "Введите ИНН и РНМ ККТ") << Messages();
    Type("edtINN", inn);
    Type("edtRNM", rnm);
    Next();
    ASSERT_EQ(Header(), "Тип налогообложения и режим работы ККТ") << Messages();
    auto* tax = Find<QCheckBox>("chkTax0");
    ASSERT_NE(tax, nullptr);
    tax->setChecked(true);
  }
  // The work-mode page's "Далее >" to the page that shows what will be
  // registered.
  void LeaveWorkMode() {
    Next();
    ASSERT_EQ(Header(), "Регистрация ККТ") << Messages();
    EXPECT_EQ(Messages(), "");
  }
  // The register of that name as the emulator's database has it (empty when none).
  QJsonObject Device(const QString& name) const {
    QJsonObject out;
    sqlite3* db = nullptr;
    const QByteArray file = QFile::encodeName(stateDir.path() + "/state.db");
    if (sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
      sqlite3_stmt* q = nullptr;
      const QByteArray key = name.toUtf8();
      sqlite3_prepare_v2(db, "SELECT json FROM device_json WHERE name = ?", -1, &q, nullptr);
      sqlite3_bind_text(q, 1, key.constData(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
      if (q && sqlite3_step(q) == SQLITE_ROW)
        out = QJsonDocument::fromJson(reinterpret_cast<const char*>(sqlite3_column_text(q, 0))).object();
      sqlite3_finalize(q);
    }
    sqlite3_close(db);
    return out;
  }
  std::string Memo() const {
    auto* m = Find<QPlainTextEdit>("Memo");
    return m ? m->toPlainText().toStdString() : std::string();
  }

  std::unique_ptr<TfmReasonCodes> reasonCodes;
  std::unique_ptr<wizard::TfmMain> main;
};

}  // namespace velmor::e2e
