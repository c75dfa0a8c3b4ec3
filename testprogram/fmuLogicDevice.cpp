/*
 * Builds a form of entry fields and command buttons and moves values between the fields and the
 * driver's LD properties. A command handler opens a TButtonBracket, writes the properties its
 * command needs, calls the command and, except when setting parameters, reloads the fields through
 * GetLDParams. The driver holds the state between clicks; the page keeps no copy besides its
 * widgets. Initialize has to run before stored selections are restored, because the port list is
 * empty until then.
 */
#include "testprogram/fmuLogicDevice.h"

#include "common/qt/CompName.h"
#include "testprogram/PageSupport.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <limits>

namespace velmor {

namespace {

constexpr int kMaxText = 4096;

// An index outside the list leaves it with no selection.
void Select(QComboBox* Box, int Index) { Box->setCurrentIndex(Index >= 0 && Index < Box->count() ? Index : -1); }

}  // namespace

TfmLogicDevice::TfmLogicDevice(QWidget* parent) : TPage(parent) {
  setObjectName("fmLogicDevice");
  setWindowTitle(Res(u"ЛУ"));
  auto* layout = new QHBoxLayout(this);
  auto* grid = new QGridLayout;
  layout->addLayout(grid, 1);
  int row = 0;
  auto place = [&](std::u16string_view caption, QWidget* field, QLayout* fieldLayout = nullptr) {
    auto* label = new QLabel(Res(caption), this);
    label->setBuddy(field);
    grid->addWidget(label, row, 0);
    if (fieldLayout)
      grid->addLayout(fieldLayout, row, 1);
    else
      grid->addWidget(field, row, 1);
    ++row;
  };
  auto spin = [&](const char* name, std::u16string_view caption, int value) {
    auto* e = new QSpinBox(this);
    e->setObjectName(name);
    // The full int range keeps setValue in GetLDParams from clamping a driver value; with the
    // default range of 0 to 99 a time-out of 500 would show as 99.
    e->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    e->setValue(value);
    place(caption, e);
    return e;
  };
  edtLDName = new QLineEdit(this);
  edtLDName->setObjectName("edtLDName");
  edtLDName->setMaxLength(kMaxText);
  place(u"Название:", edtLDName);
  seLDNumber = spin("seLDNumber", u"Номер:", 1);
  seLDIndex = spin("seLDIndex", u"Индекс:", 0);
  edtLDCount = new QLineEdit(this);
  edtLDCount->setObjectName("edtLDCount");
  edtLDCount->setReadOnly(true);
  place(u"Количество:", edtLDCount);
  cbComNumber = new QComboBox(this);
  cbComNumber->setObjectName("cbComNumber");
  // The first letter is the Cyrillic "С", as the label has always been.
  place(u"СOM порт:", cbComNumber);
  cbBaudRate = new QComboBox(this);
  cbBaudRate->setObjectName("cbBaudRate");
  fillBaudRates(cbBaudRate);
  place(u"Скорость:", cbBaudRate);
  edtComputerName = new QLineEdit(this);
  edtComputerName->setObjectName("edtComputerName");
  edtComputerName->setMaxLength(kMaxText);
  btnComputerName = NewButton(this, "btnComputerName", "...", &TfmLogicDevice::btnComputerNameClick);
  auto* computerRow = new QHBoxLayout;
  computerRow->addWidget(edtComputerName, 1);
  computerRow->addWidget(btnComputerName);
  place(u"Компьютер:", edtComputerName, computerRow);
  seTimeout = spin("seTimeout", u"Таймаут:", 1);
  grid->setColumnStretch(1, 1);
  // By now row is 8, one past the last field, so the empty row below takes the spare height and
  // the fields stay together at the top.
  grid->setRowStretch(row, 1);

  auto* buttons = new QVBoxLayout;
  layout->addLayout(buttons);
  auto add = [&](const char* name, std::u16string_view caption, void (TfmLogicDevice::*handler)()) {
    QPushButton* b = NewButton(this, name, Res(caption), handler);
    buttons->addWidget(b);
    return b;
  };
  btnAddLD = add("btnAddLD", u"Добавить ЛУ", &TfmLogicDevice::btnAddLDClick);
  btnDeleteLD = add("btnDeleteLD", u"Удалить ЛУ", &TfmLogicDevice::btnDeleteLDClick);
  btnGetCountLD = add("btnGetCountLD", u"Количество ЛУ", &TfmLogicDevice::btnGetCountLDClick);
  btnEnumLD = add("btnEnumLD", u"Перечислить ЛУ", &TfmLogicDevice::btnEnumLDClick);
  btnSetParamLD = add("btnSetParamLD", u"Установить параметры ЛУ", &TfmLogicDevice::btnSetParamLDClick);
  btnGetParamLD = add("btnGetParamLD", u"Получить параметры ЛУ", &TfmLogicDevice::btnGetParamLDClick);
  btnSetActiveLD = add("btnSetActiveLD", u"Установить активное ЛУ", &TfmLogicDevice::btnSetActiveLDClick);
  btnGetActiveLD = add("btnGetActiveLD", u"Получить активное ЛУ", &TfmLogicDevice::btnGetActiveLDClick);
  buttons->addStretch(1);
}

// The ports are listed here rather than in the constructor; the main window initializes its pages
// before LoadParams, so a stored selection finds its entries.
void TfmLogicDevice::Initialize() { fillComNumbers(cbComNumber); }

// Number and index are left out; the handlers whose command needs one of them write it separately.
void TfmLogicDevice::SetLDParams() {
  const auto d = Driver();
  d->set_LDName(U(edtLDName->text()));
  d->set_LDBaudrate(cbBaudRate->currentIndex());
  // The list counts from 0 and the property from 1: the first entry is sent as 1, the third as 3,
  // and an empty selection (-1) as 0. The rate above goes out as the bare list index.
  d->set_LDComNumber(cbComNumber->currentIndex() + 1);
  d->set_LDComputerName(U(edtComputerName->text()));
  d->set_LDTimeout(seTimeout->value());
}

void TfmLogicDevice::GetLDParams() {
  const auto d = Driver();
  edtLDName->setText(Q(d->LDName()));
  edtLDName->setCursorPosition(0);
  seLDNumber->setValue(d->LDNumber());
  // Reverses the offset of SetLDParams: port 3 selects index 2. Port 0 gives -1, which Select
  // turns into no selection, as it does for a port past the end of the list.
  Select(cbComNumber, d->LDComNumber() - 1);
  Select(cbBaudRate, d->LDBaudrate());
  edtLDCount->setText(QString::number(d->LDCount()));
  seLDIndex->setValue(d->LDIndex());
  edtComputerName->setText(Q(d->LDComputerName()));
  edtComputerName->setCursorPosition(0);
  seTimeout->setValue(d->LDTimeout());
}

void TfmLogicDevice::btnAddLDClick() {
  TButtonBracket bracket(*this);
  SetLDParams();
  Driver()->AddLD();
  GetLDParams();
}

void TfmLogicDevice::btnDeleteLDClick() {
  TButtonBracket bracket(*this);
  const auto d = Driver();
  // The number in the field picks the device, so it has to reach the driver before the command.
  d->set_LDNumber(seLDNumber->value());
  d->DeleteLD();
  GetLDParams();
}

void TfmLogicDevice::btnGetCountLDClick() {
  TButtonBracket bracket(*this);
  Driver()->GetCountLD();
  GetLDParams();
}

void TfmLogicDevice::btnEnumLDClick() {
  TButtonBracket bracket(*this);
  const auto d = Driver();
  d->set_LDIndex(seLDIndex->value());
  d->EnumLD();
  GetLDParams();
}

// Unlike the other commands this one does not reload the fields, so they keep what the user
// entered.
void TfmLogicDevice::btnSetParamLDClick() {
  TButtonBracket bracket(*this);
  const auto d = Driver();
  d->set_LDNumber(seLDNumber->value());
  SetLDParams();
  d->SetParamLD();
}

void TfmLogicDevice::btnGetParamLDClick() {
  TButtonBracket bracket(*this);
  const auto d = Driver();
  d->set_LDNumber(seLDNumber->value());
  d->GetParamLD();
  GetLDParams();
}

void TfmLogicDevice::btnSetActiveLDClick() {
  TButtonBracket bracket(*this);
  const auto d = Driver();
  d->set_LDNumber(seLDNumber->value());
  d->SetActiveLD();
  GetLDParams();
}

void TfmLogicDevice::btnGetActiveLDClick() {
  TButtonBracket bracket(*this);
  Driver()->GetActiveLD();
  GetLDParams();
}

void TfmLogicDevice::btnComputerNameClick() {
  QString name = edtComputerName->text();
  // The field changes only on a true result; otherwise the old name stays.
  if (qt::BrowseComputer(this, name, Res(u"Укажите имя компьютера"), -1)) edtComputerName->setText(name);
}

}  // namespace velmor
