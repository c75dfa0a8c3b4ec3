/*
 * Changes device settings through table writes and raw service commands, and shows two values read
 * back from the device. Tables of constants describe the work: the presets list table writes, and
 * two arrays in the constructor describe buttons together with the value or bytes each one sends.
 * Preset writes go through SetTableValue under the current password, while service table writes go
 * through SetServiceTableValue with the password typed on the page. Handlers open a button bracket
 * and pass driver results to Check, so a failure ends the sequence; the OSU query tests ResultCode
 * itself instead.
 */
#include "testprogram/fmuExtendedService.h"

#include "common/BinUtils.h"
#include "common/Cp1251.h"
#include "common/ServiceCommands.h"
#include "common/qt/Tag.h"
#include "common/untUtil.h"
#include "testprogram/PageSupport.h"
#include "testprogram/PropertyRestore.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include <array>

namespace velmor {

namespace {

// One cell to write. There is no row here because SetTableValue uses row 1 for every entry.
struct TTableValue {
  int Table;
  int Field;
  int Value;
};

// Four single settings plus the 24 fields of table 8.
constexpr int kPresetSize = 28;

// A print layout preset: table 1 fields 16 and 29, table 17 fields 18 and 56,
// then table 8 fields 1 to 24 in ascending order.
constexpr std::array<TTableValue, kPresetSize> MakePreset(int Layout, int Lines, int Region, int Font1,
                                                           int Fonts2To17, int Font18, int Fonts19To24) {
  std::array<TTableValue, kPresetSize> p{};
  p[0] = {1, 16, Layout};
  p[1] = {1, 29, Lines};
  p[2] = {17, 18, Region};
  p[3] = {17, 56, Region};
  for (int f = 1; f <= 24; ++f) {
    // Field 1 takes Font1, 2 to 17 take Fonts2To17, 18 takes Font18, and 19 to 23 take
    // Fonts19To24. Field 24 gets 5 whatever the arguments are. The compact preset thus yields 1,
    // sixteen fives, 4, five fives and a final 5.
    const int v = f == 1 ? Font1 : f <= 17 ? Fonts2To17 : f == 18 ? Font18 : f <= 23 ? Fonts19To24 : 5;
    // Follows the four entries above: field 1 lands in p[4] and field 24 in p[27], the last
    // element.
    p[3 + f] = {8, f, v};
  }
  return p;
}

constexpr auto kClassicPreset = MakePreset(1, 4, 0, 1, 1, 2, 1);
constexpr auto kCompactPreset = MakePreset(3, 2, 6, 1, 5, 4, 5);

constexpr int kServiceTable = 10;
constexpr int kLoggingField = 15;

}  // namespace

// Describes one button and the service table field it writes. A null Hint means no tooltip. Any
// negative Value makes ServiceWriteClick take the number from the logging list instead.
struct TfmExtendedService::TServiceWrite {
  const char* Name;
  const char16_t* Caption;
  const char16_t* Hint;
  int Field;
  int Value;  // -1: the index of the logging setting
};

// Describes one button and the exact six bytes it sends, with no checking or completion of them in
// this class.
struct TfmExtendedService::TRawCommand {
  const char* Name;
  const char16_t* Caption;
  const char16_t* Hint;
  std::array<uint8_t, 6> Bytes;
};

namespace {

constexpr char16_t kWorkaroundHint[] =
    u"Для устранения плавающей ошибки 48 на ФН с номерами 996044050x.\n"
    u"Для ФН других серий не требуется.\n"
    u"Требуется прошивка с поддержкой этой настройки.";

}  // namespace

// Turns the hex text of an answer into bytes, drops the first two and trims the rest as
// Windows-1251 text. The bytes 00 00 20 31 2E 32 0D give "1.2". An answer shorter than three bytes
// has no text and gives an empty string.
QString FwVersionFromAnswer(const QString& TransferBytes) {
  const std::string Bytes = BinUtils::HexToStr(Cp1251::FromUnicode(TransferBytes.toStdU16String()));
  if (Bytes.size() < 3) return {};
  std::u16string Text = Cp1251::ToUnicode(std::string_view(Bytes).substr(2));
  // Only blanks and control characters go: U+00A0 and other Unicode blanks stay.
  const auto Blank = [](char16_t C) { return C <= 32; };
  size_t First = 0;
  while (First < Text.size() && Blank(Text[First])) ++First;
  // Last is one past the final kept character. It never goes below First, so a text made only of
  // blanks yields length 0 rather than an underflow.
  size_t Last = Text.size();
  while (Last > First && Blank(Text[Last - 1])) --Last;
  return Q(std::u16string_view(Text).substr(First, Last - First));
}

// An unlisted value keeps its number in the text, so the user can still report what the device
// answered.
QString OsuSupportValueToString(int Value) {
  switch (Value) {
    case 0:
      return Res(u"0x00, ФН поддерживает ОСУ, режим ОСУ не активен");
    case 1:
      return Res(u"0x01, ФН поддерживает ОСУ и ОСУ активна");
    case 255:
      return Res(u"0xFF, ФН не поддерживает ОСУ");
    default:
      return QString::number(Value) + Res(u", Неизвестное значение");
  }
}

TfmExtendedService::TfmExtendedService(QWidget* parent) : TPage(parent) {
  setObjectName("fmExtendedService");
  setWindowTitle(Res(u"Расширенное"));

  // Must stay static: the click handlers connected below keep references to these elements and run
  // long after the constructor has returned.
  static const TServiceWrite kServiceWrites[] = {
      {"btnDecreaseReceiptSensorSensitive", u"Понизить чувств. датчика чековой ленты", nullptr, 11, 50},
      {"btnResetReceiptSensorSensitive", u"Вернуть значение чувств. датчика чеков. ленты", nullptr, 11, 130},
      {"btnEnableWorkaroundBugFN", u"Включить обход бага ФН 996044050x", kWorkaroundHint, 14, 1},
      {"DisableWorkaroundBugFN", u"Выключить обход бага ФН", nullptr, 14, 0},
      {"btnSetFNTimeout2sec", u"Установить таймаут ФН 2 сек", u"Для быстрой работы аппарата без ФН", 10, 2},
      {"btnSetFNTimeout30sec", u"Установить таймаут ФН 30 сек", nullptr, 10, 30},
      {"btnSetLogging", u"Записать настроойку логирования", nullptr, kLoggingField, -1},
      {"btnSetNarrowTape", u"Включить узкую ленту", nullptr, 7, 1},
      {"btnSetWideTape", u"Включить широкую ленту", nullptr, 7, 0},
  };
  // Static for the same reason as the array above: each button's handler refers to its element.
  static const TRawCommand kRawCommands[] = {
      {"btnSetDFU", u"Перейти в режим DFU", nullptr, {0xFE, 0xED, 0, 0, 0, 0}},
      {"btnFormatSD", u"Отформатировать карту SD", nullptr, {0xFE, 0x04, 0, 0, 0, 0}},
      {"SetLastFDDate", u"Установить дату последнего ФД", u"Требуется прошивка 23.04.21 и новее",
       {0xFE, kLastFDDateCode, kLastFDDateConfirm[0], kLastFDDateConfirm[1], kLastFDDateConfirm[2],
        kLastFDDateConfirm[3]}},
      {"btnEnable100Mbit", u"Включить 100 Мбит", u"Требуется прошивка 04.10.22 и новее", {0xFE, 0x0E, 1, 1, 0, 0}},
      {"btnDisable100Mbit", u"Выключить 100 Мбит", nullptr, {0xFE, 0x0E, 1, 0, 0, 0}},
  };

  // The groups one below the other; the page scrolls in its sheet.
  auto* column = new QVBoxLayout(this);

  // Presets
  auto* presets = new QGroupBox(Res(u"Форма печати"), this);
  auto* presetsLayout = new QVBoxLayout(presets);
  bntEnableClassicPrint = NewButton(this, "bntEnableClassicPrint", Res(u"Включить классическую форму печати"),
                                    &TfmExtendedService::bntEnableClassicPrintClick);
  bntEnableCompactPrint = NewButton(this, "bntEnableCompactPrint", Res(u"Включить компактную форму печати"),
                                    &TfmExtendedService::bntEnableCompactPrintClick);
  presetsLayout->addWidget(bntEnableClassicPrint);
  presetsLayout->addWidget(bntEnableCompactPrint);
  column->addWidget(presets);

  // Service table
  auto* service = new QGroupBox(Res(u"Сервисная таблица 10"), this);
  auto* serviceLayout = new QGridLayout(service);
  edtServicePassword = new QLineEdit(service);
  edtServicePassword->setObjectName("edtServicePassword");
  // Together with DigitsOnly this limits the password to one digit, 0 to 9.
  edtServicePassword->setMaxLength(1);
  DigitsOnly(edtServicePassword);
  ShowChars(edtServicePassword, 3);
  qt::SetTag(edtServicePassword, qt::kTagNotStored);
  auto* passwordLabel = new QLabel(Res(u"Пароль сервисной таблицы:"), service);
  passwordLabel->setBuddy(edtServicePassword);
  serviceLayout->addWidget(passwordLabel, 0, 0);
  serviceLayout->addWidget(edtServicePassword, 0, 1, Qt::AlignLeft);
  cbLogSettings = new QComboBox(service);
  cbLogSettings->setObjectName("cbLogSettings");
  cbLogSettings->setEditable(true);
  // A typed text isn't added to the list, so the items stay as filled here and their indexes keep
  // matching the values written.
  cbLogSettings->setInsertPolicy(QComboBox::NoInsert);
  // The order matters: an item's index is the value written, so each leading digit has to equal
  // its position. Some items end in a blank, which is why LogSettingsIndex trims both sides.
  cbLogSettings->addItems({Res(u"0 - Выключено "), Res(u"1 - COM порт "), Res(u"2 - По сети "), Res(u"3 - На SD")});
  cbLogSettings->setCurrentIndex(0);
  // Row 0 holds the password, so the buttons start at row 1.
  int row = 1;
  for (const TServiceWrite& w : kServiceWrites) {
    auto* b = new QPushButton(Res(w.Caption), service);
    b->setObjectName(w.Name);
    if (w.Hint) b->setToolTip(Res(w.Hint));
    // Although w is a loop variable, it is a reference, so the capture refers to the static array
    // element and not to something that ends with the loop.
    connect(b, &QPushButton::clicked, this, [this, &w] { qt::RunGuarded([&] { ServiceWriteClick(w); }); });
    // Puts the logging list directly above the button that writes it. That button is seventh in
    // the array, so the list takes row 7 and the button row 8.
    if (w.Value < 0) {
      serviceLayout->addWidget(cbLogSettings, row, 0, 1, 2);
      ++row;
    }
    serviceLayout->addWidget(b, row++, 0, 1, 2);
  }
  column->addWidget(service);

  // Raw commands
  auto* raw = new QGroupBox(Res(u"Сервисные команды"), this);
  auto* rawLayout = new QGridLayout(raw);
  // Counting restarts for this group's own grid. The five commands take rows 0 to 4, and the
  // version query shares row 5 with its result field.
  row = 0;
  for (const TRawCommand& c : kRawCommands) {
    auto* b = new QPushButton(Res(c.Caption), raw);
    b->setObjectName(c.Name);
    if (c.Hint) b->setToolTip(Res(c.Hint));
    connect(b, &QPushButton::clicked, this, [this, &c] { qt::RunGuarded([&] { RawCommandClick(c); }); });
    rawLayout->addWidget(b, row++, 0, 1, 2);
  }
  btnGetFwVersion = NewButton(this, "btnGetFwVersion", Res(u"Запрос версии прошивки платы"),
                              &TfmExtendedService::btnGetFwVersionClick);
  btnGetFwVersion->setToolTip(Res(u"Только для аппаратов с Устройством Модернизации"));
  edtFwVersion = new QLineEdit(raw);
  edtFwVersion->setObjectName("edtFwVersion");
  edtFwVersion->setReadOnly(true);
  rawLayout->addWidget(btnGetFwVersion, row, 0);
  rawLayout->addWidget(edtFwVersion, row, 1);
  column->addWidget(raw);

  // OSU query
  auto* osu = new QGroupBox(Res(u"ФН"), this);
  auto* osuLayout = new QVBoxLayout(osu);
  btnFNOSUSupport = NewButton(this, "btnFNOSUSupport", Res(u"Поддержка ФН-ом ОСУ:"),
                              &TfmExtendedService::btnFNOSUSupportClick);
  edtOSUSupport = new QLineEdit(osu);
  edtOSUSupport->setObjectName("edtOSUSupport");
  edtOSUSupport->setReadOnly(true);
  ShowChars(edtOSUSupport, 40);
  osuLayout->addWidget(btnFNOSUSupport, 0, Qt::AlignLeft);
  osuLayout->addWidget(edtOSUSupport);
  column->addWidget(osu);
  column->addStretch(1);
}

// Selects the cell through driver properties, then queries the field's structure and writes the
// value. Both calls are checked, so a field whose structure can't be read is never written.
void TfmExtendedService::SetTableValue(int Table, int Field, int Value) {
  const auto d = Driver();
  d->set_TableNumber(Table);
  d->set_RowNumber(1);
  d->set_FieldNumber(Field);
  d->set_ValueOfFieldInteger(Value);
  Check(d->GetFieldStruct());
  Check(d->WriteTable());
}

// Takes the same steps as SetTableValue but changes Password between the two driver calls, which
// is why it can't simply call that method.
void TfmExtendedService::SetServiceTableValue(int Table, int Field, int Value, int ServicePassword) {
  const auto d = Driver();
  // The structure query runs under the operator's password, only the write
  // under the service password; the operator's is back however this ends.
  PasswordRestore operatorPassword(*d);
  d->set_TableNumber(Table);
  d->set_RowNumber(1);
  d->set_FieldNumber(Field);
  d->set_ValueOfFieldInteger(Value);
  Check(d->GetFieldStruct());
  d->set_Password(ServicePassword);
  Check(d->WriteTable());
}

// Sends the 28 entries in array order, each as a structure query and a write. The compact preset
// begins by writing 3 to table 1, field 16.
void TfmExtendedService::WritePreset(bool Compact) {
  TButtonBracket bracket(*this);
  // The first failing write ends the preset; what was written stays.
  for (const TTableValue& v : Compact ? kCompactPreset : kClassicPreset) SetTableValue(v.Table, v.Field, v.Value);
}

void TfmExtendedService::bntEnableClassicPrintClick() { WritePreset(false); }

void TfmExtendedService::bntEnableCompactPrintClick() { WritePreset(true); }

// The list is editable, so the shown text is compared with the items instead of trusting the
// current index. "2 - По сети" returns 2, but a bare "2" matches no item.
int TfmExtendedService::LogSettingsIndex() const {
  const QString shown = cbLogSettings->currentText().trimmed();
  for (int i = 0; i < cbLogSettings->count(); ++i)
    if (cbLogSettings->itemText(i).trimmed() == shown) return i;
  // Reached when the text matches no item. RaiseFieldError must not return, since the function has
  // no value to give here.
  RaiseFieldError(u"\r\n", U(Res(u"Записать настроойку логирования")));
}

void TfmExtendedService::ServiceWriteClick(const TServiceWrite& Write) {
  TButtonBracket bracket(*this);
  // Password and setting are both read before the driver is touched, so an unknown logging text
  // sends nothing to the device.
  const int password = StrToInt(U(edtServicePassword->text()));
  const int value = Write.Value < 0 ? LogSettingsIndex() : Write.Value;
  // For example, the button btnResetReceiptSensorSensitive writes 130 to table 10, row 1, field
  // 11.
  SetServiceTableValue(kServiceTable, Write.Field, value, password);
}

void TfmExtendedService::RawCommandClick(const TRawCommand& Command) {
  TButtonBracket bracket(*this);
  // All six bytes are sent, trailing zeros included.
  Check(Driver()->SendCommand(TBytes(Command.Bytes.begin(), Command.Bytes.end())));
}

void TfmExtendedService::btnGetFwVersionClick() {
  TButtonBracket bracket(*this);
  // Cleared first, so a failed query leaves the field empty instead of showing an earlier version.
  edtFwVersion->clear();
  const auto d = Driver();
  Check(d->SendCommand(TBytes{0xFE, 0xEB, 0, 0, 0, 0}));
  // TransferBytes is read only after Check has accepted the command, so an answer to a failed
  // command is not decoded.
  edtFwVersion->setText(FwVersionFromAnswer(Q(d->TransferBytes())));
  // Brings the start of a long text into view, where setText would leave the cursor at its end.
  edtFwVersion->setCursorPosition(0);
}

void TfmExtendedService::btnFNOSUSupportClick() {
  TButtonBracket bracket(*this);
  edtOSUSupport->clear();
  const auto d = Driver();
  d->FNGetOSUSupportStatus();
  // A failure isn't raised here: the field, cleared above, just stays empty. The status is read
  // only after a result of 0.
  if (d->ResultCode() == 0) {
    edtOSUSupport->setText(OsuSupportValueToString(d->FNOSUSupportStatus()));
    edtOSUSupport->setCursorPosition(0);
  }
}

}  // namespace velmor
