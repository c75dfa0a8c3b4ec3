/*
 * Puts a chain of checks in front of the driver's firmware update and then follows the update with
 * a timer. The click handler asks the device about its connection, its fiscal storage and its
 * mode, and a doubtful answer brings up a question that ends the handler unless the user agrees.
 * Only after the last one are the method and file name set on the driver and the update started.
 * From then on the driver holds the state, and the timer copies its status to the page.
 */
#include "testprogram/fmuFirmwareUpdate.h"

#include "common/qt/Dialogs.h"
#include "testprogram/PageSupport.h"

#include <QGridLayout>
#include <QLabel>

namespace velmor {

// An empty text matches neither spelling and gives false, which makes the update ask its question
// about the storage.
bool isFNCompatibleToFFD12(std::u16string_view Text) {
  return Text.find(u"fn 1.2") != std::u16string_view::npos || Text.find(u"fn_v_1_2") != std::u16string_view::npos;
}

TfmFirmwareUpdate::TfmFirmwareUpdate(QWidget* parent) : TPage(parent) {
  setObjectName("fmFirmwareUpdate");
  setWindowTitle(Res(u"Прошивка"));
  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(Res(u"Файл прошивки:"), this), 0, 0);
  edtFileName = new QLineEdit(this);
  edtFileName->setObjectName("edtFileName");
  edtFileName->setMaxLength(100);
  grid->addWidget(edtFileName, 0, 1);
  btnOpenFile = NewButton(this, "btnOpenFile", "...", &TfmFirmwareUpdate::btnOpenFileClick);
  grid->addWidget(btnOpenFile, 0, 2);
  grid->addWidget(new QLabel(Res(u"Метод обновления прошивки:"), this), 1, 0);
  cbUpdateMethod = new QComboBox(this);
  cbUpdateMethod->setObjectName("cbUpdateMethod");
  cbUpdateMethod->addItem(Res(u"DFU (подключение по USB)"));
  cbUpdateMethod->addItem(Res(u"XMODEM (подключение по RS-232)"));
  cbUpdateMethod->setCurrentIndex(0);
  grid->addWidget(cbUpdateMethod, 1, 1, 1, 2, Qt::AlignLeft);
  btnUpdateFirmware = NewButton(this, "btnUpdateFirmware", Res(u"Начать обновление прошивки"),
                                &TfmFirmwareUpdate::btnUpdateFirmwareClick);
  grid->addWidget(btnUpdateFirmware, 2, 1, Qt::AlignLeft);
  grid->addWidget(new QLabel(Res(u"Состояние обновления:"), this), 3, 0);
  edtFWUpdateStatus = new QLineEdit(this);
  edtFWUpdateStatus->setObjectName("edtFWUpdateStatus");
  edtFWUpdateStatus->setReadOnly(true);
  grid->addWidget(edtFWUpdateStatus, 3, 1);
  btnCancelFirmwareUpdate = NewButton(this, "btnCancelFirmwareUpdate", Res(u"Прервать обновление прошивки"),
                                      &TfmFirmwareUpdate::btnCancelFirmwareUpdateClick);
  grid->addWidget(btnCancelFirmwareUpdate, 4, 1, Qt::AlignLeft);
  grid->setColumnStretch(1, 1);
  grid->setRowStretch(5, 1);

  Timer = NewTimer(this, 300, &TfmFirmwareUpdate::TimerTimer);
}

void TfmFirmwareUpdate::btnOpenFileClick() {
  const QString name = qt::GetOpenFileName(this, QString(), edtFileName->text(), "*.bin (*.bin);;* (*)", "bin");
  if (!name.isEmpty()) edtFileName->setText(name);
}

// Cancel is the default button, so Enter pressed without reading stops the update, and no answer
// but Ok counts as consent.
bool TfmFirmwareUpdate::Confirm(const QString& Text) {
  return qt::Dialogs().MessageBox(this, QMessageBox::Warning, Res(u"Внимание!"), Text,
                                  QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel) == QMessageBox::Ok;
}

void TfmFirmwareUpdate::btnUpdateFirmwareClick() {
  TButtonBracket bracket(*this);
  const auto d = Driver();
  // A negative code ends the handler; a positive one skips only its check.
  int code = d->GetECRStatus();
  if (code < 0) Check(code);
  if (code == 0) {
    const int port = d->PortNumber();
    if (port == 0) {
      if (!Confirm(Res(u"Данный тип подключения не поддерживает прошивку по dfu.\r\n"
                       u"Выберите xmodem или подключите аппарат по USB.\r\nВсе равно продолжить?")))
        return;
    } else if (port == 3) {
      d->set_TableNumber(14);
      d->set_RowNumber(1);
      d->set_FieldNumber(1);
      const int read = d->ReadTable();
      if (read < 0) Check(read);
      // The code is tested first, so the field value is looked at only after a read that returned
      // 0. A positive code and a nonzero value share one question; a value of 0 gets the other.
      if (read > 0 || d->ValueOfFieldInteger() != 0) {
        if (!Confirm(Res(u"Данный тип подключения не поддерживает прошивку по dfu.\r\n"
                         u"Следует подключиться к УМ напрямую по MicroUSB\r\nили установите карту памяти\r\n"
                         u"и прошейте через меню \"09. Сервис - SD-карта\".\r\nВсе равно продолжить?")))
          return;
      } else if (!Confirm(Res(u"Данный тип подключения не поддерживает прошивку по dfu.\r\n"
                              u"Прошейте через меню \"09. Сервис - SD-карта\"\r\n"
                              u"или подключите напрямую к УМ кабель MicroUSB\r\nВсе равно продолжить?"))) {
        return;
      }
    }
  }
  code = d->FNGetVersion();
  if (code < 0) Check(code);
  if (code == 0 && !isFNCompatibleToFFD12(d->FNSoftVersion()) &&
      !Confirm(Res(u"Установленная в ККТ версия ФН скорее всего\r\nнесовместима c прошивкой для ФФД 1.2.\r\n"
                   u"Если вы пытаетесь установить прошивку \r\nдля ФФД 1.2, то это может привести к \r\n"
                   u"блокировке ККТ.\r\nВы уверены, что хотите продолжить?")))
    return;
  // Asked again, so the mode test rests on an answer newer than the questions above, which may
  // have stayed open for long.
  code = d->GetECRStatus();
  if (code < 0) Check(code);
  if (code == 0 && d->ECRMode() != 4 && !Confirm(Res(u"Смена не закрыта. Продолжить?"))) return;
  // The list index goes to the driver as the method number, 0 for DFU and 1 for XMODEM, so the
  // order of the items added in the constructor matters.
  d->set_UpdateFirmwareMethod(cbUpdateMethod->currentIndex());
  d->set_FileName(U(edtFileName->text()));
  d->UpdateFirmware();
  Timer->start();
}

void TfmFirmwareUpdate::TimerTimer() {
  const auto d = Driver();
  const int status = d->UpdateFirmwareStatus();
  edtFWUpdateStatus->setText(QString::number(status) + ", " + Q(d->UpdateFirmwareStatusMessage()));
  edtFWUpdateStatus->setCursorPosition(0);
  // The text is written before this test, so the final status stays on the page: a status of 1
  // keeps the polling going, another value is shown once and ends it.
  if (status != 1) Timer->stop();
}

void TfmFirmwareUpdate::btnCancelFirmwareUpdateClick() {
  TButtonBracket bracket(*this);
  // The timer is left alone here, so it goes on showing the status until the driver reports
  // something other than 1.
  Driver()->CancelFirmwareUpdate();
}

}  // namespace velmor
