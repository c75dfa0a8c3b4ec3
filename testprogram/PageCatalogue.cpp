/*
 * Two fixed tables drive the whole catalogue: one lists the sections, the other ties each page to
 * a section number, a class name, a caption and a factory. Nothing is built here, because a row
 * only stores the address of a CreatePage instance, and a page comes into being when a caller
 * invokes that factory. The link between the tables is the plain section number, which the
 * compiler does not check. Callers reach both tables through read-only spans, so the tables can be
 * changed only by editing their rows and the row counts asserted beside them.
 */
#include "testprogram/PageCatalogue.h"

#include <iterator>

// Pages built so far. A page joins the running catalogue by its header here
// and its factory in its row below.
#include "testprogram/fiscalstorage/fmuFN.h"
#include "testprogram/fiscalstorage/fmuFNAgent.h"
#include "testprogram/fiscalstorage/fmuFNArchive.h"
#include "testprogram/fiscalstorage/fmuFNCheckAttributes.h"
#include "testprogram/fiscalstorage/fmuFNData.h"
#include "testprogram/fiscalstorage/fmuFNFiscalization.h"
#include "testprogram/fiscalstorage/fmuFNKTN.h"
#include "testprogram/fiscalstorage/fmuFNKTN2.h"
#include "testprogram/fiscalstorage/fmuFNOFD.h"
#include "testprogram/fiscalstorage/fmuFNOperation.h"
#include "testprogram/fiscalstorage/fmuFNOperation2.h"
#include "testprogram/fiscalstorage/fmuFNTag.h"
#include "testprogram/fiscalstorage/fmuNonClearableSumm.h"
#include "testprogram/fiscalstorage/fmuRNM.h"
#include "testprogram/fmuAuthKey.h"
#include "testprogram/fmuCommand.h"
#include "testprogram/fmuConnection.h"
#include "testprogram/fmuConnectionTest.h"
#include "testprogram/fmuDB.h"
#include "testprogram/fmuDBSession.h"
#include "testprogram/fmuDateTime.h"
#include "testprogram/fmuDeviceStatus.h"
#include "testprogram/fmuExtendedService.h"
#include "testprogram/fmuFindDevice.h"
#include "testprogram/fmuFirmwareUpdate.h"
#include "testprogram/fmuFullStatus.h"
#include "testprogram/fmuLoader.h"
#include "testprogram/fmuLogicDevice.h"
#include "testprogram/fmuMinimizeEF.h"
#include "testprogram/fmuPrintAttribute.h"
#include "testprogram/fmuPrintCheckAttributeParams.h"
#include "testprogram/fmuReadDump.h"
#include "testprogram/fmuReboot.h"
#include "testprogram/fmuResetSettings.h"
#include "testprogram/fmuSDCard.h"
#include "testprogram/fmuTable.h"
#include "testprogram/fmuTaxOfficer.h"
#include "testprogram/fmuTaxOfficer2.h"
#include "testprogram/fmuTest.h"
#include "testprogram/fmuTestEncoding.h"
#include "testprogram/fmuWriteSerial.h"
#include "testprogram/receipts/fmu2DBarcode.h"
#include "testprogram/receipts/fmuCashControl.h"
#include "testprogram/receipts/fmuCashCore.h"
#include "testprogram/receipts/fmuCashDrawer.h"
#include "testprogram/receipts/fmuCashTotalizer.h"
#include "testprogram/receipts/fmuFont.h"
#include "testprogram/receipts/fmuPDF417.h"
#include "testprogram/receipts/fmuIBMPrinter.h"
#include "testprogram/receipts/fmuPresenter.h"
#include "testprogram/receipts/fmuPrintBarcode.h"
#include "testprogram/receipts/fmuPrintBarcodePrinter.h"
#include "testprogram/receipts/fmuPrintBuffer.h"
#include "testprogram/receipts/fmuPrintHeader.h"
#include "testprogram/receipts/fmuPrintImage.h"
#include "testprogram/receipts/fmuPrintImage2.h"
#include "testprogram/receipts/fmuPrintLine.h"
#include "testprogram/receipts/fmuPrintOperations.h"
#include "testprogram/receipts/fmuPrintServer.h"
#include "testprogram/receipts/fmuPrintTest.h"
#include "testprogram/receipts/fmuPrintText.h"
#include "testprogram/receipts/fmuReceipt.h"
#include "testprogram/receipts/fmuReports.h"
#include "testprogram/receipts/fmuTallix.h"
#include "testprogram/receipts/fmuTestMultiReceipt.h"
#include "testprogram/receipts/fmuTestReceipt.h"
#include "testprogram/receipts/fmuTotalizers.h"
#include "testprogram/receipts/fmuWares.h"
#include "testprogram/receipts/fmuWorkTotalizer.h"

namespace velmor {

namespace {

// Number is the key that page rows refer to, so renumbering a section means changing the first
// field of every page row that belongs to it. Numbers run from 1 and array positions from 0:
// section 8 sits at index 7, so a lookup by index has to subtract one. Captions are no substitute
// for the number, since sections 5, 10 and 12 each share their caption with a page inside them.
// The last row carries false because its caption is a Latin name used as it stands, while the
// Russian captions above it are source texts for translation.
constexpr TCatalogueSection kSections[] = {
    {1, u"Состояние", true},
    {2, u"ФН сервис", true},
    {3, u"ФН чеки (ФФД 1.05-1.2)", true},
    {4, u"Чеки (ФФД 1.0)", true},
    {5, u"Отчеты", true},
    {6, u"Печать текста", true},
    {7, u"Печать графики", true},
    {8, u"Параметры устройства", true},
    {9, u"Сервис", true},
    {10, u"БД чеков", true},
    {11, u"Прочее", true},
    {12, u"Tallix", false},
};
// Stops the build when a section row is added or dropped without this count being changed too.
// Only the rows are counted: two rows numbered 4 and none numbered 5 would still give 12, so the
// numbering has to be kept unique and gapless by hand.
static_assert(std::size(kSections) == 12);

// Rows are grouped by section in ascending order, and their order within a group is the order of
// the pages there, so a new page goes in at its place in the group and not simply at the end. The
// class name is text, separate from the type given to CreatePage, and the compiler does not
// compare the two: a copied row needs both changed, or one page would be listed under another's
// name. For example, section 2 holds six rows, from TfmFN to TfmRNM, and section 12 just one.
// Every row here has a factory, so all the pages join the running catalogue.
const TCataloguePage kPages[] = {
    {1, "TfmDeviceStatus", u"Запросы", &CreatePage<TfmDeviceStatus>},
    {1, "TfmFullStatus", u"Полное состояние", &CreatePage<TfmFullStatus>},
    {2, "TfmFN", u"Состояние ФН", &CreatePage<TfmFN>},
    {2, "TfmFNFiscalization", u"Фискализация ФН", &CreatePage<TfmFNFiscalization>},
    {2, "TfmFNData", u"Данные", &CreatePage<TfmFNData>},
    {2, "TfmFNOFD", u"ОФД", &CreatePage<TfmFNOFD>},
    {2, "TfmFNArchive", u"Архив ФН", &CreatePage<TfmFNArchive>},
    {2, "TfmRNM", u"РНМ", &CreatePage<TfmRNM>},
    {3, "TfmFNOperation", u"Операции ФН", &CreatePage<TfmFNOperation>},
    {3, "TfmFNCheckAttributes", u"Атрибуты чека", &CreatePage<TfmFNCheckAttributes>},
    {3, "TfmFNTag", u"Теги ОФД", &CreatePage<TfmFNTag>},
    {3, "TfmFNOperation2", u"Чек коррекции (ФФД 1.05)", &CreatePage<TfmFNOperation2>},
    {3, "TfmFNKTN", u"КТ", &CreatePage<TfmFNKTN>},
    {3, "TfmFNKTN2", u"КТ 2", &CreatePage<TfmFNKTN2>},
    {3, "TfmFNAgent", u"Агент", &CreatePage<TfmFNAgent>},
    {4, "TfmReceipt", u"Регистрация (устаревш.)", &CreatePage<TfmReceipt>},
    {4, "TfmTestReceipt", u"Тестовый чек", &CreatePage<TfmTestReceipt>},
    {4, "TfmTestMultiReceipt", u"Тестовые чеки", &CreatePage<TfmTestMultiReceipt>},
    {5, "TfmReports", u"Отчеты", &CreatePage<TfmReports>},
    {6, "TfmPrintText", u"Текст", &CreatePage<TfmPrintText>},
    {6, "TfmPrintHeader", u"Клише", &CreatePage<TfmPrintHeader>},
    {6, "TfmPrintAttribute", u"Реквизиты", &CreatePage<TfmPrintAttribute>},
    {6, "TfmPrintBuffer", u"Буфер", &CreatePage<TfmPrintBuffer>},
    {6, "TfmPrintOperations", u"Операции", &CreatePage<TfmPrintOperations>},
    {6, "TfmPrintTest", u"Тесты", &CreatePage<TfmPrintTest>},
    {6, "TfmTestEncoding", u"Кодировки", &CreatePage<TfmTestEncoding>},
    {7, "TfmPrintImage", u"Изображение", &CreatePage<TfmPrintImage>},
    {7, "TfmPrintImage2", u"Изображение из файла", &CreatePage<TfmPrintImage2>},
    {7, "TfmPrintBarcode", u"Штрихкод", &CreatePage<TfmPrintBarcode>},
    {7, "TfmPrintBarcodePrinter", u"Штрихкод 2", &CreatePage<TfmPrintBarcodePrinter>},
    {7, "TfmPrintLine", u"Линия", &CreatePage<TfmPrintLine>},
    {7, "Tfm2DBarcode", u"2D штрихкод", &CreatePage<Tfm2DBarcode>},
    {7, "TfmPDF417", u"PDF417", &CreatePage<TfmPDF417>},
    {8, "TfmTable", u"Таблицы", &CreatePage<TfmTable>},
    {8, "TfmTotalizers", u"Регистры", &CreatePage<TfmTotalizers>},
    {8, "TfmCashTotalizer", u"Денежные регистры", &CreatePage<TfmCashTotalizer>},
    {8, "TfmWorkTotalizer", u"Операционные регистры", &CreatePage<TfmWorkTotalizer>},
    {8, "TfmFont", u"Шрифты", &CreatePage<TfmFont>},
    {8, "TfmWares", u"Товары", &CreatePage<TfmWares>},
    {8, "TfmLoader", u"Загрузчик", &CreatePage<TfmLoader>},
    {8, "TfmNonClearableSumm", u"Необнуляемые суммы", &CreatePage<TfmNonClearableSumm>},
    {8, "TfmPrintCheckAttributeParams", u"Печать реквизитов", &CreatePage<TfmPrintCheckAttributeParams>},
    {8, "TfmMinimizeEF", u"Минимизация ЭФ", &CreatePage<TfmMinimizeEF>},
    {9, "TfmFirmwareUpdate", u"Прошивка", &CreatePage<TfmFirmwareUpdate>},
    {9, "TfmDateTime", u"Дата и время", &CreatePage<TfmDateTime>},
    {9, "TfmWriteSerial", u"Программирование", &CreatePage<TfmWriteSerial>},
    {9, "TfmResetSettings", u"Обнуление", &CreatePage<TfmResetSettings>},
    {9, "TfmReadDump", u"Дамп", &CreatePage<TfmReadDump>},
    {9, "TfmCashDrawer", u"Денежный ящик", &CreatePage<TfmCashDrawer>},
    {9, "TfmSDCard", u"SD-карта", &CreatePage<TfmSDCard>},
    {9, "TfmTaxOfficer", u"НИ", &CreatePage<TfmTaxOfficer>},
    {9, "TfmTaxOfficer2", u"НИ 2", &CreatePage<TfmTaxOfficer2>},
    {9, "TfmAuthKey", u"Авторизация", &CreatePage<TfmAuthKey>},
    {9, "TfmReboot", u"Перезагрузка", &CreatePage<TfmReboot>},
    {10, "TfmDB", u"БД чеков", &CreatePage<TfmDB>},
    {10, "TfmDBSession", u"Контрольная лента", &CreatePage<TfmDBSession>},
    {11, "TfmExtendedService", u"Расширенное", &CreatePage<TfmExtendedService>},
    {11, "TfmConnectionTest", u"Проверка связи", &CreatePage<TfmConnectionTest>},
    {11, "TfmLogicDevice", u"ЛУ", &CreatePage<TfmLogicDevice>},
    {11, "TfmFindDevice", u"Поиск устройства", &CreatePage<TfmFindDevice>},
    {11, "TfmPrintServer", u"Сервер печати", &CreatePage<TfmPrintServer>},
    {11, "TfmCashControl", u"CashControl", &CreatePage<TfmCashControl>},
    {11, "TfmPresenter", u"Презентер", &CreatePage<TfmPresenter>},
    {11, "TfmIBMPrinter", u"Принтер IBM", &CreatePage<TfmIBMPrinter>},
    {11, "TfmCommand", u"Команда", &CreatePage<TfmCommand>},
    {11, "TfmCashCore", u"CashCore", &CreatePage<TfmCashCore>},
    {11, "TfmTest", u"Тест", &CreatePage<TfmTest>},
    {11, "TfmConnection", u"Связь", &CreatePage<TfmConnection>},
    {12, "TfmTallix", u"Tallix", &CreatePage<TfmTallix>},
};
// The sum over the sections, 2 + 6 + 7 + 3 + 1 + 7 + 7 + 10 + 11 + 2 + 12 + 1, gives 69. A row
// lost in an edit or a merge fails here at compile time instead of showing up as a missing tab. A
// row moved to the wrong section keeps the sum and passes.
static_assert(std::size(kPages) == 69);

}  // namespace

// The span copies nothing and points into the static table, so a caller may keep it, or pointers
// to its rows, for the life of the program.
std::span<const TCatalogueSection> CatalogueSections() { return kSections; }

// Also a view of the static table, with the pages of all sections in one run. A caller that wants
// the pages of one section selects the rows whose Section equals that section's Number.
std::span<const TCataloguePage> CataloguePages() { return kPages; }

}  // namespace velmor
