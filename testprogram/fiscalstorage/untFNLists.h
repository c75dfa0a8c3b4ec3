// Value lists of the fiscal storage's receipt pages: each item's text shows
// its value, which the item keeps as its data.
#pragma once

#include <QComboBox>

#include <cstddef>

namespace velmor {

struct TFNListItem {
  const char16_t* Text;
  int Value;
};

// The measure units of an item (the FN receipt and marking code pages).
inline constexpr TFNListItem kMeasureUnits[] = {
    {u"0. шт. или ед.", 0},          {u"10. Грамм", 10},
    {u"11. Килограмм", 11},          {u"12. Тонна", 12},
    {u"20. Сантиметр", 20},          {u"21. Дециметр", 21},
    {u"22. Метр", 22},               {u"30. Квадратный сантиметр", 30},
    {u"31. Квадратный дециметр", 31}, {u"32. Квадратный метр", 32},
    {u"40. Миллилитр", 40},          {u"41. Литр", 41},
    {u"42. Кубический метр", 42},    {u"50. Киловатт час", 50},
    {u"51. Гигакалория", 51},        {u"70. Сутки", 70},
    {u"71. Час", 71},                {u"72. Минута", 72},
    {u"73. Секунда", 73},            {u"80. Килобайт", 80},
    {u"81. Мегабайт", 81},           {u"82. Гигабайт", 82},
    {u"83. Терабайт", 83},           {u"255. Иное", 255},
};
static_assert(std::size(kMeasureUnits) == 24);

// Replaces the list's items by the table's (texts as they stand, values as
// item data) and selects the first.
template <size_t N>
void FillValueList(QComboBox* Box, const TFNListItem (&Items)[N]) {
  Box->clear();
  for (const TFNListItem& item : Items) Box->addItem(QString::fromUtf16(item.Text), item.Value);
  Box->setCurrentIndex(0);
}

}  // namespace velmor
