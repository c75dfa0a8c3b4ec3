/*
 * Describes bits 0 to 18 of one register field as check boxes and leaves the work on them to the
 * TBitFieldPage base, which gets the field number 12 and this table.
 */
#include "testprogram/fmuPrintCheckAttributeParams.h"

#include "testprogram/PageSupport.h"

namespace velmor {

namespace {

// The captions do not share one sense, so a set bit cannot be read as "print" throughout: bits 6
// to 13, 15 and 17 suppress something, while 14, 16 and 18 ask for it. Bits 0 to 5 only name the
// attribute.
constexpr TBitBox kBoxes[] = {
    {0, "chkAttribute0", u"(1048) Наименование пользователя"},
    {1, "chkAttribute1", u"(1009) Адрес расчетов"},
    {2, "chkAttribute2", u"(1178) Место расчетов"},
    {3, "chkAttribute3", u"(1117) Эл. почта отправителя"},
    {4, "chkAttribute4", u"(1008) Тел. или адр. покупателя"},
    {5, "chkAttribute5", u"(1212) Признак предмета расчета"},
    {6, "chkAttribute6", u"(1060) Не печатать сайт ФНС"},
    {7, "chkAttribute7", u"(1102, 1103, 1104, 1105, 1106, 1107) Не печатать налог на весь чек целиком"},
    {8, "chkAttribute8", u"(1199, 1200) Не печатать ставку и сумму НДС за предмет расчета"},
    {9, "chkAttribute9", u"(1227) Не печатать наименование покупателя"},
    {10, "chkAttribute10",
     u"(1222, 1223, 1005, 1016, 1026, 1044, 1073, 1074, 1075) Не печатать признак и данные агента по предмету "
     u"расчета"},
    {11, "chkAttribute11", u"(1224, 1171, 1225, 1226) Не печатать данные и ИНН поставщика"},
    {12, "chkAttribute12", u"(1229) Не печатать акциз"},
    {13, "chkAttribute13", u"(1230) Не печатать код страны происхождения"},
    {14, "chkAttribute14", u"(1038, 1042) Печатать номер смены и номер чека в смене"},
    {15, "chkAttribute15", u"(2106) Не печатать результат проверки КТ"},
    {16, "chkAttribute16", u"(1055) Печатать СНО на 6, 7 и 9 форматах чека"},
    {17, "chkAttribute17", u"(1208) (ФФД 1.2) Не печатать меру количества предмета расчета"},
    {18, "chkAttribute18", u"(1228) (ФФД 1.2) Печатать ИНН покупателя"},
};

}  // namespace

// The bits run without a gap, and the highest is 18, worth 262144. A value with all nineteen set
// is 524287, which does not fit in 16 bits.
TfmPrintCheckAttributeParams::TfmPrintCheckAttributeParams(QWidget* parent)
    : TBitFieldPage(parent, 12, u"Значение Т17 П12:", kBoxes) {
  setObjectName("fmPrintCheckAttributeParams");
  setWindowTitle(Res(u"Печать реквизитов"));
}

}  // namespace velmor
