/*
 * Builds a page with one key field and three buttons that act on the device through the driver.
 * Writing and rewriting both hand the field's text to the driver as AuthKey and then run their own
 * command; resetting sends its command without reading the field. The handlers open a
 * TButtonBracket first, so it spans the whole exchange with the driver.
 */
#include "testprogram/fmuAuthKey.h"

#include "common/qt/Tag.h"
#include "testprogram/PageSupport.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace velmor {

TfmAuthKey::TfmAuthKey(QWidget* parent) : TPage(parent) {
  setObjectName("fmAuthKey");
  setWindowTitle(Res(u"Авторизация"));
  auto* grid = new QGridLayout(this);
  edtAuthKey = new QLineEdit(this);
  edtAuthKey->setObjectName("edtAuthKey");
  qt::SetTag(edtAuthKey, qt::kTagNotStored);
  ShowChars(edtAuthKey, 47);  // 16 bytes with blanks between them
  auto* label = new QLabel(Res(u"Ключ авторизации (HEX, 16 байт):"), this);
  label->setBuddy(edtAuthKey);
  grid->addWidget(label, 0, 0);
  grid->addWidget(edtAuthKey, 1, 0);
  auto* buttons = new QVBoxLayout;
  btnWriteAuthKey =
      NewButton(this, "btnWriteAuthKey", Res(u"Записать ключ авторизации"), &TfmAuthKey::btnWriteAuthKeyClick);
  btnWriteAuthKey->setToolTip("WriteAuthKey");
  btnRewriteAuthKey = NewButton(this, "btnRewriteAuthKey", Res(u"Перезаписать ключ авторизации"),
                                &TfmAuthKey::btnRewriteAuthKeyClick);
  btnRewriteAuthKey->setToolTip("RewriteAuthKey");
  btnResetAuthKey =
      NewButton(this, "btnResetAuthKey", Res(u"Сбросить ключ авторизации"), &TfmAuthKey::btnResetAuthKeyClick);
  btnResetAuthKey->setToolTip("ResetAuthKey");
  buttons->addWidget(btnWriteAuthKey);
  buttons->addWidget(btnRewriteAuthKey);
  buttons->addWidget(btnResetAuthKey);
  grid->addLayout(buttons, 2, 0, Qt::AlignLeft);
  grid->setColumnStretch(1, 1);
  grid->setRowStretch(3, 1);
}

void TfmAuthKey::btnWriteAuthKeyClick() {
  TButtonBracket bracket(*this);
  const auto d = Driver();
  // WriteAuthKey takes no argument, so the key has to be in the driver's property before the call.
  d->set_AuthKey(U(edtAuthKey->text()));
  // The key leaves the screen only after result 0; after a failure the text stays and can be
  // corrected without typing it all again.
  if (d->WriteAuthKey() == 0) edtAuthKey->clear();
}

void TfmAuthKey::btnRewriteAuthKeyClick() {
  TButtonBracket bracket(*this);
  const auto d = Driver();
  d->set_AuthKey(U(edtAuthKey->text()));
  if (d->RewriteAuthKey() == 0) edtAuthKey->clear();
}

void TfmAuthKey::btnResetAuthKeyClick() {
  TButtonBracket bracket(*this);
  Driver()->ResetAuthKey();
}

}  // namespace velmor
