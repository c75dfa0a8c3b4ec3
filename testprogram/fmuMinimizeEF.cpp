/*
 * Supplies a table of bit numbers and captions to the shared TBitFieldPage base, together with
 * field number 28; no other behaviour is added here.
 */
#include "testprogram/fmuMinimizeEF.h"

#include "testprogram/PageSupport.h"

namespace velmor {

namespace {

// The two blanks in the first caption are as it has always read.
constexpr TBitBox kBoxes[] = {
    {0, "chkBit0", u"Не формировать тег 1048  \"Наименование пользователя\""},
    {1, "chkBit1", u"Не формировать тег 1018 \"ИНН пользователя\""},
    {2, "chkBit2", u"Не формировать тег 1009 \"Адрес расчетов\""},
    {3, "chkBit3", u"Не формировать тег 1187 \"Место расчетов\""},
    {4, "chkBit4", u"Не формировать тег 1200 \"Сумма НДС за предмет расчета\""},
    {5, "chkBit5", u"Не формировать автоматически тег 1212 \"Признак предмета расчета\" (только для ФФД 1.05)"},
    {10, "chkBit10", u"Не формировать тег 1199 \"Ставка НДС\""},
    {11, "chkBit11", u"Не формировать тег 1060 \"Адрес сайта ФНС\""},
    {12, "chkBit12", u"Формировать тег 1200 \"Сумма НДС за предмет расчета\""},
};

}  // namespace

// The table has no rows for bits 6 to 9, so a row's place is not its bit number: the seventh row
// is bit 10, worth 1024. Bit 12 is worded the other way round from the rest, as it turns a tag on.
TfmMinimizeEF::TfmMinimizeEF(QWidget* parent) : TBitFieldPage(parent, 28, u"Значение Т17 П28:", kBoxes) {
  setObjectName("fmMinimizeEF");
  setWindowTitle(Res(u"Минимизация ЭФ"));
}

}  // namespace velmor
