/*
 * Runs the main window: it builds the controls and the catalogue pages, shows one section at a
 * time and reports driver requests in the result panel. Picking a list row leads through
 * ListBoxClick to ShowPage, which calls UpdateObject on the old page and UpdatePage on the new one
 * and records the new one in FPage. Requests announce their start and end through PageNotifier,
 * and PagesChanged clears or fills the panel in response. Start-up order matters: controls, pages,
 * page initialization, then stored settings. The destructor saves the settings while the controls
 * still exist and detaches the notifier before it releases the page list and the driver.
 */
#include "testprogram/fmuMain.h"

#include "common/ComPort.h"
#include "common/LangUtils.h"
#include "common/qt/LangSettings.h"
#include "common/VersionInfo.h"
#include "common/qt/DigitFilter.h"
#include "common/qt/Dialogs.h"
#include "common/qt/Tag.h"
#include "common/qt/untUtilQt.h"
#include "common/untTestParams.h"
#include "testprogram/LongRun.h"
#include "testprogram/PageCatalogue.h"
#include "testprogram/PageSupport.h"
#include "testprogram/fmuAbout.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <typeinfo>

namespace velmor {

namespace {

TfmMain::TTickSource& TickSourceRef() {
  // An empty function means no replacement clock, and TickCount then reads the steady clock. The
  // static is created on first use, so a call during start-up finds it ready.
  static TfmMain::TTickSource source;
  return source;
}

QPixmap DrawBandPicture() {
  QPixmap pm(160, 41);
  // The same colour as Panel1, and 41 pixels high like it, so the picture merges with the band
  // around it.
  pm.fill(QColor(0, 124, 176));
  QPainter p(&pm);
  p.setPen(Qt::white);
  QFont f("Arial", 16, QFont::Bold);
  p.setFont(f);
  p.drawText(pm.rect().adjusted(0, 0, -12, 0), Qt::AlignRight | Qt::AlignVCenter, "Tarvik");
  return pm;
}

// Drawn once per process.
const QPixmap& BandPicture() {
  static const QPixmap picture = DrawBandPicture();
  return picture;
}

QLineEdit* ResultEdit(QWidget* parent, const char* name, const QString& hint = QString()) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  e->setReadOnly(true);
  if (!hint.isEmpty()) e->setToolTip(hint);
  return e;
}

QLabel* Caption(QWidget* parent, const QString& text) { return new QLabel(text, parent); }

}  // namespace

// ---------------------------------------------------------------------------
// The password field

TPasswordEdit::TPasswordEdit(QWidget* parent) : QLineEdit(parent) { setAcceptDrops(false); }

// A second call returns at once, so no second filter is installed on the same field.
void TPasswordEdit::SetGuarded() {
  if (FFilter) return;
  FFilter = qt::SetDigitsOnly(this, QStringLiteral("."));
  FFilter->SetPasteCheck(&TPasswordEdit::CheckPasteText);
}

// Ends with the same StrToInt that edtPasswordChange applies, so a text that cannot become a
// number raises before the paste changes the field.
void TPasswordEdit::CheckPasteText(const QString& text) {
  qt::CheckIntStr(text, QStringLiteral("Password"));
  (void)StrToInt(U(text));
}

void TPasswordEdit::GuardedPaste() {
  if (FFilter)
    FFilter->Paste(this);
  else
    paste();
}

void TPasswordEdit::focusOutEvent(QFocusEvent* e) {
  QLineEdit::focusOutEvent(e);
  // A message box, a menu or another window taking the focus is no leaving
  // of the field: the user comes back to it as it was.
  switch (e->reason()) {
    case Qt::ActiveWindowFocusReason:
    case Qt::PopupFocusReason:
    case Qt::MenuBarFocusReason:
      return;
    default:
      // The window answers this with edtPasswordExit, which puts the driver's password back into
      // the field.
      emit left();
  }
}

// ---------------------------------------------------------------------------
// The main window

void TfmMain::SetTickSource(TTickSource source) { TickSourceRef() = std::move(source); }

uint32_t TfmMain::TickCount() {
  if (TickSourceRef()) return TickSourceRef()();
  using namespace std::chrono;
  // The cast keeps the low 32 bits, so the count restarts at 0 after about 49.7 days; the unsigned
  // difference in PagesChanged allows for that.
  return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

TfmMain::TfmMain(QWidget* parent) : TfmMain(CataloguePages(), parent) {}

TfmMain::TfmMain(std::span<const TCataloguePage> Catalogue, QWidget* parent) : QMainWindow(parent), TBaseForm(this) {
  setObjectName("fmMain");
  setWindowTitle(QStringLiteral("Тест драйвера"));
  // CreatePages puts pages into pnlSite and rows into ListBox, so the controls have to exist
  // first.
  CreateControls();

  FPages = std::make_unique<TPages>();
  PageNotifier().SetOnChange([this](TPageNotifier* sender, TChangeType type) { PagesChanged(sender, type); });
  CreatePages(Catalogue);

  // A failure of a step (the driver cannot be created, most likely) is shown
  // once; the remaining steps still run, so the window is fully set up.
  bool failed = false;
  auto step = [&](const std::function<void()>& fn) {
    try {
      fn();
    } catch (...) {
      if (!failed) ShowCurrentException();
      failed = true;
    }
  };
  // Pages fill their lists here, as the logical device page does with its ports; LoadParams after
  // it needs those entries to select a stored one.
  step([&] { InitializePages(); });
  step([&] { LoadParams(); });
  edtPassword->SetGuarded();
  SetApplicationTitle(QStringLiteral("Тест Tarvik"));
  step([&] { UpdateCaption(); });
  step([&] { UpdateLanguage(); });
  // After a failure the password is read only if a driver exists, which avoids another attempt to
  // create one.
  if (!failed || DriverExists())
    step([&] { edtPassword->setText(QString::number(Driver()->Password())); });
}

TfmMain::~TfmMain() {
  // An exception must not leave a destructor, so a failed save is dropped and the teardown goes
  // on.
  try {
    SaveParams();
  } catch (...) {
  }
  // The callback captures this, so it is removed before the members it uses are gone.
  PageNotifier().SetOnChange(nullptr);
  FPage = nullptr;
  FPages.reset();
  FreeDriver();
  FreeTestParams();
}

void TfmMain::CreateControls() {
  auto* central = new QWidget(this);
  central->setObjectName("Client");
  setCentralWidget(central);
  auto* v = new QVBoxLayout(central);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);

  Panel1 = new QWidget(central);
  Panel1->setObjectName("Panel1");
  Panel1->setFixedHeight(41);
  Panel1->setAutoFillBackground(true);
  QPalette pal = Panel1->palette();
  pal.setColor(QPalette::Window, QColor(0, 124, 176));
  Panel1->setPalette(pal);
  auto* band = new QHBoxLayout(Panel1);
  band->setContentsMargins(0, 0, 0, 0);
  band->addStretch(1);
  Image1 = new QLabel(Panel1);
  Image1->setObjectName("Image1");
  Image1->setPixmap(BandPicture());
  band->addWidget(Image1);
  v->addWidget(Panel1);

  pnlMain = new QWidget(central);
  pnlMain->setObjectName("pnlMain");
  auto* m = new QVBoxLayout(pnlMain);
  m->setContentsMargins(0, 0, 0, 0);
  m->setSpacing(0);
  v->addWidget(pnlMain, 1);

  Splitter = new QSplitter(Qt::Horizontal, pnlMain);
  Splitter->setObjectName("Splitter");
  Splitter->setChildrenCollapsible(false);
  m->addWidget(Splitter, 1);

  ListBox = new QListWidget(Splitter);
  ListBox->setObjectName("ListBox");
  ListBox->setMinimumWidth(14);
  ListBox->setMaximumWidth(165);
  ListBox->setUniformItemSizes(true);
  Splitter->addWidget(ListBox);

  // The page area takes the minimum size of the page it shows.
  pnlSite = new QWidget(Splitter);
  pnlSite->setObjectName("pnlSite");
  auto* site = new QVBoxLayout(pnlSite);
  site->setContentsMargins(0, 0, 0, 0);
  Splitter->addWidget(pnlSite);
  Splitter->setStretchFactor(0, 0);
  Splitter->setStretchFactor(1, 1);
  Splitter->setSizes({165, 580});
  connect(Splitter, &QSplitter::splitterMoved, this, [this](int pos, int) {
    // The list may not grow beyond 200 pixels by the splitter.
    const int limit = std::max(200, FListWidth);
    // With FListWidth at 150 the limit is 200: dragging to 260 in a splitter 745 wide sets 200 and
    // 545. An FListWidth of 230 raises the limit to 230, so long captions are not cut.
    if (pos > limit) Splitter->setSizes({limit, std::max(0, Splitter->width() - limit)});
  });

  pnlInfo = new QWidget(pnlMain);
  pnlInfo->setObjectName("pnlInfo");
  pnlInfo->setFixedHeight(86);
  m->addWidget(pnlInfo);
  auto* g = new QGridLayout(pnlInfo);
  g->setContentsMargins(6, 4, 6, 4);
  g->setVerticalSpacing(2);
  edtResult = ResultEdit(pnlInfo, "edtResult");
  edtInput = ResultEdit(pnlInfo, "edtInput", QStringLiteral("Передано"));
  edtOutput = ResultEdit(pnlInfo, "edtOutput", QStringLiteral("Принято"));
  g->addWidget(Caption(pnlInfo, QStringLiteral("Результат:")), 0, 0);
  g->addWidget(edtResult, 0, 1);
  g->addWidget(Caption(pnlInfo, QStringLiteral("Передано:")), 1, 0);
  g->addWidget(edtInput, 1, 1);
  g->addWidget(Caption(pnlInfo, QStringLiteral("Принято:")), 2, 0);
  g->addWidget(edtOutput, 2, 1);

  edtPassword = new TPasswordEdit(pnlInfo);
  edtPassword->setObjectName("edtPassword");
  edtPassword->setMaxLength(100);
  qt::SetTag(edtPassword, qt::kTagNotStored);
  edtTime = ResultEdit(pnlInfo, "edtTime");
  edtOperator = ResultEdit(pnlInfo, "edtOperator");
  // The cast gives the braced list a single element type, without which the loop would not
  // compile.
  for (QLineEdit* e : {static_cast<QLineEdit*>(edtPassword), edtTime, edtOperator}) e->setFixedWidth(90);
  g->addWidget(Caption(pnlInfo, QStringLiteral("Пароль:")), 0, 2);
  g->addWidget(edtPassword, 0, 3);
  g->addWidget(Caption(pnlInfo, QStringLiteral("Время:")), 1, 2);
  g->addWidget(edtTime, 1, 3);
  g->addWidget(Caption(pnlInfo, QStringLiteral("Оператор:")), 2, 2);
  g->addWidget(edtOperator, 2, 3);
  btnProperties = new QPushButton(QStringLiteral("Настройка свойств"), pnlInfo);
  btnProperties->setObjectName("btnProperties");
  btnClose = new QPushButton(QStringLiteral("Закрыть"), pnlInfo);
  btnClose->setObjectName("btnClose");
  g->addWidget(btnProperties, 0, 4);
  g->addWidget(btnClose, 1, 4);
  g->setColumnStretch(1, 1);

  QMenu* file = menuBar()->addMenu(QStringLiteral("Файл"));
  file->setObjectName("miFile");
  miShowProperties = file->addAction(QStringLiteral("Свойства драйвера..."));
  miShowProperties->setObjectName("miShowProperties");
  file->addSeparator();
  miExit = file->addAction(QStringLiteral("В&ыход"));
  miExit->setObjectName("miExit");
  QMenu* lang = menuBar()->addMenu(QStringLiteral("Язык"));
  lang->setObjectName("miLanguage");
  miRussian = lang->addAction(QStringLiteral("Русский"));
  miRussian->setObjectName("miRussian");
  miRussian->setCheckable(true);
  miRussian->setChecked(true);
  miEnglish = lang->addAction(QStringLiteral("English"));
  miEnglish->setObjectName("miEnglish");
  miEnglish->setCheckable(true);
  QMenu* help = menuBar()->addMenu(QStringLiteral("Справка"));
  help->setObjectName("miHelp");
  miAbout = help->addAction(QStringLiteral("О программе..."));
  miAbout->setObjectName("miAbout");

  // Handlers such as edtPasswordChange can raise, and Qt does not support an exception leaving a
  // slot, so the connections go through qt::Guarded.
  auto guarded = [this](void (TfmMain::*handler)()) { return qt::Guarded(this, handler); };
  connect(ListBox, &QListWidget::currentRowChanged, this, guarded(&TfmMain::ListBoxClick));
  connect(btnProperties, &QPushButton::clicked, this, guarded(&TfmMain::btnPropertiesClick));
  connect(btnClose, &QPushButton::clicked, this, guarded(&TfmMain::btnCloseClick));
  connect(miShowProperties, &QAction::triggered, this, guarded(&TfmMain::miShowPropertiesClick));
  connect(miExit, &QAction::triggered, this, guarded(&TfmMain::miExitClick));
  connect(miAbout, &QAction::triggered, this, guarded(&TfmMain::miAboutClick));
  connect(miRussian, &QAction::triggered, this, guarded(&TfmMain::miRussianClick));
  connect(miEnglish, &QAction::triggered, this, guarded(&TfmMain::miEnglishClick));
  // textEdited reports the user's typing and not setText, so edtPasswordExit can refresh the field
  // without writing the value back to the driver.
  connect(edtPassword, &QLineEdit::textEdited, this, guarded(&TfmMain::edtPasswordChange));
  connect(edtPassword, &TPasswordEdit::left, this, guarded(&TfmMain::edtPasswordExit));

  // 745 x 510 client area, centred on the screen.
  resize(745, 510 + menuBar()->sizeHint().height());
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect avail = screen->availableGeometry();
    // The centre of rect() is half the window's size. On a 1920 x 1080 area a 745 x 530 window
    // goes to 959 - 372 = 587 and 539 - 264 = 275. LoadParams may move it again.
    move(avail.center() - rect().center());
  }
}

TfmTabbedPage* TfmMain::AddTabbedPage(const QString& Caption) {
  auto* page = new TfmTabbedPage(this);
  // The count is read before the row is added, so the first section becomes fmTabbedPage1 and its
  // row starts with 01.
  page->setObjectName(QString("fmTabbedPage%1").arg(ListBox->count() + 1));
  page->setWindowTitle(Caption);
  FPages->InsertItem(page);
  page->setParent(pnlSite);
  pnlSite->layout()->addWidget(page);
  page->setVisible(false);
  auto* item = new QListWidgetItem(QString("  %1. %2").arg(ListBox->count() + 1, 2, 10, QChar(u'0')).arg(Caption));
  // Stored as a QObject pointer, the type SectionPage has to ask for before its qobject_cast.
  item->setData(Qt::UserRole, QVariant::fromValue(static_cast<QObject*>(page)));
  item->setSizeHint(QSize(0, 22));
  ListBox->addItem(item);
  return page;
}

void TfmMain::AddTabItem(TfmTabbedPage* Section, TPageFactory Factory, int Position) {
  // The page is built in its sheet, which the window owns through the
  // section page.
  QScrollArea* sheet = TfmTabbedPage::NewSheet(Position);
  sheet->setParent(Section->PageControl);
  // The sheet has its parent by now, so it still has an owner if the factory throws.
  TPage* page = Factory(TfmTabbedPage::PageParent(sheet));
  FPages->InsertItem(page);
  Section->AddSheet(sheet, page);
}

void TfmMain::CreatePages(std::span<const TCataloguePage> Catalogue) {
  for (const TCatalogueSection& s : CatalogueSections()) {
    const QString caption = s.IsResource ? Res(s.Caption) : Q(s.Caption);
    TfmTabbedPage* section = AddTabbedPage(caption);
    // A page's row in its section names its sheet, whichever rows are built.
    int position = 0;
    for (const TCataloguePage& p : Catalogue) {
      if (p.Section != s.Number) continue;
      if (p.Factory) AddTabItem(section, p.Factory, position);
      // Rows without a factory count too. If the second of three has none, tabs are built for
      // positions 0 and 2, and a stored TabIndex of 2 keeps its meaning once the second is built.
      ++position;
    }
  }
  FitListBox();
}

void TfmMain::FitListBox() {
  // As wide as the longest caption and as high as all items, so that no
  // caption is cut and no scroll bar takes room from them.
  const QFontMetrics metrics(ListBox->font());
  int text = 0;
  for (int i = 0; i < ListBox->count(); ++i) text = std::max(text, metrics.horizontalAdvance(ListBox->item(i)->text()));
  const int frame = 2 * ListBox->frameWidth();
  const int margin = 2 * (ListBox->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, ListBox) + 1);
  // With captions up to 120 pixels, a margin of 6 and a frame of 2 this gives 132, so the list may
  // be 132 to 165 wide until UpdateListBox sets another maximum. Above 165 the minimum and maximum
  // set here coincide.
  FListWidth = text + margin + frame + 4;
  ListBox->setMinimumWidth(FListWidth);
  ListBox->setMaximumWidth(std::max(FListWidth, 165));
  ListBox->setMinimumHeight(22 * ListBox->count() + frame);
  ListBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Splitter->setSizes({FListWidth, std::max(0, width() - FListWidth)});
}

void TfmMain::InitializePages() {
  for (int i = 0; i < FPages->Count(); ++i) FPages->Items(i)->Initialize();
}

// Returns null for a row outside the list, including the -1 of an empty selection, so callers have
// to allow for it.
TfmTabbedPage* TfmMain::SectionPage(int index) const {
  QListWidgetItem* item = ListBox->item(index);
  if (!item) return nullptr;
  return qobject_cast<TfmTabbedPage*>(item->data(Qt::UserRole).value<QObject*>());
}

void TfmMain::ShowPage(TPage* Page) {
  if (!Page || Page == FPage) return;
  TPage* old = FPage;
  // Runs before anything changes, so if it throws the old page stays visible and current.
  if (old) old->UpdateObject();
  Page->setVisible(true);
  // The switch completes also when the page's refresh fails.
  auto finish = [&] {
    if (old) old->setVisible(false);
    FPage = Page;
    UpdateListBox();
  };
  try {
    Page->UpdatePage();
  } catch (...) {
    finish();
    throw;
  }
  finish();
}

void TfmMain::SetTab(int Index) {
  TfmTabbedPage* section = SectionPage(ListBox->currentRow());
  if (!section) return;
  // Index is a catalogue row and not a tab number; the two differ when an earlier row has no page.
  const int tab = section->TabOfPosition(Index);
  if (tab >= 0) section->SetActiveTab(tab);
}

void TfmMain::ListBoxClick() {
  TfmTabbedPage* section = SectionPage(ListBox->currentRow());
  if (section) ShowPage(section);
}

void TfmMain::UpdateListBox() {
  if (!FPage) return;
  const int pageWidth = std::max(FPage->minimumWidth(), FPage->minimumSizeHint().width());
  // Leaves the page its minimum width plus 20 pixels. In a window 745 wide with a page needing 500
  // the limit is 225, and an FListWidth of 150 then caps the list at 200. In a window 600 wide
  // only 80 would remain, so the list's minimum of 150 wins.
  const int limit = std::max(ListBox->minimumWidth(), width() - pageWidth - 20);
  ListBox->setMaximumWidth(std::min(limit, std::max(200, FListWidth)));
}

void TfmMain::resizeEvent(QResizeEvent* e) {
  QMainWindow::resizeEvent(e);
  UpdateListBox();
}

void TfmMain::KeepOnScreen() {
  QScreen* screen = QGuiApplication::screenAt(frameGeometry().center());
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect avail = screen->availableGeometry();
  QSize size = this->size().boundedTo(avail.size());
  // The minimum size wins over the screen, so the window may still be larger than the available
  // area.
  size = size.expandedTo(minimumSize());
  if (size != this->size()) resize(size);
  const int w = std::min(frameGeometry().width(), avail.width());
  const int h = std::min(frameGeometry().height(), avail.height());
  // w is at most the available width, which keeps the upper bound from falling below the lower
  // one, as std::clamp requires. For an area starting at 0 and 1920 wide, with w = 745, x ends
  // between 0 and 1175.
  const int x = std::clamp(this->x(), avail.left(), avail.left() + avail.width() - w);
  const int y = std::clamp(this->y(), avail.top(), avail.top() + avail.height() - h);
  if (x != this->x() || y != this->y()) move(x, y);
}

void TfmMain::LoadParams() {
  // Gives lists a first choice before stored values are applied. The exact type test leaves out
  // classes derived from QComboBox, and an empty list is skipped.
  for (QComboBox* cb : findChildren<QComboBox*>())
    if (typeid(*cb) == typeid(QComboBox) && cb->count() > 0) cb->setCurrentIndex(0);

  int PageIndex = 0;
  int TabIndex = 0;
  auto reg = qt::OpenRegistryKey();
  // The key is only read when it exists; nothing is created here.
  if (!reg->childKeys().isEmpty() || !reg->childGroups().isEmpty()) {
    qt::LoadControlParams(QStringLiteral("fmMain"), this, *reg);
    bool ok = false;
    auto readInt = [&](const char* name, int& out) {
      if (!reg->contains(name)) return false;
      // A missing or non-numeric value leaves the caller's variable as it was, so the defaults
      // survive.
      const int v = reg->value(name).toInt(&ok);
      if (ok) out = v;
      return ok;
    };
    // A stored 12 in a list of 10 rows falls back to 0. TabIndex has no such test here, because
    // SetTab does nothing for a position without a tab.
    if (readInt("PageIndex", PageIndex) && (PageIndex < 0 || PageIndex >= ListBox->count())) PageIndex = 0;
    readInt("TabIndex", TabIndex);
    int w = width(), h = height(), top = y(), left = x();
    const bool hasW = readInt("MPWidth", w), hasH = readInt("MPHeigth", h);
    const bool hasT = readInt("MPTop", top), hasL = readInt("MPLeft", left);
    if (hasW || hasH) resize(w, h);
    if (hasT || hasL) move(left, top);
    KeepOnScreen();
  }
  {
    // Without the block, setCurrentRow would reach ListBoxClick and show the page before its
    // stored tab is active.
    const QSignalBlocker block(ListBox);
    ListBox->setCurrentRow(PageIndex);
  }
  // The stored tab first, so that the page shown at start is the one that
  // gets its UpdatePage.
  SetTab(TabIndex);
  ShowPage(SectionPage(PageIndex));
}

void TfmMain::SaveParams() {
  auto reg = qt::OpenRegistryKey();
  if (!reg->isWritable()) return;
  qt::SaveControlParams(QStringLiteral("fmMain"), this, *reg);
  const int row = ListBox->currentRow();
  int tab = 0;
  if (TfmTabbedPage* section = SectionPage(row)) tab = section->TabPosition(section->PageControl->currentIndex());
  reg->setValue("PageIndex", row);
  reg->setValue("TabIndex", std::max(tab, 0));
  reg->setValue("MPWidth", width());
  // LoadParams reads the key in this spelling; changing it in one place would lose the stored
  // height.
  reg->setValue("MPHeigth", height());
  reg->setValue("MPTop", y());
  reg->setValue("MPLeft", x());
  reg->sync();
}

QString TfmMain::DefaultCaption() const {
  return QStringLiteral("Тест Tarvik ") + QString::fromStdString(GetFileVersionInfoStr()) +
         QStringLiteral(" (64-bit)");
}

void TfmMain::UpdateCaption() {
  QString caption = DefaultCaption();
  // Set before the driver is asked, so the window has a title even if that call throws.
  setWindowTitle(caption);
  const auto d = Driver();
  const QString baud = QString::number(ComPort::IntToBaudRate(d->BaudRate()));
  switch (d->ConnectionType()) {
    case 0:
      caption += " [Serial: COM" + QString::number(d->ComNumber()) + " Baudrate " + baud + "]";
      break;
    case 1:
    case 2:
      caption += " [DCOM:" + Q(d->ComputerName()) + " COM" + QString::number(d->ComNumber()) + " Baudrate " +
                 baud + "]";
      break;
    case 6:
      caption += " [TCP: " + Q(d->IPAddress()) + ": " + QString::number(d->TCPPort()) + "]";
      break;
    default:
      break;
  }
  setWindowTitle(caption);
}

void TfmMain::UpdateLanguage() {
  const bool english = GetLanguage() == "EN";
  miEnglish->setChecked(english);
  miRussian->setChecked(!english);
}

void TfmMain::PagesChanged(TPageNotifier*, TChangeType AType) {
  try {
    if (AType == ctStart) {
      FTickCount = TickCount();
      const QLineEdit* fields[] = {edtInput, edtOutput, edtResult, edtTime, edtOperator};
      for (const QLineEdit* e : fields) const_cast<QLineEdit*>(e)->clear();
      // Painted at once, without letting input through: a second click must
      // not start a request inside this one.
      for (const QLineEdit* e : fields) const_cast<QLineEdit*>(e)->repaint();
    } else {
      const auto d = Driver();
      const int code = d->ResultCode();
      const QString text = Q(d->ResultCodeDescription());
      edtInput->setText(Q(d->ECRInput()));
      edtOutput->setText(Q(d->ECROutput()));
      // The text is inserted last, so a percent sign followed by a digit in it is not taken for a
      // place marker.
      edtResult->setText(QString("(%1) %2").arg(code).arg(text));
      // The start of a long text is the part that matters.
      for (QLineEdit* e : {edtInput, edtOutput, edtResult}) e->setCursorPosition(0);
      // Unsigned subtraction stays right across a wrap: from 4294967290 to 10 it gives 16.
      const uint32_t elapsed = TickCount() - FTickCount;
      edtTime->setText(QString::number(elapsed) + " " + Res(u"мс"));
      edtOperator->setText(QString::number(d->OperatorNumber()));
      UpdateCaption();
    }
  } catch (...) {
    // The panel shows what it could; nothing is reported from here.
  }
}

void TfmMain::closeEvent(QCloseEvent* e) {
  if (LongRun::Running() == 0) {
    QMainWindow::closeEvent(e);
    return;
  }
  LongRun::StopAll();
  e->ignore();
  // Asked once, however often the user closes meanwhile.
  if (!FClosePending) {
    FClosePending = true;
    LongRun::WhenAllDone(this, [this] {
      // Cleared before close(), so that if a new run has begun by then, closeEvent can register a
      // wait again.
      FClosePending = false;
      close();
    });
  }
}

void TfmMain::btnPropertiesClick() {
  // Tested before TRequest exists, so a refusal does not clear the panel.
  TDriverLease::CheckFree();
  // A request like any page's: the result panel shows how it ended.
  struct TRequest {
    TRequest() { PageNotifier().DoChange(ctStart); }
    // Runs on an exception as well, so ctStart is followed by its end. PagesChanged swallows its
    // own exceptions, which matters in a destructor.
    ~TRequest() { PageNotifier().DoChange(ctStop); }
  } request;
  const auto d = Driver();
  d->ShowProperties();
  edtPassword->setText(QString::number(d->Password()));
  if (FPage) FPage->UpdatePage();
}

void TfmMain::btnCloseClick() { close(); }

void TfmMain::miShowPropertiesClick() {
  TDriverLease::CheckFree();
  // Unlike btnPropertiesClick, this handler sends no ctStart or ctStop itself and refreshes
  // neither the password field nor the shown page.
  Driver()->ShowProperties();
}

void TfmMain::miExitClick() { close(); }

void TfmMain::miAboutClick() {
  ShowAboutBox(this, ApplicationTitle(),
               {QStringLiteral("Версия теста: ") + ModuleVersionText() + QStringLiteral(" (64-bit)")});
}

void TfmMain::SetLanguageChoice(const char* Value) {
  SetLanguage(Value);
  const bool english = std::string_view(Value) == "EN";
  // Both ticks are set because a click toggles a checkable action: choosing the ticked language
  // again would otherwise clear it.
  miEnglish->setChecked(english);
  miRussian->setChecked(!english);
  qt::Dialogs().MessageBox(this, QMessageBox::Information, Res(u"Внимание"),
                           Res(u"Для измения языка необходимо перезапустить приложение"), QMessageBox::Ok,
                           QMessageBox::Ok);
}

void TfmMain::miRussianClick() { SetLanguageChoice("RU"); }

void TfmMain::miEnglishClick() { SetLanguageChoice("EN"); }

// Runs on each edit by the user, and raises when StrToInt rejects the text.
void TfmMain::edtPasswordChange() { Driver()->set_Password(StrToInt(U(edtPassword->text()))); }

// Typed text that did not reach the driver disappears here, and so do leading zeros: a driver
// value of 30 replaces a typed 0030.
void TfmMain::edtPasswordExit() { edtPassword->setText(QString::number(Driver()->Password())); }

}  // namespace velmor
