// The page "Загрузчик": the version of the register's loader.
#pragma once

#include "testprogram/untPages.h"

#include <QLineEdit>
#include <QPushButton>

namespace velmor {

class TfmLoader : public TPage {
  Q_OBJECT

 public:
  explicit TfmLoader(QWidget* parent = nullptr);

  QLineEdit* edtLoaderVersion;
  QPushButton* btnReadLoaderVersion;

  void btnReadLoaderVersionClick();
};

}  // namespace velmor
