/*
 * Builds the form for registering a cash register with its fiscal storage, sends its fields to the
 * driver as a registration or re-registration report, and reads earlier results back. The tax and
 * work-mode check boxes feed number fields as bit sums, and BuildReport takes the tax and work
 * modes from those fields. AddResults works the other way: it fills the same fields and boxes from
 * the driver's answer, so a stored registration can be loaded and sent again. Requests share the
 * page's driver and write into one memo, which is cleared first. The time zone must be chosen
 * last, because UpdateForm drops it.
 */
#include "testprogram/fiscalstorage/fmuFNFiscalization.h"

#include "common/BinUtils.h"
#include "common/Cp1251.h"
#include "common/qt/Dialogs.h"
#include "common/qt/RegistrationTexts.h"
#include "common/qt/fmuReasonCodes.h"
#include "driver/Exceptions.h"
#include "driver/Types.h"
#include "testprogram/PageSupport.h"
#include "testprogram/PropertyRestore.h"
#include "common/qt/HandlerGuard.h"
#include "testprogram/fiscalstorage/untPageControls.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace velmor {

namespace {

// Table strings arrive as Windows-1251 bytes and need decoding before they can join the Unicode
// driver properties in the report.
QString FromAnsi(const std::string& bytes) { return Q(Cp1251::ToUnicode(bytes)); }

}  // namespace

// Hints follow the order of the zone list, with one more at the end for the state in which no zone
// is chosen.
QStringList TfmFNFiscalization::TimeZoneHints() {
  // The qualifier is needed: inside the class the bare name means this member, which would then
  // call itself without end.
  QStringList hints = velmor::TimeZoneHints();
  hints << NoTimeZoneHint();
  return hints;
}

// FReport starts without a memo and gets the real one once that exists. Signals are connected
// after the widgets they start from are filled, and the handlers' first run is made by hand at the
// end. Widgets are children of the page or of its group boxes, so Qt deletes them with it.
TfmFNFiscalization::TfmFNFiscalization(QWidget* parent) : TPage(parent), FReport(nullptr) {
  setObjectName("fmFNFiscalization");
  setWindowTitle(Res(u"Фискализация ФН"));

  // The fields fill the page's width; the buttons and the report memo sit
  // below them, side by side. The page scrolls in its sheet.
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  auto* fields = new QGridLayout;
  layout->addLayout(fields);
  // The lambdas below capture this counter by reference. A label goes into the current row without
  // moving on; the last field placed in that row advances the counter. Forgetting that step would
  // stack the next label on top of this one.
  int row = 0;
  auto label = [&](std::u16string_view text) { fields->addWidget(new QLabel(Res(text), this), row, 0); };
  auto edit = [&](const char* name, const QString& text, bool digits) {
    auto* e = new QLineEdit(text, this);
    e->setObjectName(name);
    if (digits) DigitsOnly(e);
    return e;
  };
  auto combo = [&](const char* name, std::initializer_list<const char16_t*> items) {
    auto* c = new QComboBox(this);
    c->setObjectName(name);
    for (const char16_t* item : items) c->addItem(Res(item));
    return c;
  };
  // Unlike label, this advances the row itself, as the box takes a whole row of three columns. It
  // returns the inner grid; callers get the box back through parentWidget to make it the owner of
  // the check boxes.
  auto group = [&](const char* name) {
    auto* box = new QGroupBox(this);
    box->setObjectName(name);
    box->setFlat(true);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(2, 2, 2, 2);
    fields->addWidget(box, row++, 0, 1, 3);
    return grid;
  };

  label(u"ИНН:");
  edtINN = edit("edtINN", "123456789012", true);
  ShowChars(edtINN, 12);
  edtINN->installEventFilter(this);
  // The position matters: index 1 means 10 digits and any other index 12, both in UpdateForm and
  // in CheckINN.
  cbINNType = combo("cbINNType", {u"ИП (12 цифр)", u"ЮР. лицо (10 цифр)"});
  fields->addWidget(edtINN, row, 1);
  fields->addWidget(cbINNType, row++, 2);
  label(u"РНМ:");
  edtKKTRegistrationNumber = edit("edtKKTRegistrationNumber", QString(), false);
  ShowChars(edtKKTRegistrationNumber, 20);
  fields->addWidget(edtKKTRegistrationNumber, row++, 1, 1, 2);

  label(u"Режим налогообложения:");
  edtTaxType = edit("edtTaxType", "0", false);
  edtTaxType->setReadOnly(true);
  fields->addWidget(edtTaxType, row++, 1, 1, 2);
  QGridLayout* taxLayout = group("gbTax");
  QWidget* taxBox = taxLayout->parentWidget();
  auto check = [&](QWidget* owner, const char* name, std::u16string_view caption) {
    auto* c = new QCheckBox(Res(caption), owner);
    c->setObjectName(name);
    return c;
  };
  chbTax0 = check(taxBox, "chbTax0", u"ОСН");
  chbTax1 = check(taxBox, "chbTax1", u"УСН доход");
  chbTax2 = check(taxBox, "chbTax2", u"УСН доход минус расход");
  chbTax4 = check(taxBox, "chbTax4", u"ЕСХН");
  chbTax5 = check(taxBox, "chbTax5", u"ПСН");
  // Two boxes to a row: n = 3 gives row 1, column 1, and the fifth box (n = 4) starts row 2.
  int n = 0;
  for (QCheckBox* c : {chbTax0, chbTax1, chbTax2, chbTax4, chbTax5}) {
    taxLayout->addWidget(c, n / 2, n % 2);
    ++n;
    connect(c, &QCheckBox::toggled, this, qt::Guarded(this, &TfmFNFiscalization::TaxChanged));
  }

  const QString osuHint = Res(u"Требуется ФФД 1.2 и ФН с поддержкой ОСУ");
  label(u"Режим работы:");
  edtWorkMode = edit("edtWorkMode", "0", false);
  edtWorkMode->setReadOnly(true);
  fields->addWidget(edtWorkMode, row++, 1, 1, 2);
  QGridLayout* modeLayout = group("gbWorkMode");
  QWidget* modeBox = modeLayout->parentWidget();
  // The index in these arrays is the bit number in the work mode, so reordering names or captions
  // would change what is sent to the driver.
  static const char* const kModeNames[8] = {"chbWorkmode0", "chbWorkMode1", "chbWorkMode2", "chbWorkMode3",
                                            "chbWorkMode4", "chbWorkMode5", "chbWorkMode6", "chbWorkMode7"};
  static const char16_t* const kModeCaptions[8] = {
      u"Шифрование", u"Автономный режим", u"Автоматический режим",    u"Применение в сфере услуг",
      u"Режим БСО",  u"Применение в Интернет ", u"ККТ в обществ. питании*", u"Опт. торговля с организациями и ИП*"};
  for (int i = 0; i < 8; ++i) {
    chbWorkMode[i] = check(modeBox, kModeNames[i], kModeCaptions[i]);
    modeLayout->addWidget(chbWorkMode[i], i / 2, i % 2);
  }
  chbWorkMode[6]->setToolTip(osuHint);
  chbWorkMode[7]->setToolTip(osuHint);

  label(u"Расширенные признаки работы:");
  edtWorkModeEx = edit("edtWorkModeEx", "0", false);
  edtWorkModeEx->setReadOnly(true);
  fields->addWidget(edtWorkModeEx, row++, 1, 1, 2);
  QGridLayout* exLayout = group("gbWorkModeEx");
  QWidget* exBox = exLayout->parentWidget();
  // Here too the index is the bit number, this time in the extended work mode.
  static const char16_t* const kExCaptions[8] = {
      u"Продажа подакцизн. товара",         u"Проведение азартных игр",
      u"Проведение лотереи",                u"Призн. устан. принтера в автомате",
      u"Торговля маркиров. товарами (1.2)", u"Ломбардная деятельность (1.2)",
      u"Страховая деятельность (1.2)",      u"ККТ с торговым автоматом (1.2) *"};
  for (int i = 0; i < 8; ++i) {
    // The temporary byte array behind constData lives until the end of this statement, long enough
    // for check to turn the name into a QString.
    chkWorkModeEx[i] = check(exBox, QString("chkWorkModeEx%1").arg(i).toLatin1().constData(), kExCaptions[i]);
    exLayout->addWidget(chkWorkModeEx[i], i / 2, i % 2);
  }
  chkWorkModeEx[7]->setToolTip(osuHint);
  fields->addWidget(new QLabel(Res(u"* Требуется ФФД 1.2 и ФН с поддержкой ОСУ"), this), row++, 0, 1, 3);
  // Both groups share one handler, which recomputes both sums. It also reaches the automat number
  // and time zone widgets created further down, so no box may be toggled before those exist.
  for (QCheckBox* c : chbWorkMode)
    connect(c, &QCheckBox::toggled, this, qt::Guarded(this, &TfmFNFiscalization::WorkModeChanged));
  for (QCheckBox* c : chkWorkModeEx)
    connect(c, &QCheckBox::toggled, this, qt::Guarded(this, &TfmFNFiscalization::WorkModeChanged));

  label(u"Номер автомата:");
  edtAutomatNumber = edit("edtAutomatNumber", QString(), false);
  fields->addWidget(edtAutomatNumber, row++, 1, 1, 2);
  label(u"Тип отчета:");
  // The index goes to the driver unchanged as the report type, so the items must keep this order,
  // starting from 0.
  cbReportTypeInt = combo("cbReportTypeInt", {u"Отчет о регистрации ККТ",
                                              u"Отчет об изменении параметров регистрации ККТ в связи с заменой ФН",
                                              u"Отчет об изменении параметров регистрации ККТ без замены ФН"});
  // Narrower than its longest item; the drop-down shows the items whole.
  cbReportTypeInt->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  cbReportTypeInt->setMinimumContentsLength(30);
  fields->addWidget(cbReportTypeInt, row++, 1, 1, 2);
  label(u"Код причины перерегистрации:");
  // BuildReport sends the index plus one, matching the numbers in the captions: the preselected
  // second item goes out as 2.
  cbReasonCode = combo("cbReasonCode",
                       {u"1. Замена ФН", u"2. Замена ОФД", u"3. Изменение реквизитов", u"4. Изменение настроек ККТ"});
  cbReasonCode->setCurrentIndex(1);
  fields->addWidget(cbReasonCode, row++, 1, 1, 2);
  fields->addWidget(new QLabel(Res(u"Коды причин изм. сведений о ККТ (ФФД 1.2):"), this), row++, 0, 1, 3);
  edtReasonCodeEx = edit("edtReasonCodeEx", "0", false);
  ShowChars(edtReasonCodeEx, 10);
  btn1 = NewButton(this, "btn1", Res(u"..."), &TfmFNFiscalization::btn1Click);
  fields->addWidget(edtReasonCodeEx, row, 1);
  fields->addWidget(btn1, row++, 2, Qt::AlignLeft);
  label(u"Часовая зона:");
  cbTimeZone = new QComboBox(this);
  cbTimeZone->setObjectName("cbTimeZone");
  cbTimeZone->addItems(TimeZoneNames());
  // Adding items to an empty combo box selects the first one. Without this reset, a registration
  // report would write a zone that nobody had chosen.
  cbTimeZone->setCurrentIndex(-1);
  fields->addWidget(cbTimeZone, row++, 1, 1, 2);
  label(u"Номер регистрации:");
  edtRegistrationNumber = edit("edtRegistrationNumber", "1", true);
  fields->addWidget(edtRegistrationNumber, row++, 1, 1, 2);
  label(u"Номер тега:");
  edtTagNumber = edit("edtTagNumber", "0", true);
  fields->addWidget(edtTagNumber, row++, 1, 1, 2);
  fields->setColumnStretch(1, 1);
  fields->setColumnStretch(2, 1);

  // Only the report-type list widens its drop-down (set once its items are in).
  SetComboDropDownWidth(cbReportTypeInt);

  auto* bottom = new QHBoxLayout;
  layout->addLayout(bottom, 1);
  auto* buttons = new QVBoxLayout;
  bottom->addLayout(buttons);
  Memo = CreateReportMemo(this);
  bottom->addWidget(Memo, 1);
  // The report needs an existing memo, so this has to come after CreateReportMemo and before a
  // button can be pressed.
  FReport = TFNReport(Memo);
  // Buttons appear in the column in the order of these calls.
  auto add = [&](const char* name, std::u16string_view caption, void (TfmFNFiscalization::*handler)()) {
    QPushButton* p = NewButton(this, name, Res(caption), handler);
    buttons->addWidget(p);
    return p;
  };
  btnFNBeginFiscalization = add("btnFNBeginFiscalization", u"Начать отчет о регистрации ККТ",
                                &TfmFNFiscalization::btnFNBeginFiscalizationClick);
  btnFNFiscalization = add("btnFNFiscalization", u"Сформировать отчет о регистрации ККТ",
                           &TfmFNFiscalization::btnFNFiscalizationClick);
  btnFNBuildReregistrationReport = add("btnFNBuildReregistrationReport", u"Сформ. отчет о перерегистрации ККТ",
                                       &TfmFNFiscalization::btnFNBuildReregistrationReportClick);
  btnFNGetFiscalizationResult = add("btnFNGetFiscalizationResult", u"Запрос итогов фискализации",
                                    &TfmFNFiscalization::btnFNGetFiscalizationResultClick);
  btnFNGetFiscalizationResultByNumber =
      add("btnFNGetFiscalizationResultByNumber", u"Запрос итогов фискализ. по номеру",
          &TfmFNFiscalization::btnFNGetFiscalizationResultByNumberClick);
  btnReadRegistrationDoc = add("btnReadRegistrationDoc", u"Запрос документа о регистрации",
                               &TfmFNFiscalization::btnReadRegistrationDocClick);
  btnReadRegistrationTag = add("btnReadRegistrationTag", u"Запрос тега документа о регистрации",
                               &TfmFNFiscalization::btnReadRegistrationTagClick);
  buttons->addStretch(1);
  // As tall as the buttons beside it at least.
  Memo->setMinimumHeight(buttons->sizeHint().height());

  // Connected after the lists are filled, so that filling them does not run the handlers.
  connect(cbINNType, &QComboBox::currentIndexChanged, this, qt::Guarded(this, &TfmFNFiscalization::UpdateForm));
  connect(cbTimeZone, &QComboBox::currentIndexChanged, this, qt::Guarded(this, &TfmFNFiscalization::TimeZoneChanged));
  // The list already stands at -1, so UpdateForm causes no index change and no signal; the first
  // tooltip has to be set by a direct call.
  TimeZoneChanged();
  UpdateForm();
}

// Refreshing the page therefore also clears a chosen time zone.
void TfmFNFiscalization::UpdatePage() { UpdateForm(); }

// Input coupling

void TfmFNFiscalization::TaxChanged() {
  // The bits follow the numbers in the box names: chbTax1 and chbTax4 ticked give 2 + 16 = 18.
  // There is no box for bit 3, so the value 8 cannot be produced here.
  int v = 0;
  if (chbTax0->isChecked()) v |= 1;
  if (chbTax1->isChecked()) v |= 2;
  if (chbTax2->isChecked()) v |= 4;
  if (chbTax4->isChecked()) v |= 16;
  if (chbTax5->isChecked()) v |= 32;
  edtTaxType->setText(QString::number(v));
}

// Box i supplies bit i: boxes 0 and 4 ticked give 1 + 16 = 17. BuildReport takes the extended
// modes from here and not from the field that displays them.
uint32_t TfmFNFiscalization::WorkModeExBits() const {
  uint32_t v = 0;
  for (int i = 0; i < 8; ++i)
    if (chkWorkModeEx[i]->isChecked()) v |= 1u << i;
  return v;
}

// Runs for a click and also when AddWorkModeBlock or AddWorkModeExBlock changes a box. Boxes 1 and
// 5 ticked give 2 + 32 = 34. The closing UpdateForm call is needed because box 2 decides whether
// the automat number can be edited.
void TfmFNFiscalization::WorkModeChanged() {
  int v = 0;
  for (int i = 0; i < 8; ++i)
    if (chbWorkMode[i]->isChecked()) v |= 1 << i;
  edtWorkMode->setText(QString::number(v));
  edtWorkModeEx->setText(QString::number(WorkModeExBits()));
  UpdateForm();
}

void TfmFNFiscalization::UpdateForm() {
  // A chosen time zone is forgotten here: choose it last.
  cbTimeZone->setCurrentIndex(-1);
  const bool automat = chbWorkMode[2]->isChecked();
  edtAutomatNumber->setEnabled(automat);
  // eventFilter reads this limit. Text already in the field is not shortened when the limit drops
  // from 12 to 10; CheckINN rejects it later.
  FINNMaxLength = cbINNType->currentIndex() == 1 ? 10 : 12;
}

bool TfmFNFiscalization::eventFilter(QObject* Watched, QEvent* Event) {
  // The INN's length limit applies to typing only (a line edit's own limit
  // would cut a longer text already there).
  if (Watched == edtINN && Event->type() == QEvent::KeyPress) {
    // Keys that give no text or a control character, such as Backspace, pass through. Selected
    // characters are subtracted because typing replaces them: with 12 digits, 3 of them selected,
    // one more key gives 12 - 3 + 1 = 10 and is accepted. With nothing selected it would be 13,
    // and the key is swallowed.
    const QString text = static_cast<QKeyEvent*>(Event)->text();
    if (!text.isEmpty() && text[0] >= u' ' &&
        edtINN->text().size() - edtINN->selectedText().size() + text.size() > FINNMaxLength)
      return true;
  }
  return TPage::eventFilter(Watched, Event);
}

void TfmFNFiscalization::TimeZoneChanged() {
  const int i = cbTimeZone->currentIndex();
  // This is the free function's list, without the extra last entry that the class's own
  // TimeZoneHints adds. An index outside it, including -1, gets the hint for no zone.
  const QStringList hints = velmor::TimeZoneHints();
  QString hint = i >= 0 && i < hints.size() ? hints.at(i) : NoTimeZoneHint();
  cbTimeZone->setToolTip(hint.replace(QLatin1String("\r\n"), QLatin1String("\n")));
}

void TfmFNFiscalization::btn1Click() {
  // The dialog is shared and created elsewhere; while it does not exist the button does nothing.
  if (!fmReasonCodes) return;
  // The code is a 32-bit mask. Values from 2147483648 up do not fit a signed 32-bit number, so the
  // text is read as 64 bits and then narrowed.
  const uint32_t code = static_cast<uint32_t>(StrToInt64(U(edtReasonCodeEx->text())));
  fmReasonCodes->SetCode(code);
  if (qt::ExecDialog(*fmReasonCodes) == QDialog::Accepted)
    edtReasonCodeEx->setText(QString::number(fmReasonCodes->GetCode()));
}

// Registration

bool TfmFNFiscalization::CheckAndQueryforOSU() {
  // These are the three boxes whose captions carry an asterisk. With none of them ticked there is
  // nothing to confirm and the driver is not touched; otherwise the caller goes on only if
  // ConfirmOSUSupport returns true.
  if (!chkWorkModeEx[7]->isChecked() && !chbWorkMode[6]->isChecked() && !chbWorkMode[7]->isChecked()) return true;
  return ConfirmOSUSupport(this, *Driver());
}

// Throws instead of returning a result, so BuildReport stops before it clears the memo or writes a
// table. The length must match exactly, and spaces count as characters.
void TfmFNFiscalization::CheckINN() {
  const int length = cbINNType->currentIndex() == 1 ? 10 : 12;
  if (edtINN->text().size() == length) return;
  throw Exception(U(length == 12 ? Res(u"Длина ИНН должна быть 12 символов") : Res(u"Длина ИНН должна быть 10 символов")));
}

void TfmFNFiscalization::btnFNBeginFiscalizationClick() {
  if (!CheckAndQueryforOSU()) return;
  TButtonBracket bracket(*this);
  FReport.Clear();
  const auto d = Driver();
  // Sent as the bare index, 0 to 2, with no offset, unlike the reason code in BuildReport.
  d->set_ReportTypeInt(cbReportTypeInt->currentIndex());
  Check(d->FNBeginRegistrationReport());
}

// Shared by both report buttons. The order is fixed: questions and checks first, then driver
// properties and table writes, and the report command last, since it works with what was set
// before it.
void TfmFNFiscalization::BuildReport(bool Reregistration) {
  if (!CheckAndQueryforOSU()) return;
  CheckINN();
  // The bracket starts before the first table write, so that a failing
  // write is reported like any other request.
  TButtonBracket bracket(*this);
  FReport.Clear();
  const auto d = Driver();
  // The zone is written for a first registration only, and only if one is chosen. The table counts
  // from 1, so the first list item (index 0) is stored as 1.
  if (!Reregistration && cbTimeZone->currentIndex() >= 0)
    d->WriteTableInt(17, 1, 66, static_cast<uint32_t>(cbTimeZone->currentIndex() + 1));
  FReport.AddMemoLine(Reregistration ? Res(u"Сформировать отчет о перерегистрации")
                                     : Res(u"Сформировать отчет о регистрации ККТ"));
  FReport.AddSeparator();
  if (Reregistration) d->set_RegistrationReasonCode(cbReasonCode->currentIndex() + 1);
  d->set_INN(U(edtINN->text()));
  d->set_KKTRegistrationNumber(U(edtKKTRegistrationNumber->text().trimmed()));
  d->set_TaxType(StrToInt(U(edtTaxType->text())));
  d->set_WorkMode(StrToInt(U(edtWorkMode->text())));
  // The automat number has no fixed table: the value of model parameter 75 names the table, and
  // the number goes to row 1, field 1 of it. The parameter must be read successfully first, or
  // TableNumber would be set from a value that was not obtained.
  if (chbWorkMode[2]->isChecked()) {
    d->set_ModelParamNumber(75);
    Check(d->ReadModelParamValue());
    d->set_TableNumber(d->ModelParamValue().ToInteger());
    d->set_RowNumber(1);
    d->set_FieldNumber(1);
    d->set_ValueOfFieldString(U(edtAutomatNumber->text()));
    Check(d->WriteTable());
  }
  if (!d->IsModelType2()) {
    // Both reports write the extended fields to the model's own FS table.
    const uint32_t table = static_cast<uint32_t>(d->FSTableNumber());
    d->WriteTableInt(table, 1, 21, WorkModeExBits());
    // The reason mask is written only when field 17 of table 17 holds more than 2; otherwise the
    // text in its field is not even parsed.
    if (d->ReadTableInt(17, 1, 17) > 2)
      d->WriteTableInt(table, 1, 22, static_cast<uint32_t>(StrToInt64(U(edtReasonCodeEx->text()))));
  }
  {
    // At least 10 s while the report is built; the previous value comes back.
    TimeoutRestore timeout(*d);
    // The timeout is raised but not lowered: a saved 3000 becomes 10000, while a saved 30000
    // stays.
    if (timeout.Saved() < 10000) d->set_Timeout(10000);
    Check(Reregistration ? d->FNBuildReregistrationReport() : d->FNBuildRegistrationReport());
  }
  FReport.AddLine(Res(u"Номер ФД"), UnsignedText(d->DocumentNumber()));
  FReport.AddLine(Res(u"Фискальный признак"), UnsignedText(d->FiscalSign()));
}

void TfmFNFiscalization::btnFNFiscalizationClick() { BuildReport(false); }

void TfmFNFiscalization::btnFNBuildReregistrationReportClick() { BuildReport(true); }

// Reading back

void TfmFNFiscalization::AddTaxBlock(int32_t Value) {
  edtTaxType->setText(QString::number(Value));
  FReport.AddLine(Res(u"Код сист. налогообложения"), QString::number(Value));
  FReport.AddFlags(TaxSystemNames(), static_cast<uint32_t>(Value));
  // A box that changes state runs TaxChanged, which rewrites the number field from the boxes, so
  // the field passes through partial sums until the last box is set. The report line above keeps
  // the value as the driver gave it.
  chbTax0->setChecked(Value & 1);
  chbTax1->setChecked(Value & 2);
  chbTax2->setChecked(Value & 4);
  chbTax4->setChecked(Value & 16);
  chbTax5->setChecked(Value & 32);
}

void TfmFNFiscalization::AddWorkModeBlock(int32_t Value) {
  edtWorkMode->setText(QString::number(Value));
  FReport.AddLine(Res(u"Режим работы"), QString::number(Value));
  FReport.AddFlags(WorkModeNames(), static_cast<uint32_t>(Value));
  // Bit i goes back to box i, the reverse of WorkModeChanged. That handler runs for a box that
  // changes, so loading results can also clear the chosen time zone.
  for (int i = 0; i < 8; ++i) chbWorkMode[i]->setChecked((Value >> i) & 1);
}

void TfmFNFiscalization::AddWorkModeExBlock(int32_t Value) {
  // The number field is not set here: the boxes that change below update it through
  // WorkModeChanged, and if none changes it already shows their sum.
  FReport.AddLine(Res(u"Расширенные признаки работы ККТ"), QString::number(Value));
  FReport.AddFlags(WorkModeExNames(), static_cast<uint32_t>(Value));
  for (int i = 0; i < 8; ++i) chkWorkModeEx[i]->setChecked((Value >> i) & 1);
}

void TfmFNFiscalization::AddResults(bool ByNumber) {
  // The FS table is asked for before the results, and only when the fields
  // the answer leaves empty may be read from it.
  const auto d = Driver();
  // The 0 is a placeholder that is not used, because the table reads below are skipped for a
  // request by number.
  const int32_t table = ByNumber ? 0 : d->FSTableNumber();
  if (ByNumber) {
    d->set_RegistrationNumber(StrToInt(U(edtRegistrationNumber->text())));
    Check(d->FNGetFiscalizationResultByNumber());
  } else {
    Check(d->FNGetFiscalizationResult());
  }
  QString innOfd = Q(d->INNOFD());
  int32_t workModeEx = d->WorkModeEx();
  // An empty OFD INN or a zero extended mode is looked up in the storage table, fields 12 and 21,
  // for the current results and models other than type 2. For a request by number, the answer's
  // blanks are shown as they are.
  if (!ByNumber) {
    if (innOfd.isEmpty() && !d->IsModelType2()) innOfd = FromAnsi(d->ReadTableStr(table, 1, 12));
    if (workModeEx == 0 && !d->IsModelType2()) workModeEx = d->ReadTableDef(table, 1, 21, 0);
  }
  FReport.AddMemoLine(ByNumber ? Res(u"Запрос итогов фискализации ФН по номеру")
                               : Res(u"Запрос итогов фискализации ФН"));
  FReport.AddSeparator();
  const QString inn = Q(d->INN());
  FReport.AddLine(Res(u"ИНН"), inn);
  // Setting the text bypasses the typing limit in eventFilter. The INN type list keeps its choice,
  // and CheckINN will measure the loaded text against that choice.
  edtINN->setText(ByNumber ? inn.trimmed() : inn);
  FReport.AddLine(Res(u"ИНН ОФД"), innOfd);
  const QString rnm = Q(d->KKTRegistrationNumber());
  FReport.AddLine(Res(u"Рег. номер ККТ"), rnm);
  edtKKTRegistrationNumber->setText(rnm.trimmed());
  AddTaxBlock(d->TaxType());
  AddWorkModeBlock(d->WorkMode());
  AddWorkModeExBlock(workModeEx);
  FReport.AddLine(Res(u"Дата"), DateText(d->Date()));
  FReport.AddLine(Res(u"Время"), TimeText(d->Time()));
  const int32_t reason = d->RegistrationReasonCode();
  QString reasonText;
  // Code 0 adds no text, so the line reads "0, "; code 2 gives its name, and a code outside 0 to
  // 4, such as 7, is still shown with its number.
  switch (reason) {
    case 0: break;
    case 1: reasonText = Res(u"Замена ФН"); break;
    case 2: reasonText = Res(u"Замена ОФД"); break;
    case 3: reasonText = Res(u"Изменение реквизитов"); break;
    case 4: reasonText = Res(u"Изменение настроек ККТ"); break;
    default: reasonText = Res(u"Неизвестный код"); break;
  }
  FReport.AddLine(Res(u"Код причины перерегистрации"), QString::number(reason) + ", " + reasonText);
  FReport.AddRegistrationReasonCodeEx(static_cast<uint32_t>(d->RegistrationReasonCodeEx()));
  FReport.AddLine(Res(u"Номер ФД"), UnsignedText(d->DocumentNumber()));
  FReport.AddLine(Res(u"Фискальный признак"), UnsignedText(d->FiscalSign()));
}

void TfmFNFiscalization::btnFNGetFiscalizationResultClick() {
  TButtonBracket bracket(*this);
  FReport.Clear();
  AddResults(false);
}

void TfmFNFiscalization::btnFNGetFiscalizationResultByNumberClick() {
  TButtonBracket bracket(*this);
  // Cleared before the request, so results of an earlier query do not stay on screen if this one
  // throws.
  FReport.Clear();
  AddResults(true);
}

void TfmFNFiscalization::btnReadRegistrationDocClick() {
  TButtonBracket bracket(*this);
  FReport.Clear();
  const auto d = Driver();
  // The driver renders the document itself: type and registration number pick it, and tag numbers
  // are switched on. The finished text goes straight into the memo, without FReport's line
  // formatting.
  d->set_RequestDocumentType(1);
  d->set_ShowTagNumber(true);
  d->set_RegistrationNumber(StrToInt(U(edtRegistrationNumber->text())));
  d->FNGetDocumentAsString();
  Memo->setPlainText(Q(d->StringForPrinting()));
}

void TfmFNFiscalization::btnReadRegistrationTagClick() {
  TButtonBracket bracket(*this);
  FReport.Clear();
  const auto d = Driver();
  d->set_TagNumber(StrToInt(U(edtTagNumber->text())));
  d->set_RegistrationNumber(StrToInt(U(edtRegistrationNumber->text())));
  d->FNRequestRegistrationTLV();
  // TLVData holds the raw bytes as characters. Converting them back through Windows-1251 restores
  // one byte per character before the hexadecimal form is made; Latin-1 is enough for hex digits.
  Memo->setPlainText(QString::fromLatin1(BinUtils::StrToHex(Cp1251::FromUnicode(d->TLVData()))));
}

}  // namespace velmor
