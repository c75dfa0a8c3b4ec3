// The page "Авторизация": writes, rewrites or resets the register's
// authorisation key. The key is never stored.
#pragma once

#include "testprogram/untPages.h"

#include <QLineEdit>
#include <QPushButton>

namespace velmor {

class TfmAuthKey : public TPage {
  Q_OBJECT

 public:
  explicit TfmAuthKey(QWidget* parent = nullptr);

  QLineEdit* edtAuthKey;
  QPushButton* btnWriteAuthKey;
  QPushButton* btnRewriteAuthKey;
  QPushButton* btnResetAuthKey;

  void btnWriteAuthKeyClick();
  void btnRewriteAuthKeyClick();
  void btnResetAuthKeyClick();
};

}  // namespace velmor
