/*
 * Lays out the receipt attributes as groups of fields in one scrolling column and passes a group
 * to the driver when its button is pressed. The constructor builds the groups with the Rows
 * helper, which keeps the next free grid row and the last label. The click handlers take the
 * values straight from the widgets. Simple attributes are set as driver properties and sent by a
 * call without arguments, so the properties must be set first. Composite ones are opened with
 * BeginSTLVTag, filled tag by tag and sent under the same container number. A field with a use box
 * goes out only while that box is ticked.
 */
#include "testprogram/fiscalstorage/fmuFNCheckAttributes.h"

#include "common/qt/untUtilQt.h"
#include "common/untUtil.h"
#include "driver/Types.h"
#include "testprogram/PageSupport.h"
#include "testprogram/fiscalstorage/fmuFNOperation2.h"

#include <QAbstractItemView>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

namespace velmor {

namespace {

// The type set with set_TagType goes together with the property that carries the value: the byte
// type with set_TagValueInt, the VLN type with set_TagValueVLN and a length.
constexpr int32_t kTagTypeByte = 0;
constexpr int32_t kTagTypeVLN = 3;

// The identity documents of the buyer data, by their codes.
struct DocumentItem {
  // The code is stored as the combo box item's data and is what goes out in tag 1245. The codes
  // have gaps, so the list index cannot stand in for them: index 2 is code 26.
  int code;
  const char16_t* text;
};
constexpr DocumentItem kDocuments[] = {
    {21, u"21. Паспорт гражданина Российской Федерации"},
    {22, u"22. Паспорт гражданина Российской Федерации, дипломатический паспорт, служебный паспорт, удостоверяющие "
         u"личность гражданина Российской Федерации за пределами Российской Федерации"},
    {26, u"26. Временное удостоверение личности гражданина Российской Федерации, выдаваемое на период оформления "
         u"паспорта гражданина Российской Федерации"},
    {27, u"27. Свидетельство о рождении гражданина Российской Федерации (для граждан Российской Федерации в возрасте "
         u"до 14 лет)"},
    {28, u"28. Иные документы, признаваемые документами, удостоверяющими личность гражданина Российской Федерации в "
         u"соответствии с законодательством Российской Федерации"},
    {31, u"31. Паспорт иностранного гражданина"},
    {32, u"32. Иные документы, признаваемые документами, удостоверяющими личность иностранного гражданина в "
         u"соответствии с законодательством Российской Федерации и международным договором Российской Федерации"},
    {33, u"33. Документ, выданный иностранным государством и признаваемый в соответствии с международным договором "
         u"Российской Федерации в качестве документа, удостоверяющего личность лица без гражданства."},
    {34, u"34. Вид на жительство (для лиц без гражданства)"},
    {35, u"35. Разрешение на временное проживание (для лиц без гражданства)"},
    {36, u"36. Свидетельство о рассмотрении ходатайства о признании лица без гражданства беженцем на территории "
         u"Российской Федерации по существу"},
    {37, u"37. Удостоверение беженца"},
    {38, u"38. Иные документы, признаваемые документами, удостоверяющими личность лиц без гражданства в соответствии с "
         u"законодательством Российской Федерации и международным договором Российской Федерации"},
    {40, u"40. Документ, удостоверяющий личность лица, не имеющего действительного документа, удостоверяющего "
         u"личность, на период рассмотрения заявления о признании гражданином Российской Федерации или о приеме в "
         u"гражданство Российской Федерации"},
};

// Dates sent as text: "dd.mm.yyyy".
std::u16string DateText(const QDate& Date) { return Date.toString("dd.MM.yyyy").toStdU16String(); }

// The text is taken as typed, without trimming, so a ticked but empty field gives an empty string.
std::u16string Text(const QLineEdit* Edit) { return Edit->text().toStdU16String(); }

// A group's rows: the label, the field and, where it has one, its "use"
// box (ticked unless said otherwise).
struct Rows {
  // The widgets are created with the page as parent; adding them to the grid moves them into the
  // group's box, on which the grid is installed.
  QWidget* page;
  QGridLayout* grid;
  // The next free row, one past the row added last. That is why use() places its box at row - 1.
  int row = 0;
  QString last;  // the label of the row added last
  template <class W>
  W* add(std::u16string_view label, W* field, const char* name) {
    field->setObjectName(name);
    last = Res(label);
    auto* caption = new QLabel(last, page);
    caption->setBuddy(field);
    grid->addWidget(caption, row, 0);
    grid->addWidget(field, row, 1);
    ++row;
    return field;
  }
  // A maxLength of 0 keeps Qt's own default limit. A positive one is set after the initial text,
  // so an initial text that is longer would be cut to it.
  QLineEdit* edit(std::u16string_view label, const char* name, int maxLength, const QString& text = QString()) {
    auto* e = add(label, new QLineEdit(text, page), name);
    if (maxLength > 0) e->setMaxLength(maxLength);
    return e;
  }
  QDateEdit* date(std::u16string_view label, const char* name) {
    auto* d = add(label, new QDateEdit(QDate::currentDate(), page), name);
    d->setCalendarPopup(true);
    return d;
  }
  // The use box of the row added last, named after its label.
  QCheckBox* use(const char* name, bool on = true) {
    // Must be called right after the add, edit or date call it belongs to: both the row and the
    // accessible name come from that call. After button() the box would land in the button's row.
    // The box has no caption of its own, so the accessible name is what tells one box from
    // another.
    auto* c = new QCheckBox(page);
    c->setObjectName(name);
    c->setAccessibleName(last);
    c->setChecked(on);
    grid->addWidget(c, row - 1, 2);
    return c;
  }
  QPushButton* button(QPushButton* b) {
    // The button spans the label, field and use box columns, and the row advances so that further
    // fields of the group go below it.
    grid->addWidget(b, row++, 0, 1, 3);
    return b;
  }
};

}  // namespace

// A wheel notch of 120 moves by 12: position 100 becomes 88, and with -120 it becomes 112. A delta
// between -9 and 9 divides to 0 and leaves the position alone. A negative Range is raised to 0,
// because std::clamp requires the lower bound not to exceed the upper one.
int WheelScrollPosition(int Position, int Delta, int Range) {
  return std::clamp(Position - Delta / 10, 0, std::max(Range, 0));
}

// The groups appear on the page in the order in which they are created here, and within a group
// the rows follow the order of the calls. The order of the tags in a sent container is set
// separately by the click handlers, so moving a row changes only the look of the page.
TfmFNCheckAttributes::TfmFNCheckAttributes(QWidget* parent) : TPage(parent) {
  setObjectName("fmFNCheckAttributes");
  setWindowTitle(Res(u"Атрибуты чека"));

  auto* content = new QWidget;
  content->setObjectName("ScrollBoxContent");
  auto* column = new QVBoxLayout(content);

  // An empty title gives a bare widget without frame or margins instead of a titled box. Column 1,
  // the field, takes the spare width. The Rows come back by value with their own counter, so the
  // groups number their rows independently.
  auto group = [&](std::u16string_view title) {
    QWidget* box = title.empty() ? new QWidget(content) : new QGroupBox(Res(title), content);
    auto* grid = new QGridLayout(box);
    if (title.empty()) grid->setContentsMargins(0, 0, 0, 0);
    grid->setColumnStretch(1, 1);
    column->addWidget(box);
    return Rows{this, grid, 0, QString()};
  };
  using P = TfmFNCheckAttributes;

  Rows contact = group({});
  edtCustomerEmail = contact.edit(u"E-mail или Тел. покупателя:", "edtCustomerEmail", 0, "+79990000000");
  btnFnSendCustomerEmail = contact.button(NewButton(this, "btnFnSendCustomerEmail",
                                                    Res(u"Передать e-mail (тел.) покупателя"),
                                                    &P::btnFnSendCustomerEmailClick));
  edtSenderEmail = contact.edit(u"E-mail отправителя:", "edtSenderEmail", 0, "test@example.com");
  btnSendSenderEmail = contact.button(
      NewButton(this, "btnSendSenderEmail", Res(u"Передать e-mail отправителя"), &P::btnSendSenderEmailClick));
  edtUserAttributeName = contact.edit(u"Имя доп. реквизита пользователя:", "edtUserAttributeName", 64);
  edtUserAttributeValue = contact.edit(u"Значение доп. реквизита пользователя:", "edtUserAttributeValue", 256);
  btnSendUserAttribute = contact.button(NewButton(this, "btnSendUserAttribute",
                                                  Res(u"Передать доп. реквизит пользователя"),
                                                  &P::btnSendUserAttributeClick));

  Rows correction = group(u"Атрибуты чека коррекции");
  cbCorrectionType = correction.add(u"Тип коррекции:", new QComboBox(this), "cbCorrectionType");
  // The index of the item is sent as the value of tag 1173, so the order of these two texts is
  // part of the data: 0 first, 1 second.
  for (const char16_t* t : {u"0. Cамостоятельно ", u"1. По предписанию"}) cbCorrectionType->addItem(Res(t));
  cbCorrectionType->setCurrentIndex(0);
  edtDocNumber = correction.edit(u"Номер предписания налог. органа:", "edtDocNumber", 32, "0");
  dtpDate = correction.date(u"Дата док-та основания корр.:", "dtpDate");
  btnSendCorrectionData = correction.button(
      NewButton(this, "btnSendCorrectionData", Res(u"Передать данные коррекции"), &P::btnSendCorrectionDataClick));

  Rows customer = group(u"Сведения о покупателе (ФФД 1.2)");
  edtCustomer = customer.edit(u"Покупатель:", "edtCustomer", 256);
  chkCustomer = customer.use("chkCustomer");
  edtCustomerINN = customer.edit(u"ИНН покупателя:", "edtCustomerINN", 12);
  ShowChars(edtCustomerINN, 12);
  chkCustomerINN = customer.use("chkCustomerINN");
  edtCustomerAddress = customer.edit(u"Адрес покупателя:", "edtCustomerAddress", 256);
  chkCustomerAddress = customer.use("chkCustomerAddress");
  dtCustomerBirthday = customer.date(u"Д.р.. покупателя:", "dtCustomerBirthday");
  chkCustomerBirthday = customer.use("chkCustomerBirthday");
  edtCustomerOrigin = customer.edit(u"Гражданство:", "edtCustomerOrigin", 3, "643");
  edtCustomerOrigin->setToolTip(Res(u"Код страны происхождения (до 3-х цифр)"));
  chkCustomerOrigin = customer.use("chkCustomerOrigin");
  cbCustomerDocumentType =
      customer.add(u"Вид док-та, удост. личность:", new QComboBox(this), "cbCustomerDocumentType");
  // The code travels with the item as its data; btnSendCustomerDataClick reads it back instead of
  // parsing the text.
  for (const DocumentItem& d : kDocuments) cbCustomerDocumentType->addItem(Res(d.text), d.code);
  cbCustomerDocumentType->setCurrentIndex(0);
  // The box as wide as a short item; the list opens wide enough to read.
  cbCustomerDocumentType->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  cbCustomerDocumentType->setMinimumContentsLength(24);
  cbCustomerDocumentType->view()->setMinimumWidth(1600);
  chkCustomerDocumentType = customer.use("chkCustomerDocumentType");
  edtCustomerDocumentData = customer.edit(u"Данные док-та, удост. личность:", "edtCustomerDocumentData", 64);
  chkCustomerDocumentData = customer.use("chkCustomerDocumentData");
  btnSendCustomerData = customer.button(NewButton(this, "btnSendCustomerData", Res(u"Передать сведения о покупателе"),
                                                  &P::btnSendCustomerDataClick));

  Rows operation = group(u"Операционный реквизит чека (ФФД 1.2)");
  edtOperationID = operation.edit(u"Ид. операции:", "edtOperationID", 3, "0");
  chkOperationID = operation.use("chkOperationID");
  edtOperationData = operation.edit(u"Данные операции:", "edtOperationData", 64);
  chkOperationData = operation.use("chkOperationData");
  {
    // Rows places one widget per row, so the date and the time share a container. One use box then
    // covers both. The add call names only the container, hence the two edits get their names
    // here.
    auto* when = new QWidget(this);
    auto* row = new QHBoxLayout(when);
    row->setContentsMargins(0, 0, 0, 0);
    dtOperationDate = new QDateEdit(QDate::currentDate(), when);
    dtOperationDate->setObjectName("dtOperationDate");
    dtOperationDate->setCalendarPopup(true);
    dtOperationTime = new QTimeEdit(QTime::currentTime(), when);
    dtOperationTime->setObjectName("dtOperationTime");
    dtOperationTime->setDisplayFormat("HH:mm:ss");
    row->addWidget(dtOperationDate, 1);
    row->addWidget(dtOperationTime, 1);
    operation.add(u"Дата, время операции:", when, "OperationDateTime");
    chkOperationDateTime = operation.use("chkOperationDateTime");
  }
  btnSendOperationRequisite = operation.button(NewButton(
      this, "btnSendOperationRequisite", Res(u"Передать операционный реквизит"), &P::btnSendOperationRequisiteClick));

  Rows industry = group(u"Отраслевой реквизит (ФФД 1.2)");
  edtFOIV = industry.edit(u"Ид. ФОИВ:", "edtFOIV", 3, "001");
  chkFOIV = industry.use("chkFOIV");
  edtIndustryDocNumber = industry.edit(u"№ док-та основания:", "edtIndustryDocNumber", 32);
  chkIndustryDocNumber = industry.use("chkIndustryDocNumber");
  edtIndustryReqValue = industry.edit(u"Значение отрасл. рекв:", "edtIndustryReqValue", 256);
  chkIndustryReqValue = industry.use("chkIndustryReqValue");
  dtIndustryDocDate = industry.date(u"Дата док-та основан.:", "dtIndustryDocDate");
  chkIndustryDocDate = industry.use("chkIndustryDocDate");
  btnSendIndustryRequisite = industry.button(
      NewButton(this, "btnSendIndustryRequisite", Res(u"Передать рекв. чека"), &P::btnSendIndustryRequisiteClick));
  btnSendIndustryRequisiteOperation =
      industry.button(NewButton(this, "btnSendIndustryRequisiteOperation", Res(u"Передать рекв. предмета расчета"),
                                &P::btnSendIndustryRequisiteOperationClick));

  Rows cashless = group(u"Сведения об оплате безналичными");
  edtCashlessSumm = cashless.edit(u"Сумма оплаты безнал.:", "edtCashlessSumm", 0);
  edtCashlessPaymentSign = cashless.edit(u"Признак способа оплаты безнал.:", "edtCashlessPaymentSign", 0);
  edtCashlessID = cashless.edit(u"Индентификаторы безнал. оплаты:", "edtCashlessID", 0);
  edtCashlessDet = cashless.edit(u"Доп. сведения о безнал. оплате:", "edtCashlessDet", 0);
  // The only use box that starts unticked: tag 1238 is left out unless the user asks for it.
  chCashlessDet = cashless.use("chCashlessDet", false);
  btnSendCashlessPaymentInfo = cashless.button(NewButton(this, "btnSendCashlessPaymentInfo",
                                                         Res(u"Передать сведения безнал. оплаты"),
                                                         &P::btnSendCashlessPaymentInfoClick));
  // The stretch takes the height left over, so the groups stay together at the top when the window
  // is taller than the column.
  column->addStretch(1);

  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(0, 0, 0, 0);
  ScrollBox = VerticalScroller(content);
  ScrollBox->setObjectName("ScrollBox");
  ScrollBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  // Wheel events arrive at the viewport, not at the scroll area itself. ScrollBox must already be
  // assigned, since eventFilter compares against its viewport.
  ScrollBox->viewport()->installEventFilter(this);
  page->addWidget(ScrollBox);

  // Connected only after the items and the index are set, so the filling of the list does not
  // reach the handler. The direct call below sets the initial state for index 0, with the number
  // field disabled.
  connect(cbCorrectionType, &QComboBox::currentIndexChanged, this,
          qt::Guarded(this, &TfmFNCheckAttributes::UpdateCorrectionControls));
  UpdateCorrectionControls();
}

// Disabling keeps the text: switching to type 0 and back to 1 brings the typed number back. The
// sending handler must therefore check the type itself.
void TfmFNCheckAttributes::UpdateCorrectionControls() {
  edtDocNumber->setEnabled(cbCorrectionType->currentIndex() == 1);
}

// Returning true ends the handling here; otherwise the scroll area would also scroll by its own
// step for the same turn. A wheel event accepted by a child widget under the pointer does not come
// this far. Other events go to the base class.
bool TfmFNCheckAttributes::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == ScrollBox->viewport() && Event->type() == QEvent::Wheel) {
    QScrollBar* bar = ScrollBox->verticalScrollBar();
    const int delta = static_cast<QWheelEvent*>(Event)->angleDelta().y();
    bar->setValue(WheelScrollPosition(bar->value(), delta, bar->maximum()));
    Event->accept();
    return true;
  }
  return TPage::eventFilter(Watched, Event);
}

// In this handler and those below, the bracket is declared first, so it is destroyed last, after
// the driver pointer, and its end also runs when an exception leaves the handler.
void TfmFNCheckAttributes::btnFnSendCustomerEmailClick() {
  TButtonBracket bracket(*this);
  const auto d = Driver();
  d->set_CustomerEmail(Text(edtCustomerEmail));
  Check(d->FNSendCustomerEmail());
}

void TfmFNCheckAttributes::btnSendSenderEmailClick() {
  TButtonBracket bracket(*this);
  const auto d = Driver();
  d->set_EmailAddress(Text(edtSenderEmail));
  Check(d->FNSendSenderEmail());
}

void TfmFNCheckAttributes::btnSendUserAttributeClick() {
  TButtonBracket bracket(*this);
  const auto d = Driver();
  // The name and the value go out together in a single call, so both properties are set before it.
  d->set_UserAttributeName(Text(edtUserAttributeName));
  d->set_UserAttributeValue(Text(edtUserAttributeValue));
  Check(d->FNSendUserAttribute());
}

void TfmFNCheckAttributes::btnSendCorrectionDataClick() {
  TButtonBracket bracket(*this);
  const auto d = Driver();
  const int type = cbCorrectionType->currentIndex();
  // The correction data goes in two steps: the type as byte tag 1173, then the basis through
  // SendCorrectionBasis. The tag's number, type and value are separate properties, and all three
  // have to be in place before FNSendTag.
  d->set_TagNumber(1173);
  d->set_TagType(kTagTypeByte);
  d->set_TagValueInt(type);
  Check(d->FNSendTag());
  // For type 0 a null pointer is passed instead of the number, because the disabled edit still
  // holds text, "0" from the start. The date is passed for both types.
  const QString number = edtDocNumber->text();
  SendCorrectionBasis(*d, type == 1 ? &number : nullptr, dtpDate->date());
}

void TfmFNCheckAttributes::btnSendCustomerDataClick() {
  TButtonBracket bracket(*this);
  const auto d = Driver();
  // The tags are added in ascending number, not in page order: the address, 1254, comes last here
  // although it is the third row on the page. With no box ticked the container is still opened and
  // sent, with nothing added.
  d->BeginSTLVTag(1256);
  if (chkCustomer->isChecked()) d->AddTagStr(1227, Text(edtCustomer));
  if (chkCustomerINN->isChecked()) d->AddTagStr(1228, Text(edtCustomerINN));
  if (chkCustomerBirthday->isChecked()) d->AddTagStr(1243, DateText(dtCustomerBirthday->date()));
  if (chkCustomerOrigin->isChecked()) d->AddTagStr(1244, Text(edtCustomerOrigin));
  // The document type goes as the text of its code, so the second item of the list is sent as
  // "22".
  if (chkCustomerDocumentType->isChecked())
    d->AddTagStr(1245, QString::number(cbCustomerDocumentType->currentData().toInt()).toStdU16String());
  if (chkCustomerDocumentData->isChecked()) d->AddTagStr(1246, Text(edtCustomerDocumentData));
  if (chkCustomerAddress->isChecked()) d->AddTagStr(1254, Text(edtCustomerAddress));
  d->SendSTLVTag(1256);
}

void TfmFNCheckAttributes::btnSendOperationRequisiteClick() {
  TButtonBracket bracket(*this);
  const auto d = Driver();
  d->BeginSTLVTag(1270);
  // The tool sends what it is told: "300" goes as its low 8 bits, 44.
  if (chkOperationID->isChecked()) d->AddTagByte(1271, static_cast<uint8_t>(StrToInt(Text(edtOperationID))));
  if (chkOperationData->isChecked()) d->AddTagStr(1272, Text(edtOperationData));
  if (chkOperationDateTime->isChecked()) {
    // The edit starts from QTime::currentTime(), which carries milliseconds that the display
    // format hides. Rebuilding the time from hours, minutes and seconds drops them: 14:05:09.750
    // is sent as 14:05:09, just what the user sees.
    const QTime t = dtOperationTime->time();
    const QDateTime when(dtOperationDate->date(), QTime(t.hour(), t.minute(), t.second()));
    d->AddTagUnixTime(1273, qt::ToTDateTime(when));
  }
  d->SendSTLVTag(1270);
}

// Shared by the receipt and the item handlers, so both send the same values in the same order. The
// order is ascending by tag, which puts the date, the last field row of the group, second. The
// result holds copies and does not depend on the widgets afterwards.
std::vector<std::pair<int32_t, std::u16string>> TfmFNCheckAttributes::IndustryTags() const {
  std::vector<std::pair<int32_t, std::u16string>> tags;
  if (chkFOIV->isChecked()) tags.emplace_back(1262, Text(edtFOIV));
  if (chkIndustryDocDate->isChecked()) tags.emplace_back(1263, DateText(dtIndustryDocDate->date()));
  if (chkIndustryDocNumber->isChecked()) tags.emplace_back(1264, Text(edtIndustryDocNumber));
  if (chkIndustryReqValue->isChecked()) tags.emplace_back(1265, Text(edtIndustryReqValue));
  return tags;
}

void TfmFNCheckAttributes::btnSendIndustryRequisiteClick() {
  TButtonBracket bracket(*this);
  const auto d = Driver();
  d->BeginSTLVTag(1261);
  for (const auto& [tag, value] : IndustryTags()) d->AddTagStr(tag, value);
  d->SendSTLVTag(1261);
}

void TfmFNCheckAttributes::btnSendIndustryRequisiteOperationClick() {
  TButtonBracket bracket(*this);
  const auto d = Driver();
  // With CapCashCore the tags are nested in container 1260 and sent to the item in one go.
  // Otherwise no container is used and each ticked tag is a separate send: three ticked boxes mean
  // three calls.
  if (d->CapCashCore()) {
    d->BeginSTLVTag(1260);
    for (const auto& [tag, value] : IndustryTags()) d->AddTagStr(tag, value);
    d->SendSTLVTagOperation(1260);
  } else {
    for (const auto& [tag, value] : IndustryTags()) d->SendTagStrOperation(tag, value);
  }
}

void TfmFNCheckAttributes::btnSendCashlessPaymentInfoClick() {
  TButtonBracket bracket(*this);
  const auto d = Driver();
  // The amount, the payment sign and the identifiers are added whatever they hold; only the
  // additional details, 1238, depend on a box.
  d->BeginSTLVTag(1235);
  // Read in the C locale: nothing process-wide changes for it.
  QString label = Res(u"Сумма оплаты безнал.:");
  // The caption doubles as the name of the field handed to GetCashlessSumm, so its closing colon
  // is removed. A caption without one is left whole.
  if (label.endsWith(u':')) label.chop(1);
  const int64_t kopecks = GetCashlessSumm(Text(edtCashlessSumm), label.toStdU16String());
  // The amount is added through the properties and FNAddTag, unlike the tags below, which have
  // direct calls. The number goes as decimal text, 1250 kopecks as "1250", with its length of 6
  // set separately.
  d->set_TagNumber(1082);
  d->set_TagType(kTagTypeVLN);
  d->set_TagValueLength(6);
  d->set_TagValueVLN(QString::number(kopecks).toStdU16String());
  Check(d->FNAddTag());
  // As with the operation id, only the low 8 bits go out: 257 is sent as 1.
  d->AddTagByte(1236, static_cast<uint8_t>(StrToInt(Text(edtCashlessPaymentSign))));
  d->AddTagStr(1237, Text(edtCashlessID));
  if (chCashlessDet->isChecked()) d->AddTagStr(1238, Text(edtCashlessDet));
  d->SendSTLVTag(1235);
}

}  // namespace velmor
