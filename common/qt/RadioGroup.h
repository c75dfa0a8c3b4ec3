// A framed group of radio buttons chosen by index.
#pragma once

#include <QGroupBox>
#include <QList>
#include <QStringList>

class QButtonGroup;
class QGridLayout;
class QRadioButton;

namespace velmor::qt {

class TRadioGroup : public QGroupBox {
  Q_OBJECT

 public:
  explicit TRadioGroup(QWidget* Parent = nullptr);
  TRadioGroup(const QString& Title, const QStringList& Items, QWidget* Parent = nullptr);

  QStringList Items() const { return FItems; }
  // Replaces the buttons; no button is selected afterwards.
  void SetItems(const QStringList& Items);

  // The selected button, -1 when none is.
  int ItemIndex() const;
  // Selects button Value; a value below -1 gives -1 (none), a value past the
  // last button selects the last one.
  void SetItemIndex(int Value);

  int Columns() const { return FColumns; }
  void SetColumns(int Value);

  QRadioButton* Button(int Index) const;

 signals:
  // The user or the program selected another button.
  void ItemIndexChanged(int Index);

 private:
  void Arrange();

  QStringList FItems;
  QList<QRadioButton*> FButtons;
  QButtonGroup* FGroup;
  QGridLayout* FLayout;
  int FColumns = 1;
};

}  // namespace velmor::qt
