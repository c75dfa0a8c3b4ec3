#include "wizard/ParamPage.h"

#include <QMetaObject>

#include "wizard/WizardUi.h"

namespace wizard {

bool IsInstanceOf(const QObject* Object, TParamPageClass Class) {
  if (!Object || !Class) return false;
  for (const QMetaObject* meta = Object->metaObject(); meta; meta = meta->superClass())
    if (QByteArrayView(meta->className()) == QByteArrayView(Class.Name)) return true;
  return false;
}

TParamPage::TParamPage(QWidget* Parent) : QWidget(Parent) {}

TParamPage::~TParamPage() { SetOwner(nullptr); }

void TParamPage::SetOwner(TParamPages* AOwner) {
  if (FOwner) FOwner->FList.removeAll(this);
  FOwner = AOwner;
  if (FOwner) FOwner->FList.append(this);
}

TParamPages::~TParamPages() { Clear(); }

void TParamPages::Clear() {
  while (!FList.isEmpty()) delete FList.first();
}

int TParamPages::IndexOf(const TParamPage* Page) const {
  for (int i = 0; i < Count(); ++i)
    if (FList.at(i) == Page) return i;
  return -1;
}

int TParamPages::IndexByClass(TParamPageClass Class) const {
  for (int i = 0; i < Count(); ++i)
    if (IsInstanceOf(FList.at(i), Class)) return i;
  return -1;
}

TParamPage* TParamPages::PageByClass(TParamPageClass Class) const {
  const int index = IndexByClass(Class);
  return index < 0 ? nullptr : FList.at(index);
}

void TParamPages::CloseEvent() {
  const QList<TParamPage*> pages = FList;
  for (TParamPage* page : pages) page->CloseEvent();
}

}  // namespace wizard
