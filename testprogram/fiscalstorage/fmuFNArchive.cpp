/*
 * Runs two long exports from the fiscal storage, documents and notifications, which share one
 * progress bar and one stop flag. For documents the driver is told to read number after number and
 * then to save the file itself. Notifications are collected in a local archive object, written to
 * a file from here and afterwards confirmed to the driver one by one. For an item it has handled,
 * either loop moves the bar through Advance() and gives LongRun a step. A failed driver call ends
 * the export at that point, so the order of the steps decides what has been saved or confirmed by
 * then.
 */
#include "testprogram/fiscalstorage/fmuFNArchive.h"

#include "common/BinUtils.h"
#include "common/Cp1251.h"
#include "common/Utf.h"
#include "common/VersionInfo.h"
#include "common/qt/Dialogs.h"
#include "driver/Exceptions.h"
#include "driver/Types.h"
#include "driver/untDriver.h"
#include "testprogram/LongRun.h"
#include "testprogram/PageSupport.h"
#include "testprogram/fiscalstorage/untFNMarking.h"
#include "testprogram/fiscalstorage/untFNNotificationArchive.h"

#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <optional>

namespace velmor {

namespace {

constexpr int kModelWithOwnFFDField = 19;
// Parallel to the two entries of ArchiveFilter(): the chosen entry picks the extension here and,
// by the same index, the archive type given to the driver. A new format needs a place in both
// lists.
const char* const kArchiveExtensions[] = {".crpt", ".txt"};

QString ErrorText(std::u16string_view Russian) { return Res(Russian); }

[[noreturn]] void Fail(std::u16string_view Russian) { throw Exception(U(ErrorText(Russian))); }

int IntOf(const QLineEdit* Edit) { return StrToInt(U(Edit->text())); }

}  // namespace

TfmFNArchive::TfmFNArchive(QWidget* parent) : TPage(parent) {
  setObjectName("fmFNArchive");
  setWindowTitle(Res(u"Архив ФН"));
  auto* layout = new QVBoxLayout(this);

  auto* archive = new QGroupBox(Res(u"Выгрузка архива ФН (для ЦРПТ)"), this);
  archive->setObjectName("gbArchive");
  auto* archiveGrid = new QGridLayout(archive);
  auto spin = [archive](const char* name) {
    auto* s = new QSpinBox(archive);
    s->setObjectName(name);
    // With a lower limit of 1 and an upper one of INT_MAX, both numbers fit the driver's 32-bit
    // property, but the step after the last may not fit an int.
    s->setRange(1, INT_MAX);
    s->setValue(1);
    return s;
  };
  auto label = [](std::u16string_view text, QWidget* buddy, QWidget* parent) {
    auto* l = new QLabel(Res(text), parent);
    l->setBuddy(buddy);
    return l;
  };
  seFirstDocumentNumber = spin("seFirstDocumentNumber");
  seLastDocumentNumber = spin("seLastDocumentNumber");
  archiveGrid->addWidget(label(u"Номер первого ФД:", seFirstDocumentNumber, archive), 0, 0);
  archiveGrid->addWidget(seFirstDocumentNumber, 0, 1);
  archiveGrid->addWidget(label(u"Номер последнего ФД:", seLastDocumentNumber, archive), 1, 0);
  archiveGrid->addWidget(seLastDocumentNumber, 1, 1);
  btnReadLastDoc =
      NewButton(this, "btnReadLastDoc", Res(u"Прочитать номер последнего ФД"), &TfmFNArchive::btnReadLastDocClick);
  // The button is made with the page, whose method it calls, and then moved into the group box
  // that shows it.
  btnReadLastDoc->setParent(archive);
  archiveGrid->addWidget(btnReadLastDoc, 1, 2);
  chkIncludeMarkingOnly = new QCheckBox(Res(u"Включать только чеки с тегом 1162"), archive);
  chkIncludeMarkingOnly->setObjectName("chkIncludeMarkingOnly");
  archiveGrid->addWidget(chkIncludeMarkingOnly, 2, 0, 1, 3);
  btnReadFNArchive = NewButton(this, "btnReadFNArchive", Res(u"Прочитать и сохранить архив ФН в файл..."),
                               &TfmFNArchive::btnReadFNArchiveClick);
  btnReadFNArchive->setParent(archive);
  archiveGrid->addWidget(btnReadFNArchive, 3, 0, 1, 3, Qt::AlignLeft);
  archiveGrid->setColumnStretch(3, 1);
  layout->addWidget(archive);

  auto* notifications = new QGroupBox(Res(u"Отчет о реализации маркированного товара (ФФД 1.2)"), this);
  notifications->setObjectName("gbNotifications");
  auto* notificationGrid = new QGridLayout(notifications);
  auto edit = [notifications](const char* name, std::u16string_view hint) {
    auto* e = new QLineEdit(QStringLiteral("1"), notifications);
    e->setObjectName(name);
    e->setMaxLength(25);
    e->setToolTip(Res(hint));
    ShowChars(e, 12);
    return e;
  };
  edtFirstNotification = edit("edtFirstNotification", u"Номер первого уведомления для выгрузки");
  edtNotificationCount = edit("edtNotificationCount", u"Количество уведомлений для выгрузки");
  notificationGrid->addWidget(label(u"Номер первого увед.:", edtFirstNotification, notifications), 0, 0);
  notificationGrid->addWidget(edtFirstNotification, 0, 1);
  notificationGrid->addWidget(label(u"Кол-во уведомлений:", edtNotificationCount, notifications), 1, 0);
  notificationGrid->addWidget(edtNotificationCount, 1, 1);
  btnGetNotificationCount = NewButton(this, "btnGetNotificationCount", Res(u"Запросить кол-во уведомлений"),
                                      &TfmFNArchive::btnGetNotificationCountClick);
  btnGetNotificationCount->setParent(notifications);
  notificationGrid->addWidget(btnGetNotificationCount, 1, 2);
  chkDownloadAll = new QCheckBox(Res(u"Выгрузить все уведомления"), notifications);
  chkDownloadAll->setObjectName("chkDownloadAll");
  chkDownloadAll->setChecked(true);
  notificationGrid->addWidget(chkDownloadAll, 2, 0, 1, 3);
  btnSaveNotifications = NewButton(this, "btnSaveNotifications", Res(u"Выгрузить уведомления в файл..."),
                                   &TfmFNArchive::btnSaveNotificationsClick);
  btnSaveNotifications->setParent(notifications);
  notificationGrid->addWidget(btnSaveNotifications, 3, 0, 1, 3, Qt::AlignLeft);
  notificationGrid->setColumnStretch(3, 1);
  layout->addWidget(notifications);

  auto* progressRow = new QHBoxLayout;
  Progress = new QProgressBar(this);
  Progress->setObjectName("Progress");
  Progress->setRange(0, 100);
  Progress->setValue(0);
  Progress->setTextVisible(false);
  lblPercent = new QLabel(QStringLiteral("0%"), this);
  lblPercent->setObjectName("lblPercent");
  // Of the size of "100%" whatever it shows, so that a new percentage lays
  // out nothing on the page.
  lblPercent->setFixedSize(lblPercent->fontMetrics().horizontalAdvance(QStringLiteral("100%")) + 4,
                           lblPercent->sizeHint().height());
  lblPercent->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  btnStop = NewButton(this, "btnStop", Res(u"Прервать"), &TfmFNArchive::btnStopClick);
  btnStop->setEnabled(false);
  progressRow->addWidget(Progress, 1);
  progressRow->addWidget(lblPercent);
  progressRow->addWidget(btnStop);
  layout->addLayout(progressRow);
  layout->addStretch(1);

  connect(chkDownloadAll, &QCheckBox::clicked, this, qt::Guarded(this, &TfmFNArchive::UpdateForm));
  // setChecked() above emits no clicked signal, so the edits get their first state, disabled, from
  // this direct call.
  UpdateForm();
}

QString TfmFNArchive::ArchiveFilter() {
  return Res(u"Отчет о считывании ФД (*.crpt)") + ";;" + Res(u"Отчет о считывании ФД (*.txt)");
}

QString TfmFNArchive::NotificationFilter() { return QStringLiteral("*"); }

void TfmFNArchive::UpdateForm() {
  const bool some = !chkDownloadAll->isChecked();
  edtFirstNotification->setEnabled(some);
  edtNotificationCount->setEnabled(some);
}

// The serial is padded with zeros to 16 digits and the document numbers to 2; longer numbers are
// not cut. Serial 1234 with documents 1 to 120 gives "Arc_0000000000001234_01_120". There is no
// extension, as the save step appends it.
QString TfmFNArchive::GetDefaultFileName(const QString& Serial, int First, int Last) {
  const int64_t serial = StrToInt64(U(Serial.trimmed()));
  return QString::asprintf("Arc_%.16lld_%.2d_%.2d", static_cast<long long>(serial), First, Last);
}

// The table cell that holds the value depends on the model. The single model ID is tested before
// the wider type, so it wins if both apply. Only the low byte is returned: 260 (0x0104) gives 4.
int TfmFNArchive::GetFFDVersion() {
  const auto d = Driver();
  int32_t value = 0;
  if (d->GetModelID() == kModelWithOwnFFDField)
    value = d->ReadTableInt(10, 1, 4);
  else if (d->IsModelType2())
    value = d->ReadTableInt(10, 1, 29);
  else
    value = d->ReadTableInt(17, 1, 17);
  return value & 0xFF;
}

void TfmFNArchive::StartProgress(int64_t Maximum) {
  lblPercent->setText(QStringLiteral("0%"));
  // The bar takes an int, hence the upper bound. A negative amount, which ReadNotifications() can
  // produce, becomes 0; Qt shows a range of 0 to 0 as a busy bar without a measured position.
  Progress->setRange(0, static_cast<int>(std::clamp<int64_t>(Maximum, 0, INT_MAX)));
  Progress->setValue(0);
  FPosition = 0;
}

// Counts one step. The bar follows the step counter; the label follows it too unless Part and
// Whole are given. For documents 1 to 5 the maximum is 4: the first call puts the bar at 1 of 4
// and the label at 1 of 5, 20%, and the fifth holds the bar at 4 and shows 100%.
void TfmFNArchive::Advance(std::optional<int64_t> Part, int64_t Whole) {
  const int maximum = Progress->maximum();
  // With a maximum of 0 the position stays 0 and equals the maximum, so the first test below
  // succeeds and no percentage of a zero range is computed for the bar.
  FPosition = std::min(FPosition + 1, maximum);
  // The bar repaints itself at once, the window flushed, each time it grows
  // by a pixel, which over thousands of quick steps costs more than the
  // steps: it takes the position whenever its whole percentage moves and at
  // the end, and its painting waits for the next turn of the event loop.
  if (FPosition == maximum ||
      BinUtils::RoundedPercent(FPosition, maximum) != BinUtils::RoundedPercent(Progress->value(), maximum)) {
    Progress->setUpdatesEnabled(false);
    Progress->setValue(FPosition);
    Progress->setUpdatesEnabled(true);
  }
  const int64_t part = Part ? *Part : FPosition;
  if (!Part) Whole = maximum;
  // Without a whole there is no percentage, and the label keeps its text.
  if (Whole <= 0) return;
  // The label changes only when the percentage does.
  const QString percent = QString::number(BinUtils::RoundedPercent(part, Whole)) + "%";
  if (lblPercent->text() != percent) lblPercent->setText(percent);
}

void TfmFNArchive::btnReadLastDocClick() {
  TButtonBracket bracket(*this);
  const auto d = Driver();
  Check(d->FNGetStatus());
  // The spin box limits what it is given to its range, so a document number of 0 shows as 1.
  seLastDocumentNumber->setValue(d->DocumentNumber());
}

void TfmFNArchive::btnGetNotificationCountClick() {
  TButtonBracket bracket(*this);
  const auto d = Driver();
  // The two values below are filled by this call. ReadNotifications() uses the same pair to find
  // where the available notifications start and how many there are.
  Check(d->FNBeginReadNotifications());
  edtFirstNotification->setText(QString::number(d->NotificationNumber()));
  edtNotificationCount->setText(QString::number(d->NotificationCount()));
  edtFirstNotification->setCursorPosition(0);
  edtNotificationCount->setCursorPosition(0);
}

void TfmFNArchive::btnReadFNArchiveClick() {
  TButtonBracket bracket(*this);
  const int first = seFirstDocumentNumber->value();
  const int last = seLastDocumentNumber->value();
  QString fileName;
  QString chosen;
  {
    const auto d = Driver();
    Check(d->FNGetStatus());
    const QString proposed = GetDefaultFileName(Q(d->SerialNumber()), first, last);
    fileName = qt::GetSaveFileName(this, QString(), proposed, ArchiveFilter(), QString(), &chosen);
  }
  // The name is asked for before the reading starts, so a cancelled dialog costs no long run.
  if (fileName.isEmpty()) return;
  if (last < first) Fail(u"Номер последнего документа не может быть меньше номера первого документа");
  StartProgress(static_cast<int64_t>(last) - first);
  Check(Driver()->ResetECR());
  Check(Driver()->FNBeginReadArchive());
  btnStop->setEnabled(true);
  LongRun run(this, FStopFlag);
  // The counter is 64 bits wide because last may be INT_MAX: an int would overflow on the final
  // increment and the loop would not end properly.
  for (int64_t number = first; number <= last; ++number) {
    // A stop leaves before FNSaveArchive(), so the items read so far are not saved.
    if (run.Stopped()) return;
    const auto d = Driver();
    d->set_DocumentNumber(static_cast<int32_t>(number));
    Check(d->FNReadArchiveItem());
    Advance(number - first + 1, static_cast<int64_t>(last) - first + 1);
    run.step();
  }
  // The filter index counts from 1. For the second entry it is 2, which gives ".txt" and archive
  // type 1. The lower bound of 1 falls back to the first format when the chosen text matches no
  // entry, and keeps the array index from going negative.
  const int filter = std::max(qt::FilterIndex(ArchiveFilter(), chosen), 1);
  const auto d = Driver();
  d->set_FileName(U(fileName + kArchiveExtensions[filter - 1]));
  d->set_FNArchiveType(filter - 1);
  // The box takes effect at saving: the loop above has read each number of the range whatever its
  // state.
  d->set_MarkingOnly(chkIncludeMarkingOnly->isChecked());
  Check(d->FNSaveArchive());
  qt::ShowMessage(Res(u"Файл успешно сохранен"));
}

// Fills the archive with the wanted notifications. First and Count matter only when All is false.
// The storage is read in sequence from its first available notification, so a range that starts
// later is reached by reading and dropping the ones before it.
void TfmFNArchive::ReadNotifications(LongRun& Run, TFNNotificationArchive& Archive, int First, int Count, bool All) {
  StartProgress(0);
  FStopFlag = false;
  int64_t wanted = Count;
  {
    const auto d = Driver();
    Check(d->FNBeginReadNotifications());
    const int32_t available = d->NotificationNumber();
    if (All)
      wanted = d->NotificationCount();
    else if (First < available)
      wanted -= static_cast<int64_t>(available) - First;
  }
  // Each notification counts twice, once when read here and once when the caller confirms it: 3
  // wanted make 6 steps, and reading them fills half the bar.
  StartProgress(2 * wanted);
  TNotification notification;
  // Nothing is read once the archive holds what is wanted (none when the
  // range lies before the first notification available).
  while (Archive.Notifications().Count() < wanted && ReadNotification(*Driver(), notification)) {
    // A dropped notification makes no progress step, since the maximum covers only the wanted
    // ones.
    if (!All && notification.Number < First) continue;
    // The data is moved out, so the variable must not be used again until the next
    // ReadNotification() fills it.
    Archive.Add(notification.Number, std::move(notification.Data));
    Advance();
    // Comes before the stop test, so a stop that arrives with the last wanted notification does
    // not throw away a complete set.
    if (Archive.Notifications().Count() >= wanted) break;
    // Throws rather than returns, so that the caller does not go on to save and confirm a partial
    // set.
    if (Run.Stopped()) Fail(u"Прервано пользователем");
    Run.step();
  }
}

// The order is read, save, confirm. Confirming comes last so that a cancelled dialog or a failed
// save leaves the notifications unconfirmed in the storage.
void TfmFNArchive::btnSaveNotificationsClick() {
  TButtonBracket bracket(*this);
  btnStop->setEnabled(true);
  LongRun run(this, FStopFlag);
  std::string serial;
  std::string rnm;
  int ffd = 0;
  {
    const auto d = Driver();
    serial = d->ReadTableStr(18, 1, 4);
    ffd = GetFFDVersion();
    rnm = d->ReadTableStr(18, 1, 3);
  }
  TFNNotificationArchive archive(u"Quorell: Lintara " + FromUtf8(GetFileVersionInfoStr()), rnm, serial, ffd);
  const bool all = chkDownloadAll->isChecked();
  // The edits are not parsed when everything is wanted, so their text does not matter then.
  const int first = all ? 0 : IntOf(edtFirstNotification);
  const int count = all ? 0 : IntOf(edtNotificationCount);
  ReadNotifications(run, archive, first, count, all);
  const TNotifications& list = archive.Notifications();
  // Also guards the name below, which takes the first and the last item: with an empty list the
  // last index would be -1.
  if (list.Count() == 0) {
    qt::ShowMessage(Res(u"Нет ни одного уведомления"));
    return;
  }
  // The serial arrives as Windows-1251 bytes and is converted for the dialog. Notifications 12 to
  // 14 give the serial followed by "_12_14".
  const QString proposed = Q(Cp1251::ToUnicode(serial)) + "_" + QString::number(list.Items(0).Number) + "_" +
                           QString::number(list.Items(list.Count() - 1).Number);
  const QString fileName = qt::GetSaveFileName(this, QString(), proposed, NotificationFilter(), QStringLiteral("crpt2"));
  if (fileName.isEmpty()) return;
  // The archive takes a byte string as its path, so the name is put into the encoding Qt uses for
  // file names on this system.
  archive.SaveToFile(QFile::encodeName(fileName).toStdString());
  for (int i = 0; i < list.Count(); ++i) {
    const TNotification& item = list.Items(i);
    const auto d = Driver();
    d->set_NotificationNumber(item.Number);
    // The confirmation names the notification by its number together with the checksum of the data
    // held here, so both are set anew for each item.
    d->set_CheckSum(item.GetCRC());
    Check(d->FNConfirmNotificationRead());
    Advance();
    // By now the file is complete. A stop or a failed call in this loop leaves it in place, with
    // the earlier items confirmed and the later ones not.
    if (run.Stopped()) Fail(u"Прервано пользователем");
    run.step();
  }
  qt::ShowMessage(Res(u"Файл успешно сохранен"));
}

}  // namespace velmor
