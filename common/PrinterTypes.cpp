/*
 * Maps numeric codes of the fiscal storage to Russian texts through three independent switches
 * that share no state. The two document type functions pass their text through GetRes, while the
 * error texts are returned directly. The document functions use different numberings, so a code
 * from one source must not be given to the function for the other.
 */
#include "common/PrinterTypes.h"

#include "common/ResText.h"

namespace velmor {

// The Russian literal is itself the key handed to GetRes, so changing its wording here also
// changes what the installed translator is asked for.
std::u16string FNFindDocumentTypeToStr(int32_t DocType) {
  switch (DocType) {
    case 0: return GetRes(u"Нет открытого документа");
    case 1: return GetRes(u"Отчет о регистрации");
    case 2: return GetRes(u"Отчет об открытии смены");
    case 3: return GetRes(u"Кассовый чек");
    // The same number differs between the two functions: 4 is a strict reporting form here but a
    // cash receipt in FNStatusDocumentTypeToStr.
    case 4: return GetRes(u"Бланк строгой отчетности");
    case 5: return GetRes(u"Отчет о закрытии смены");
    case 6: return GetRes(u"Отчет о закрытии фискального накопителя");
    case 7: return GetRes(u"Подтверждение оператора");
    // These cases are decimal, unlike the hexadecimal ones of the status function. 21 here is the
    // report on the state of settlements, while 0x15, the same value, is a correction form there.
    case 11: return GetRes(u"Отчет об изменении параметров регистрации");
    case 21: return GetRes(u"Отчет о текущем состоянии расчетов");
    case 31: return GetRes(u"Кассовый чек коррекции");
    case 41: return GetRes(u"Бланк строгой отчетности коррекции");
    default: return GetRes(u"Неизвестный тип документа");
  }
}

// Compares the whole code, not single bits. The values up to 0x10 look like flags, but 0x14 is a
// type of its own (a correction receipt), not 0x10 and 0x04 together, so testing by mask would
// give wrong texts.
std::u16string FNStatusDocumentTypeToStr(int32_t DocType) {
  switch (DocType) {
    case 0x00: return GetRes(u"Нет открытого документа");
    case 0x01: return GetRes(u"Отчет о регистрации");
    case 0x02: return GetRes(u"Отчет об открытии смены");
    case 0x04: return GetRes(u"Кассовый чек");
    case 0x08: return GetRes(u"Отчет о закрытии смены");
    case 0x10: return GetRes(u"Отчет о закрытии фискального накопителя");
    case 0x11: return GetRes(u"Бланк строгой отчетности");
    // The status tells a change of parameters caused by replacing the storage (0x12) from other
    // changes (0x13); the archive numbering has the one code 11 for such a report.
    case 0x12: return GetRes(u"Отчет об изменении параметров регистрации в связи с заменой ФН");
    case 0x13: return GetRes(u"Отчет об изменении параметров регистрации");
    case 0x14: return GetRes(u"Кассовый чек коррекции");
    case 0x15: return GetRes(u"Бланк строгой отчетности коррекции");
    case 0x17: return GetRes(u"Отчет о текущем состоянии расчетов");
    default: return GetRes(u"Неизвестный тип документа");
  }
}

// Code must hold the byte as an unsigned value: 0xA0 has to arrive as 160. Sign-extended from a
// signed byte it would be -96 and fall to the default text.
std::u16string GetFNErrorDescription(int32_t Code) {
  switch (Code) {
    case 0x01: return u"Неизвестная команда, неверный формат посылки или неизвестные параметры";
    case 0x02: return u"Другое состояние ФН";
    case 0x03: return u"Отказ ФН";
    case 0x04: return u"Отказ КС";
    case 0x05: return u"Параметры команды не соответствуют сроку жизни ФН";
    case 0x06: return u"Архив ФН переполнен";
    case 0x07: return u"Неверные дата и/или время";
    case 0x08: return u"Нет запрошенных данных";
    case 0x09: return u"Некорректное значение параметров команды";
    case 0x0A: return u"Некорректная команда";
    case 0x0B: return u"Неразрешенные реквизиты";
    case 0x0C: return u"Дублирование данных";
    case 0x0D: return u"Отсутствуют данные, необходимые для корректного учета в ФН";
    case 0x0E: return u"Количество позиций в документе превысило допустимый предел";
    case 0x10: return u"Превышение размеров TLV данных";
    case 0x11: return u"Нет транспортного соединения";
    case 0x12: return u"Исчерпан ресурс ФН";
    case 0x14: return u"Ограничение ресурса ФН";
    case 0x15: return u"Исчерпан ресурс Ожидания передачи сообщения";
    case 0x16: return u"Продолжительность смены более 24 часов";
    case 0x17: return u"Некорректные данные о промежутке времени между фискальными документами";
    case 0x18: return u"Некорректный реквизит, переданный ККТ в ФН";
    case 0x19: return u"Реквизит не соответствует установкам при регистрации";
    case 0x20: return u"Ошибка при обработке ответа в ФН";
    case 0x21: return u"Нет связи с ФН. Фатальная ошибка !!!";
    case 0x23: return u"Ошибка сервиса обновления ключей проверки кодов маркировки";
    case 0x24: return u"Неизвестный ответ сервиса обновления ключей проверки";
    case 0x30: return u"ФН не отвечает";
    case 0x79: return u"Ошибка часов";
    case 0xA0: return u"Запрещена работа с маркированным товарами";
    case 0xA1: return u"Неверная последовательность команд группы Bxh";
    case 0xA2: return u"Работа с маркированными товарами временно заблокирована";
    case 0xA3: return u"Переполнена таблица хранения КМ";
    case 0xAA: return u"В блоке TLV отсутствуют необходимые реквизиты";
    case 0xAC: return u"В реквизите 2007 содержится КМ, который ранее не проверялся в ФН";
    // Also covers the gaps in the numbering, such as 0x0F, 0x13 and 0x22.
    default: return u"Неизвестный код ошибки";
  }
}

}  // namespace velmor
