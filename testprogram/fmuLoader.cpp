/*
 * Builds the loader page and, on its button, has the driver read the version and shows it in the
 * one field.
 */
#include "testprogram/fmuLoader.h"

#include "testprogram/PageSupport.h"

#include <QGridLayout>
#include <QLabel>

namespace velmor {

TfmLoader::TfmLoader(QWidget* parent) : TPage(parent) {
  setObjectName("fmLoader");
  setWindowTitle(Res(u"Загрузчик"));
  auto* grid = new QGridLayout(this);
  // Read-only and without a maximum length: Qt would cut the driver's text
  // to it, and the limit is one of typing.
  edtLoaderVersion = new QLineEdit(this);
  edtLoaderVersion->setObjectName("edtLoaderVersion");
  edtLoaderVersion->setReadOnly(true);
  auto* label = new QLabel(Res(u"Версия загрузчика:"), this);
  label->setBuddy(edtLoaderVersion);
  grid->addWidget(label, 0, 0);
  grid->addWidget(edtLoaderVersion, 0, 1);
  btnReadLoaderVersion = NewButton(this, "btnReadLoaderVersion", Res(u"Прочитать версию загрузчика"),
                                   &TfmLoader::btnReadLoaderVersionClick);
  btnReadLoaderVersion->setToolTip("ReadLoaderVersion");
  grid->addWidget(btnReadLoaderVersion, 1, 0, 1, 2, Qt::AlignLeft);
  grid->setColumnStretch(1, 1);
  grid->setRowStretch(2, 1);
}

void TfmLoader::btnReadLoaderVersionClick() {
  TButtonBracket bracket(*this);
  const auto d = Driver();
  // Comes before the field is touched, so a code that Check raises on leaves the text of the last
  // good read in place.
  Check(d->ReadLoaderVersion());
  edtLoaderVersion->setText(Q(d->LoaderVersion()));
  // setText puts the cursor at the end; back at the start, a long version shows its beginning.
  edtLoaderVersion->setCursorPosition(0);
}

}  // namespace velmor
