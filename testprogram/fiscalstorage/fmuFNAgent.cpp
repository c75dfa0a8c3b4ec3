/*
 * Lays out a form of tag edits with "use" boxes and turns the ticked ones into driver calls. A
 * button handler opens a bracket, asks PositionMode() and takes one of two paths: position mode
 * begins a composite, fills it through the Add helpers and sends it as one operation tag, document
 * mode hands over tags singly through the Send helpers. The driver takes a tag's number, type and
 * value from its properties, so these are set before the call that uses them. The page keeps no
 * copy of the data: a send reads the widgets as they stand at that moment.
 */
#include "testprogram/fiscalstorage/fmuFNAgent.h"

#include "common/BinUtils.h"
#include "common/TagValues.h"
#include "testprogram/PageSupport.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace velmor {

namespace {

// The type goes with a value property: the byte type is used with TagValueInt, the string type
// with TagValueStr.
constexpr int32_t kTagTypeByte = 0;
constexpr int32_t kTagTypeString = 7;

}  // namespace

TfmFNAgent::TfmFNAgent(QWidget* parent) : TPage(parent) {
  setObjectName("fmFNAgent");
  setWindowTitle(Res(u"Агент"));

  auto* fields = new QVBoxLayout(this);

  rbTagsPosition = new QRadioButton(Res(u"Передавать теги в составе позиции"), this);
  rbTagsPosition->setObjectName("rbTagsPosition");
  rbTagsPosition->setChecked(true);
  rbTagsDocument = new QRadioButton(Res(u"Передавать теги в составе документа"), this);
  rbTagsDocument->setObjectName("rbTagsDocument");
  // The group keeps the two modes exclusive, which lets PositionMode() look at one button and take
  // the other for its opposite.
  auto* modes = new QButtonGroup(this);
  modes->addButton(rbTagsPosition);
  modes->addButton(rbTagsDocument);
  fields->addWidget(rbTagsPosition);
  fields->addWidget(rbTagsDocument);
  // The clicked signal comes from the user's action and not from setChecked(), so code that
  // switches the mode has to call UpdateView() itself.
  connect(rbTagsPosition, &QRadioButton::clicked, this, qt::Guarded(this, &TfmFNAgent::UpdateView));
  connect(rbTagsDocument, &QRadioButton::clicked, this, qt::Guarded(this, &TfmFNAgent::UpdateView));

  auto* signs = new QGridLayout;
  fields->addLayout(signs);
  // The order of these labels is the bit order: box i becomes bit i in GetAgentSign(), so moving a
  // label changes the value that is sent. On the grid box 5 lands in row 2, column 1, and box 6
  // stands alone in row 3.
  const char16_t* const kSigns[7] = {u"Банк. пл. агент", u"Банк. пл. субагент", u"Пл. агент", u"Пл. субагент",
                                     u"Поверенный",      u"Комиссионер",        u"Агент"};
  for (int i = 0; i < 7; ++i) {
    chkAgent[i] = new QCheckBox(Res(kSigns[i]), this);
    chkAgent[i]->setObjectName(QString("chkAgent%1").arg(i));
    signs->addWidget(chkAgent[i], i / 2, i % 2);
  }

  // A row of a group: the label, the edit and its "use" box (ticked).
  auto row = [this](QGridLayout* grid, int r, std::u16string_view label, const char* edit, int maxLength,
                    const char* use, QLineEdit*& e, QCheckBox*& c) {
    grid->addWidget(new QLabel(Res(label), this), r, 0);
    e = new QLineEdit(this);
    e->setObjectName(edit);
    // A length of 0 leaves the default limit of QLineEdit in force. The phone fields use it
    // because one edit may hold several numbers.
    if (maxLength > 0) e->setMaxLength(maxLength);
    grid->addWidget(e, r, 1);
    c = new QCheckBox(this);
    c->setObjectName(use);
    c->setChecked(true);
    grid->addWidget(c, r, 2);
  };
  auto* agent = new QGroupBox(Res(u"Данные агента"), this);
  auto* agentGrid = new QGridLayout(agent);
  row(agentGrid, 0, u"Тел. оператора перевода*:", "edt1075", 0, "chkUse1075", edt1075, chkUse1075);
  row(agentGrid, 1, u"Опер. плат. агента:", "edt1044", 24, "chkUse1044", edt1044, chkUse1044);
  row(agentGrid, 2, u"Тел. плат. агента*:", "edt1073", 0, "chkUse1073", edt1073, chkUse1073);
  row(agentGrid, 3, u"Тел. опер. по приему плат.*:", "edt1074", 0, "chkUse1074", edt1074, chkUse1074);
  row(agentGrid, 4, u"Наим. операт. перевода:", "edt1026", 64, "chkUse1026", edt1026, chkUse1026);
  row(agentGrid, 5, u"Адр. операт. перевода:", "edt1005", 256, "chkUse1005", edt1005, chkUse1005);
  row(agentGrid, 6, u"ИНН операт. перевода:", "edt1016", 12, "chkUse1016", edt1016, chkUse1016);
  ShowChars(edt1016, 12);
  fields->addWidget(agent);

  auto* supplier = new QGroupBox(Res(u"Данные поставщика"), this);
  auto* supplierGrid = new QGridLayout(supplier);
  row(supplierGrid, 0, u"Тел. поставщика*:", "edt1171", 0, "chkUse1171", edt1171, chkUse1171);
  row(supplierGrid, 1, u"Наим. поставщика:", "edt1225", 256, "chkUse1225", edt1225, chkUse1225);
  fields->addWidget(supplier);

  auto* inn = new QGridLayout;
  row(inn, 0, u"ИНН поставщика:", "edtSupplierINN", 12, "chkUse1226", edtSupplierINN, chkUse1226);
  ShowChars(edtSupplierINN, 12);
  fields->addLayout(inn);
  auto* note = new QLabel(Res(u"* Можно указать несколько телефонных номеров, разделив их запятой"), this);
  note->setWordWrap(true);
  fields->addWidget(note);

  auto* buttons = new QGridLayout;
  fields->addLayout(buttons);
  btnFNSendAgentSign =
      NewButton(this, "btnFNSendAgentSign", Res(u"Передать признак агента"), &TfmFNAgent::btnFNSendAgentSignClick);
  btnSendAgentData =
      NewButton(this, "btnSendAgentData", Res(u"Передать данные агента"), &TfmFNAgent::btnSendAgentDataClick);
  btnSendSupplierData = NewButton(this, "btnSendSupplierData", Res(u"Передать данные поставщика"),
                                  &TfmFNAgent::btnSendSupplierDataClick);
  btnSendSupplierINN =
      NewButton(this, "btnSendSupplierINN", Res(u"Передать ИНН поставщика"), &TfmFNAgent::btnSendSupplierINNClick);
  buttons->addWidget(btnFNSendAgentSign, 0, 0);
  buttons->addWidget(btnSendAgentData, 0, 1);
  buttons->addWidget(btnSendSupplierData, 1, 0);
  buttons->addWidget(btnSendSupplierINN, 1, 1);
  fields->addStretch(1);
}

void TfmFNAgent::UpdatePage() { UpdateView(); }

// Disabling a box does not untick it. A ticked chkUse1225 still answers isChecked() in document
// mode, so the document path has to leave tag 1225 out by itself.
void TfmFNAgent::UpdateView() {
  const bool position = PositionMode();
  for (QWidget* w : std::initializer_list<QWidget*>{edtSupplierINN, btnSendSupplierINN, edt1225, chkUse1225})
    w->setEnabled(position);
}

// With boxes 0 and 6 ticked the result is 1 + 64 = 65. With none ticked it is 0, and the senders
// below pass that on like any other value.
uint8_t TfmFNAgent::GetAgentSign() const {
  uint8_t sign = 0;
  for (int i = 0; i < 7; ++i)
    if (chkAgent[i]->isChecked()) BinUtils::SetBit(sign, static_cast<uint8_t>(i));
  return sign;
}

void TfmFNAgent::SendAgentSignPosition() {
  const auto d = Driver();
  d->set_TagNumber(1222);
  d->set_TagType(kTagTypeByte);
  d->set_TagValueInt(GetAgentSign());
  Check(d->FNSendTagOperation());
}

// Both the tag number and the driver call differ from the position variant, so the two have to be
// changed together.
void TfmFNAgent::SendAgentSignDocument() {
  const auto d = Driver();
  d->set_TagNumber(1057);
  d->set_TagType(kTagTypeByte);
  d->set_TagValueInt(GetAgentSign());
  Check(d->FNSendTag());
}

// This list must name the same boxes as the table in AgentData(). A field added only there would
// be skipped whenever it is the one box ticked, as both senders return early on false.
bool TfmFNAgent::AnyAgentData() const {
  for (const QCheckBox* c : {chkUse1075, chkUse1044, chkUse1073, chkUse1074, chkUse1026, chkUse1005, chkUse1016})
    if (c->isChecked()) return true;
  return false;
}

// Walks one table for both modes; the pair of member functions passed in decides whether a field
// joins the open composite or goes out alone. A ticked field with an empty edit is still handed to
// its function.
void TfmFNAgent::AgentData(void (TfmFNAgent::*Single)(int32_t, const QString&),
                           void (TfmFNAgent::*Multi)(int32_t, const QString&)) {
  struct Field {
    int32_t tag;
    const QLineEdit* edit;
    const QCheckBox* use;
    bool multi;
  };
  // The order of the rows is the order of sending. The last column marks the phone fields, whose
  // text is split into one tag per number.
  const Field fields[] = {{1075, edt1075, chkUse1075, true},  {1044, edt1044, chkUse1044, false},
                          {1073, edt1073, chkUse1073, true},  {1074, edt1074, chkUse1074, true},
                          {1026, edt1026, chkUse1026, false}, {1005, edt1005, chkUse1005, false},
                          {1016, edt1016, chkUse1016, false}};
  for (const Field& f : fields)
    if (f.use->isChecked()) (this->*(f.multi ? Multi : Single))(f.tag, f.edit->text());
}

void TfmFNAgent::SendAgentDataPosition() {
  // Leaving here keeps a composite without content from being begun.
  if (!AnyAgentData()) return;
  const auto d = Driver();
  d->set_TagNumber(1223);
  // The composite has to be open before AgentData() adds to it, and the closing send comes after
  // the last addition. A failed begin ends the chain before either.
  Check(d->FNBeginSTLVTag());
  AgentData(&TfmFNAgent::AddStrTag, &TfmFNAgent::AddStrMultiTag);
  Check(d->FNSendSTLVTagOperation());
}

void TfmFNAgent::SendAgentDataDocument() {
  if (!AnyAgentData()) return;
  AgentData(&TfmFNAgent::SendStrTag, &TfmFNAgent::SendStrMultiTag);
}

void TfmFNAgent::SendSupplierDataPosition() {
  const auto d = Driver();
  d->set_TagNumber(1224);
  Check(d->FNBeginSTLVTag());
  if (chkUse1171->isChecked()) AddStrMultiTag(1171, edt1171->text());
  if (chkUse1225->isChecked()) AddStrTag(1225, edt1225->text());
  Check(d->FNSendSTLVTagOperation());
}

// The name, tag 1225, has no counterpart here, in line with UpdateView(), which disables its edit
// and box in this mode.
void TfmFNAgent::SendSupplierDataDocument() {
  if (chkUse1171->isChecked()) SendStrMultiTag(1171, edt1171->text());
}

// Tests its own box, so a caller may call it unconditionally. It does not look at the mode: on the
// page the disabled button does that.
void TfmFNAgent::SendSupplierINN() {
  if (!chkUse1226->isChecked()) return;
  const auto d = Driver();
  d->set_TagNumber(1226);
  d->set_TagType(kTagTypeString);
  d->set_TagValueStr(U(edtSupplierINN->text()));
  Check(d->FNSendTagOperation());
}

void TfmFNAgent::AddStrTag(int32_t Tag, const QString& Text) { Driver()->AddTagStr(Tag, U(Text)); }

void TfmFNAgent::SendStrTag(int32_t Tag, const QString& Text) { Driver()->SendTagStr(Tag, U(Text)); }

// Two items in the text give two calls with the same tag number, in the order they were typed.
void TfmFNAgent::AddStrMultiTag(int32_t Tag, const QString& Text) {
  for (const auto& item : SplitTagValues(U(Text))) AddStrTag(Tag, Q(item));
}

void TfmFNAgent::SendStrMultiTag(int32_t Tag, const QString& Text) {
  for (const auto& item : SplitTagValues(U(Text))) SendStrTag(Tag, Q(item));
}

void TfmFNAgent::btnFNSendAgentSignClick() {
  // The bracket is a local object, so it ends on each way out of the handler, an exception
  // included.
  TButtonBracket bracket(*this);
  if (PositionMode())
    SendAgentSignPosition();
  else
    SendAgentSignDocument();
}

void TfmFNAgent::btnSendAgentDataClick() {
  TButtonBracket bracket(*this);
  if (PositionMode())
    SendAgentDataPosition();
  else
    SendAgentDataDocument();
}

void TfmFNAgent::btnSendSupplierDataClick() {
  TButtonBracket bracket(*this);
  // Tested before the mode is chosen, so that the position path does not begin a composite with
  // neither field in it.
  if (!chkUse1171->isChecked() && !chkUse1225->isChecked()) return;
  if (PositionMode())
    SendSupplierDataPosition();
  else
    SendSupplierDataDocument();
}

void TfmFNAgent::btnSendSupplierINNClick() {
  TButtonBracket bracket(*this);
  SendSupplierINN();
}

}  // namespace velmor
