/*
 * Builds the fixed set of register profiles that can be emulated, each with its settings tables
 * and model parameters, and answers lookups in them. A profile's hand-set traits (fonts, platform
 * flags, table numbers) go through Finish, which derives the tables and parameters from them, so
 * the traits must be complete before that call. All profiles are made together on the first use of
 * Profiles() and are handed out as const from then on. FindProfile gives access by key, and the
 * Profile methods then search the derived lists by number, returning null for what that model
 * lacks.
 */
#include "emulator/Model.h"

#include "emulator/FiscalMemory.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>

namespace velmor::emu {
namespace {

// Widening char by char is enough here because std::to_string yields only ASCII digits and a minus
// sign; other text would need real decoding.
std::u16string Num(int n) {
  std::string s = std::to_string(n);
  return std::u16string(s.begin(), s.end());
}

// The limits are 64-bit because a four-byte field may go up to 0xFFFFFFFF, beyond a 32-bit int.
// The default is not compared with the limits, so a caller that narrows a range must check that
// `def` still lies in it.
FieldDef Int(std::u16string name, int size, int64_t minV, int64_t maxV, int64_t def = 0) {
  FieldDef f;
  f.name = std::move(name);
  f.size = size;
  f.minValue = minV;
  f.maxValue = maxV;
  f.defInt = def;
  return f;
}

// Text has no numeric range, so both limits are set to 0 and `size` alone bounds it.
FieldDef Str(std::u16string name, int size, std::u16string def = {}) {
  FieldDef f;
  f.name = std::move(name);
  f.isString = true;
  f.size = size;
  f.minValue = 0;
  f.maxValue = 0;
  f.defStr = std::move(def);
  return f;
}

// Takes and returns the field by value, so it can wrap either Int or Str inside an initializer
// list.
FieldDef Ro(FieldDef f) {
  f.readOnly = true;
  return f;
}

// A table of `count` fields where the given ones are set and the rest are
// one-byte numeric parameters.
TableDef Table(int number, std::u16string name, int rows, int count, std::map<int, FieldDef> fields) {
  // Fields are pushed in number order, so field n lands at index n - 1. An entry of `fields`
  // numbered above `count` is dropped without notice; raise `count` when adding a later field.
  TableDef t;
  t.number = number;
  t.name = std::move(name);
  t.rows = rows;
  for (int f = 1; f <= count; ++f) {
    auto it = fields.find(f);
    t.fields.push_back(it != fields.end() ? it->second : Int(u"Параметр " + Num(f), 1, 0, 255));
  }
  return t;
}

// Works only from the traits already set in `p`. Tables 1 to 17 are built for each profile, with
// contents that depend on the layout, while the later ones depend on the profile's table numbers.
std::vector<TableDef> BuildTables(const Profile& p) {
  // Serves as the upper limit of the font choices in tables 1 and 8, so a profile needs its fonts
  // filled in before this runs.
  const int fontCount = static_cast<int>(p.fonts.size());
  // The classic table layout (model parameter 28 off) has the print layout
  // fields and the service table 10; its defaults are the classic layout.
  const bool classic = !p.cashCore;
  std::vector<TableDef> t;
  {
    std::map<int, FieldDef> f = {{1, Int(u"Номер кассы в магазине", 1, 1, 99, 1)},
                                 {2, Int(u"Автоматическое обнуление денежной наличности", 1, 0, 1)},
                                 {3, Int(u"Звуковой сигнал", 1, 0, 1, 1)},
                                 {4, Int(u"Печать рекламного текста", 1, 0, 1, 1)},
                                 {5, Int(u"Шрифт по умолчанию", 1, 1, fontCount, 1)},
                                 {6, Int(u"Отрезка чека", 1, 0, 2, p.cutter ? 1 : 0)},
                                 {7, Int(u"Печать логотипа", 1, 0, 1)},
                                 {8, Int(u"Межстрочный интервал", 1, 0, 10)}};
    // The classic layout extends table 1 from 8 to 29 fields. Only 16 and 29 are described;
    // Table() fills 9 to 15 and 17 to 28 with generic parameters.
    if (classic) {
      f[16] = Int(u"Форма печати чека", 1, 0, 3, 1);
      f[29] = Int(u"Формат печати реквизитов", 1, 0, 4, 4);
    }
    t.push_back(Table(1, u"Тип и режим кассы", 1, classic ? 29 : 8, std::move(f)));
  }
  {
    TableDef pw = Table(2, u"Пароли кассиров и администраторов", 30, 2,
                        {{1, Int(u"Пароль", 4, 0, 99999999)}, {2, Str(u"Имя", 24)}});
    // Each entry names the row, the field, a number and a text; the number counts for field 1 and
    // the text for field 2. The default password is the row number, so row 7 has password 7 and
    // row 30, the system administrator, has 30. Model parameter 37 reports that same 30 and must
    // follow a change here.
    for (int r = 1; r <= 30; ++r) {
      std::u16string name = r == 30 ? u"СИСТЕМНЫЙ АДМИНИСТРАТОР" : r == 29 ? u"АДМИНИСТРАТОР" : u"КАССИР " + Num(r);
      pw.rowDefaults.emplace_back(r, 1, r, u"");
      pw.rowDefaults.emplace_back(r, 2, 0, name);
    }
    t.push_back(std::move(pw));
  }
  t.push_back(
      Table(3, u"Параметры дисплея", 1, 2, {{1, Int(u"Яркость", 1, 0, 15, 8)}, {2, Int(u"Контраст", 1, 0, 15, 8)}}));
  t.push_back(Table(4, u"Текст в чеке", 12, 1, {{1, Str(u"Строка", 48)}}));
  {
    // Only the first five of the 16 rows get a name; rows 6 to 16 have no row default.
    TableDef pay = Table(5, u"Наименования типов оплаты", 16, 1, {{1, Str(u"Наименование", 24)}});
    pay.rowDefaults.emplace_back(1, 1, 0, u"НАЛИЧНЫМИ");
    pay.rowDefaults.emplace_back(2, 1, 0, u"ЭЛЕКТРОННЫМИ");
    pay.rowDefaults.emplace_back(3, 1, 0, u"ПРЕДОПЛАТА");
    pay.rowDefaults.emplace_back(4, 1, 0, u"ПОСТОПЛАТА");
    pay.rowDefaults.emplace_back(5, 1, 0, u"ВСТРЕЧНОЕ ПРЕДОСТАВЛЕНИЕ");
    t.push_back(std::move(pay));
  }
  {
    TableDef tax =
        Table(6, u"Налоговые ставки", 6, 2, {{1, Int(u"Ставка", 2, 0, 10000)}, {2, Str(u"Наименование", 24)}});
    // Rates are in hundredths of a per cent: 2000 is 20%, and the field's limit of 10000 is 100%.
    // Rows 1 and 5 share a rate, as do 2 and 6, and 3 and 4, so a tax is identified by its row and
    // not by its rate.
    const std::pair<int, const char16_t*> rates[] = {{2000, u"НДС 20%"}, {1000, u"НДС 10%"},    {0, u"НДС 0%"},
                                                     {0, u"БЕЗ НДС"},    {2000, u"НДС 20/120"}, {1000, u"НДС 10/110"}};
    // The array counts from 0 and table rows from 1, hence r + 1: rates[4], the 20/120 one,
    // becomes row 5.
    for (int r = 0; r < 6; ++r) {
      tax.rowDefaults.emplace_back(r + 1, 1, rates[r].first, u"");
      tax.rowDefaults.emplace_back(r + 1, 2, 0, rates[r].second);
    }
    t.push_back(std::move(tax));
  }
  {
    TableDef dep = Table(7, u"Наименования отделов", 16, 1, {{1, Str(u"Наименование", 24)}});
    for (int r = 1; r <= 16; ++r) dep.rowDefaults.emplace_back(r, 1, 0, u"ОТДЕЛ " + Num(r));
    t.push_back(std::move(dep));
  }
  {
    // The total's font defaults to 2, but std::min brings it down to 1 on a profile with a single
    // font, keeping the default within the range.
    std::map<int, FieldDef> f = {{1, Int(u"Шрифт текста", 1, 1, fontCount, 1)},
                                 {2, Int(u"Шрифт итога", 1, 1, fontCount, std::min(2, fontCount))}};
    // Adds fields 3 to 24 of the classic layout. They default to font 1, except field 18 with 2
    // and field 24 with 5.
    if (classic)
      for (int n = 3; n <= 24; ++n)
        f[n] = Int(u"Шрифт элемента чека " + Num(n), 1, 0, 5, n == 18 ? 2 : n == 24 ? 5 : 1);
    t.push_back(Table(8, u"Настройка шрифтов", 1, classic ? 24 : 2, std::move(f)));
  }
  t.push_back(
      Table(9, u"Формат чека", 1, 2,
            {{1, Int(u"Печатать заголовок", 1, 0, 1, 1)}, {2, Int(u"Печатать реквизиты пользователя", 1, 0, 1, 1)}}));
  // Table 10 exists in both layouts but holds different things, so a field number means nothing
  // until the layout is known: field 10 is a timeout in the classic one and a generic parameter in
  // the other.
  if (classic)
    t.push_back(Table(10, u"Сервисная таблица", 1, 15,
                      {{7, Int(u"Ширина ленты (0 широкая, 1 узкая)", 1, 0, 1)},
                       {10, Int(u"Таймаут ФН, с", 1, 1, 255, 30)},
                       {11, Int(u"Чувствительность датчика чековой ленты", 1, 0, 255, 130)},
                       {14, Int(u"Обход ошибки 48 ФН", 1, 0, 1)},
                       {15, Int(u"Логирование (0 нет, 1 COM порт, 2 сеть, 3 SD)", 1, 0, 3)}}));
  else
    t.push_back(Table(10, u"Параметры ФН и ФФД", 1, 32,
                      {{4, Int(u"Версия ФФД", 1, 1, 4, 4)},
                       {29, Int(u"Устанавливаемая версия ФФД", 1, 0, 4, 0)},
                       {32, Int(u"Признак перерегистрации", 1, 0, 1, 0)}}));
  t.push_back(Table(11, u"Параметры печати графики", 1, 2,
                    {{1, Int(u"Первая линия", 2, 0, 1200, 1)}, {2, Int(u"Последняя линия", 2, 0, 1200, 200)}}));
  t.push_back(Table(12, u"Параметры отрезчика", 1, 1, {{1, Int(u"Тип отрезки", 1, 0, 1)}}));
  t.push_back(Table(13, u"Расширенные параметры регистрации", 1, 22,
                    {{21, Int(u"Дополнительные режимы работы", 1, 0, 255)},
                     {22, Int(u"Коды причин изменения сведений", 4, 0, 0xFFFFFFFFLL)}}));
  t.push_back(Table(14, u"Параметры модуля обновления", 1, 1, {{1, Int(u"Состояние обновления", 1, 0, 255)}}));
  t.push_back(Table(15, u"Сервисные параметры", 1, 15, {}));
  // Both conditions matter: a profile without an OFD table, or one on the CashCore platform, gets
  // the one-field table 16 of the else branch instead.
  if (p.ofdTable && !p.cashCore) {
    // The Ethernet link; the DHCP state is the register's own. (The other
    // table layout keeps the vending-machine number in table 16.)
    std::map<int, FieldDef> eth = {{1, Int(u"Режим IP (0 DHCP, 1 статический)", 1, 0, 1, 0)},
                                   {2, Ro(Int(u"Состояние DHCP", 1, 0, 255))},
                                   {19, Int(u"Socks5 клиент", 1, 0, 1)},
                                   {24, Int(u"Порт Socks5", 2, 0, 65535)}};
    // Each number is the first of four consecutive fields, one per address byte. The groups take 3
    // to 18 and 20 to 23, leaving 1, 2, 19 and 24 to the fields above; a shifted start would
    // overwrite one of those, because eth[] assigns.
    const std::pair<int, const char16_t*> groups[] = {
        {3, u"IP адрес"}, {7, u"Шлюз"}, {11, u"Маска подсети"}, {15, u"DNS"}, {20, u"IP Socks5"}};
    for (const auto& [first, name] : groups)
      for (int i = 0; i < 4; ++i) eth[first + i] = Int(std::u16string(name) + u", байт " + Num(i + 1), 1, 0, 255);
    TableDef t16 = Table(16, u"Сетевые параметры Ethernet", 1, 24, std::move(eth));
    // Pairs of field and value for the address, gateway and mask, fields 3 to 14. The DNS and
    // Socks5 bytes are not listed and stay at the field default of 0.
    const int defaults[][2] = {{3, 192}, {4, 168}, {5, 137}, {6, 111}, {7, 192},  {8, 168},
                               {9, 137}, {10, 1},  {11, 255}, {12, 255}, {13, 255}, {14, 0}};
    for (const auto& [field, value] : defaults) t16.rowDefaults.emplace_back(1, field, value, u"");
    t.push_back(std::move(t16));
  } else {
    t.push_back(Table(16, u"Номер автомата", 1, 1, {{1, Str(u"Номер автомата", 20)}}));
  }
  {
    // The table has 66 fields in both layouts; fields 18 and 56 get their own names and ranges
    // only in the classic one and are generic parameters otherwise. Field 17 defaults to 4 with a
    // fiscal storage and to 0 without.
    std::map<int, FieldDef> f = {{3, Int(u"Режим ФФД", 1, 0, 2)},
                                 {12, Int(u"Печать реквизитов", 4, 0, 0xFFFFFFFFLL)},
                                 {17, Int(u"Версия ФФД", 1, 0, 4, p.hasFN ? 4 : 0)},
                                 {28, Int(u"Минимизация ЭФ", 4, 0, 0xFFFFFFFFLL)},
                                 {66, Int(u"Часовой пояс", 1, 1, 11, 1)}};
    if (classic) {
      f[18] = Int(u"Формат печати позиции", 1, 0, 6);
      f[56] = Int(u"Формат печати итога", 1, 0, 6);
    }
    t.push_back(Table(17, u"Региональные настройки", 1, 66, std::move(f)));
  }
  // The trait is both switch and number: 0 leaves the table out, and any other value is the number
  // it gets. The same holds for ofdTable and automatTable below.
  if (p.fnTable) {
    t.push_back(Table(p.fnTable, u"Фискальный накопитель", 1, 22,
                      {{1, Ro(Str(u"Заводской номер ККТ", 16))},
                       {2, Str(u"ИНН", 12)},
                       {3, Str(u"РНМ", 20)},
                       {4, Ro(Str(u"Заводской номер ФН", 16))},
                       {5, Int(u"Система налогообложения", 1, 0, 255)},
                       {6, Int(u"Режим работы", 1, 0, 255)},
                       {7, Str(u"Пользователь", 256)},
                       {8, Str(u"Кассир", 64)},
                       {9, Str(u"Адрес расчетов", 256)},
                       {10, Str(u"Наименование ОФД", 256)},
                       {11, Str(u"Адрес сайта ОФД", 64)},
                       {12, Str(u"ИНН ОФД", 12)},
                       {13, Str(u"Адрес сайта ФНС", 64, u"www.nalog.gov.ru")},
                       {14, Str(u"Место расчетов", 256)},
                       {15, Str(u"Адрес электронной почты отправителя чека", 64)},
                       {16, Int(u"Признак агента", 1, 0, 255)},
                       {17, Int(u"Признак автоматического режима", 1, 0, 1)},
                       {18, Int(u"Признак проведения лотереи", 1, 0, 1)},
                       {19, Int(u"Признак проведения азартной игры", 1, 0, 1)},
                       {20, Int(u"Признак подакцизного товара", 1, 0, 1)},
                       {21, Int(u"Дополнительные режимы работы", 1, 0, 255)},
                       {22, Int(u"Коды причин изменения сведений", 4, 0, 0xFFFFFFFFLL)}}));
  }
  // The OFD table brings tables 20 to 23 with it under fixed numbers. A profile's fnTable,
  // ofdTable and automatTable must avoid those and 1 to 17, since Profile::Table returns only the
  // first match.
  if (p.ofdTable) {
    t.push_back(Table(p.ofdTable, u"Параметры ОФД", 1, 6,
                      {{1, Str(u"Сервер", 64)},
                       {2, Int(u"Порт", 2, 0, 65535)},
                       {3, Int(u"Таймаут чтения ответа, с", 1, 0, 255, 30)},
                       {4, Int(u"Интервал опроса, с", 2, 0, 65535, 60)},
                       {5, Str(u"Сервер ключей и кодов маркировки", 64)},
                       {6, Int(u"Порт сервера ключей и кодов маркировки", 2, 0, 65535)}}));
    {
      // The exchange status is wrapped in Ro because it reports what the register does and is not
      // a setting.
      std::map<int, FieldDef> ex = {{1, Ro(Int(u"Статус обмена с ОФД", 1, 0, 255))},
                                    {2, Ro(Int(u"Количество сообщений для ОФД", 4, 0, 0xFFFFFFFFLL))},
                                    {3, Ro(Int(u"Номер первого документа в очереди", 4, 0, 0xFFFFFFFFLL))},
                                    {6, Ro(Int(u"Флаг ошибки ОФД", 1, 0, 255))},
                                    {7, Ro(Int(u"Код ошибки ОФД", 1, 0, 255))}};
      for (int f = 8; f <= 17; ++f) ex[f] = Ro(Str(u"Журнал обмена, строка " + Num(f - 7), 64));
      t.push_back(Table(20, u"Статус обмена", 1, 17, std::move(ex)));
    }
    t.push_back(Table(21, u"Сетевой интерфейс", 1, 9,
                      {{3, Int(u"Связь с ОФД по сети", 1, 0, 1, 1)},
                       {4, Int(u"TCP порт", 2, 0, 65535, 7778)},
                       {6, Int(u"WiFi", 1, 0, 1)},
                       {7, Str(u"Имя сети WiFi", 32)},
                       {8, Str(u"Пароль WiFi", 64)},
                       {9, Int(u"RNDIS", 1, 0, 1)}}));
    t.push_back(Table(22, u"Параметры WiFi", 1, 5,
                      {{1, Int(u"Режим IP (0 DHCP, 1 статический)", 1, 0, 1, 0)},
                       {2, Str(u"IP адрес", 15, u"0.0.0.0")},
                       {3, Str(u"Маска подсети", 15, u"0.0.0.0")},
                       {4, Str(u"Шлюз", 15, u"0.0.0.0")},
                       {5, Str(u"DNS", 15, u"0.0.0.0")}}));
    t.push_back(Table(23, u"Параметры модема", 1, 1, {{1, Int(u"Режим", 1, 0, 2)}}));
  }
  if (p.automatTable) {
    t.push_back(Table(p.automatTable, u"Встраиваемая и интернет техника", 1, 1, {{1, Str(u"Номер автомата", 20)}}));
  }
  // Tables numbered by the profile are appended out of sequence, so the list is put in ascending
  // order at the end. Equal numbers would come out in no defined order, because std::sort is not
  // stable.
  std::sort(t.begin(), t.end(), [](const TableDef& a, const TableDef& b) { return a.number < b.number; });
  return t;
}

// Lists the parameters in number order with gaps: 33, 43, 56, 58 to 70 and 74 have no entry, so
// Profile::Param returns null for them.
std::vector<ModelParam> BuildParams(const Profile& p) {
  std::vector<ModelParam> v;
  // The two helpers differ in the flag that marks the value as a yes/no or a number; choosing the
  // wrong one changes how the parameter is typed, even where the stored value is the same.
  auto b = [&](int n, std::u16string d, bool value) { v.push_back({n, std::move(d), true, value}); };
  auto i = [&](int n, std::u16string d, int64_t value) { v.push_back({n, std::move(d), false, value}); };
  // Stands for a register without a fiscal storage. It switches parameters 10 and 40 on, shortens
  // the digit count in 30 from 16 to 10 and gives 36 a default password instead of 0.
  const bool fm = !p.hasFN;
  b(1, u"Датчик контрольной ленты", false);
  b(2, u"Оптический датчик контрольной ленты", false);
  b(3, u"Датчик рычага контрольной ленты", false);
  b(4, u"Датчик чековой ленты", true);
  b(5, u"Оптический датчик чековой ленты", true);
  b(6, u"Датчик рычага чековой ленты", true);
  b(7, u"Верхний датчик подкладного документа", false);
  b(8, u"Нижний датчик подкладного документа", false);
  b(9, u"Датчик крышки", true);
  b(10, u"Датчик переполнения ЭКЛЗ", fm);
  b(11, u"Расчет налогов", true);
  i(12, u"Поле расчета налогов", 1);
  b(13, u"Денежный ящик как презентер", false);
  b(14, u"Датчик денежного ящика", true);
  b(15, u"Датчик бумаги на входе презентера", false);
  b(16, u"Датчик бумаги на выходе презентера", false);
  b(17, u"Презентер", false);
  b(18, u"Команды презентера", false);
  b(19, u"Купюроприемник", false);
  b(20, u"Подкладной документ", false);
  b(21, u"Нефискальный документ", true);
  b(22, u"Контрольная лента", false);
  b(23, u"Налоговая клавиатура", false);
  // Widths are in characters, not dots: 576 dots with 12-dot characters give 48, and 24-dot ones
  // give 24.
  i(24, u"Ширина шрифта 1", p.LineWidth(1));
  i(25, u"Ширина шрифта 2", p.LineWidth(2));
  b(26, u"Обратный порядок байт графической линии", false);
  i(27, u"Первая линия графики", 1);
  // Has to report the same flag that BuildTables uses to choose the layout, or a caller would read
  // the tables by the wrong field numbers.
  b(28, u"Платформа CashCore", p.cashCore);
  i(29, u"Количество цифр ИНН", 12);
  i(30, u"Количество цифр РНМ", fm ? 10 : 16);
  i(31, u"Тип отмены операций", p.cashCore ? 3 : 1);
  i(32, u"Код модели", p.modelId);
  b(34, u"Электронный журнал", false);
  b(35, u"Отрезчик", p.cutter);
  i(36, u"Пароль налогового инспектора по умолчанию", fm ? kDefaultTaxPassword : 0);
  i(37, u"Пароль системного администратора по умолчанию", 30);
  i(38, u"Количество цифр длинного РНМ", 16);
  i(39, u"Количество цифр длинного заводского номера", 16);
  b(40, u"Блокировка по неверному паролю налогового инспектора", fm);
  b(41, u"Ведущие нули в ИНН", true);
  b(42, u"Ведущие нули в РНМ", true);
  b(44, u"Альтернативный протокол", false);
  b(45, u"Перенос нефискальных строк", true);
  b(46, u"Перенос нефискальных строк со шрифтом", true);
  b(47, u"Перенос фискальных строк", true);
  b(48, u"Перенос фискальных строк со шрифтом", true);
  b(49, u"Старший кассир", false);
  b(50, u"Результат последней печати", true);
  b(51, u"Загрузка графики блоками", true);
  b(52, u"Описания ошибок", true);
  i(53, u"Максимальная длина команды", 256);
  b(54, u"Флаги печати графики", true);
  // Bytes of a dot line across the head.
  i(55, u"Максимальная ширина строки", (p.fonts.empty() ? 576 : p.fonts[0].printWidth) / 8);
  b(57, u"СКНО", p.skno);
  b(71, u"Фискальный накопитель", p.hasFN);
  // This and the next two pass on the numbers BuildTables used, so a 0 tells the caller that the
  // table does not exist.
  i(72, u"Номер таблицы ФН", p.fnTable);
  i(73, u"Номер таблицы ОФД", p.ofdTable);
  i(75, u"Номер таблицы номера автомата", p.automatTable);
  return v;
}

// Takes the first `count` fonts, so `count` must be from 0 to 7, the size of the list; the pointer
// arithmetic does not check it.
std::vector<FontDef> StandardFonts(int count) {
  const FontDef all[] = {{576, 12, 24}, {576, 24, 45}, {576, 12, 24}, {576, 8, 16},
                         {576, 10, 20}, {576, 16, 32}, {576, 6, 12}};
  return std::vector<FontDef>(all, all + count);
}

// Must be the last step for a profile. Both lists are computed once from the traits, so changing a
// trait afterwards would leave them describing the former value.
Profile Finish(Profile p) {
  p.tables = BuildTables(p);
  p.params = BuildParams(p);
  return p;
}

// Never destroyed: a control released while the process exits still finds
// its register's profile.
const std::map<std::string, Profile>& Profiles() {
  // The initializer runs once, on the first call, and C++ makes other threads calling meanwhile
  // wait for it to finish.
  static const std::map<std::string, Profile>& profiles = *new std::map<std::string, Profile>([] {
    std::map<std::string, Profile> m;
    // Counted in days, which lets the other profiles shift it by plain addition or subtraction.
    const double softDate = 46000.0;  // 2025-12-09
    {
      Profile p;
      p.key = "current";
      p.modelId = 44;
      p.description = u"ЭМУЛЯТОР-ФН-01";
      p.majorType = 0;
      p.minorType = 0;
      p.majorProtocol = 1;
      p.minorProtocol = 12;
      p.softVersion = u"C.1";
      p.softBuild = 35122;
      p.softDate = softDate;
      p.loaderVersion = u"1.12";
      p.upgradeBoard = true;
      p.fonts = StandardFonts(7);
      // Finish gets a copy of `p`, so p.key is still whole when the map stores it. Moving `p` in
      // here could empty the key before it is used.
      m.emplace(p.key, Finish(p));
    }
    {
      Profile p;
      p.key = "model254";
      p.modelId = 254;
      p.description = u"ЭМУЛЯТОР-ФН-254";
      p.minorProtocol = 13;
      p.softVersion = u"D.3";
      p.portNumber = 1;  // connected by USB
      p.softBuild = 36001;
      p.softDate = softDate + 30;
      p.loaderVersion = u"2.03";
      p.fonts = StandardFonts(7);
      m.emplace(p.key, Finish(p));
    }
    {
      Profile p;
      p.key = "noofd";
      p.modelId = 24;
      p.description = u"ЭМУЛЯТОР-ФН-ЛАЙТ";
      p.minorProtocol = 8;
      p.softVersion = u"A.9";
      p.softBuild = 21077;
      p.softDate = softDate - 900;
      p.loaderVersion = u"1.01";
      // Clears the automatic cut default in table 1, field 6, and switches model parameter 35 off.
      p.cutter = false;
      p.ofdTable = 0;
      p.automatTable = 0;
      // A narrower head than the standard fonts assume: 384 dots give 32 characters in font 1, 16
      // in font 2, and 48 bytes for a dot line in parameter 55. With three fonts, the choices
      // limited by fontCount end at 3.
      p.fonts = {{384, 12, 24}, {384, 24, 45}, {384, 8, 16}};
      m.emplace(p.key, Finish(p));
    }
    {
      Profile p;
      p.key = "cashcore";
      p.modelId = 45;
      p.description = u"ЭМУЛЯТОР-СКНО";
      p.minorProtocol = 14;
      p.softVersion = u"K.3";
      p.softBuild = 40210;
      p.softDate = softDate + 60;
      p.loaderVersion = u"3.00";
      // Only this profile turns the fiscal storage off, which makes it the one case that exercises
      // the `fm` values in BuildParams.
      p.hasFN = false;
      p.cashCore = true;
      p.skno = true;
      p.fnTable = 0;
      p.ofdTable = 0;
      p.automatTable = 0;
      p.fonts = StandardFonts(5);
      m.emplace(p.key, Finish(p));
    }
    {
      // The same platform with a fiscal storage: the other table layout
      // (model parameter 28), registration data in table 13.
      Profile p;
      p.key = "cashcorefn";
      p.modelId = 46;
      p.description = u"ЭМУЛЯТОР-ФН-CC";
      p.minorProtocol = 14;
      p.softVersion = u"K.4";
      p.softBuild = 40388;
      p.softDate = softDate + 75;
      p.loaderVersion = u"3.01";
      // Setting cashCore alone selects the short tables 1 and 8, the other table 10 and the
      // one-field table 16; hasFN and the table numbers keep the defaults of Profile.
      p.cashCore = true;
      p.fonts = StandardFonts(5);
      m.emplace(p.key, Finish(p));
    }
    return m;
  }());
  return profiles;
}

}  // namespace

// The pointer leads into the `tables` vector and stays good as long as that vector is not changed.
// Null means the model has no such table, so callers must test it.
const TableDef* Profile::Table(int number) const {
  for (const auto& t : tables)
    if (t.number == number) return &t;
  return nullptr;
}

const ModelParam* Profile::Param(int number) const {
  for (const auto& p : params)
    if (p.number == number) return &p;
  return nullptr;
}

// Fonts count from 1. An unknown font or a zero character width gives 40 instead of an error or a
// division by zero. The division drops the remainder: 576 dots at 10 per character give 57.
int Profile::LineWidth(int font) const {
  if (font < 1 || font > static_cast<int>(fonts.size())) return 40;
  const FontDef& f = fonts[font - 1];
  return f.charWidth > 0 ? f.printWidth / f.charWidth : 40;
}

// The returned pointer may be kept until the process ends, because the map is never changed or
// freed after it is built. An unknown key gives null.
const Profile* FindProfile(const std::string& key) {
  auto it = Profiles().find(key);
  return it == Profiles().end() ? nullptr : &it->second;
}

// Keys come in the map's sorted order, not the order of creation above: "cashcore" is first and
// "noofd" last. A new profile appears here by itself.
const std::vector<std::string>& ProfileKeys() {
  static const std::vector<std::string> keys = [] {
    std::vector<std::string> k;
    for (const auto& [key, p] : Profiles()) k.push_back(key);
    return k;
  }();
  return keys;
}

// The code is an index into the list: 0 gives 2400 and 6 gives 115200, while a negative code or
// one from kBaudCodeCount up gives 0. If kBaudCodeCount grows without a new rate here, the added
// codes also give 0.
int BaudRateOfCode(int code) {
  static constexpr int rates[kBaudCodeCount] = {2400, 4800, 9600, 19200, 38400, 57600, 115200, 230400, 460800, 921600};
  return code >= 0 && code < kBaudCodeCount ? rates[code] : 0;
}

}  // namespace velmor::emu
