/*
 * Edits one ware of the device's ware base and lists its cash registers, all addressed by the code
 * in the first field. Each handler puts that code into the driver, runs one operation and, when
 * reading, copies the resulting properties into the page. Updating goes the opposite way: the
 * fields are verified and converted first, then set as properties and sent together. The position
 * in a tax list doubles as the tax value in both directions.
 */
#include "testprogram/receipts/fmuWares.h"

#include "common/untUtil.h"
#include "driver/untDriver.h"
#include "testprogram/PageSupport.h"
#include "testprogram/receipts/untLocaleNumber.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <limits>

namespace velmor {

namespace {

// Used as field captions and, without the colon, as field names in the error message of the
// update.
const char16_t* const kTaxLabels[4] = {u"Налог 1:", u"Налог 2:", u"Налог 3:", u"Налог 4:"};

}  // namespace

TfmWares::TfmWares(QWidget* parent) : TPage(parent) {
  setObjectName("fmWares");
  setWindowTitle(Res(u"Товары"));
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  layout->addLayout(grid);
  int row = 0;
  // Puts a caption and its field on the next row; the shared counter means that the order of the
  // calls is the order on the page.
  auto place = [&](std::u16string_view label, QWidget* field) {
    grid->addWidget(new QLabel(Res(label), this), row, 0);
    grid->addWidget(field, row, 1);
    ++row;
  };
  auto spin = [&](const char* name, std::u16string_view label) {
    auto* e = new QSpinBox(this);
    e->setObjectName(name);
    e->setRange(0, std::numeric_limits<int>::max());
    place(label, e);
    return e;
  };
  edtWareCode = spin("edtWareCode", u"Код товара:");
  edtPrice = new QLineEdit("0", this);
  edtPrice->setObjectName("edtPrice");
  edtPrice->setMaxLength(100);
  place(u"Цена:", edtPrice);
  edtDepartment = spin("edtDepartment", u"Отдел:");
  // The order matters: the index is the value exchanged with the driver, 0 for no tax and 1 to 4
  // for the groups.
  const QStringList taxes = {Res(u"нет"), Res(u"1 группа"), Res(u"2 группа"), Res(u"3 группа"),
                             Res(u"4 группа")};
  for (int i = 0; i < 4; ++i) {
    auto* box = new QComboBox(this);
    // Object names count from 1 while the array counts from 0, so cbTax[0] is named "cbTax1".
    box->setObjectName(QString("cbTax%1").arg(i + 1));
    box->addItems(taxes);
    box->setCurrentIndex(0);
    cbTax[i] = box;
    place(kTaxLabels[i], box);
  }
  edtStringForPrinting = new QLineEdit(this);
  edtStringForPrinting->setObjectName("edtStringForPrinting");
  place(u"Текст:", edtStringForPrinting);
  grid->setColumnStretch(1, 1);

  memOut = CreateReportMemo(this);
  memOut->setObjectName("memOut");
  layout->addWidget(memOut, 1);

  auto* buttons = new QGridLayout;
  layout->addLayout(buttons);
  int n = 0;
  auto add = [&](const char* name, std::u16string_view caption, void (TfmWares::*handler)()) {
    QPushButton* b = NewButton(this, name, Res(caption), handler);
    // Fills two columns row by row: the third button, with n = 2, lands in row 1, column 0.
    buttons->addWidget(b, n / 2, n % 2);
    ++n;
    return b;
  };
  btnReadWare = add("btnReadWare", u"Считать товар из базы товаров", &TfmWares::btnReadWareClick);
  btnUpdateWare = add("btnUpdateWare", u"Обновить товар в базе товаров", &TfmWares::btnUpdateWareClick);
  btnDeleteWare = add("btnDeleteWare", u"Удалить товар", &TfmWares::btnDeleteWareClick);
  btnGetWareBaseCashRegs =
      add("btnGetWareBaseCashRegs", u"Прочитать регистры", &TfmWares::btnGetWareBaseCashRegsClick);
}

void TfmWares::btnReadWareClick() {
  TButtonBracket bracket(*this);
  const auto d = Driver();
  d->set_WareCode(edtWareCode->value());
  // A failed read leaves the ware fields as they were, since they are filled only below this
  // point.
  if (d->ReadWare() != 0) return;
  edtDepartment->setValue(d->Department());
  edtPrice->setText(Q(d->AmountToStr(d->Price())));
  edtStringForPrinting->setText(Q(d->StringForPrinting()));
  const int values[4] = {d->Tax1(), d->Tax2(), d->Tax3(), d->Tax4()};
  // A value outside the list leaves it without a selection.
  for (int i = 0; i < 4; ++i)
    cbTax[i]->setCurrentIndex(values[i] >= 0 && values[i] < cbTax[i]->count() ? values[i] : -1);
}

void TfmWares::btnUpdateWareClick() {
  TButtonBracket bracket(*this);
  // Every field is checked before anything is sent.
  for (int i = 0; i < 4; ++i)
    if (cbTax[i]->currentIndex() < 0) {
      // The caption serves as the field name with its colon cut off: "Налог 2:" is reported as
      // "Налог 2". An index of -1 gets here after a read that found a tax value outside the list.
      std::u16string field = U(Res(kTaxLabels[i]));
      if (!field.empty() && field.back() == u':') field.pop_back();
      RaiseFieldError(u" ", field);
    }
  // The conversion stands ahead of the first property so that a price which cannot be converted
  // does not leave the driver half filled.
  const Currency price = StrToCurrencyLocale(edtPrice->text());
  const auto d = Driver();
  d->set_WareCode(edtWareCode->value());
  d->set_Department(edtDepartment->value());
  d->set_Price(price);
  d->set_StringForPrinting(U(edtStringForPrinting->text()));
  // The checks above guarantee indexes of 0 or more here, so -1 is never sent as a tax.
  d->set_Tax1(cbTax[0]->currentIndex());
  d->set_Tax2(cbTax[1]->currentIndex());
  d->set_Tax3(cbTax[2]->currentIndex());
  d->set_Tax4(cbTax[3]->currentIndex());
  d->UpdateWare();
}

void TfmWares::btnDeleteWareClick() {
  TButtonBracket bracket(*this);
  const auto d = Driver();
  d->set_WareCode(edtWareCode->value());
  d->RemoveWare();
}

void TfmWares::btnGetWareBaseCashRegsClick() {
  TButtonBracket bracket(*this);
  // Cleared before the request, so that after a failure the memo is empty rather than showing
  // another ware's registers.
  memOut->clear();
  const auto d = Driver();
  d->set_WareCode(edtWareCode->value());
  if (d->GetWareBaseCashRegs() != 0) return;
  QStringList lines;
  // The empty string at the end becomes a blank line between the heading and the registers.
  lines << QString("%1: %2").arg(Res(u"Запрос денежных регистров по коду товара")).arg(d->WareCode()) << QString();
  // Eight sums, four for the current receipt and then the same four for the shift. They are copied
  // out of the driver here, before any formatting.
  const std::pair<const char16_t*, Currency> regs[] = {
      {u"Регистр продаж по данному товару в чеке", d->RegSaleRec()},
      {u"Регистр покупок по данному товару в чеке", d->RegBuyRec()},
      {u"Регистр возврата продаж по данному товару в чеке", d->RegSaleReturnRec()},
      {u"Регистр возврата покупок по данному товару в чеке", d->RegBuyReturnRec()},
      {u"Регистр продаж по данному товару за смену", d->RegSaleSession()},
      {u"Регистр покупок по данному товару за смену", d->RegBuySession()},
      {u"Регистр возврата продаж по данному товару за смену", d->RegSaleReturnSession()},
      {u"Регистр возврата покупок по данному товару за смену", d->RegBuyReturnSession()},
  };
  // Both arguments are given in one call, so a percent sign inside the caption would not be taken
  // for a place marker.
  for (const auto& [text, value] : regs) lines << QString("%1: %2").arg(Res(text), FixedText(value.ToDouble(), 2));
  memOut->setPlainText(lines.join('\n'));
}

}  // namespace velmor
