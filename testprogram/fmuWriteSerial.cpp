/*
 * Builds three independent groups of fields, each with one button that sends its values to the
 * register. The handlers share one pattern: a button bracket for the whole call, the driver's
 * properties set from the fields, then one driver method without arguments that acts on them. The
 * properties must therefore be set before the method is called. Nothing is read back from the
 * register into the fields.
 */
#include "testprogram/fmuWriteSerial.h"

#include "common/qt/Tag.h"
#include "testprogram/PageSupport.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace velmor {

TfmWriteSerial::TfmWriteSerial(QWidget* parent) : TPage(parent) {
  setObjectName("fmWriteSerial");
  setWindowTitle(Res(u"Программирование"));
  auto* layout = new QVBoxLayout(this);
  // Adds a titled box to the page, in the order of the calls, and returns it with its grid. Column
  // 2 takes the spare width, so the label and field in columns 0 and 1 stay together at the left.
  auto group = [&](const char* name, std::u16string_view caption) {
    auto* box = new QGroupBox(Res(caption), this);
    box->setObjectName(name);
    layout->addWidget(box);
    auto* grid = new QGridLayout(box);
    grid->setColumnStretch(2, 1);
    return std::pair{box, grid};
  };
  auto labelled = [](QGridLayout* grid, int row, QWidget* box, std::u16string_view caption, QWidget* field) {
    auto* label = new QLabel(Res(caption), box);
    label->setBuddy(field);
    grid->addWidget(label, row, 0);
    grid->addWidget(field, row, 1);
  };

  QGridLayout* grid = nullptr;
  // The variable grid is reused: each tie points it at the new box's grid, so a group's widgets
  // must be added before the next tie.
  std::tie(gbSerialNumber, grid) = group("gbSerialNumber", u"Заводской номер");
  edtSerialNumber = new QLineEdit("0", gbSerialNumber);
  edtSerialNumber->setObjectName("edtSerialNumber");
  edtSerialNumber->setMaxLength(16);
  ShowChars(edtSerialNumber, 16);
  labelled(grid, 0, gbSerialNumber, u"Зав. номер:", edtSerialNumber);
  btnSetSerialNumber =
      NewButton(this, "btnSetSerialNumber", Res(u"Записать"), &TfmWriteSerial::btnSetSerialNumberClick);
  btnSetSerialNumber->setToolTip("SetSerialNumber");
  grid->addWidget(btnSetSerialNumber, 1, 0, 1, 2, Qt::AlignLeft);

  std::tie(gbPointPosition, grid) = group("gbPointPosition", u"Десятичная точка");
  cbPointPosition = new QComboBox(gbPointPosition);
  cbPointPosition->setObjectName("cbPointPosition");
  // The positions matter as well as the texts: index 0 is "0" and index 1 is "2", and
  // btnSetPointPositionClick reads the index alone.
  cbPointPosition->addItems({"0", "2"});
  cbPointPosition->setCurrentIndex(0);
  labelled(grid, 0, gbPointPosition, u"Количество знаков:", cbPointPosition);
  btnSetPointPosition = NewButton(this, "btnSetPointPosition", Res(u"Установить положение точки"),
                                  &TfmWriteSerial::btnSetPointPositionClick);
  btnSetPointPosition->setToolTip("SetPointPosition");
  grid->addWidget(btnSetPointPosition, 1, 0, 1, 2, Qt::AlignLeft);

  std::tie(gbSCPassword, grid) = group("gbSCPassword", u"Пароль ЦТО");
  // Shown in clear, so the engineer sees the digits, and never stored.
  auto password = [&](const char* name) {
    auto* e = new QLineEdit(gbSCPassword);
    e->setObjectName(name);
    e->setMaxLength(100);
    qt::SetTag(e, qt::kTagNotStored);
    ShowChars(e, 10);
    return e;
  };
  edtSCPassword = password("edtSCPassword");
  labelled(grid, 0, gbSCPassword, u"Пароль ЦТО:", edtSCPassword);
  edtNewSCPassword = password("edtNewSCPassword");
  labelled(grid, 1, gbSCPassword, u"Новый пароль ЦТО:", edtNewSCPassword);
  auto* rule = new QLabel(Res(u"Установка нового пароля ЦТО длиной до 8 символов"), gbSCPassword);
  rule->setObjectName("lblSCPasswordRule");
  grid->addWidget(rule, 2, 0, 1, 3);
  btnSetSCPassword =
      NewButton(this, "btnSetSCPassword", Res(u"Установить пароль ЦТО"), &TfmWriteSerial::btnSetSCPasswordClick);
  btnSetSCPassword->setToolTip("SetSCPassword");
  grid->addWidget(btnSetSCPassword, 3, 0, 1, 2, Qt::AlignLeft);
  layout->addStretch(1);
}

void TfmWriteSerial::btnSetSerialNumberClick() {
  TButtonBracket bracket(*this);
  const auto d = Driver();
  // The number goes to the driver as text, just as it was typed; the page's only limit on it is
  // the field's 16 characters.
  d->set_SerialNumber(U(edtSerialNumber->text()));
  d->SetSerialNumber();
}

void TfmWriteSerial::btnSetPointPositionClick() {
  TButtonBracket bracket(*this);
  const auto d = Driver();
  // The driver gets a flag and not a digit count: "2" at index 1 gives true, "0" at index 0 gives
  // false.
  d->set_PointPosition(cbPointPosition->currentIndex() > 0);
  d->SetPointPosition();
}

void TfmWriteSerial::btnSetSCPasswordClick() {
  TButtonBracket bracket(*this);
  // Both converted before anything is sent.
  const int32_t current = StrToInt(U(edtSCPassword->text()));
  const int32_t next = StrToInt(U(edtNewSCPassword->text()));
  const auto d = Driver();
  d->set_SCPassword(current);
  d->set_NewSCPassword(next);
  d->SetSCPassword();
}

}  // namespace velmor
