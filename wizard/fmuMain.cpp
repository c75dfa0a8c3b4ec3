/*
 * Builds the wizard's window, creates its pages from a table and moves between them. A page's Next
 * stores the class of the following page in the controller; MoveTo finds it, links it back through
 * PrevPage and lets ShowPage display it and run its FormShow. The controller's CurrentPage and the
 * window's FIndex describe the same position, and a failed step is reported through RunGuarded.
 * RunWizard starts everything and connects the reason-code dialog to the pages.
 */
#include "wizard/fmuMain.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QKeyEvent>
#include <QScreen>
#include <QStackedLayout>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/VersionInfo.h"
#include "common/qt/Dialogs.h"
#include "common/qt/RegistrationTexts.h"
#include "common/qt/fmuReasonCodes.h"
#include "wizard/ReasonCodesLink.h"
#include "wizard/ScopeGuard.h"
#include "wizard/WizardDriver.h"
#include "wizard/WizardUi.h"
#include "wizard/fmuCheckLAN.h"
#include "wizard/fmuCheckStatus.h"
#include "wizard/fmuConnectDevice.h"
#include "wizard/fmuEnterSerial.h"
#include "wizard/fmuCloseFN.h"
#include "wizard/fmuFFD.h"
#include "wizard/fmuFiscalization.h"
#include "wizard/fmuOFDParams.h"
#include "wizard/fmuSearchDevice.h"
#include "wizard/fmuTCPParams.h"
#include "wizard/fmuWorkMode.h"
#include "wizard/fmuINN.h"
#include "wizard/fmuNetParams.h"
#include "wizard/fmuSelectClientType.h"
#include "wizard/fmuSelectPortType.h"
#include "wizard/fmuSelectWorkType.h"
#include "wizard/fmuUserParams.h"
#include "wizard/fmuZarnix.h"

namespace wizard {
namespace {

// Gives each page class a plain function that fits the Create pointer of the table. The page is
// made without a parent; the stack adopts it in AddPage.
template <typename T>
TParamPage* Make() {
  return new T;
}

// The order of the rows is the order of the pages. The first row must stay the connection page,
// because start, Home and failed lookups go to index 0; other pages are found by class.
const TPageRow kPageTable[] = {
    {pc::TfmConnectDevice, "Подключите устройство", &Make<TfmConnectDevice>},
    {pc::TfmSearchDevice, "Поиск устройств", &Make<TfmSearchDevice>},
    {pc::TfmSelectWorkType, "Выберите тип работы", &Make<TfmSelectWorkType>},
    {pc::TfmSelectClientType, "Выберите тип работы", &Make<TfmSelectClientType>},
    {pc::TfmEnterSerial, "Введите заводской номер", &Make<TfmEnterSerial>},
    {pc::TfmOFDParams, "Настройки ОФД", &Make<TfmOFDParams>},
    {pc::TfmUserParams, "Настройки места установки ККТ", &Make<TfmUserParams>},
    {pc::TfmWorkMode, "Тип налогообложения и режим работы ККТ", &Make<TfmWorkMode>},
    {pc::TfmINN, "Введите ИНН и РНМ ККТ", &Make<TfmINN>},
    {pc::TfmFiscalizationBefore, "Регистрация ККТ", &Make<TfmFiscalizationBefore>},
    {pc::TfmFiscalizationInfo, "Печать чека о фискализации", &Make<TfmFiscalizationInfo>},
    {pc::TfmSelectNetType, "Выберите тип подключения к ОФД", &Make<TfmSelectNetType>},
    {pc::TfmEthernetParams, "Параметры Ethernet", &Make<TfmEthernetParams>},
    {pc::TfmRNDISParams, "Настройки подключения RNDIS", &Make<TfmRNDISParams>},
    {pc::TfmWiFiParams, "Настройки подключения WiFi", &Make<TfmWiFiParams>},
    {pc::TfmCheckRNDIS, "Проверка связи по RNDIS", &Make<TfmCheckRNDIS>},
    {pc::TfmOFDExchangeState, "Проверка отправки данных в ОФД", &Make<TfmOFDExchangeState>},
    {pc::TfmFinalMessage, "Завершение", &Make<TfmFinalMessage>},
    {pc::TfmSelectPortType, "Выберите тип подключения к ККТ", &Make<TfmSelectPortType>},
    {pc::TfmTCPParams, "Параметры подключения по TCP", &Make<TfmTCPParams>},
    {pc::TfmCheckEthernet, "Проверка связи по Ethernet", &Make<TfmCheckEthernet>},
    {pc::TfmBeforeCloseFN, "Закрытие архива ФН", &Make<TfmBeforeCloseFN>},
    {pc::TfmFFD, "Версия ФФД", &Make<TfmFFD>},
    {pc::TfmCloseFN, "Закрытие архива ФН", &Make<TfmCloseFN>},
    {pc::TfmKKTParamsZarnix, "Сохранить параметры ФР (Zarnix)", &Make<TfmKKTParamsZarnix>},
    {pc::TfmOpenRegParamsZarnix, "Открыть файл с парметрами (Zarnix)", &Make<TfmOpenRegParamsZarnix>},
    {pc::TFmCheckStatusBeforeCloseFN, "Проверка состояния", &Make<TFmCheckStatusBeforeCloseFN>},
    {pc::TfmRegParamsZarnix, "Параметры регистрации (Zarnix)", &Make<TfmRegParamsZarnix>},
    {pc::TfmCalculationStateReport, "Отчет о текущем состоянии расчетов", &Make<TfmCalculationStateReport>},
    {pc::TFmCheckStatusBeforeCloseFN, "Проверка состояния", &Make<TFmCheckStatusBeforeCloseFN>},
    {pc::TFmCheckStatusBeforeRegistration, "Проверка состояния", &Make<TFmCheckStatusBeforeRegistration>},
    {pc::TFmCheckStatusBeforeReRegistration, "Проверка состояния", &Make<TFmCheckStatusBeforeReRegistration>},
};
// Adding or removing a row stops the build until this number is changed too, so the table cannot
// grow or shrink unnoticed.
static_assert(std::size(kPageTable) == 32, "the wizard has 32 page instances");

// Replaces the module's folder when set; empty means that the real one is used.
QString g_modFilePath;

}  // namespace

const TPageRow* PageTable() { return kPageTable; }
int PageTableCount() { return static_cast<int>(std::size(kPageTable)); }

QString WizardCaption(bool ZarnixMode) {
  // major.minor.build, as GetModuleVersion gives it
  QString caption = QStringLiteral("Regalis ") + QString::fromStdString(velmor::GetModuleVersion());
  // The pointer size tells the builds apart: 8 bytes give "(64-bit)", anything else "(32-bit)".
  caption += sizeof(void*) == 8 ? QStringLiteral(" (64-bit)") : QStringLiteral(" (32-bit)");
  if (ZarnixMode) caption += QStringLiteral(" [Zarnix]");
  return caption;
}

// The result is joined directly with a file name, so it has to end in a slash. The real folder
// gets one here, while an override is returned as it is and must bring its own.
QString TfmMain::ModFilePath() {
  if (!g_modFilePath.isEmpty()) return g_modFilePath;
  return QString::fromStdString(velmor::GetModFilePath()) + QLatin1Char('/');
}

void TfmMain::SetModFilePathForTest(const QString& Path) { g_modFilePath = Path; }

TfmMain::TfmMain(QWidget* Parent) : QWidget(Parent) {
  setObjectName(QStringLiteral("fmMain"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  pnlTop = new QLabel(this);
  pnlTop->setObjectName(QStringLiteral("pnlTop"));
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(15);
  font.setBold(true);
  pnlTop->setFont(font);
  pnlTop->setAlignment(Qt::AlignCenter);
  pnlTop->setMinimumHeight(41);
  layout->addWidget(pnlTop);

  // Every page in one stack: the page area is as large as the largest page
  // needs, at least.
  pnlSite = new QWidget(this);
  pnlSite->setObjectName(QStringLiteral("pnlSite"));
  FStack = new QStackedLayout(pnlSite);
  FStack->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(pnlSite, 1);

  pnlBottom = new QWidget(this);
  pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
  pnlBottom->setMinimumHeight(48);
  auto* bottom = new QHBoxLayout(pnlBottom);
  bottom->setContentsMargins(8, 8, 8, 8);

  btnHome = new QToolButton(pnlBottom);
  btnHome->setObjectName(QStringLiteral("btnHome"));
  btnHome->setToolTip(QStringLiteral("Вернуться в начало"));
  btnHome->setText(QStringLiteral("⌂"));
  btnHome->setFixedSize(32, 32);

  // The navigation buttons in the middle, between two equal side buttons.
  pnlButtons = new QWidget(pnlBottom);
  pnlButtons->setObjectName(QStringLiteral("pnlButtons"));
  auto* buttons = new QHBoxLayout(pnlButtons);
  buttons->setContentsMargins(0, 0, 0, 0);
  btnPrev = new QPushButton(QStringLiteral("< Назад"), pnlButtons);
  btnPrev->setObjectName(QStringLiteral("btnPrev"));
  btnNext = new QPushButton(QStringLiteral("Далее >"), pnlButtons);
  btnNext->setObjectName(QStringLiteral("btnNext"));
  btnNext->setDefault(true);
  for (QPushButton* button : {btnPrev, btnNext}) {
    button->setMinimumWidth(96);
    buttons->addWidget(button);
  }

  btnMenu = new QToolButton(pnlBottom);
  btnMenu->setObjectName(QStringLiteral("btnMenu"));
  btnMenu->setToolTip(QStringLiteral("Настройки драйвера"));
  btnMenu->setText(QStringLiteral("⚙"));
  btnMenu->setFixedSize(32, 32);

  bottom->addWidget(btnHome);
  bottom->addStretch(1);
  bottom->addWidget(pnlButtons);
  bottom->addStretch(1);
  bottom->addWidget(btnMenu);
  layout->addWidget(pnlBottom);

  // Page handlers and driver checks raise to stop a step. RunGuarded stands between them and Qt's
  // event loop, through which exceptions must not pass.
  connect(btnNext, &QPushButton::clicked, this, [this] { RunGuarded([this] { btnNextClick(); }); });
  connect(btnPrev, &QPushButton::clicked, this, [this] { RunGuarded([this] { btnPrevClick(); }); });
  connect(btnHome, &QToolButton::clicked, this, [this] { RunGuarded([this] { btnHomeClick(); }); });
  connect(btnMenu, &QToolButton::clicked, this, [this] { RunGuarded([this] { btnMenuClick(); }); });

  resize(DesignSize());
  // The pages must exist before the final resize, because the size hint used by InitialSize
  // includes the largest of them.
  FormCreate();
  const QScreen* screen = QGuiApplication::primaryScreen();
  // Without a screen an empty QSize is passed, which is invalid and so sets no upper limit.
  resize(InitialSize(screen ? screen->availableGeometry().size() : QSize()));
}

QSize TfmMain::InitialSize(const QSize& Available) const {
  // The design size, grown once to what the largest page needs together
  // with the header and the button bar.
  QSize size = DesignSize().expandedTo(sizeHint());
  // The screen has the last word: if the pages need 900 pixels in width and 800 are available, the
  // window gets 800.
  if (Available.isValid()) size = size.boundedTo(Available);
  return size;
}

TfmMain::~TfmMain() {
  // Pages first: a page stops and waits for its background task when it is
  // freed, so no task can still be using the driver control freed below.
  FPages.CloseEvent();
  FPages.Clear();
  FreeWizardDriver();
  // The frame is released only if it is still this window, so one installed by another window
  // stays in place.
  if (Controller().Frame() == this) Controller().SetFrame(nullptr);
  // The pages are already freed, so the controller must not keep a pointer to one of them.
  Controller().CurrentPage = nullptr;
}

void TfmMain::FormCreate() {
  TController& c = Controller();
  c.SetFrame(this);
  // The mere presence of the file next to the module switches the mode on. This is settled before
  // the pages are created and before the title is built from it.
  c.ZarnixMode = QFile::exists(ModFilePath() + QStringLiteral("Zarnix.ini"));
  setWindowTitle(WizardCaption(c.ZarnixMode));
  // No page is shown yet. With 0 here, the first ShowPage(0) would take the page for the current
  // one and skip its FormShow.
  FIndex = -1;
  CreatePages();
  c.CurrentPage = FPages.Count() > 0 ? FPages.Items(0) : nullptr;
}

void TfmMain::CreatePages() {
  for (const TPageRow& row : kPageTable)
    AddPage(row.Create());
}

void TfmMain::AddPage(TParamPage* Page) {
  // The page learns its list here, and the stack becomes responsible for its place and visibility.
  // FPages.Clear in the destructor depends on the pages having been registered.
  Page->SetOwner(&FPages);
  Page->setWindowFlags(Qt::Widget);
  // The stack makes the page fill the page area and shows only the current one.
  FStack->addWidget(Page);
}

void TfmMain::showEvent(QShowEvent* Event) {
  QWidget::showEvent(Event);
  // Qt sends a show event each time the window is shown again, for example after hiding. The start
  // page must be opened once, or the user would be thrown back to it.
  if (FShown) return;
  FShown = true;
  RunGuarded([this] { FormShow(); });
}

void TfmMain::FormShow() {
  // A starting value for the controller; a page's Next normally replaces it before MoveTo reads
  // it.
  Controller().NextPageClass = pc::TfmSelectWorkType;
  ShowPage(0);
}

void TfmMain::keyPressEvent(QKeyEvent* Event) {
  // "Далее >" is the default button: Enter that no control has taken
  // presses it (a list or a one-line edit leaves Enter to the window; the
  // serial-number edit and multi-line edits keep it). As in a dialog, a
  // push button that has the focus is the one Enter presses.
  const bool enter = Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter;
  // Enter on the numeric keypad carries the keypad modifier, which has to be removed for it to
  // count as a plain Enter. Ctrl+Enter and similar combinations still go to the base class.
  const Qt::KeyboardModifiers mods = Event->modifiers() & ~Qt::KeypadModifier;
  if (enter && mods == Qt::NoModifier) {
    auto* focused = qobject_cast<QPushButton*>(focusWidget());
    QPushButton* target = focused ? focused : btnNext;
    // A disabled or hidden button is not pressed, yet the key counts as handled, so Enter cannot
    // get round a page that has blocked the button.
    if (target->isEnabled() && target->isVisible()) target->click();
    Event->accept();
    return;
  }
  QWidget::keyPressEvent(Event);
}

void TfmMain::closeEvent(QCloseEvent* Event) {
  // Tells the pages first, while the window and the driver control still exist.
  FPages.CloseEvent();
  QWidget::closeEvent(Event);
}

QString TfmMain::HeaderCaption() const { return pnlTop->text(); }

void TfmMain::ShowPage(int Index) {
  // The buttons are enabled before the page's FormShow runs, so what one page blocked does not
  // carry over and the new page can block its own.
  btnNext->setEnabled(true);
  btnPrev->setEnabled(true);
  btnHome->setEnabled(true);
  btnMenu->setEnabled(true);
  const bool valid = Index >= 0 && Index < FPages.Count();
  // Also when the page's show handler raises.
  TScopeExit prevState([this, valid, Index] {
    // Runs after FormShow and so overrides what the page set for this button: there is a way back
    // from each page except the first.
    if (valid) EnablePrev(Index != 0);
  });
  // Showing the current page again stops here, without another FormShow, but the buttons have been
  // enabled by then. Home on the first page takes this path, so a page cannot rely on its disabled
  // button alone.
  if (!valid || Index == FIndex) return;
  TParamPage* page = FPages.Items(Index);
  // The stack shows the page filling the page area and hides the one before.
  FStack->setCurrentWidget(page);
  page->show();
  pnlTop->setText(page->Caption());
  // Set before FormShow, so the index matches the visible page even when the handler raises.
  FIndex = Index;
  // The show handler may raise (most pages read the device here); the page
  // is already the visible one, so the error only reaches the user.
  page->FormShow();
}

void TfmMain::btnNextClick() {
  TController& c = Controller();
  TParamPage* old = c.CurrentPage;
  if (!old) return;
  // If Next raises, for instance on invalid input, MoveTo is not reached and the user stays on the
  // page. A page that sets no NextPageClass would move to the class stored last.
  old->Next();
  MoveTo(c.NextPageClass);
}

void TfmMain::MoveTo(TParamPageClass Class) {
  TController& c = Controller();
  TParamPage* old = c.CurrentPage;
  int target = FPages.IndexByClass(Class);
  // A class without a page leads to the first page instead of an invalid index.
  if (target < 0) target = 0;
  TParamPage* page = FPages.Items(target);
  // The controller is updated before the page is shown. Should its FormShow raise, the next click
  // still acts on the page the user sees.
  c.CurrentPage = page;
  // These links form the way back. They are written on each forward step, so a page reached by
  // different routes returns to the one it was last entered from.
  page->PrevPage = old;
  ShowPage(target);
}

void TfmMain::btnPrevClick() {
  TController& c = Controller();
  TParamPage* current = c.CurrentPage;
  if (!current) return;
  current->Prev();
  // The way back follows the stored link, not the table order. If the link leads to no page in the
  // list, the first page is used. PrevPage itself is not changed, so repeated presses walk back
  // along the chain.
  int target = FPages.IndexOf(current->PrevPage);
  if (target < 0) target = 0;
  c.CurrentPage = FPages.Items(target);
  ShowPage(target);
}

void TfmMain::btnHomeClick() {
  TController& c = Controller();
  // The page being left gets its Home call first, while it is still the current one.
  if (c.CurrentPage) c.CurrentPage->Home();
  Home();
  c.CurrentPage = FPages.Count() > 0 ? FPages.Items(0) : nullptr;
}

void TfmMain::Home() {
  Controller().NextPageClass = pc::TfmSelectWorkType;
  ShowPage(0);
}

void TfmMain::Next() {
  // A move requested by code obeys the same rule as a click: while the button is disabled, nothing
  // happens.
  if (btnNext->isEnabled()) btnNextClick();
}

void TfmMain::btnMenuClick() {
  // No control (its creation failed): nothing to configure.
  velmor::TVelmor* driver = WizardDriver();
  if (!driver) return;
  // A background task holds the control: leave it alone.
  DriverLock lock(WizardDriverMutex(), std::try_to_lock);
  // try_to_lock returns at once, so the window does not freeze while a task is using the driver.
  // The lock is then held until the properties dialog closes.
  if (!lock.owns_lock()) return;
  // The connection is dropped before the settings open, so it is not kept alive with parameters
  // the user may be about to change.
  driver->Disconnect();
  driver->ShowProperties();
}

void TfmMain::EnableNext(bool AEnable) {
  if (btnNext->isEnabled() != AEnable) btnNext->setEnabled(AEnable);
}
void TfmMain::EnablePrev(bool AEnable) {
  if (btnPrev->isEnabled() != AEnable) btnPrev->setEnabled(AEnable);
}
void TfmMain::EnableHome(bool AEnable) { btnHome->setEnabled(AEnable); }
void TfmMain::EnableSettings(bool AEnable) { btnMenu->setEnabled(AEnable); }

TParamPage* TfmMain::FindPageByClass(TParamPageClass APage) const { return FPages.PageByClass(APage); }

// Gives the pages the time zone texts and a way to edit reason codes without tying them to the
// dialog's class.
void InstallReasonCodesLink() {
  TReasonCodesLink link;
  link.TimeZoneNames = velmor::TimeZoneNames();
  link.TimeZoneHints = velmor::TimeZoneHints();
  link.EditCodes = [](QWidget*, uint32_t& Code) {
    // The global pointer is read when the user opens the dialog, not when the link is installed,
    // because RunWizard installs the link before the dialog exists.
    velmor::TfmReasonCodes* dialog = velmor::fmReasonCodes;
    if (!dialog) RaiseError(QStringLiteral("Диалог выбора кодов причин недоступен"));
    dialog->SetCode(Code);
    // On cancel the function returns before writing, so the caller's code keeps its value.
    if (velmor::qt::ExecDialog(*dialog) != QDialog::Accepted) return false;
    Code = dialog->GetCode();
    return true;
  };
  SetReasonCodesLink(std::move(link));
}

int RunWizard(QApplication& App) {
  // The pages read the time zones when they are created.
  InstallReasonCodesLink();
  TfmMain window;
  // Subtracting the window's own centre gives the top-left corner. On an available area of 1920 by
  // 1040 at the origin, a window of 800 by 600 goes to (959 - 399, 519 - 299), that is (560, 220).
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    window.move(screen->availableGeometry().center() - window.rect().center());
  velmor::TfmReasonCodes reasonCodes(nullptr, velmor::TReasonCodesStore::None);
  // Must be set before the event loop starts, since a page may ask for the dialog from then on.
  // The dialog lives on this stack frame, which outlasts the loop.
  velmor::fmReasonCodes = &reasonCodes;
  // The first show event opens page 0 through FormShow, so the driver is checked at this point and
  // not while the window is being built.
  window.show();
  return App.exec();
}

}  // namespace wizard
