<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="ru_RU">
<context>
    <name>ResText</name>
    <message>
        <source> Версия драйвера:</source>
        <translation> Driver version:</translation>
    </message>
    <message>
        <source> Версия протокола    : </source>
        <translation> Protocol version    : </translation>
    </message>
    <message>
        <source> Запрос состояния:</source>
        <translation> Status request:</translation>
    </message>
    <message>
        <source> Кодовая страница    : </source>
        <translation> Code page           : </translation>
    </message>
    <message>
        <source> Краткий запрос состояния:</source>
        <translation> Short status request:</translation>
    </message>
    <message>
        <source> Модель устройства   : </source>
        <translation> Device model        : </translation>
    </message>
    <message>
        <source> Описание устройства : </source>
        <translation> Device description  : </translation>
    </message>
    <message>
        <source> Параметры Модели:</source>
        <translation> Model parameters:</translation>
    </message>
    <message>
        <source> Параметры принтера:</source>
        <translation> Printer parameters:</translation>
    </message>
    <message>
        <source> Подверсия протокола : </source>
        <translation> Protocol subversion : </translation>
    </message>
    <message>
        <source> Подтип устройства   : </source>
        <translation> Device subtype      : </translation>
    </message>
    <message>
        <source> Режим: </source>
        <translation> Mode: </translation>
    </message>
    <message>
        <source> Тип устройства      : </source>
        <translation> Device type         : </translation>
    </message>
    <message>
        <source>2 знака после запятой в цене</source>
        <translation>2 decimals in price</translation>
    </message>
    <message>
        <source>24 часа в ФП кончились</source>
        <translation>24 hours in FM are over</translation>
    </message>
    <message>
        <source>I2C (Основная плата)</source>
        <translation>I2C (main board)</translation>
    </message>
    <message>
        <source>RS-232</source>
        <translation>RS-232</translation>
    </message>
    <message>
        <source>TCP сокет (RNDIS, Ethernet, WI-FI, ppp)</source>
        <translation>TCP socket (RNDIS, Ethernet, WI-FI, ppp)</translation>
    </message>
    <message>
        <source>USB vCOM</source>
        <translation>USB vCOM</translation>
    </message>
    <message>
        <source>БД чеков</source>
        <translation>Receipt database</translation>
    </message>
    <message>
        <source>Батарея ФП заряжена более 80 %</source>
        <translation>FM battery charged over 80 %</translation>
    </message>
    <message>
        <source>Блокировка ККТ по неверному паролю НИ</source>
        <translation>Locked by wrong tax inspector password</translation>
    </message>
    <message>
        <source>Бумага на входе в накопитель</source>
        <translation>Paper at presenter input</translation>
    </message>
    <message>
        <source>Бумага на выходе из накопителя</source>
        <translation>Paper at presenter output</translation>
    </message>
    <message>
        <source>Версия</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>Версия ПО</source>
        <translation>Firmware version</translation>
    </message>
    <message>
        <source>Версия ПО ФП</source>
        <translation>FM firmware version</translation>
    </message>
    <message>
        <source>Верхний датчик ПД</source>
        <translation>Slip upper sensor</translation>
    </message>
    <message>
        <source>Внимание</source>
        <translation>Attention</translation>
    </message>
    <message>
        <source>Время</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>Дата</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>Дата ПО</source>
        <translation>Firmware date</translation>
    </message>
    <message>
        <source>Дата ПО ФП</source>
        <translation>FM firmware date</translation>
    </message>
    <message>
        <source>Денежный ящик открыт</source>
        <translation>Cash drawer open</translation>
    </message>
    <message>
        <source>Для измения языка необходимо перезапустить приложение</source>
        <translation>Restart the application to change the language</translation>
    </message>
    <message>
        <source>Заводской номер</source>
        <translation>Serial number</translation>
    </message>
    <message>
        <source>Занят</source>
        <translation>Busy</translation>
    </message>
    <message>
        <source>Запрет обслуживания по не переданным суточным (сменным) отчетам (Z-отчетам)</source>
        <translation>Service blocked: daily (Z) reports not sent</translation>
    </message>
    <message>
        <source>Запрет обслуживания по окончанию сертификата СКЗИ</source>
        <translation>Service blocked: crypto certificate expired</translation>
    </message>
    <message>
        <source>Запрет обслуживания по переполнению памяти СКНО</source>
        <translation>Service blocked: SKNO memory full</translation>
    </message>
    <message>
        <source>ИНН</source>
        <translation>INN</translation>
    </message>
    <message>
        <source>Идентификация прошла успешно</source>
        <translation>Identification succeeded</translation>
    </message>
    <message>
        <source>Интерфейс подключения</source>
        <translation>Connection interface</translation>
    </message>
    <message>
        <source>Код ошибки при обновлении ключей</source>
        <translation>Key update error code</translation>
    </message>
    <message>
        <source>Кол-во обновленных ключей</source>
        <translation>Keys updated</translation>
    </message>
    <message>
        <source>Количество операций в чеке</source>
        <translation>Operations in receipt</translation>
    </message>
    <message>
        <source>Количество фискализаций</source>
        <translation>Fiscalizations</translation>
    </message>
    <message>
        <source>Крышка корпуса поднята</source>
        <translation>Cover open</translation>
    </message>
    <message>
        <source>Наличие в памяти СКНО не переданных документов</source>
        <translation>Unsent documents in SKNO memory</translation>
    </message>
    <message>
        <source>Напряжение батареи, В</source>
        <translation>Battery voltage, V</translation>
    </message>
    <message>
        <source>Напряжение источника, В</source>
        <translation>Power voltage, V</translation>
    </message>
    <message>
        <source>Не завершена процедура по переданному документу</source>
        <translation>Procedure for a sent document not finished</translation>
    </message>
    <message>
        <source>Неподдерживаемые команды</source>
        <translation>Unsupported commands</translation>
    </message>
    <message>
        <source>Нет связи с сервером АС ОКП</source>
        <translation>No connection to the key server</translation>
    </message>
    <message>
        <source>Нижний датчик ПД</source>
        <translation>Slip lower sensor</translation>
    </message>
    <message>
        <source>Номер ККМ в зале</source>
        <translation>Register number in hall</translation>
    </message>
    <message>
        <source>Номер документа</source>
        <translation>Document number</translation>
    </message>
    <message>
        <source>ОБНОВЛЕНО КЛЮЧЕЙ: %1, ОШИБОК НЕТ</source>
        <translation>KEYS UPDATED: %1, NO ERRORS</translation>
    </message>
    <message>
        <source>Обновление не производилось, потому что не требуется</source>
        <translation>No update made: none needed</translation>
    </message>
    <message>
        <source>Описания ошибок</source>
        <translation>Error descriptions</translation>
    </message>
    <message>
        <source>Оптический датчик журнала</source>
        <translation>Journal optical sensor</translation>
    </message>
    <message>
        <source>Оптический датчик чека</source>
        <translation>Receipt optical sensor</translation>
    </message>
    <message>
        <source>Осталось фискализаций</source>
        <translation>Fiscalizations left</translation>
    </message>
    <message>
        <source>Отчеты</source>
        <translation>Reports</translation>
    </message>
    <message>
        <source>Параметры устройства</source>
        <translation>Device parameters</translation>
    </message>
    <message>
        <source>Переполнение ФП</source>
        <translation>FM overflow</translation>
    </message>
    <message>
        <source>Печать графики</source>
        <translation>Graphics printing</translation>
    </message>
    <message>
        <source>Печать текста</source>
        <translation>Text printing</translation>
    </message>
    <message>
        <source>Повреждена запись фискализации</source>
        <translation>Fiscalization record corrupted</translation>
    </message>
    <message>
        <source>Повреждены 3 или более записей</source>
        <translation>3 or more records corrupted</translation>
    </message>
    <message>
        <source>Подверсия</source>
        <translation>Subversion</translation>
    </message>
    <message>
        <source>Подрежим</source>
        <translation>Submode</translation>
    </message>
    <message>
        <source>Полная версия</source>
        <translation>Full version</translation>
    </message>
    <message>
        <source>Последняя закрытая смена</source>
        <translation>Last closed session</translation>
    </message>
    <message>
        <source>Последняя запись в ФП повреждена</source>
        <translation>Last FM record corrupted</translation>
    </message>
    <message>
        <source>Превышен максимальный размер электронного кассового документа</source>
        <translation>Electronic document too large</translation>
    </message>
    <message>
        <source>Предыдущий режим ККТ</source>
        <translation>Previous mode</translation>
    </message>
    <message>
        <source>Прочее</source>
        <translation>Other</translation>
    </message>
    <message>
        <source>Режим АСПД</source>
        <translation>ASPD mode</translation>
    </message>
    <message>
        <source>Результат последней печати</source>
        <translation>Last print result</translation>
    </message>
    <message>
        <source>Релиз</source>
        <translation>Release</translation>
    </message>
    <message>
        <source>Рулон контрольной ленты</source>
        <translation>Journal roll</translation>
    </message>
    <message>
        <source>Рулон чековой ленты</source>
        <translation>Receipt roll</translation>
    </message>
    <message>
        <source>Рычаг термоголовки журнала опущен</source>
        <translation>Journal head lever down</translation>
    </message>
    <message>
        <source>Рычаг термоголовки чека опущен</source>
        <translation>Receipt head lever down</translation>
    </message>
    <message>
        <source>СКЗИ</source>
        <translation>Crypto module</translation>
    </message>
    <message>
        <source>СКНО исправно</source>
        <translation>SKNO in order</translation>
    </message>
    <message>
        <source>Сборка</source>
        <translation>Build</translation>
    </message>
    <message>
        <source>Сборка ПО</source>
        <translation>Firmware build</translation>
    </message>
    <message>
        <source>Сборка ПО ФП</source>
        <translation>FM firmware build</translation>
    </message>
    <message>
        <source>Свободных записей в ФП</source>
        <translation>Free FM records</translation>
    </message>
    <message>
        <source>Сервис</source>
        <translation>Service</translation>
    </message>
    <message>
        <source>Смена в ФП открыта</source>
        <translation>FM session open</translation>
    </message>
    <message>
        <source>Смена открыта</source>
        <translation>Session open</translation>
    </message>
    <message>
        <source>Сменный итог</source>
        <translation>Session total</translation>
    </message>
    <message>
        <source>Соединение с сервером</source>
        <translation>Server connection</translation>
    </message>
    <message>
        <source>Состояние</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Статус СКНО:</source>
        <translation>SKNO status:</translation>
    </message>
    <message>
        <source>Статус обновления ключей</source>
        <translation>Key update status</translation>
    </message>
    <message>
        <source>Статус режима</source>
        <translation>Mode status</translation>
    </message>
    <message>
        <source>Температура ТПГ</source>
        <translation>Print head temperature</translation>
    </message>
    <message>
        <source>Тип последней записи ФП</source>
        <translation>Last FM record type</translation>
    </message>
    <message>
        <source>Требуется обновление</source>
        <translation>Update required</translation>
    </message>
    <message>
        <source>Требуется срочное обновление</source>
        <translation>Urgent update required</translation>
    </message>
    <message>
        <source>Увеличенная точность количества</source>
        <translation>Extended quantity precision</translation>
    </message>
    <message>
        <source>ФН сервис</source>
        <translation>FN service</translation>
    </message>
    <message>
        <source>ФН чеки (ФФД 1.05-1.2)</source>
        <translation>FN receipts (FFD 1.05-1.2)</translation>
    </message>
    <message>
        <source>ФП1 есть</source>
        <translation>FM1 present</translation>
    </message>
    <message>
        <source>ФП2 есть</source>
        <translation>FM2 present</translation>
    </message>
    <message>
        <source>Фиск./активиз. ЭКЛЗ</source>
        <translation>Fiscalization/EKLZ activation</translation>
    </message>
    <message>
        <source>Флаги</source>
        <translation>Flags</translation>
    </message>
    <message>
        <source>Флаги ФП</source>
        <translation>FM flags</translation>
    </message>
    <message>
        <source>Чеки (ФФД 1.0)</source>
        <translation>Receipts (FFD 1.0)</translation>
    </message>
    <message>
        <source>ЭКЛЗ есть</source>
        <translation>EKLZ present</translation>
    </message>
    <message>
        <source>ЭКЛЗ почти заполнена</source>
        <translation>EKLZ almost full</translation>
    </message>
    <message>
        <source>кассовой техники</source>
        <translation>of the register</translation>
    </message>
    <message>
        <source>мс</source>
        <translation>ms</translation>
    </message>
    <message>
        <source>неизвестный тип</source>
        <translation>unknown type</translation>
    </message>
    <message>
        <source>&lt;Прервано пользователем&gt;</source>
        <translation>&lt;Interrupted by the user&gt;</translation>
    </message>
    <message>
        <source> Полное состояние</source>
        <translation> Full status</translation>
    </message>
    <message>
        <source>Доп. Флаги ФП</source>
        <translation>FM extra flags</translation>
    </message>
    <message>
        <source>Ошибка ФП</source>
        <translation>FM error</translation>
    </message>
    <message>
        <source>Ошибка ЭКЛЗ</source>
        <translation>EKLZ error</translation>
    </message>
    <message>
        <source> ТАБЛИЦЫ:</source>
        <translation> TABLES:</translation>
    </message>
    <message>
        <source> ТАБЛИЦА %1. %2. Рядов:%3 Полей:%4</source>
        <translation> TABLE %1. %2. Rows:%3 Fields:%4</translation>
    </message>
    <message>
        <source> Ряд.Поле. Наименование:Значение</source>
        <translation> Row.Field. Name:Value</translation>
    </message>
    <message>
        <source> ДЕНЕЖНЫЕ РЕГИСТРЫ:</source>
        <translation> CASH REGISTERS:</translation>
    </message>
    <message>
        <source>&lt;Прервано в результате ошибки: %1 %2&gt;</source>
        <translation>&lt;Interrupted by an error: %1 %2&gt;</translation>
    </message>
    <message>
        <source> ОПЕРАЦИОННЫЕ РЕГИСТРЫ:</source>
        <translation> OPERATION REGISTERS:</translation>
    </message>
    <message>
        <source>Устройство найдено.</source>
        <translation>Device found.</translation>
    </message>
    <message>
        <source>Порт: COM%1, Скорость: %2</source>
        <translation>Port: COM%1, Baud rate: %2</translation>
    </message>
    <message>
        <source>Устройство не найдено.</source>
        <translation>Device not found.</translation>
    </message>
    <message>
        <source>Драйвер занят: дождитесь окончания операции на странице "%1".</source>
        <translation>The driver is busy: wait until the operation on the page "%1" ends.</translation>
    </message>
    <message>
        <source>Текстовые файлы (*.txt)</source>
        <translation>Text files (*.txt)</translation>
    </message>
    <message>
        <source>Все файлы (*)</source>
        <translation>All files (*)</translation>
    </message>
</context>
</TS>
