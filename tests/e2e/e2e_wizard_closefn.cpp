// The wizard's archive closing through its main window against the emulated
// register: the closing page shown a second time in the same run (back to the
// cashier page and on again) closes the fiscal mode only once; a new run
// reports the register's refusal on the page.
#include "e2e_wizard_fixture.h"

#include "common/RegNumber.h"

namespace velmor::e2e {
namespace {

class WizardCloseFN : public WizardRun {
 protected:
  // Documents of the storage's archive of that type (the closing is 6).
  int DocsOfType(int type) {
    int n = 0;
    for (const QJsonValue d : Device("com1").value("fiscal").toObject().value("docs").toArray())
      n += d.toObject().value("type").toInt() == type ? 1 : 0;
    return n;
  }
};

TEST_F(WizardCloseFN, ClosingShownTwiceInOneRunClosesOnce) {
  const QString inn = QStringLiteral("7707083893");
  const QString rnm = QString::fromStdU16String(
      GenerateRNM(u"0000000001", inn.toStdU16String(), u"0467100000012345", RnmFill::KeepLonger));
  Start();
  ConnectOverCom();
  ChooseWork(0, "Введите заводской номер");
  FillRegistrationPages(inn, rnm);
  LeaveWorkMode();
  Next();
  ASSERT_EQ(Header(), "Печать чека о фискализации") << Messages();
  Next();
  Next();
  ASSERT_EQ(Header(), "Подключите устройство") << Messages();
  ConnectOverCom();

  ChooseWork(4, "Закрытие архива ФН", true);
  Type("edtCashier", "");
  Next();
  EXPECT_EQ(Messages(), "Введите имя и должность кассира");
  Type("edtCashier", "Старший кассир Петров");
  Next();
  ASSERT_EQ(Header(), "Закрытие архива ФН") << Messages();
  const QString closed = Find<QLabel>("lblStatus")->text();
  EXPECT_FALSE(closed.startsWith("Ошибка")) << closed.toStdString();
  EXPECT_EQ(Device("com1").value("fnLifeState").toInt() & 7, 7);  // fiscal mode closed
  ASSERT_EQ(DocsOfType(6), 1);

  // Back to the cashier page and on again: the page shows the closing made.
  Press("btnPrev");
  ASSERT_EQ(Header(), "Закрытие архива ФН");
  ASSERT_NE(Find<QLineEdit>("edtCashier"), nullptr);
  Next();
  ASSERT_EQ(Header(), "Закрытие архива ФН") << Messages();
  EXPECT_EQ(Find<QLabel>("lblStatus")->text(), closed);
  EXPECT_EQ(DocsOfType(6), 1);
  EXPECT_EQ(Messages(), "");

  // A new run tries again, and the register refuses on the page.
  Next();
  ASSERT_EQ(Header(), "Выберите тип работы") << Messages();
  Choose("listBox", 4);
  Next();
  ASSERT_EQ(Header(), "Проверка состояния") << Messages();
  if (Find<QAbstractButton>("btnSkip")->isVisible())
    Press("btnSkip");
  else
    Next();
  Next();
  ASSERT_EQ(Header(), "Закрытие архива ФН") << Messages();
  EXPECT_TRUE(Find<QLabel>("lblStatus")->text().startsWith("Ошибка при закрытии архива ФН: "))
      << Find<QLabel>("lblStatus")->text().toStdString();
  EXPECT_EQ(DocsOfType(6), 1);
}

}  // namespace
}  // namespace velmor::e2e
