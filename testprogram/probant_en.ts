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
    <message>
        <source>Снять отчёт без гашения</source>
        <translation>X report (without clearing)</translation>
    </message>
    <message>
        <source>Закрыть смену</source>
        <translation>Close shift</translation>
    </message>
    <message>
        <source>Снять отчёт с гашением в буфер</source>
        <translation>Z report into the buffer</translation>
    </message>
    <message>
        <source>Распечатать отчёт с гашением из буфера</source>
        <translation>Print Z reports from the buffer</translation>
    </message>
    <message>
        <source>Снять отчёт по отделам</source>
        <translation>Department report</translation>
    </message>
    <message>
        <source>Снять отчет по налогам</source>
        <translation>Tax report</translation>
    </message>
    <message>
        <source>Печать операционных регистров</source>
        <translation>Print operation registers</translation>
    </message>
    <message>
        <source>Снять отчёт по кассирам</source>
        <translation>Cashier report</translation>
    </message>
    <message>
        <source>Снять отчёт почасовой</source>
        <translation>Hourly report</translation>
    </message>
    <message>
        <source>Снять отчёт по товарам</source>
        <translation>Ware report</translation>
    </message>
    <message>
        <source>Открыть смену</source>
        <translation>Open shift</translation>
    </message>
    <message>
        <source>Отчет о состоянии расчетов</source>
        <translation>Settlement state report</translation>
    </message>
    <message>
        <source>Регистры</source>
        <translation>Registers</translation>
    </message>
    <message>
        <source>Номер регистра:</source>
        <translation>Register number:</translation>
    </message>
    <message>
        <source>Название регистра:</source>
        <translation>Register name:</translation>
    </message>
    <message>
        <source>Содержимое регистра:</source>
        <translation>Register contents:</translation>
    </message>
    <message>
        <source>Операционный регистр</source>
        <translation>Operation register</translation>
    </message>
    <message>
        <source>Денежный регистр</source>
        <translation>Cash register</translation>
    </message>
    <message>
        <source>Денежный регистр (K)</source>
        <translation>Cash register (K)</translation>
    </message>
    <message>
        <source>Операционные регистры</source>
        <translation>Operation registers</translation>
    </message>
    <message>
        <source>Прочитать все</source>
        <translation>Read all</translation>
    </message>
    <message>
        <source>Прервать</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Денежные регистры</source>
        <translation>Cash registers</translation>
    </message>
    <message>
        <source> ДЕНЕЖНЫЕ РЕГИСТРЫ (К):</source>
        <translation> CASH REGISTERS (K):</translation>
    </message>
    <message>
        <source>Прочитать денежные регистры</source>
        <translation>Read cash registers</translation>
    </message>
    <message>
        <source>Прочитать расширенные регистры (К)</source>
        <translation>Read extended registers (K)</translation>
    </message>
    <message>
        <source>Синхронизировать регистры с счетчиками ФН</source>
        <translation>Synchronise registers with FN counters</translation>
    </message>
    <message>
        <source>Тестовый чек</source>
        <translation>Test receipt</translation>
    </message>
    <message>
        <source>Продажа</source>
        <translation>Sale</translation>
    </message>
    <message>
        <source>строка</source>
        <translation>line</translation>
    </message>
    <message>
        <source>Количество продаж:</source>
        <translation>Sales:</translation>
    </message>
    <message>
        <source>Количество строк:</source>
        <translation>Lines:</translation>
    </message>
    <message>
        <source>Точное значение</source>
        <translation>Exact value</translation>
    </message>
    <message>
        <source>Случайное значение</source>
        <translation>Random value</translation>
    </message>
    <message>
        <source>Перебирать до</source>
        <translation>Cycle up to</translation>
    </message>
    <message>
        <source>Тестовые чеки</source>
        <translation>Test receipts</translation>
    </message>
    <message>
        <source>приход</source>
        <translation>sale</translation>
    </message>
    <message>
        <source>возврат прихода</source>
        <translation>return of sale</translation>
    </message>
    <message>
        <source>расход</source>
        <translation>purchase</translation>
    </message>
    <message>
        <source>возврат расхода</source>
        <translation>return of purchase</translation>
    </message>
    <message>
        <source>1 - наличные</source>
        <translation>1 - cash</translation>
    </message>
    <message>
        <source>2 - безналичные</source>
        <translation>2 - electronic</translation>
    </message>
    <message>
        <source> - иной тип оплаты</source>
        <translation> - other payment type</translation>
    </message>
    <message>
        <source>14 - аванс</source>
        <translation>14 - advance</translation>
    </message>
    <message>
        <source>15 - кредит</source>
        <translation>15 - credit</translation>
    </message>
    <message>
        <source>16 - встречн. предост.</source>
        <translation>16 - counter provision</translation>
    </message>
    <message>
        <source>ОСН</source>
        <translation>General</translation>
    </message>
    <message>
        <source>УСН доход</source>
        <translation>Simplified, income</translation>
    </message>
    <message>
        <source>УСН доход - расход</source>
        <translation>Simplified, income minus expense</translation>
    </message>
    <message>
        <source>ЕНВД</source>
        <translation>Imputed income</translation>
    </message>
    <message>
        <source>ЕСХН</source>
        <translation>Agricultural</translation>
    </message>
    <message>
        <source>Патент</source>
        <translation>Patent</translation>
    </message>
    <message>
        <source>Товар</source>
        <translation>Goods</translation>
    </message>
    <message>
        <source>НДС 20%</source>
        <translation>VAT 20%</translation>
    </message>
    <message>
        <source>НДС 10%</source>
        <translation>VAT 10%</translation>
    </message>
    <message>
        <source>НДС 0%</source>
        <translation>VAT 0%</translation>
    </message>
    <message>
        <source>БЕЗ НДС</source>
        <translation>NO VAT</translation>
    </message>
    <message>
        <source>НДС 20/120</source>
        <translation>VAT 20/120</translation>
    </message>
    <message>
        <source>НДС 10/110</source>
        <translation>VAT 10/110</translation>
    </message>
    <message>
        <source>1. Предоплата 100%</source>
        <translation>1. Full prepayment</translation>
    </message>
    <message>
        <source>2. Частичная предоплата</source>
        <translation>2. Partial prepayment</translation>
    </message>
    <message>
        <source>3. Аванс</source>
        <translation>3. Advance</translation>
    </message>
    <message>
        <source>4. Полный расчет</source>
        <translation>4. Full payment</translation>
    </message>
    <message>
        <source>5. Частичный расчет и кредит</source>
        <translation>5. Partial payment and credit</translation>
    </message>
    <message>
        <source>6. Передача в кредит</source>
        <translation>6. Transfer on credit</translation>
    </message>
    <message>
        <source>7. Оплата кредита</source>
        <translation>7. Credit payment</translation>
    </message>
    <message>
        <source>Начать</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Чек</source>
        <translation>Receipt</translation>
    </message>
    <message>
        <source>1. Товар</source>
        <translation>1. Goods</translation>
    </message>
    <message>
        <source>2. Подакцизный товар</source>
        <translation>2. Excise goods</translation>
    </message>
    <message>
        <source>3. Работа</source>
        <translation>3. Work</translation>
    </message>
    <message>
        <source>4. Услуга</source>
        <translation>4. Service</translation>
    </message>
    <message>
        <source>5. Ставка азартной игры</source>
        <translation>5. Gambling bet</translation>
    </message>
    <message>
        <source>6. Выигрыш азартной игры</source>
        <translation>6. Gambling win</translation>
    </message>
    <message>
        <source>7. Лотерейный билет</source>
        <translation>7. Lottery ticket</translation>
    </message>
    <message>
        <source>8. Выигрыш лотереи</source>
        <translation>8. Lottery win</translation>
    </message>
    <message>
        <source>9. Предоставление РИД</source>
        <translation>9. Intellectual property</translation>
    </message>
    <message>
        <source>10. Платеж</source>
        <translation>10. Payment</translation>
    </message>
    <message>
        <source>11. Агентское вознаграждение</source>
        <translation>11. Agent fee</translation>
    </message>
    <message>
        <source>12. Выплата</source>
        <translation>12. Payout</translation>
    </message>
    <message>
        <source>13. Иной предмет расчета</source>
        <translation>13. Other subject</translation>
    </message>
    <message>
        <source>14. Имущественное право</source>
        <translation>14. Property right</translation>
    </message>
    <message>
        <source>15. Внереализационный доход</source>
        <translation>15. Non-operating income</translation>
    </message>
    <message>
        <source>16. Страховые взносы</source>
        <translation>16. Insurance contributions</translation>
    </message>
    <message>
        <source>17. Торговый сбор</source>
        <translation>17. Trade fee</translation>
    </message>
    <message>
        <source>18. Курортный сбор</source>
        <translation>18. Resort fee</translation>
    </message>
    <message>
        <source>19. Залог</source>
        <translation>19. Deposit</translation>
    </message>
    <message>
        <source>20. Расход</source>
        <translation>20. Expense</translation>
    </message>
    <message>
        <source>21. Взносы на ОПС ИП</source>
        <translation>21. Pension contributions (sole trader)</translation>
    </message>
    <message>
        <source>22. Взносы на ОПС</source>
        <translation>22. Pension contributions</translation>
    </message>
    <message>
        <source>23. Взносы на ОМС ИП</source>
        <translation>23. Medical contributions (sole trader)</translation>
    </message>
    <message>
        <source>24. Взносы на ОМС</source>
        <translation>24. Medical contributions</translation>
    </message>
    <message>
        <source>25. Взносы на ОСС</source>
        <translation>25. Social contributions</translation>
    </message>
    <message>
        <source>26. Платеж казино</source>
        <translation>26. Casino payment</translation>
    </message>
    <message>
        <source>27. Выдача ДС</source>
        <translation>27. Cash withdrawal</translation>
    </message>
    <message>
        <source>30. АТНМ</source>
        <translation>30. Excise goods, unmarked</translation>
    </message>
    <message>
        <source>31. АТМ</source>
        <translation>31. Excise goods, marked</translation>
    </message>
    <message>
        <source>32. ТНМ</source>
        <translation>32. Goods, unmarked</translation>
    </message>
    <message>
        <source>33. ТМ</source>
        <translation>33. Goods, marked</translation>
    </message>
    <message>
        <source>Тип чека:</source>
        <translation>Receipt type:</translation>
    </message>
    <message>
        <source>Отдел:</source>
        <translation>Department:</translation>
    </message>
    <message>
        <source>Случайное количество</source>
        <translation>Random quantity</translation>
    </message>
    <message>
        <source>Количество:</source>
        <translation>Quantity:</translation>
    </message>
    <message>
        <source>Случайная цена</source>
        <translation>Random price</translation>
    </message>
    <message>
        <source>Цена:</source>
        <translation>Price:</translation>
    </message>
    <message>
        <source>Случайное количество операций</source>
        <translation>Random number of items</translation>
    </message>
    <message>
        <source>Операций в чеке:</source>
        <translation>Items per receipt:</translation>
    </message>
    <message>
        <source>Случайное количество чеков</source>
        <translation>Random number of receipts</translation>
    </message>
    <message>
        <source>Количество чеков:</source>
        <translation>Receipts:</translation>
    </message>
    <message>
        <source>Закрывать смену</source>
        <translation>Close shifts</translation>
    </message>
    <message>
        <source>Бесконечное количество смен</source>
        <translation>Endless shifts</translation>
    </message>
    <message>
        <source>Количество смен:</source>
        <translation>Shifts:</translation>
    </message>
    <message>
        <source>Тип оплаты:</source>
        <translation>Payment type:</translation>
    </message>
    <message>
        <source>СНО:</source>
        <translation>Tax system:</translation>
    </message>
    <message>
        <source>Добавить номер</source>
        <translation>Add number</translation>
    </message>
    <message>
        <source>Наименов. позиции:</source>
        <translation>Item name:</translation>
    </message>
    <message>
        <source>Налог:</source>
        <translation>Tax:</translation>
    </message>
    <message>
        <source>Способ. расч.:</source>
        <translation>Payment method:</translation>
    </message>
    <message>
        <source>Предм. расч.:</source>
        <translation>Payment subject:</translation>
    </message>
    <message>
        <source>Запрашивать док. и статус обмена</source>
        <translation>Query document and exchange status</translation>
    </message>
    <message>
        <source>Прошло:</source>
        <translation>Elapsed:</translation>
    </message>
    <message>
        <source>Принтер IBM</source>
        <translation>IBM printer</translation>
    </message>
    <message>
        <source>Длинный запрос</source>
        <translation>Long request</translation>
    </message>
    <message>
        <source>Краткий запрос</source>
        <translation>Short request</translation>
    </message>
    <message>
        <source>Очистить</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>Байт состояния</source>
        <translation>Status byte</translation>
    </message>
    <message>
        <source>Номер оператора</source>
        <translation>Operator number</translation>
    </message>
    <message>
        <source>Текущая дата</source>
        <translation>Current date</translation>
    </message>
    <message>
        <source>Текущее время</source>
        <translation>Current time</translation>
    </message>
    <message>
        <source>Количество чеков продаж</source>
        <translation>Sale receipts</translation>
    </message>
    <message>
        <source>Количество чеков покупок</source>
        <translation>Buy receipts</translation>
    </message>
    <message>
        <source>Количество чеков возврата продаж</source>
        <translation>Sale return receipts</translation>
    </message>
    <message>
        <source>Количество чеков возврата покупок</source>
        <translation>Buy return receipts</translation>
    </message>
    <message>
        <source>Дата начала открытой смены</source>
        <translation>Open shift start date</translation>
    </message>
    <message>
        <source>Время начала открытой смены</source>
        <translation>Open shift start time</translation>
    </message>
    <message>
        <source>Наличные в кассе</source>
        <translation>Cash in drawer</translation>
    </message>
    <message>
        <source>Сериализована</source>
        <translation>Serialized</translation>
    </message>
    <message>
        <source>Фискализирована</source>
        <translation>Fiscalized</translation>
    </message>
    <message>
        <source>Активизирована</source>
        <translation>Activated</translation>
    </message>
    <message>
        <source>24 часа кончились</source>
        <translation>24 hours expired</translation>
    </message>
    <message>
        <source>Буфер печати пуст</source>
        <translation>Print buffer empty</translation>
    </message>
    <message>
        <source>Сервер печати</source>
        <translation>Print server</translation>
    </message>
    <message>
        <source>Имя компьютера:</source>
        <translation>Computer name:</translation>
    </message>
    <message>
        <source>COM порт:</source>
        <translation>COM port:</translation>
    </message>
    <message>
        <source>Подключиться к серверу</source>
        <translation>Connect to server</translation>
    </message>
    <message>
        <source>Отключиться от сервера</source>
        <translation>Disconnect from server</translation>
    </message>
    <message>
        <source>Создать драйвер</source>
        <translation>Create driver</translation>
    </message>
    <message>
        <source>Удалить драйвер</source>
        <translation>Delete driver</translation>
    </message>
    <message>
        <source>Занять порт</source>
        <translation>Lock port</translation>
    </message>
    <message>
        <source>Освободить порт</source>
        <translation>Unlock port</translation>
    </message>
    <message>
        <source>Освободить порт (администратор)</source>
        <translation>Unlock port (administrator)</translation>
    </message>
    <message>
        <source>Освободить порты (администратор)</source>
        <translation>Unlock ports (administrator)</translation>
    </message>
    <message>
        <source>Укажите имя компьютера</source>
        <translation>Specify the computer name</translation>
    </message>
    <message>
        <source>Проверка связи</source>
        <translation>Connection test</translation>
    </message>
    <message>
        <source>Количество повторов:</source>
        <translation>Repetitions:</translation>
    </message>
    <message>
        <source>Количество ошибок:</source>
        <translation>Errors:</translation>
    </message>
    <message>
        <source>Скорость, команд/c:</source>
        <translation>Speed, commands/s:</translation>
    </message>
    <message>
        <source>Процент ошибок:</source>
        <translation>Error rate:</translation>
    </message>
    <message>
        <source>Время теста, секунд:</source>
        <translation>Test time, seconds:</translation>
    </message>
    <message>
        <source>Время команды, мс.:</source>
        <translation>Command time, ms:</translation>
    </message>
    <message>
        <source>Проверять:</source>
        <translation>Check:</translation>
    </message>
    <message>
        <source>Остановка при ошибке</source>
        <translation>Stop on error</translation>
    </message>
    <message>
        <source>Связь с ФН</source>
        <translation>FN link</translation>
    </message>
    <message>
        <source>Использовать короткий запрос</source>
        <translation>Use the short request</translation>
    </message>
    <message>
        <source>Тест соединения</source>
        <translation>Connection test</translation>
    </message>
    <message>
        <source>Тест печатает 100 строк и выдает общее время печати.</source>
        <translation>The test prints 100 lines and shows the total printing time.</translation>
    </message>
    <message>
        <source>Время теста, мс:</source>
        <translation>Test time, ms:</translation>
    </message>
    <message>
        <source>Строка для печати</source>
        <translation>Line to print</translation>
    </message>
    <message>
        <source>Строка:</source>
        <translation>Line:</translation>
    </message>
    <message>
        <source>Округление до рубля, коп.:</source>
        <translation>Rounding to the rouble, kopecks:</translation>
    </message>
    <message>
        <source>*Данные агента указываются на закладке &quot;Агент&quot;</source>
        <translation>*Agent data are set on the &quot;Agent&quot; tab</translation>
    </message>
    <message>
        <source>Количество</source>
        <translation>Quantity</translation>
    </message>
    <message>
        <source>Сдача: </source>
        <translation>Change: </translation>
    </message>
    <message>
        <source>№ ФД : </source>
        <translation>FD No.: </translation>
    </message>
    <message>
        <source>ФП   : </source>
        <translation>FS   : </translation>
    </message>
    <message>
        <source>Сумма %1: </source>
        <translation>Sum %1: </translation>
    </message>
    <message>
        <source>Подытог чека: </source>
        <translation>Receipt subtotal: </translation>
    </message>
    <message>
        <source>Наименование:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>Дробное кол-во (ФФД 1.2):</source>
        <translation>Fractional qty (FFD 1.2):</translation>
    </message>
    <message>
        <source>Сумма:</source>
        <translation>Sum:</translation>
    </message>
    <message>
        <source>Способ расчета:</source>
        <translation>Payment method:</translation>
    </message>
    <message>
        <source>Предмет расчета:</source>
        <translation>Payment subject:</translation>
    </message>
    <message>
        <source>Ед. измерения:</source>
        <translation>Measure unit:</translation>
    </message>
    <message>
        <source>Ставка НДС:</source>
        <translation>VAT rate:</translation>
    </message>
    <message>
        <source>Статус товара:</source>
        <translation>Product status:</translation>
    </message>
    <message>
        <source>Наличн.:</source>
        <translation>Cash:</translation>
    </message>
    <message>
        <source>Безнал.:</source>
        <translation>Cashless:</translation>
    </message>
    <message>
        <source>Аванс:</source>
        <translation>Advance:</translation>
    </message>
    <message>
        <source>Кредит:</source>
        <translation>Credit:</translation>
    </message>
    <message>
        <source>ВП:</source>
        <translation>Counter-provision:</translation>
    </message>
    <message>
        <source>Передавать НДС: 5%, 7%, 5/105, 7/107  </source>
        <translation>Send VAT: 5%, 7%, 5/105, 7/107  </translation>
    </message>
    <message>
        <source>Открыть чек</source>
        <translation>Open receipt</translation>
    </message>
    <message>
        <source>Открыть чек с НДС 20</source>
        <translation>Open receipt with VAT 20</translation>
    </message>
    <message>
        <source>Открыть чек коррекции</source>
        <translation>Open correction receipt</translation>
    </message>
    <message>
        <source>Открыть чек коррекции с НДС 20</source>
        <translation>Open correction receipt with VAT 20</translation>
    </message>
    <message>
        <source>Добавить позицию v2</source>
        <translation>Add item v2</translation>
    </message>
    <message>
        <source>Добавить позицию v2 + Агент*</source>
        <translation>Add item v2 + Agent*</translation>
    </message>
    <message>
        <source>Закрытие чека расширенное v2</source>
        <translation>Close receipt extended v2</translation>
    </message>
    <message>
        <source>Запрос необнуляемых сумм</source>
        <translation>Non-clearable sums</translation>
    </message>
    <message>
        <source>Адм. отмена чека</source>
        <translation>Admin. cancel receipt</translation>
    </message>
    <message>
        <source>Внесение</source>
        <translation>Cash in</translation>
    </message>
    <message>
        <source>Выплата</source>
        <translation>Cash out</translation>
    </message>
    <message>
        <source>Продолжить печать</source>
        <translation>Continue printing</translation>
    </message>
    <message>
        <source>Подытог чека</source>
        <translation>Receipt subtotal</translation>
    </message>
    <message>
        <source>Печать копии последнего документа</source>
        <translation>Print a copy of the last document</translation>
    </message>
    <message>
        <source>Расширен. типы оплат...</source>
        <translation>Extended payment types...</translation>
    </message>
    <message>
        <source>Агент</source>
        <translation>Agent</translation>
    </message>
    <message>
        <source>Передавать теги в составе позиции</source>
        <translation>Send tags with the item</translation>
    </message>
    <message>
        <source>Передавать теги в составе документа</source>
        <translation>Send tags with the document</translation>
    </message>
    <message>
        <source>Данные агента</source>
        <translation>Agent data</translation>
    </message>
    <message>
        <source>Данные поставщика</source>
        <translation>Supplier data</translation>
    </message>
    <message>
        <source>* Можно указать несколько телефонных номеров, разделив их запятой</source>
        <translation>* Several phone numbers may be given, separated by commas</translation>
    </message>
    <message>
        <source>Передать признак агента</source>
        <translation>Send agent sign</translation>
    </message>
    <message>
        <source>Передать данные агента</source>
        <translation>Send agent data</translation>
    </message>
    <message>
        <source>Передать данные поставщика</source>
        <translation>Send supplier data</translation>
    </message>
    <message>
        <source>Передать ИНН поставщика</source>
        <translation>Send supplier INN</translation>
    </message>
    <message>
        <source>Доп. типы оплаты</source>
        <translation>Extra payment types</translation>
    </message>
    <message>
        <source>Сумма %1:</source>
        <translation>Sum %1:</translation>
    </message>
    <message>
        <source>Банк. пл. агент</source>
        <translation>Bank paying agent</translation>
    </message>
    <message>
        <source>Банк. пл. субагент</source>
        <translation>Bank paying subagent</translation>
    </message>
    <message>
        <source>Пл. агент</source>
        <translation>Paying agent</translation>
    </message>
    <message>
        <source>Пл. субагент</source>
        <translation>Paying subagent</translation>
    </message>
    <message>
        <source>Поверенный</source>
        <translation>Attorney</translation>
    </message>
    <message>
        <source>Комиссионер</source>
        <translation>Commission agent</translation>
    </message>
    <message>
        <source>Приход</source>
        <translation>Income</translation>
    </message>
    <message>
        <source>Возврат прихода</source>
        <translation>Return of income</translation>
    </message>
    <message>
        <source>Расход</source>
        <translation>Expense</translation>
    </message>
    <message>
        <source>Возврат расхода</source>
        <translation>Return of expense</translation>
    </message>
    <message>
        <source>УСНД</source>
        <translation>USN income</translation>
    </message>
    <message>
        <source>УСНДМР</source>
        <translation>USN income minus expense</translation>
    </message>
    <message>
        <source>ПСН</source>
        <translation>PSN</translation>
    </message>
    <message>
        <source>НДС 22%, сумма:</source>
        <translation>VAT 22%, sum:</translation>
    </message>
    <message>
        <source>НДС 10%, сумма:</source>
        <translation>VAT 10%, sum:</translation>
    </message>
    <message>
        <source>НДС 0%, сумма:</source>
        <translation>VAT 0%, sum:</translation>
    </message>
    <message>
        <source>БЕЗ НДС, сумма:</source>
        <translation>No VAT, sum:</translation>
    </message>
    <message>
        <source>НДС 22/122, сумма:</source>
        <translation>VAT 22/122, sum:</translation>
    </message>
    <message>
        <source>НДС 10/110, сумма:</source>
        <translation>VAT 10/110, sum:</translation>
    </message>
    <message>
        <source>НДС 5%, сумма:</source>
        <translation>VAT 5%, sum:</translation>
    </message>
    <message>
        <source>НДС 7%, сумма:</source>
        <translation>VAT 7%, sum:</translation>
    </message>
    <message>
        <source>НДС 5/105, сумма:</source>
        <translation>VAT 5/105, sum:</translation>
    </message>
    <message>
        <source>НДС 7/107, сумма:</source>
        <translation>VAT 7/107, sum:</translation>
    </message>
    <message>
        <source>Тел. оператора перевода*:</source>
        <translation>Transfer operator phone*:</translation>
    </message>
    <message>
        <source>Опер. плат. агента:</source>
        <translation>Paying agent operation:</translation>
    </message>
    <message>
        <source>Тел. плат. агента*:</source>
        <translation>Paying agent phone*:</translation>
    </message>
    <message>
        <source>Тел. опер. по приему плат.*:</source>
        <translation>Payment acceptance operator phone*:</translation>
    </message>
    <message>
        <source>Наим. операт. перевода:</source>
        <translation>Transfer operator name:</translation>
    </message>
    <message>
        <source>Адр. операт. перевода:</source>
        <translation>Transfer operator address:</translation>
    </message>
    <message>
        <source>ИНН операт. перевода:</source>
        <translation>Transfer operator INN:</translation>
    </message>
    <message>
        <source>Тел. поставщика*:</source>
        <translation>Supplier phone*:</translation>
    </message>
    <message>
        <source>Наим. поставщика:</source>
        <translation>Supplier name:</translation>
    </message>
    <message>
        <source>Операции ФН</source>
        <translation>FN operations</translation>
    </message>
    <message>
        <source>ИНН поставщика:</source>
        <translation>Supplier INN:</translation>
    </message>
    <message>
        <source>Тест</source>
        <translation>Test</translation>
    </message>
    <message>
        <source>Открытие/отмена чека</source>
        <translation>Opening/cancelling a receipt</translation>
    </message>
    <message>
        <source>Кол-во ошибок:</source>
        <translation>Errors:</translation>
    </message>
    <message>
        <source>Выполнено:</source>
        <translation>Done:</translation>
    </message>
    <message>
        <source>Останавливать при ошибке</source>
        <translation>Stop on error</translation>
    </message>
    <message>
        <source>Ошибка: </source>
        <translation>Error: </translation>
    </message>
    <message>
        <source>SD-карта</source>
        <translation>SD card</translation>
    </message>
    <message>
        <source>Загрузить файл загрузчика на SD-карту...</source>
        <translation>Upload a loader file to the SD card...</translation>
    </message>
    <message>
        <source>Загрузить файл прошивки на SD-карту...</source>
        <translation>Upload a firmware file to the SD card...</translation>
    </message>
    <message>
        <source>Отформатировать SD-карту</source>
        <translation>Format the SD card</translation>
    </message>
    <message>
        <source>Загрузка: 0%</source>
        <translation>Loading: 0%</translation>
    </message>
    <message>
        <source>Загрузка: </source>
        <translation>Loading: </translation>
    </message>
    <message>
        <source>Запись прошла успешно</source>
        <translation>Written successfully</translation>
    </message>
    <message>
        <source>Операция отменена</source>
        <translation>Operation cancelled</translation>
    </message>
    <message>
        <source>Дамп</source>
        <translation>Dump</translation>
    </message>
    <message>
        <source>Устройство:</source>
        <translation>Device:</translation>
    </message>
    <message>
        <source>Поблочный доступ</source>
        <translation>Block access</translation>
    </message>
    <message>
        <source>Запрос дампа</source>
        <translation>Dump request</translation>
    </message>
    <message>
        <source>Количество блоков данных:</source>
        <translation>Data blocks:</translation>
    </message>
    <message>
        <source>Получить данные</source>
        <translation>Get data</translation>
    </message>
    <message>
        <source>Номер блока данных:</source>
        <translation>Data block number:</translation>
    </message>
    <message>
        <source>Блок данных:</source>
        <translation>Data block:</translation>
    </message>
    <message>
        <source>Прервать выдачу данных</source>
        <translation>Interrupt the data stream</translation>
    </message>
    <message>
        <source>Загрузка всех блоков</source>
        <translation>Download all blocks</translation>
    </message>
    <message>
        <source>Закачать данные</source>
        <translation>Download data</translation>
    </message>
    <message>
        <source>Посмотреть...</source>
        <translation>View...</translation>
    </message>
    <message>
        <source>Сохранить</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Получено блоков:</source>
        <translation>Blocks received:</translation>
    </message>
    <message>
        <source>Получено блоков: %1</source>
        <translation>Blocks received: %1</translation>
    </message>
    <message>
        <source>Ошибка %1: %2</source>
        <translation>Error %1: %2</translation>
    </message>
    <message>
        <source>Все файлы</source>
        <translation>All files</translation>
    </message>
    <message>
        <source>Сравнить с эталоном</source>
        <translation>Compare with reference</translation>
    </message>
    <message>
        <source>Выбрать эталонный файл</source>
        <translation>Choose the reference file</translation>
    </message>
    <message>
        <source>Прошивка совпадает с эталонной.</source>
        <translation>The firmware matches the reference.</translation>
    </message>
    <message>
        <source>Прошивка не совпадает с эталонной.</source>
        <translation>The firmware does not match the reference.</translation>
    </message>
    <message>
        <source>00h Стационарная проверка ФП</source>
        <translation>00h FP stationary check</translation>
    </message>
    <message>
        <source>01h Накопитель ФП1</source>
        <translation>01h FP1 storage</translation>
    </message>
    <message>
        <source>02h Накопитель ФП2</source>
        <translation>02h FP2 storage</translation>
    </message>
    <message>
        <source>03h Часы</source>
        <translation>03h Clock</translation>
    </message>
    <message>
        <source>04h Энергонезависимая память</source>
        <translation>04h Non-volatile memory</translation>
    </message>
    <message>
        <source>05h Процессор ФП / Память программ ФП</source>
        <translation>05h FP processor / FP program memory</translation>
    </message>
    <message>
        <source>06h Память программ</source>
        <translation>06h Program memory</translation>
    </message>
    <message>
        <source>07h Оперативная память</source>
        <translation>07h RAM</translation>
    </message>
    <message>
        <source>08h Образ файловой системы</source>
        <translation>08h File system image</translation>
    </message>
    <message>
        <source>09h Образ uLinux</source>
        <translation>09h uLinux image</translation>
    </message>
    <message>
        <source>0Ah Исполняемый файл ПО</source>
        <translation>0Ah Software executable</translation>
    </message>
    <message>
        <source>86h Память программ КЯ</source>
        <translation>86h Crypto module program memory</translation>
    </message>
    <message>
        <source>Прошивка</source>
        <translation>Firmware</translation>
    </message>
    <message>
        <source>Файл прошивки:</source>
        <translation>Firmware file:</translation>
    </message>
    <message>
        <source>Метод обновления прошивки:</source>
        <translation>Firmware update method:</translation>
    </message>
    <message>
        <source>DFU (подключение по USB)</source>
        <translation>DFU (USB connection)</translation>
    </message>
    <message>
        <source>XMODEM (подключение по RS-232)</source>
        <translation>XMODEM (RS-232 connection)</translation>
    </message>
    <message>
        <source>Начать обновление прошивки</source>
        <translation>Start the firmware update</translation>
    </message>
    <message>
        <source>Состояние обновления:</source>
        <translation>Update status:</translation>
    </message>
    <message>
        <source>Прервать обновление прошивки</source>
        <translation>Cancel the firmware update</translation>
    </message>
    <message>
        <source>Внимание!</source>
        <translation>Attention!</translation>
    </message>
    <message>
        <source>Данный тип подключения не поддерживает прошивку по dfu.&#13;
Выберите xmodem или подключите аппарат по USB.&#13;
Все равно продолжить?</source>
        <translation>This connection type does not support a DFU update.&#13;
Choose XMODEM or connect the device by USB.&#13;
Continue anyway?</translation>
    </message>
    <message>
        <source>Данный тип подключения не поддерживает прошивку по dfu.&#13;
Следует подключиться к УМ напрямую по MicroUSB&#13;
или установите карту памяти&#13;
и прошейте через меню &quot;09. Сервис - SD-карта&quot;.&#13;
Все равно продолжить?</source>
        <translation>This connection type does not support a DFU update.&#13;
Connect to the control module directly by MicroUSB&#13;
or insert a memory card&#13;
and update through the menu &quot;09. Service - SD card&quot;.&#13;
Continue anyway?</translation>
    </message>
    <message>
        <source>Данный тип подключения не поддерживает прошивку по dfu.&#13;
Прошейте через меню &quot;09. Сервис - SD-карта&quot;&#13;
или подключите напрямую к УМ кабель MicroUSB&#13;
Все равно продолжить?</source>
        <translation>This connection type does not support a DFU update.&#13;
Update through the menu &quot;09. Service - SD card&quot;&#13;
or connect a MicroUSB cable directly to the control module&#13;
Continue anyway?</translation>
    </message>
    <message>
        <source>Установленная в ККТ версия ФН скорее всего&#13;
несовместима c прошивкой для ФФД 1.2.&#13;
Если вы пытаетесь установить прошивку &#13;
для ФФД 1.2, то это может привести к &#13;
блокировке ККТ.&#13;
Вы уверены, что хотите продолжить?</source>
        <translation>The FN version installed in the register is most likely&#13;
incompatible with firmware for FFD 1.2.&#13;
Installing firmware &#13;
for FFD 1.2 may lead to &#13;
the register being blocked.&#13;
Are you sure you want to continue?</translation>
    </message>
    <message>
        <source>Смена не закрыта. Продолжить?</source>
        <translation>The shift is not closed. Continue?</translation>
    </message>
    <message>
        <source>Протокол:</source>
        <translation>Protocol:</translation>
    </message>
    <message>
        <source>Порт:</source>
        <translation>Port:</translation>
    </message>
    <message>
        <source>Отображать данные</source>
        <translation>Show data</translation>
    </message>
    <message>
        <source>Кодировка CP866</source>
        <translation>CP866 encoding</translation>
    </message>
    <message>
        <source>Открыть порт</source>
        <translation>Open port</translation>
    </message>
    <message>
        <source>Закрыть порт</source>
        <translation>Close port</translation>
    </message>
    <message>
        <source>Сохранить</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Количество пакетов: </source>
        <translation>Packets: </translation>
    </message>
    <message>
        <source>Текстовый файл</source>
        <translation>Text file</translation>
    </message>
    <message>
        <source>"%1" не является номером порта</source>
        <translation>"%1" is not a port number</translation>
    </message>
    <message>
        <source>Тесты</source>
        <translation>Tests</translation>
    </message>
    <message>
        <source>Печать с блокировкой</source>
        <translation>Printing with port lock</translation>
    </message>
    <message>
        <source>Количество повторов:</source>
        <translation>Passes:</translation>
    </message>
    <message>
        <source>Количество ошибок:</source>
        <translation>Errors:</translation>
    </message>
    <message>
        <source>Скорость, команд/c:</source>
        <translation>Speed, commands/s:</translation>
    </message>
    <message>
        <source>Процент ошибок:</source>
        <translation>Error rate, %:</translation>
    </message>
    <message>
        <source>Время теста, секунд:</source>
        <translation>Test time, s:</translation>
    </message>
    <message>
        <source>Время команды, мс.:</source>
        <translation>Command time, ms:</translation>
    </message>
    <message>
        <source>Остановка при ошибке</source>
        <translation>Stop on error</translation>
    </message>
    <message>
        <source>Скорость печати</source>
        <translation>Print speed</translation>
    </message>
    <message>
        <source>Скорость печати, строк/сек:</source>
        <translation>Print speed, lines/s:</translation>
    </message>
    <message>
        <source>Тест скорости печати</source>
        <translation>Print speed test</translation>
    </message>
    <message>
        <source>Тест печати шрифтов</source>
        <translation>Font print test</translation>
    </message>
    <message>
        <source>%1: Строка для печати(ID:%2)</source>
        <translation>%1: Line to print(ID:%2)</translation>
    </message>
    <message>
        <source>Строка</source>
        <translation>Line</translation>
    </message>
    <message>
        <source>Шрифт</source>
        <translation>Font</translation>
    </message>
    <message>
        <source>КТ</source>
        <translation>Product code</translation>
    </message>
    <message>
        <source>Тип маркировки:</source>
        <translation>Code kind:</translation>
    </message>
    <message>
        <source>GTIN:</source>
        <translation>GTIN:</translation>
    </message>
    <message>
        <source>Код товара</source>
        <translation>Product code</translation>
    </message>
    <message>
        <source>Интерпретировать как ASCII</source>
        <translation>Interpret as ASCII</translation>
    </message>
    <message>
        <source>Интерпретировать как HEX</source>
        <translation>Interpret as HEX</translation>
    </message>
    <message>
        <source>Передать КТ</source>
        <translation>Send product code</translation>
    </message>
    <message>
        <source>Состояние передачи уведомлений   : </source>
        <translation>Notification exchange state      : </translation>
    </message>
    <message>
        <source>Количество уведомлений в очереди : </source>
        <translation>Notifications in the queue       : </translation>
    </message>
    <message>
        <source>Номер текущего уведомления       : </source>
        <translation>Current notification number      : </translation>
    </message>
    <message>
        <source>Дата и время текущего уведомления: </source>
        <translation>Current notification date, time  : </translation>
    </message>
    <message>
        <source>Дата и время текущего уведомления: на все уведомления получена квитанция</source>
        <translation>Current notification date, time  : every notification has its receipt</translation>
    </message>
    <message>
        <source>Заполн. обл. хранения уведомлений  : </source>
        <translation>Notification storage fill          : </translation>
    </message>
    <message>
        <source>КТ 2</source>
        <translation>Marking code</translation>
    </message>
    <message>
        <source>Данные штрихкода. Символ 0x1D следует записать как &lt;0x1D&gt;. При вставке в поле ввода заменяется автоматически</source>
        <translation>Barcode data. Write the character 0x1D as &lt;0x1D&gt;. A paste replaces it automatically</translation>
    </message>
    <message>
        <source>Планируемый статус:</source>
        <translation>Planned status:</translation>
    </message>
    <message>
        <source>Признак ОСУ</source>
        <translation>OSU sign</translation>
    </message>
    <message>
        <source>Выделять КТ из КМ</source>
        <translation>Take the product code out of the marking code</translation>
    </message>
    <message>
        <source>Проверить код маркировки</source>
        <translation>Check marking code</translation>
    </message>
    <message>
        <source>Принять КМ</source>
        <translation>Accept code</translation>
    </message>
    <message>
        <source>Отвергнуть КМ</source>
        <translation>Decline code</translation>
    </message>
    <message>
        <source>Передать и распознать КТ</source>
        <translation>Send and recognise code</translation>
    </message>
    <message>
        <source>Запрос статуса по работе с КМ</source>
        <translation>Marking work status</translation>
    </message>
    <message>
        <source>Очистить рез-ты проверок КМ</source>
        <translation>Clear check results</translation>
    </message>
    <message>
        <source>Получить сост. передачи увед.</source>
        <translation>Notification exchange status</translation>
    </message>
    <message>
        <source>Начать чтение уведомлений</source>
        <translation>Begin reading notifications</translation>
    </message>
    <message>
        <source>Прочитать блок уведомления</source>
        <translation>Read notification block</translation>
    </message>
    <message>
        <source>Прочитать уведомление</source>
        <translation>Read notification</translation>
    </message>
    <message>
        <source>Подтвердить выгрузку</source>
        <translation>Confirm upload</translation>
    </message>
    <message>
        <source>№</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>CRC</source>
        <translation>CRC</translation>
    </message>
    <message>
        <source>Выгрузка уведомлений на закладке &quot;Архив ФН&quot;</source>
        <translation>Notifications are saved to a file on the &quot;Архив ФН&quot; page</translation>
    </message>
    <message>
        <source>Статус локальной проверки    : </source>
        <translation>Local check status           : </translation>
    </message>
    <message>
        <source>Результат локальной проверки : </source>
        <translation>Local check result           : </translation>
    </message>
    <message>
        <source>Распознанный тип КМ          : </source>
        <translation>Recognised code kind         : </translation>
    </message>
    <message>
        <source>Код ответа ФН на команду онлайн-проверки: </source>
        <translation>FN answer to the online check: </translation>
    </message>
    <message>
        <source>Результат проверки КМ        : </source>
        <translation>Code check result            : </translation>
    </message>
    <message>
        <source>Реквизиты ответа сервера     : </source>
        <translation>Server answer tags           : </translation>
    </message>
    <message>
        <source>Причина ошибки             : </source>
        <translation>Error reason               : </translation>
    </message>
    <message>
        <source>Сохраненный результат проверки КМ: </source>
        <translation>Saved code check result: </translation>
    </message>
    <message>
        <source>Распознанный тип КТ: </source>
        <translation>Recognised code kind: </translation>
    </message>
    <message>
        <source>Причина ошибки               : </source>
        <translation>Error reason                 : </translation>
    </message>
    <message>
        <source>Состояние проверки КМ               : </source>
        <translation>Code check state                    : </translation>
    </message>
    <message>
        <source>Сост. по форм. уведомления          : </source>
        <translation>Notification forming state          : </translation>
    </message>
    <message>
        <source>Флаги разрешения команд работы с КМ : </source>
        <translation>Marking command flags               : </translation>
    </message>
    <message>
        <source>Кол-во сохр. результатов проверки КМ: </source>
        <translation>Saved check results                 : </translation>
    </message>
    <message>
        <source>Кол-во КМ, вкл. в уведомление о реализации: </source>
        <translation>Codes in the sale notification             : </translation>
    </message>
    <message>
        <source>Заполнение области хранения уведомлений   : </source>
        <translation>Notification storage fill                  : </translation>
    </message>
    <message>
        <source>Количество уведомлений в очереди: </source>
        <translation>Notifications in the queue: </translation>
    </message>
    <message>
        <source>Количество уведомлений    : </source>
        <translation>Notification count       : </translation>
    </message>
    <message>
        <source>Номер первого уведомления : </source>
        <translation>First notification number: </translation>
    </message>
    <message>
        <source>Размер первого уведомления: </source>
        <translation>First notification size  : </translation>
    </message>
    <message>
        <source>Номер текущего уведомления   : </source>
        <translation>Current notification number  : </translation>
    </message>
    <message>
        <source>Смещение текущего уведомления: </source>
        <translation>Current notification offset  : </translation>
    </message>
    <message>
        <source>Размер текущего уведомления  : </source>
        <translation>Current notification size    : </translation>
    </message>
    <message>
        <source>Блок данных                  : </source>
        <translation>Data block                   : </translation>
    </message>
    <message>
        <source>Уведомление: </source>
        <translation>Notification: </translation>
    </message>
    <message>
        <source>CRC: </source>
        <translation>CRC: </translation>
    </message>
    <message>
        <source>Данные:</source>
        <translation>Data:</translation>
    </message>
    <message>
        <source>Нераспознанный код (0)</source>
        <translation>Unrecognised code (0)</translation>
    </message>
    <message>
        <source>Массив информации шк товара. Длина до 30 байт</source>
        <translation>Product barcode data. Up to 30 bytes</translation>
    </message>
    <message>
        <source>Код EAN-8, UPC-E (17672)</source>
        <translation>EAN-8, UPC-E code (17672)</translation>
    </message>
    <message>
        <source>Код товара в кодировке EAN-8 в формате ASCII. 8 цифр</source>
        <translation>EAN-8 product code in ASCII. 8 digits</translation>
    </message>
    <message>
        <source>Код EAN-13, UPC-A (17677)</source>
        <translation>EAN-13, UPC-A code (17677)</translation>
    </message>
    <message>
        <source>Код товара в кодировке EAN-13 в формате ASCII. 13 цифр</source>
        <translation>EAN-13 product code in ASCII. 13 digits</translation>
    </message>
    <message>
        <source>Код ITF-14 (18702)</source>
        <translation>ITF-14 code (18702)</translation>
    </message>
    <message>
        <source>Код товара в кодировке ITF-14 в формате ASCII. 14 цифр</source>
        <translation>ITF-14 product code in ASCII. 14 digits</translation>
    </message>
    <message>
        <source>Код GS1 Data Matrix (17485)</source>
        <translation>GS1 Data Matrix code (17485)</translation>
    </message>
    <message>
        <source>Серийный номер (и GTIN)</source>
        <translation>Serial number (and GTIN)</translation>
    </message>
    <message>
        <source>Код мехового изделия (21062)</source>
        <translation>Fur product code (21062)</translation>
    </message>
    <message>
        <source>Код мехового изделия. 20 символов (СС-ЦЦЦЦЦЦ-СССССССССС)</source>
        <translation>Fur product code. 20 characters (LL-DDDDDD-LLLLLLLLLL)</translation>
    </message>
    <message>
        <source>Код EGAIS 2.0 PDF14 (50452)</source>
        <translation>EGAIS 2.0 PDF14 code (50452)</translation>
    </message>
    <message>
        <source>Код EGAIS 2.0 в кодировке ASCII. 23 символа (с 9 по 31 из 68)</source>
        <translation>EGAIS 2.0 code in ASCII. 23 characters (9 to 31 of 68)</translation>
    </message>
    <message>
        <source>Код EGAIS 3.0 Data Matrix (50462)</source>
        <translation>EGAIS 3.0 Data Matrix code (50462)</translation>
    </message>
    <message>
        <source>Код EGAIS 3.0 в кодировке ASCII. Первые 14 символов из 150</source>
        <translation>EGAIS 3.0 code in ASCII. The first 14 of 150 characters</translation>
    </message>
    <message>
        <source>1. Штучный товар, реализован</source>
        <translation>1. Piece goods, sold</translation>
    </message>
    <message>
        <source>2. Мерный товар, в стадии реализации</source>
        <translation>2. Measured goods, being sold</translation>
    </message>
    <message>
        <source>3. Штучный товар, возвращен</source>
        <translation>3. Piece goods, returned</translation>
    </message>
    <message>
        <source>4. Часть товара, возвращена</source>
        <translation>4. Part of the goods, returned</translation>
    </message>
    <message>
        <source>5. Штучный товар, в стадии реализации</source>
        <translation>5. Piece goods, being sold</translation>
    </message>
    <message>
        <source>6. Мерный товар, реализован</source>
        <translation>6. Measured goods, sold</translation>
    </message>
    <message>
        <source>(для Белорусского ФР)</source>
        <translation>(for the Belarusian register)</translation>
    </message>
    <message>
        <source>Авторизация</source>
        <translation>Authorisation</translation>
    </message>
    <message>
        <source>Версия загрузчика:</source>
        <translation>Loader version:</translation>
    </message>
    <message>
        <source>Вы уверены?</source>
        <translation>Are you sure?</translation>
    </message>
    <message>
        <source>Дата и время</source>
        <translation>Date and time</translation>
    </message>
    <message>
        <source>Десятичная точка</source>
        <translation>Decimal point</translation>
    </message>
    <message>
        <source>Добавить ЛУ</source>
        <translation>Add LD</translation>
    </message>
    <message>
        <source>Зав. номер:</source>
        <translation>Serial no.:</translation>
    </message>
    <message>
        <source>Загрузить таблицы из файла</source>
        <translation>Load tables from file</translation>
    </message>
    <message>
        <source>Загрузчик</source>
        <translation>Loader</translation>
    </message>
    <message>
        <source>Записать</source>
        <translation>Write</translation>
    </message>
    <message>
        <source>Записать ключ авторизации</source>
        <translation>Write authorisation key</translation>
    </message>
    <message>
        <source>Записать таблицу</source>
        <translation>Write table</translation>
    </message>
    <message>
        <source>Значение реквизита:</source>
        <translation>Attribute value:</translation>
    </message>
    <message>
        <source>Значение:</source>
        <translation>Value:</translation>
    </message>
    <message>
        <source>Имя файла:</source>
        <translation>File name:</translation>
    </message>
    <message>
        <source>Индекс:</source>
        <translation>Index:</translation>
    </message>
    <message>
        <source>Инициализировать EEPROM</source>
        <translation>Initialise EEPROM</translation>
    </message>
    <message>
        <source>Инициализировать таблицы</source>
        <translation>Initialise tables</translation>
    </message>
    <message>
        <source>Ключ авторизации (HEX, 16 байт):</source>
        <translation>Authorisation key (HEX, 16 bytes):</translation>
    </message>
    <message>
        <source>Количество ЛУ</source>
        <translation>LD count</translation>
    </message>
    <message>
        <source>Количество знаков:</source>
        <translation>Decimals:</translation>
    </message>
    <message>
        <source>Количество полей</source>
        <translation>Field count</translation>
    </message>
    <message>
        <source>Количество рядов</source>
        <translation>Row count</translation>
    </message>
    <message>
        <source>Компьютер:</source>
        <translation>Computer:</translation>
    </message>
    <message>
        <source>ЛУ</source>
        <translation>LD</translation>
    </message>
    <message>
        <source>Макс. значение</source>
        <translation>Max. value</translation>
    </message>
    <message>
        <source>Мин. значение</source>
        <translation>Min. value</translation>
    </message>
    <message>
        <source>Название поля</source>
        <translation>Field name</translation>
    </message>
    <message>
        <source>Название таблицы</source>
        <translation>Table name</translation>
    </message>
    <message>
        <source>Название:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>Новый пароль ЦТО:</source>
        <translation>New SC password:</translation>
    </message>
    <message>
        <source>Номер поля:</source>
        <translation>Field number:</translation>
    </message>
    <message>
        <source>Номер реквизита, 0..255:</source>
        <translation>Attribute number, 0..255:</translation>
    </message>
    <message>
        <source>Номер ряда:</source>
        <translation>Row number:</translation>
    </message>
    <message>
        <source>Номер таблицы:</source>
        <translation>Table number:</translation>
    </message>
    <message>
        <source>Номер:</source>
        <translation>Number:</translation>
    </message>
    <message>
        <source>Обнуление</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>Общее гашение</source>
        <translation>Total reset</translation>
    </message>
    <message>
        <source>Пароль ЦТО</source>
        <translation>Service centre password</translation>
    </message>
    <message>
        <source>Пароль ЦТО:</source>
        <translation>SC password:</translation>
    </message>
    <message>
        <source>Перезагрузить ККТ</source>
        <translation>Reboot the register</translation>
    </message>
    <message>
        <source>Перезагрузка</source>
        <translation>Reboot</translation>
    </message>
    <message>
        <source>Перезаписать ключ авторизации</source>
        <translation>Rewrite authorisation key</translation>
    </message>
    <message>
        <source>Перечислить ЛУ</source>
        <translation>Enumerate LD</translation>
    </message>
    <message>
        <source>Печать реквизита</source>
        <translation>Print attribute</translation>
    </message>
    <message>
        <source>Печать реквизитов</source>
        <translation>Print attributes</translation>
    </message>
    <message>
        <source>Подтвердить дату</source>
        <translation>Confirm date</translation>
    </message>
    <message>
        <source>Получить активное ЛУ</source>
        <translation>Get active LD</translation>
    </message>
    <message>
        <source>Получить параметры ЛУ</source>
        <translation>Get LD parameters</translation>
    </message>
    <message>
        <source>Получить структуру поля</source>
        <translation>Get field structure</translation>
    </message>
    <message>
        <source>Получить структуру таблицы</source>
        <translation>Get table structure</translation>
    </message>
    <message>
        <source>Программирование</source>
        <translation>Programming</translation>
    </message>
    <message>
        <source>Прочитать</source>
        <translation>Read</translation>
    </message>
    <message>
        <source>Прочитать версию загрузчика</source>
        <translation>Read loader version</translation>
    </message>
    <message>
        <source>Прочитать таблицу</source>
        <translation>Read table</translation>
    </message>
    <message>
        <source>Размер поля</source>
        <translation>Field size</translation>
    </message>
    <message>
        <source>Редактирование таблиц...</source>
        <translation>Edit tables...</translation>
    </message>
    <message>
        <source>Реквизиты</source>
        <translation>Attributes</translation>
    </message>
    <message>
        <source>СOM порт:</source>
        <translation>COM port:</translation>
    </message>
    <message>
        <source>Сбросить ключ авторизации</source>
        <translation>Reset authorisation key</translation>
    </message>
    <message>
        <source>Скорость:</source>
        <translation>Baud rate:</translation>
    </message>
    <message>
        <source>Сохранить таблицы в файл</source>
        <translation>Save tables to file</translation>
    </message>
    <message>
        <source>Структура поля</source>
        <translation>Field structure</translation>
    </message>
    <message>
        <source>Таблица 17, поле %1, бит %2 (%3)</source>
        <translation>Table 17, field %1, bit %2 (%3)</translation>
    </message>
    <message>
        <source>Таблицы</source>
        <translation>Tables</translation>
    </message>
    <message>
        <source>Таймаут:</source>
        <translation>Timeout:</translation>
    </message>
    <message>
        <source>Текущие дата и время</source>
        <translation>Current date and time</translation>
    </message>
    <message>
        <source>Технологическое обнуление</source>
        <translation>Technological reset</translation>
    </message>
    <message>
        <source>Тип поля: строка</source>
        <translation>Field type: string</translation>
    </message>
    <message>
        <source>Тип поля: число</source>
        <translation>Field type: number</translation>
    </message>
    <message>
        <source>Удалить ЛУ</source>
        <translation>Delete LD</translation>
    </message>
    <message>
        <source>Установить активное ЛУ</source>
        <translation>Set active LD</translation>
    </message>
    <message>
        <source>Установить время</source>
        <translation>Set time</translation>
    </message>
    <message>
        <source>Установить дату</source>
        <translation>Set date</translation>
    </message>
    <message>
        <source>Установить параметры ЛУ</source>
        <translation>Set LD parameters</translation>
    </message>
    <message>
        <source>Установить пароль ЦТО</source>
        <translation>Set SC password</translation>
    </message>
    <message>
        <source>Установить положение точки</source>
        <translation>Set point position</translation>
    </message>
    <message>
        <source>Установить текущие дату и время</source>
        <translation>Set current date and time</translation>
    </message>
    <message>
        <source>Установка нового пароля ЦТО длиной до 8 символов</source>
        <translation>Sets a new SC password of up to 8 characters</translation>
    </message>
    <message>
        <source>Значение Т17 П28:</source>
        <translation>Value T17 F28:</translation>
    </message>
    <message>
        <source>Значение Т17 П12:</source>
        <translation>Value T17 F12:</translation>
    </message>
    <message>
        <source>Минимизация ЭФ</source>
        <translation>EF minimisation</translation>
    </message>
    <message>
        <source>Не формировать тег 1048  "Наименование пользователя"</source>
        <translation>Do not form tag 1048  "User name"</translation>
    </message>
    <message>
        <source>Не формировать тег 1018 "ИНН пользователя"</source>
        <translation>Do not form tag 1018 "User INN"</translation>
    </message>
    <message>
        <source>Не формировать тег 1009 "Адрес расчетов"</source>
        <translation>Do not form tag 1009 "Settlement address"</translation>
    </message>
    <message>
        <source>Не формировать тег 1187 "Место расчетов"</source>
        <translation>Do not form tag 1187 "Settlement place"</translation>
    </message>
    <message>
        <source>Не формировать тег 1200 "Сумма НДС за предмет расчета"</source>
        <translation>Do not form tag 1200 "VAT amount of the item"</translation>
    </message>
    <message>
        <source>Не формировать автоматически тег 1212 "Признак предмета расчета" (только для ФФД 1.05)</source>
        <translation>Do not form tag 1212 "Item type" automatically (FFD 1.05 only)</translation>
    </message>
    <message>
        <source>Не формировать тег 1199 "Ставка НДС"</source>
        <translation>Do not form tag 1199 "VAT rate"</translation>
    </message>
    <message>
        <source>Не формировать тег 1060 "Адрес сайта ФНС"</source>
        <translation>Do not form tag 1060 "Tax service website"</translation>
    </message>
    <message>
        <source>Формировать тег 1200 "Сумма НДС за предмет расчета"</source>
        <translation>Form tag 1200 "VAT amount of the item"</translation>
    </message>
    <message>
        <source>(1048) Наименование пользователя</source>
        <translation>(1048) User name</translation>
    </message>
    <message>
        <source>(1009) Адрес расчетов</source>
        <translation>(1009) Settlement address</translation>
    </message>
    <message>
        <source>(1178) Место расчетов</source>
        <translation>(1178) Settlement place</translation>
    </message>
    <message>
        <source>(1117) Эл. почта отправителя</source>
        <translation>(1117) Sender e-mail</translation>
    </message>
    <message>
        <source>(1008) Тел. или адр. покупателя</source>
        <translation>(1008) Buyer phone or address</translation>
    </message>
    <message>
        <source>(1212) Признак предмета расчета</source>
        <translation>(1212) Item type</translation>
    </message>
    <message>
        <source>(1060) Не печатать сайт ФНС</source>
        <translation>(1060) Do not print the tax service website</translation>
    </message>
    <message>
        <source>(1102, 1103, 1104, 1105, 1106, 1107) Не печатать налог на весь чек целиком</source>
        <translation>(1102, 1103, 1104, 1105, 1106, 1107) Do not print the tax of the whole receipt</translation>
    </message>
    <message>
        <source>(1199, 1200) Не печатать ставку и сумму НДС за предмет расчета</source>
        <translation>(1199, 1200) Do not print the VAT rate and amount of the item</translation>
    </message>
    <message>
        <source>(1227) Не печатать наименование покупателя</source>
        <translation>(1227) Do not print the buyer name</translation>
    </message>
    <message>
        <source>(1222, 1223, 1005, 1016, 1026, 1044, 1073, 1074, 1075) Не печатать признак и данные агента по предмету расчета</source>
        <translation>(1222, 1223, 1005, 1016, 1026, 1044, 1073, 1074, 1075) Do not print the agent flag and data of the item</translation>
    </message>
    <message>
        <source>(1224, 1171, 1225, 1226) Не печатать данные и ИНН поставщика</source>
        <translation>(1224, 1171, 1225, 1226) Do not print the supplier data and INN</translation>
    </message>
    <message>
        <source>(1229) Не печатать акциз</source>
        <translation>(1229) Do not print the excise</translation>
    </message>
    <message>
        <source>(1230) Не печатать код страны происхождения</source>
        <translation>(1230) Do not print the country of origin code</translation>
    </message>
    <message>
        <source>(1038, 1042) Печатать номер смены и номер чека в смене</source>
        <translation>(1038, 1042) Print the shift number and the receipt number in the shift</translation>
    </message>
    <message>
        <source>(2106) Не печатать результат проверки КТ</source>
        <translation>(2106) Do not print the marking code check result</translation>
    </message>
    <message>
        <source>(1055) Печатать СНО на 6, 7 и 9 форматах чека</source>
        <translation>(1055) Print the tax system on receipt formats 6, 7 and 9</translation>
    </message>
    <message>
        <source>(1208) (ФФД 1.2) Не печатать меру количества предмета расчета</source>
        <translation>(1208) (FFD 1.2) Do not print the quantity measure of the item</translation>
    </message>
    <message>
        <source>(1228) (ФФД 1.2) Печатать ИНН покупателя</source>
        <translation>(1228) (FFD 1.2) Print the buyer INN</translation>
    </message>
    <message>
        <source>Атрибуты чека</source>
        <translation>Receipt attributes</translation>
    </message>
    <message>
        <source>E-mail или Тел. покупателя:</source>
        <translation>Buyer e-mail or phone:</translation>
    </message>
    <message>
        <source>Передать e-mail (тел.) покупателя</source>
        <translation>Send buyer e-mail (phone)</translation>
    </message>
    <message>
        <source>E-mail отправителя:</source>
        <translation>Sender e-mail:</translation>
    </message>
    <message>
        <source>Передать e-mail отправителя</source>
        <translation>Send sender e-mail</translation>
    </message>
    <message>
        <source>Имя доп. реквизита пользователя:</source>
        <translation>User attribute name:</translation>
    </message>
    <message>
        <source>Значение доп. реквизита пользователя:</source>
        <translation>User attribute value:</translation>
    </message>
    <message>
        <source>Передать доп. реквизит пользователя</source>
        <translation>Send user attribute</translation>
    </message>
    <message>
        <source>Атрибуты чека коррекции</source>
        <translation>Correction receipt attributes</translation>
    </message>
    <message>
        <source>Номер предписания налог. органа:</source>
        <translation>Tax authority order number:</translation>
    </message>
    <message>
        <source>Передать данные коррекции</source>
        <translation>Send correction data</translation>
    </message>
    <message>
        <source>Сведения о покупателе (ФФД 1.2)</source>
        <translation>Buyer data (FFD 1.2)</translation>
    </message>
    <message>
        <source>Покупатель:</source>
        <translation>Buyer:</translation>
    </message>
    <message>
        <source>ИНН покупателя:</source>
        <translation>Buyer INN:</translation>
    </message>
    <message>
        <source>Адрес покупателя:</source>
        <translation>Buyer address:</translation>
    </message>
    <message>
        <source>Д.р.. покупателя:</source>
        <translation>Buyer birth date:</translation>
    </message>
    <message>
        <source>Гражданство:</source>
        <translation>Citizenship:</translation>
    </message>
    <message>
        <source>Код страны происхождения (до 3-х цифр)</source>
        <translation>Country code of origin (up to 3 digits)</translation>
    </message>
    <message>
        <source>Вид док-та, удост. личность:</source>
        <translation>Identity document type:</translation>
    </message>
    <message>
        <source>Данные док-та, удост. личность:</source>
        <translation>Identity document data:</translation>
    </message>
    <message>
        <source>Передать сведения о покупателе</source>
        <translation>Send buyer data</translation>
    </message>
    <message>
        <source>Операционный реквизит чека (ФФД 1.2)</source>
        <translation>Receipt operation requisite (FFD 1.2)</translation>
    </message>
    <message>
        <source>Ид. операции:</source>
        <translation>Operation ID:</translation>
    </message>
    <message>
        <source>Данные операции:</source>
        <translation>Operation data:</translation>
    </message>
    <message>
        <source>Дата, время операции:</source>
        <translation>Operation date, time:</translation>
    </message>
    <message>
        <source>Передать операционный реквизит</source>
        <translation>Send operation requisite</translation>
    </message>
    <message>
        <source>Отраслевой реквизит (ФФД 1.2)</source>
        <translation>Industry requisite (FFD 1.2)</translation>
    </message>
    <message>
        <source>Ид. ФОИВ:</source>
        <translation>FOIV ID:</translation>
    </message>
    <message>
        <source>№ док-та основания:</source>
        <translation>Basis document No.:</translation>
    </message>
    <message>
        <source>Значение отрасл. рекв:</source>
        <translation>Industry requisite value:</translation>
    </message>
    <message>
        <source>Дата док-та основан.:</source>
        <translation>Basis document date:</translation>
    </message>
    <message>
        <source>Передать рекв. чека</source>
        <translation>Send receipt requisite</translation>
    </message>
    <message>
        <source>Передать рекв. предмета расчета</source>
        <translation>Send item requisite</translation>
    </message>
    <message>
        <source>Сведения об оплате безналичными</source>
        <translation>Cashless payment data</translation>
    </message>
    <message>
        <source>Сумма оплаты безнал.:</source>
        <translation>Cashless payment sum:</translation>
    </message>
    <message>
        <source>Признак способа оплаты безнал.:</source>
        <translation>Cashless payment method:</translation>
    </message>
    <message>
        <source>Индентификаторы безнал. оплаты:</source>
        <translation>Cashless payment identifiers:</translation>
    </message>
    <message>
        <source>Доп. сведения о безнал. оплате:</source>
        <translation>Cashless payment details:</translation>
    </message>
    <message>
        <source>Передать сведения безнал. оплаты</source>
        <translation>Send cashless payment data</translation>
    </message>
    <message>
        <source>21. Паспорт гражданина Российской Федерации</source>
        <translation>21. Passport of a citizen of the Russian Federation</translation>
    </message>
    <message>
        <source>22. Паспорт гражданина Российской Федерации, дипломатический паспорт, служебный паспорт, удостоверяющие личность гражданина Российской Федерации за пределами Российской Федерации</source>
        <translation>22. Passport of a citizen of the Russian Federation, diplomatic passport, service passport identifying a citizen of the Russian Federation outside the Russian Federation</translation>
    </message>
    <message>
        <source>26. Временное удостоверение личности гражданина Российской Федерации, выдаваемое на период оформления паспорта гражданина Российской Федерации</source>
        <translation>26. Temporary identity card of a citizen of the Russian Federation, issued while the citizen's passport is being made</translation>
    </message>
    <message>
        <source>27. Свидетельство о рождении гражданина Российской Федерации (для граждан Российской Федерации в возрасте до 14 лет)</source>
        <translation>27. Birth certificate of a citizen of the Russian Federation (for citizens of the Russian Federation under 14)</translation>
    </message>
    <message>
        <source>28. Иные документы, признаваемые документами, удостоверяющими личность гражданина Российской Федерации в соответствии с законодательством Российской Федерации</source>
        <translation>28. Other documents recognised as identifying a citizen of the Russian Federation under the law of the Russian Federation</translation>
    </message>
    <message>
        <source>31. Паспорт иностранного гражданина</source>
        <translation>31. Passport of a foreign citizen</translation>
    </message>
    <message>
        <source>32. Иные документы, признаваемые документами, удостоверяющими личность иностранного гражданина в соответствии с законодательством Российской Федерации и международным договором Российской Федерации</source>
        <translation>32. Other documents recognised as identifying a foreign citizen under the law of the Russian Federation and an international treaty of the Russian Federation</translation>
    </message>
    <message>
        <source>33. Документ, выданный иностранным государством и признаваемый в соответствии с международным договором Российской Федерации в качестве документа, удостоверяющего личность лица без гражданства.</source>
        <translation>33. A document issued by a foreign state and recognised under an international treaty of the Russian Federation as identifying a stateless person.</translation>
    </message>
    <message>
        <source>34. Вид на жительство (для лиц без гражданства)</source>
        <translation>34. Residence permit (for stateless persons)</translation>
    </message>
    <message>
        <source>35. Разрешение на временное проживание (для лиц без гражданства)</source>
        <translation>35. Temporary residence permit (for stateless persons)</translation>
    </message>
    <message>
        <source>36. Свидетельство о рассмотрении ходатайства о признании лица без гражданства беженцем на территории Российской Федерации по существу</source>
        <translation>36. Certificate that an application for refugee status of a stateless person in the Russian Federation is being considered on its merits</translation>
    </message>
    <message>
        <source>37. Удостоверение беженца</source>
        <translation>37. Refugee certificate</translation>
    </message>
    <message>
        <source>38. Иные документы, признаваемые документами, удостоверяющими личность лиц без гражданства в соответствии с законодательством Российской Федерации и международным договором Российской Федерации</source>
        <translation>38. Other documents recognised as identifying stateless persons under the law of the Russian Federation and an international treaty of the Russian Federation</translation>
    </message>
    <message>
        <source>40. Документ, удостоверяющий личность лица, не имеющего действительного документа, удостоверяющего личность, на период рассмотрения заявления о признании гражданином Российской Федерации или о приеме в гражданство Российской Федерации</source>
        <translation>40. Identity document of a person without a valid identity document, while an application for recognition as a citizen of, or admission to the citizenship of, the Russian Federation is being considered</translation>
    </message>
    <message>
        <source>Теги ОФД</source>
        <translation>OFD tags</translation>
    </message>
    <message>
        <source>Номер тега:</source>
        <translation>Tag number:</translation>
    </message>
    <message>
        <source>Тип тега:</source>
        <translation>Tag type:</translation>
    </message>
    <message>
        <source>Значение тега целое:</source>
        <translation>Tag value, integer:</translation>
    </message>
    <message>
        <source>Значение тега строка:</source>
        <translation>Tag value, string:</translation>
    </message>
    <message>
        <source>Значение тега FVLN:</source>
        <translation>Tag value, FVLN:</translation>
    </message>
    <message>
        <source>Значение тега BIN:</source>
        <translation>Tag value, BIN:</translation>
    </message>
    <message>
        <source>Длина значеня тега, байт:</source>
        <translation>Tag value length, bytes:</translation>
    </message>
    <message>
        <source>Значение тега дата и время:</source>
        <translation>Tag value, date and time:</translation>
    </message>
    <message>
        <source>Описание:</source>
        <translation>Description:</translation>
    </message>
    <message>
        <source>Отправить тег</source>
        <translation>Send tag</translation>
    </message>
    <message>
        <source>Отпр. тег привязанный к операции</source>
        <translation>Send tag of the operation</translation>
    </message>
    <message>
        <source>Получить описание тега</source>
        <translation>Get tag description</translation>
    </message>
    <message>
        <source>Чек коррекции (ФФД 1.05)</source>
        <translation>Correction receipt (FFD 1.05)</translation>
    </message>
    <message>
        <source>Тип коррекции:</source>
        <translation>Correction type:</translation>
    </message>
    <message>
        <source>0. Cамостоятельно </source>
        <translation>0. On one's own </translation>
    </message>
    <message>
        <source>1. По предписанию</source>
        <translation>1. By order</translation>
    </message>
    <message>
        <source>Признак расчета:</source>
        <translation>Calculation sign:</translation>
    </message>
    <message>
        <source>1. Коррекция прихода</source>
        <translation>1. Correction of income</translation>
    </message>
    <message>
        <source>3. Коррекция расхода</source>
        <translation>3. Correction of expense</translation>
    </message>
    <message>
        <source>Сумма расчета:</source>
        <translation>Calculation sum:</translation>
    </message>
    <message>
        <source>Сумма по чеку нал:</source>
        <translation>Receipt sum, cash:</translation>
    </message>
    <message>
        <source>Сумма по чеку безналичн.:</source>
        <translation>Receipt sum, cashless:</translation>
    </message>
    <message>
        <source>Сумма по чеку предопл:</source>
        <translation>Receipt sum, prepayment:</translation>
    </message>
    <message>
        <source>Сумма по чеку постопл.:</source>
        <translation>Receipt sum, postpayment:</translation>
    </message>
    <message>
        <source>Сумма по чеку встречн. предост.:</source>
        <translation>Receipt sum, counter-provision:</translation>
    </message>
    <message>
        <source>Сумма НДС 22%:</source>
        <translation>VAT 22% sum:</translation>
    </message>
    <message>
        <source>Сумма НДС 10%:</source>
        <translation>VAT 10% sum:</translation>
    </message>
    <message>
        <source>Сумма расч. по ставке 0%:</source>
        <translation>Sum at rate 0%:</translation>
    </message>
    <message>
        <source>Сумма расч. по чеку без НДС:</source>
        <translation>Sum without VAT:</translation>
    </message>
    <message>
        <source>Сумма расч. по расч. ст.22/122:</source>
        <translation>Sum at rate 22/122:</translation>
    </message>
    <message>
        <source>Сумма расч. по расч. ст.10/110:</source>
        <translation>Sum at rate 10/110:</translation>
    </message>
    <message>
        <source>Сумма НДС 5%</source>
        <translation>VAT 5% sum</translation>
    </message>
    <message>
        <source>Сумма НДС 7%</source>
        <translation>VAT 7% sum</translation>
    </message>
    <message>
        <source>Сумма  рас. рпл расч. ст. 5/105</source>
        <translation>Sum at rate 5/105</translation>
    </message>
    <message>
        <source>Сумма  рас. рпл расч. ст. 7/107</source>
        <translation>Sum at rate 7/107</translation>
    </message>
    <message>
        <source>Передавать суммы НДС: 5%, 7%, 5/105, 7/107  </source>
        <translation>Send VAT sums: 5%, 7%, 5/105, 7/107  </translation>
    </message>
    <message>
        <source>Сист. налогообл.:</source>
        <translation>Tax system:</translation>
    </message>
    <message>
        <source>Общая</source>
        <translation>General</translation>
    </message>
    <message>
        <source>ЕСН</source>
        <translation>Single agricultural tax</translation>
    </message>
    <message>
        <source>Номер док-та основания:</source>
        <translation>Basis document number:</translation>
    </message>
    <message>
        <source>Дата док-та основания корр.:</source>
        <translation>Basis document date:</translation>
    </message>
    <message>
        <source>Начать форм. чека коррекции (ФФД 1.05)</source>
        <translation>Begin correction receipt (FFD 1.05)</translation>
    </message>
    <message>
        <source>Сформировать чек коррекции v2 (ФФД 1.05)</source>
        <translation>Build correction receipt v2 (FFD 1.05)</translation>
    </message>
    <message>
        <source>Сформировать чек коррекции с основанием (ФФД 1.05)</source>
        <translation>Build correction receipt with basis (FFD 1.05)</translation>
    </message>
    <message>
        <source>Сформировать чек коррекции v1 (устаревш.)</source>
        <translation>Build correction receipt v1 (obsolete)</translation>
    </message>
    <message>
        <source>Номер чека</source>
        <translation>Receipt number</translation>
    </message>
    <message>
        <source>Номер ФД</source>
        <translation>FD number</translation>
    </message>
    <message>
        <source>Фискальный признак</source>
        <translation>Fiscal sign</translation>
    </message>
    <message>
        <source>Текст</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>Печать строк</source>
        <translation>Print strings</translation>
    </message>
    <message>
        <source>Шрифт:</source>
        <translation>Font:</translation>
    </message>
    <message>
        <source>Чековая лента</source>
        <translation>Receipt tape</translation>
    </message>
    <message>
        <source>Контрольная лента</source>
        <translation>Journal tape</translation>
    </message>
    <message>
        <source>ПД</source>
        <translation>Slip</translation>
    </message>
    <message>
        <source>Переносить строки</source>
        <translation>Wrap lines</translation>
    </message>
    <message>
        <source>Отложенная печать</source>
        <translation>Delayed print</translation>
    </message>
    <message>
        <source>Слип-чек</source>
        <translation>Slip receipt</translation>
    </message>
    <message>
        <source>Печать строки</source>
        <translation>Print string</translation>
    </message>
    <message>
        <source>Жирная строка</source>
        <translation>Wide string</translation>
    </message>
    <message>
        <source>Строка шрифтом</source>
        <translation>String in font</translation>
    </message>
    <message>
        <source>Печать строки c переносом</source>
        <translation>Print string with wrap</translation>
    </message>
    <message>
        <source>Печать</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>Открыть файл</source>
        <translation>Open file</translation>
    </message>
    <message>
        <source>Сохранить в файл</source>
        <translation>Save to file</translation>
    </message>
    <message>
        <source>Нефискальный документ</source>
        <translation>Non-fiscal document</translation>
    </message>
    <message>
        <source>Открыть нефискальный документ</source>
        <translation>Open non-fiscal document</translation>
    </message>
    <message>
        <source>Закрыть нефискальный документ</source>
        <translation>Close non-fiscal document</translation>
    </message>
    <message>
        <source>Клише</source>
        <translation>Cliché</translation>
    </message>
    <message>
        <source>Заголовок документа</source>
        <translation>Document title</translation>
    </message>
    <message>
        <source>Заголовок:</source>
        <translation>Title:</translation>
    </message>
    <message>
        <source>Номер документа:</source>
        <translation>Document number:</translation>
    </message>
    <message>
        <source>Сквозной номер:</source>
        <translation>Running number:</translation>
    </message>
    <message>
        <source>Печать заголовка</source>
        <translation>Print title</translation>
    </message>
    <message>
        <source>Печать заголовка 2</source>
        <translation>Print title 2</translation>
    </message>
    <message>
        <source>Клише и рекламный текст</source>
        <translation>Cliché and trailer</translation>
    </message>
    <message>
        <source>С рекламным текстом</source>
        <translation>With trailer</translation>
    </message>
    <message>
        <source>Печать клише</source>
        <translation>Print cliché</translation>
    </message>
    <message>
        <source>Печать рекламного текста</source>
        <translation>Print trailer</translation>
    </message>
    <message>
        <source>Конец документа</source>
        <translation>End of document</translation>
    </message>
    <message>
        <source>Буфер</source>
        <translation>Buffer</translation>
    </message>
    <message>
        <source>Номер строки:</source>
        <translation>Line number:</translation>
    </message>
    <message>
        <source>Без изменений</source>
        <translation>As printed</translation>
    </message>
    <message>
        <source>Только текст</source>
        <translation>Text only</translation>
    </message>
    <message>
        <source>Все символы</source>
        <translation>All characters</translation>
    </message>
    <message>
        <source>Формат строки:</source>
        <translation>Line format:</translation>
    </message>
    <message>
        <source>Количество строк в буфере печати</source>
        <translation>Lines in the print buffer</translation>
    </message>
    <message>
        <source>Количество напечатаных строк</source>
        <translation>Lines printed</translation>
    </message>
    <message>
        <source>Очистить буфер печати</source>
        <translation>Clear print buffer</translation>
    </message>
    <message>
        <source>Получить количество строк</source>
        <translation>Get line count</translation>
    </message>
    <message>
        <source>Получить строку по номеру</source>
        <translation>Get line by number</translation>
    </message>
    <message>
        <source>Получить весь буфер</source>
        <translation>Get whole buffer</translation>
    </message>
    <message>
        <source>Операции</source>
        <translation>Operations</translation>
    </message>
    <message>
        <source>Продвижение</source>
        <translation>Feed</translation>
    </message>
    <message>
        <source>Подкладной документ</source>
        <translation>Slip document</translation>
    </message>
    <message>
        <source>Продвинуть документ</source>
        <translation>Feed document</translation>
    </message>
    <message>
        <source>Тестовый прогон</source>
        <translation>Test run</translation>
    </message>
    <message>
        <source>Период прогона в минутах:</source>
        <translation>Run period, minutes:</translation>
    </message>
    <message>
        <source>полная</source>
        <translation>full</translation>
    </message>
    <message>
        <source>неполная</source>
        <translation>partial</translation>
    </message>
    <message>
        <source>Тип отрезки:</source>
        <translation>Cut type:</translation>
    </message>
    <message>
        <source>Отрезать чек</source>
        <translation>Cut receipt</translation>
    </message>
    <message>
        <source>Очистка</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>Тип операции:</source>
        <translation>Operation type:</translation>
    </message>
    <message>
        <source>Операция с контрольной лентой</source>
        <translation>Journal operation</translation>
    </message>
    <message>
        <source>Линия</source>
        <translation>Line</translation>
    </message>
    <message>
        <source>Печать произвольной линии</source>
        <translation>Print any line</translation>
    </message>
    <message>
        <source>Данные, Hex:</source>
        <translation>Data, hex:</translation>
    </message>
    <message>
        <source>Количество, 0..65535:</source>
        <translation>Count, 0..65535:</translation>
    </message>
    <message>
        <source>Переворачивать байты</source>
        <translation>Reverse bytes</translation>
    </message>
    <message>
        <source>Печать линии</source>
        <translation>Print line</translation>
    </message>
    <message>
        <source>Печать черной линии</source>
        <translation>Print black line</translation>
    </message>
    <message>
        <source>Количество линий:</source>
        <translation>Line count:</translation>
    </message>
    <message>
        <source>Длина линии, байт:</source>
        <translation>Line length, bytes:</translation>
    </message>
    <message>
        <source>Неверная длина линии</source>
        <translation>Invalid line length</translation>
    </message>
    <message>
        <source>Изображение</source>
        <translation>Image</translation>
    </message>
    <message>
        <source>Размер изображения:</source>
        <translation>Image size:</translation>
    </message>
    <message>
        <source>Буфер расшир. графики</source>
        <translation>Extended graphics buffer</translation>
    </message>
    <message>
        <source>Буфер графики 512</source>
        <translation>Graphics buffer 512</translation>
    </message>
    <message>
        <source>Монохромизировать1</source>
        <translation>Monochrome 1</translation>
    </message>
    <message>
        <source>Монохромизировать2</source>
        <translation>Monochrome 2</translation>
    </message>
    <message>
        <source>Загрузка изображения</source>
        <translation>Load image</translation>
    </message>
    <message>
        <source>Расширенная загрузка</source>
        <translation>Extended load</translation>
    </message>
    <message>
        <source>Загрузка одной командой</source>
        <translation>Load in one command</translation>
    </message>
    <message>
        <source>Загрузка графики 512</source>
        <translation>Load graphics 512</translation>
    </message>
    <message>
        <source>Печать изображения</source>
        <translation>Print image</translation>
    </message>
    <message>
        <source>Расширенная печать</source>
        <translation>Extended print</translation>
    </message>
    <message>
        <source>Печать с масштабир.</source>
        <translation>Print scaled</translation>
    </message>
    <message>
        <source>Печать графики 512</source>
        <translation>Print graphics 512</translation>
    </message>
    <message>
        <source>Графический буфер:</source>
        <translation>Graphics buffer:</translation>
    </message>
    <message>
        <source>№ первой строки:</source>
        <translation>First line no.:</translation>
    </message>
    <message>
        <source>№ посл. строки:</source>
        <translation>Last line no.:</translation>
    </message>
    <message>
        <source>Коэф. верт. масшт.:</source>
        <translation>Vertical scale:</translation>
    </message>
    <message>
        <source>Коэф. гориз. масшт.:</source>
        <translation>Horizontal scale:</translation>
    </message>
    <message>
        <source>Изображение из файла</source>
        <translation>Image from file</translation>
    </message>
    <message>
        <source>Файл:</source>
        <translation>File:</translation>
    </message>
    <message>
        <source>Открыть</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>Центрировать</source>
        <translation>Centre</translation>
    </message>
    <message>
        <source>Прогресс</source>
        <translation>Progress</translation>
    </message>
    <message>
        <source>Номер первой строки:</source>
        <translation>First line number:</translation>
    </message>
    <message>
        <source>Номер последней строки:</source>
        <translation>Last line number:</translation>
    </message>
    <message>
        <source>Загрузить из файла</source>
        <translation>Load from file</translation>
    </message>
    <message>
        <source>Штрихкод</source>
        <translation>Barcode</translation>
    </message>
    <message>
        <source>Данные штрихкода:</source>
        <translation>Barcode data:</translation>
    </message>
    <message>
        <source>Тип штрихкода:</source>
        <translation>Barcode type:</translation>
    </message>
    <message>
        <source>0. Code128A (только линии)</source>
        <translation>0. Code128A (lines only)</translation>
    </message>
    <message>
        <source>1. Code128B (только линии)</source>
        <translation>1. Code128B (lines only)</translation>
    </message>
    <message>
        <source>2. Code128C (только линии)</source>
        <translation>2. Code128C (lines only)</translation>
    </message>
    <message>
        <source>3. QR Code (только графика)</source>
        <translation>3. QR Code (graphics only)</translation>
    </message>
    <message>
        <source>10. PDF417 (только графика)</source>
        <translation>10. PDF417 (graphics only)</translation>
    </message>
    <message>
        <source>11. AZTEC (только графика)</source>
        <translation>11. AZTEC (graphics only)</translation>
    </message>
    <message>
        <source>Ширина штриха, точек:</source>
        <translation>Bar width, dots:</translation>
    </message>
    <message>
        <source>Выравнивание:</source>
        <translation>Alignment:</translation>
    </message>
    <message>
        <source>По центру
Влево
Вправо</source>
        <translation>Centre
Left
Right</translation>
    </message>
    <message>
        <source>Печать текста:</source>
        <translation>Print text:</translation>
    </message>
    <message>
        <source>не печатать</source>
        <translation>do not print</translation>
    </message>
    <message>
        <source>под штрихкодом</source>
        <translation>below the barcode</translation>
    </message>
    <message>
        <source>над штрихкодом</source>
        <translation>above the barcode</translation>
    </message>
    <message>
        <source>под и над штрихкодом</source>
        <translation>below and above the barcode</translation>
    </message>
    <message>
        <source>Высота штрихкода, точек:</source>
        <translation>Barcode height, dots:</translation>
    </message>
    <message>
        <source>Номер первой линии:</source>
        <translation>First line:</translation>
    </message>
    <message>
        <source>Печатать максимальную ширину</source>
        <translation>Print full width</translation>
    </message>
    <message>
        <source>Выполнять отрезку</source>
        <translation>Cut paper</translation>
    </message>
    <message>
        <source>Печать штрихкода линией</source>
        <translation>Print barcode as a line</translation>
    </message>
    <message>
        <source>Печать штрихкода графикой</source>
        <translation>Print barcode as graphics</translation>
    </message>
    <message>
        <source>Печать штрихкода (EAN13)</source>
        <translation>Print barcode (EAN13)</translation>
    </message>
    <message>
        <source>Штрихкод 2</source>
        <translation>Barcode 2</translation>
    </message>
    <message>
        <source>Шрифт HRI</source>
        <translation>HRI font</translation>
    </message>
    <message>
        <source>Позиция HRI:</source>
        <translation>HRI position:</translation>
    </message>
    <message>
        <source>Печать штрихкода средствами принтера</source>
        <translation>Print barcode by the printer</translation>
    </message>
    <message>
        <source>Печатать все штрих-коды</source>
        <translation>Print all barcodes</translation>
    </message>
    <message>
        <source>2D штрихкод</source>
        <translation>2D barcode</translation>
    </message>
    <message>
        <source>ЕГАИС</source>
        <translation>EGAIS</translation>
    </message>
    <message>
        <source>Параметр %1:</source>
        <translation>Parameter %1:</translation>
    </message>
    <message>
        <source>Количество столбцов:</source>
        <translation>Column count:</translation>
    </message>
    <message>
        <source>Количество рядов:</source>
        <translation>Row count:</translation>
    </message>
    <message>
        <source>Ширина:</source>
        <translation>Width:</translation>
    </message>
    <message>
        <source>Высота:</source>
        <translation>Height:</translation>
    </message>
    <message>
        <source>Ур. коррекц. ошибок:</source>
        <translation>Error correction level:</translation>
    </message>
    <message>
        <source>Схема кодирования:</source>
        <translation>Encoding scheme:</translation>
    </message>
    <message>
        <source>Поворот:</source>
        <translation>Rotation:</translation>
    </message>
    <message>
        <source>Размер точки:</source>
        <translation>Dot size:</translation>
    </message>
    <message>
        <source>Размер символа:</source>
        <translation>Symbol size:</translation>
    </message>
    <message>
        <source>Не используется</source>
        <translation>Not used</translation>
    </message>
    <message>
        <source>Версия, 0=авто:</source>
        <translation>Version, 0=auto:</translation>
    </message>
    <message>
        <source>Маска, 0=авто:</source>
        <translation>Mask, 0=auto:</translation>
    </message>
    <message>
        <source>Размер точки, 3-8:</source>
        <translation>Dot size, 3-8:</translation>
    </message>
    <message>
        <source>Ур. коррекц. ошибок, 0-3:</source>
        <translation>Error correction level, 0-3:</translation>
    </message>
    <message>
        <source>по центру</source>
        <translation>centre</translation>
    </message>
    <message>
        <source>влево</source>
        <translation>left</translation>
    </message>
    <message>
        <source>вправо</source>
        <translation>right</translation>
    </message>
    <message>
        <source>Файл</source>
        <translation>File</translation>
    </message>
    <message>
        <source>Файл не открыт</source>
        <translation>File not open</translation>
    </message>
    <message>
        <source>Файл открыт, длина %d байт</source>
        <translation>File open, length %d bytes</translation>
    </message>
    <message>
        <source>Размер файла больше 16384 байт</source>
        <translation>The file is larger than 16384 bytes</translation>
    </message>
    <message>
        <source>Загрузить данные</source>
        <translation>Load data</translation>
    </message>
    <message>
        <source>Распечатать ШК</source>
        <translation>Print barcode</translation>
    </message>
    <message>
        <source>Длина данных:</source>
        <translation>Data length:</translation>
    </message>
    <message>
        <source>Начальный блок:</source>
        <translation>Start block:</translation>
    </message>
    <message>
        <source>Штрихкод:</source>
        <translation>Barcode:</translation>
    </message>
    <message>
        <source>Печать штрих-кода PDF417 на принтере</source>
        <translation>Printing a PDF417 barcode on the printer</translation>
    </message>
    <message>
        <source>Количество колонок, 0..30:</source>
        <translation>Column count, 0..30:</translation>
    </message>
    <message>
        <source>Количество рядов, 0, 3..90:</source>
        <translation>Row count, 0, 3..90:</translation>
    </message>
    <message>
        <source>Ширина модуля, 2..8:</source>
        <translation>Module width, 2..8:</translation>
    </message>
    <message>
        <source>Высота символа, 2..8:</source>
        <translation>Symbol height, 2..8:</translation>
    </message>
    <message>
        <source>Уровень коррекции ошибок:</source>
        <translation>Error correction level:</translation>
    </message>
    <message>
        <source>Напечатать</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>Выполнить отрезку</source>
        <translation>Cut</translation>
    </message>
    <message>
        <source>Расширенное</source>
        <translation>Extended</translation>
    </message>
    <message>
        <source>Форма печати</source>
        <translation>Print layout</translation>
    </message>
    <message>
        <source>Включить классическую форму печати</source>
        <translation>Enable the classic print layout</translation>
    </message>
    <message>
        <source>Включить компактную форму печати</source>
        <translation>Enable the compact print layout</translation>
    </message>
    <message>
        <source>Сервисная таблица 10</source>
        <translation>Service table 10</translation>
    </message>
    <message>
        <source>Пароль сервисной таблицы:</source>
        <translation>Service table password:</translation>
    </message>
    <message>
        <source>0 - Выключено </source>
        <translation>0 - Off </translation>
    </message>
    <message>
        <source>1 - COM порт </source>
        <translation>1 - COM port </translation>
    </message>
    <message>
        <source>2 - По сети </source>
        <translation>2 - Network </translation>
    </message>
    <message>
        <source>3 - На SD</source>
        <translation>3 - SD card</translation>
    </message>
    <message>
        <source>Понизить чувств. датчика чековой ленты</source>
        <translation>Lower the receipt paper sensor sensitivity</translation>
    </message>
    <message>
        <source>Вернуть значение чувств. датчика чеков. ленты</source>
        <translation>Restore the receipt paper sensor sensitivity</translation>
    </message>
    <message>
        <source>Включить обход бага ФН 996044050x</source>
        <translation>Enable the FN 996044050x workaround</translation>
    </message>
    <message>
        <source>Выключить обход бага ФН</source>
        <translation>Disable the FN workaround</translation>
    </message>
    <message>
        <source>Установить таймаут ФН 2 сек</source>
        <translation>Set the FN time-out to 2 s</translation>
    </message>
    <message>
        <source>Установить таймаут ФН 30 сек</source>
        <translation>Set the FN time-out to 30 s</translation>
    </message>
    <message>
        <source>Записать настроойку логирования</source>
        <translation>Write the logging setting</translation>
    </message>
    <message>
        <source>Включить узкую ленту</source>
        <translation>Enable narrow paper</translation>
    </message>
    <message>
        <source>Включить широкую ленту</source>
        <translation>Enable wide paper</translation>
    </message>
    <message>
        <source>Для быстрой работы аппарата без ФН</source>
        <translation>For fast work of a device without an FN</translation>
    </message>
    <message>
        <source>Для устранения плавающей ошибки 48 на ФН с номерами 996044050x.
Для ФН других серий не требуется.
Требуется прошивка с поддержкой этой настройки.</source>
        <translation>Removes the intermittent error 48 on FNs numbered 996044050x.
Not needed for FNs of other series.
Needs a firmware that supports this setting.</translation>
    </message>
    <message>
        <source>Сервисные команды</source>
        <translation>Service commands</translation>
    </message>
    <message>
        <source>Перейти в режим DFU</source>
        <translation>Enter DFU mode</translation>
    </message>
    <message>
        <source>Отформатировать карту SD</source>
        <translation>Format the SD card</translation>
    </message>
    <message>
        <source>Установить дату последнего ФД</source>
        <translation>Set the date of the last fiscal document</translation>
    </message>
    <message>
        <source>Требуется прошивка 23.04.21 и новее</source>
        <translation>Needs firmware of 23.04.21 or later</translation>
    </message>
    <message>
        <source>Включить 100 Мбит</source>
        <translation>Enable 100 Mbit</translation>
    </message>
    <message>
        <source>Выключить 100 Мбит</source>
        <translation>Disable 100 Mbit</translation>
    </message>
    <message>
        <source>Требуется прошивка 04.10.22 и новее</source>
        <translation>Needs firmware of 04.10.22 or later</translation>
    </message>
    <message>
        <source>Запрос версии прошивки платы</source>
        <translation>Query the board firmware version</translation>
    </message>
    <message>
        <source>Только для аппаратов с Устройством Модернизации</source>
        <translation>Only for devices with the upgrade board</translation>
    </message>
    <message>
        <source>ФН</source>
        <translation>FN</translation>
    </message>
    <message>
        <source>Поддержка ФН-ом ОСУ:</source>
        <translation>FN OSU support:</translation>
    </message>
    <message>
        <source>0x00, ФН поддерживает ОСУ, режим ОСУ не активен</source>
        <translation>0x00, the FN supports OSU, OSU mode is not active</translation>
    </message>
    <message>
        <source>0x01, ФН поддерживает ОСУ и ОСУ активна</source>
        <translation>0x01, the FN supports OSU and OSU is active</translation>
    </message>
    <message>
        <source>0xFF, ФН не поддерживает ОСУ</source>
        <translation>0xFF, the FN does not support OSU</translation>
    </message>
    <message>
        <source>, Неизвестное значение</source>
        <translation>, Unknown value</translation>
    </message>
    <message>
        <source>Контрольная лента</source>
        <translation>Control tape</translation>
    </message>
    <message>
        <source>ЗН ФН*:</source>
        <translation>FN serial*:</translation>
    </message>
    <message>
        <source>Путь к файлам БД*:</source>
        <translation>Database folder*:</translation>
    </message>
    <message>
        <source>Номер ФД:</source>
        <translation>Document number:</translation>
    </message>
    <message>
        <source>ФП документа:</source>
        <translation>Document fiscal sign:</translation>
    </message>
    <message>
        <source>Дата и время ФД:</source>
        <translation>Document date and time:</translation>
    </message>
    <message>
        <source>Номер смены:</source>
        <translation>Shift number:</translation>
    </message>
    <message>
        <source>Сумма чека:</source>
        <translation>Receipt total:</translation>
    </message>
    <message>
        <source>Текст документа:</source>
        <translation>Document text:</translation>
    </message>
    <message>
        <source>Найти документ</source>
        <translation>Find the document</translation>
    </message>
    <message>
        <source>Найти и распечатать документ</source>
        <translation>Find and print the document</translation>
    </message>
    <message>
        <source>* Если поле не заполнено, заводской номер ФН берется из подключенной ККТ, путь к файлам БД - из настроек драйвера</source>
        <translation>* When a field is empty, the FN serial comes from the connected register and the database folder from the driver settings</translation>
    </message>
    <message>
        <source>Распечатать контрольную ленту</source>
        <translation>Print the control tape</translation>
    </message>
    <message>
        <source>Суммы чеков за смену</source>
        <translation>Receipt totals of the shift</translation>
    </message>
    <message>
        <source>Нет найденных документов</source>
        <translation>No documents found</translation>
    </message>
    <message>
        <source>СМЕНА %1/ФД %2</source>
        <translation>SHIFT %1/DOC %2</translation>
    </message>
    <message>
        <source>  КАССОВЫЙ ЧЕК/</source>
        <translation>  RECEIPT/</translation>
    </message>
    <message>
        <source>ИТОГ =</source>
        <translation>TOTAL =</translation>
    </message>
    <message>
        <source>ПРИХОД</source>
        <translation>INCOME</translation>
    </message>
    <message>
        <source>РАСХОД</source>
        <translation>EXPENSE</translation>
    </message>
    <message>
        <source>ВОЗВРАТ ПРИХОДА</source>
        <translation>RETURN OF INCOME</translation>
    </message>
    <message>
        <source>ВОЗВРАТ РАСХОДА</source>
        <translation>RETURN OF EXPENSE</translation>
    </message>
    <message>
        <source>НИ</source>
        <translation>Tax inspector</translation>
    </message>
    <message>
        <source>НИ 2</source>
        <translation>Tax inspector 2</translation>
    </message>
    <message>
        <source>Будет введен пароль налогового инспектора (%1)&#xd;
В случае ошибки принтер будет заблокирован до ввода правильного пароля.&#xd;
Продолжить?</source>
        <translation>The tax inspector password (%1) will be entered.&#xd;
On an error the printer is locked until the right password is entered.&#xd;
Continue?</translation>
    </message>
    <message>
        <source>Внимание!</source>
        <translation>Attention!</translation>
    </message>
    <message>
        <source>Фискализацию аппарата нельзя отменить.&#xd;
Вы хотите продолжить?</source>
        <translation>A fiscalization cannot be undone.&#xd;
Do you want to continue?</translation>
    </message>
    <message>
        <source>Новый пароль НИ</source>
        <translation>New tax inspector password</translation>
    </message>
    <message>
        <source>Новый пароль НИ:</source>
        <translation>New tax inspector password:</translation>
    </message>
    <message>
        <source>РНМ:</source>
        <translation>RNM:</translation>
    </message>
    <message>
        <source>ИНН:</source>
        <translation>INN:</translation>
    </message>
    <message>
        <source>Номер фискализации:</source>
        <translation>Fiscalization number:</translation>
    </message>
    <message>
        <source>Количество оставшихся фискализаций:</source>
        <translation>Fiscalizations left:</translation>
    </message>
    <message>
        <source>Номер смены перед фискализацией:</source>
        <translation>Shift before the fiscalization:</translation>
    </message>
    <message>
        <source>Дата фискализации:</source>
        <translation>Fiscalization date:</translation>
    </message>
    <message>
        <source>Начальная смена:</source>
        <translation>First shift:</translation>
    </message>
    <message>
        <source>Конечная смена:</source>
        <translation>Last shift:</translation>
    </message>
    <message>
        <source>Начальная дата:</source>
        <translation>First date:</translation>
    </message>
    <message>
        <source>Конечная дата:</source>
        <translation>Last date:</translation>
    </message>
    <message>
        <source>Тип отчета:</source>
        <translation>Report type:</translation>
    </message>
    <message>
        <source>короткий</source>
        <translation>short</translation>
    </message>
    <message>
        <source>длинный</source>
        <translation>long</translation>
    </message>
    <message>
        <source>Фискализация</source>
        <translation>Fiscalization</translation>
    </message>
    <message>
        <source>Параметры фискализации</source>
        <translation>Fiscalization parameters</translation>
    </message>
    <message>
        <source>Получить диапазон дат и смен</source>
        <translation>Get the range of dates and shifts</translation>
    </message>
    <message>
        <source>Отчёт по диапазону дат</source>
        <translation>Report over a date range</translation>
    </message>
    <message>
        <source>Отчёт по диапазону смен</source>
        <translation>Report over a shift range</translation>
    </message>
    <message>
        <source>Прервать полный отчёт</source>
        <translation>Interrupt the full report</translation>
    </message>
    <message>
        <source>Оперативный отчет НИ</source>
        <translation>Tax inspector operational report</translation>
    </message>
    <message>
        <source>Продажа:</source>
        <translation>Sale:</translation>
    </message>
    <message>
        <source>Покупка:</source>
        <translation>Buy:</translation>
    </message>
    <message>
        <source>Возврат продаж:</source>
        <translation>Return of sales:</translation>
    </message>
    <message>
        <source>Возврат покупок:</source>
        <translation>Return of buys:</translation>
    </message>
    <message>
        <source>№ активизации:</source>
        <translation>Activation number:</translation>
    </message>
    <message>
        <source>Дата:</source>
        <translation>Date:</translation>
    </message>
    <message>
        <source>Регистр. номер:</source>
        <translation>Registration number:</translation>
    </message>
    <message>
        <source>Запрос короткого отчета по диапазону смен</source>
        <translation>Short report over a shift range</translation>
    </message>
    <message>
        <source>Запрос короткого отчета по диапазону дат</source>
        <translation>Short report over a date range</translation>
    </message>
    <message>
        <source>Чтение параметров активизации ЭКЛЗ</source>
        <translation>Read the EKLZ activation parameters</translation>
    </message>
    <message>
        <source>Архив ФН</source>
        <translation>FN archive</translation>
    </message>
    <message>
        <source>Выгрузка архива ФН (для ЦРПТ)</source>
        <translation>FN archive download (for the CRPT)</translation>
    </message>
    <message>
        <source>Номер первого ФД:</source>
        <translation>First FD number:</translation>
    </message>
    <message>
        <source>Номер последнего ФД:</source>
        <translation>Last FD number:</translation>
    </message>
    <message>
        <source>Прочитать номер последнего ФД</source>
        <translation>Read the last FD number</translation>
    </message>
    <message>
        <source>Включать только чеки с тегом 1162</source>
        <translation>Include only receipts with tag 1162</translation>
    </message>
    <message>
        <source>Прочитать и сохранить архив ФН в файл...</source>
        <translation>Read and save the FN archive to a file...</translation>
    </message>
    <message>
        <source>Отчет о реализации маркированного товара (ФФД 1.2)</source>
        <translation>Report on sales of marked goods (FFD 1.2)</translation>
    </message>
    <message>
        <source>Номер первого уведомления для выгрузки</source>
        <translation>Number of the first notification to download</translation>
    </message>
    <message>
        <source>Количество уведомлений для выгрузки</source>
        <translation>Number of notifications to download</translation>
    </message>
    <message>
        <source>Номер первого увед.:</source>
        <translation>First notification:</translation>
    </message>
    <message>
        <source>Кол-во уведомлений:</source>
        <translation>Notification count:</translation>
    </message>
    <message>
        <source>Запросить кол-во уведомлений</source>
        <translation>Request the notification count</translation>
    </message>
    <message>
        <source>Выгрузить все уведомления</source>
        <translation>Download all notifications</translation>
    </message>
    <message>
        <source>Выгрузить уведомления в файл...</source>
        <translation>Download the notifications to a file...</translation>
    </message>
    <message>
        <source>Отчет о считывании ФД (*.crpt)</source>
        <translation>FD reading report (*.crpt)</translation>
    </message>
    <message>
        <source>Отчет о считывании ФД (*.txt)</source>
        <translation>FD reading report (*.txt)</translation>
    </message>
    <message>
        <source>Номер последнего документа не может быть меньше номера первого документа</source>
        <translation>The last document number cannot be less than the first document number</translation>
    </message>
    <message>
        <source>Файл успешно сохранен</source>
        <translation>File saved successfully</translation>
    </message>
    <message>
        <source>Нет ни одного уведомления</source>
        <translation>There are no notifications</translation>
    </message>
    <message>
        <source>Прервано пользователем</source>
        <translation>Interrupted by the user</translation>
    </message>
    <message>
        <source>Необнуляемые суммы</source>
        <translation>Non-clearable sums</translation>
    </message>
    <message>
        <source>Коррекция</source>
        <translation>Correction</translation>
    </message>
    <message>
        <source>Тип:</source>
        <translation>Type:</translation>
    </message>
    <message>
        <source>Запрос необнуляемых сумм (расш.)</source>
        <translation>Request the non-clearable sums (ext.)</translation>
    </message>
    <message>
        <source>Запрос всех необн. сумм (расш.)</source>
        <translation>Request all non-clear. sums (ext.)</translation>
    </message>
    <message>
        <source>прихода</source>
        <translation>of sales</translation>
    </message>
    <message>
        <source>возврата прихода</source>
        <translation>of sale returns</translation>
    </message>
    <message>
        <source>расхода</source>
        <translation>of purchases</translation>
    </message>
    <message>
        <source>возврата расхода</source>
        <translation>of purchase returns</translation>
    </message>
    <message>
        <source>коррекции</source>
        <translation>of corrections</translation>
    </message>
    <message>
        <source>Необн. суммы</source>
        <translation>Non-clear. sums</translation>
    </message>
    <message>
        <source>Коррекция прихода         </source>
        <translation>Sale correction           </translation>
    </message>
    <message>
        <source>Коррекция возврата прихода</source>
        <translation>Sale return correction    </translation>
    </message>
    <message>
        <source>Коррекция расхода         </source>
        <translation>Purchase correction       </translation>
    </message>
    <message>
        <source>Коррекция возврата расхода</source>
        <translation>Purchase return correction</translation>
    </message>
    <message>
        <source>Сумма необнуляемых сумм не помещается в денежный тип</source>
        <translation>The total of the non-clearable sums does not fit the currency type</translation>
        <source>регистрация ФН</source>
        <translation>FN registration</translation>
    </message>
    <message>
        <source>откр. смены</source>
        <translation>session opening</translation>
    </message>
    <message>
        <source>чек</source>
        <translation>receipt</translation>
    </message>
    <message>
        <source>БСО</source>
        <translation>SFD</translation>
    </message>
    <message>
        <source>закр. смены</source>
        <translation>session closing</translation>
    </message>
    <message>
        <source>закр. фн</source>
        <translation>FN closing</translation>
    </message>
    <message>
        <source>подтв. оператора</source>
        <translation>operator confirmation</translation>
    </message>
    <message>
        <source>изм. парам. регистрации</source>
        <translation>registration change</translation>
    </message>
    <message>
        <source>отч. о тек. сост. расч.</source>
        <translation>settlement state report</translation>
    </message>
    <message>
        <source>чек корр.</source>
        <translation>correction receipt</translation>
    </message>
    <message>
        <source>БСО корр.</source>
        <translation>correction SFD</translation>
    </message>
    <message>
        <source>неизв.</source>
        <translation>unknown</translation>
    </message>
    <message>
        <source> прихода</source>
        <translation> income</translation>
    </message>
    <message>
        <source> возвр. прихода</source>
        <translation> income return</translation>
    </message>
    <message>
        <source> расхода</source>
        <translation> expense</translation>
    </message>
    <message>
        <source> возвр. расхода</source>
        <translation> expense return</translation>
    </message>
    <message>
        <source>Данные</source>
        <translation>Data</translation>
    </message>
    <message>
        <source>Документы ФН:</source>
        <translation>FN documents:</translation>
    </message>
    <message>
        <source>Обновить список</source>
        <translation>Update list</translation>
    </message>
    <message>
        <source>Тип</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>Сумма</source>
        <translation>Sum</translation>
    </message>
    <message>
        <source>ФП</source>
        <translation>FS</translation>
    </message>
    <message>
        <source>чек корр. возвр. прихода</source>
        <translation>correction receipt income return</translation>
    </message>
    <message>
        <source>Данные TLV (HEX):</source>
        <translation>TLV data (HEX):</translation>
    </message>
    <message>
        <source>№Док.</source>
        <translation>Doc. No.</translation>
    </message>
    <message>
        <source>Показ. номера тегов</source>
        <translation>Show tag numbers</translation>
    </message>
    <message>
        <source>Прочитать фиск. документ</source>
        <translation>Read fiscal document</translation>
    </message>
    <message>
        <source>Прочитать последний документ</source>
        <translation>Read last document</translation>
    </message>
    <message>
        <source>Прочитать и распечатать ФД</source>
        <translation>Read and print FD</translation>
    </message>
    <message>
        <source>Распечатать последний документ</source>
        <translation>Print last document</translation>
    </message>
    <message>
        <source>Запросить фиск. документ в TLV </source>
        <translation>Request fiscal document in TLV </translation>
    </message>
    <message>
        <source>Прочитать весь фиск. док. в TLV</source>
        <translation>Read whole fiscal doc. in TLV</translation>
    </message>
    <message>
        <source>Передать данные TLV</source>
        <translation>Send TLV data</translation>
    </message>
    <message>
        <source>ПередатьTLV прив. к операции</source>
        <translation>Send TLV bound to operation</translation>
    </message>
    <message>
        <source>Сохранить в файл...</source>
        <translation>Save to file...</translation>
    </message>
    <message>
        <source>Чтение </source>
        <translation>Reading </translation>
    </message>
    <message>
        <source>Тип документа</source>
        <translation>Document type</translation>
    </message>
    <message>
        <source>Длина док-та</source>
        <translation>Document length</translation>
    </message>
    <message>
        <source>Некорректное значение в поле</source>
        <translation>Invalid value in field</translation>
    </message>
    <message>
        <source>Данные TLV (HEX)</source>
        <translation>TLV data (HEX)</translation>
    </message>
    <message>
        <source>Неверная группа %1 в позиции %2</source>
        <translation>Invalid group %1 at position %2</translation>
    </message>
    <message>
        <source>0, Нет ошибок</source>
        <translation>0, No errors</translation>
    </message>
    <message>
        <source>Неверный фискальный признак</source>
        <translation>Invalid fiscal sign</translation>
    </message>
    <message>
        <source>Неверный формат квитанции</source>
        <translation>Invalid ticket format</translation>
    </message>
    <message>
        <source>Неверный номер ФД</source>
        <translation>Invalid FD number</translation>
    </message>
    <message>
        <source>Неверный номер ФН</source>
        <translation>Invalid FN number</translation>
    </message>
    <message>
        <source>Неверный CRC</source>
        <translation>Invalid CRC</translation>
    </message>
    <message>
        <source>Неверный ИНН ОФД</source>
        <translation>Invalid OFD INN</translation>
    </message>
    <message>
        <source>Неизвестный код ошибки</source>
        <translation>Unknown error code</translation>
    </message>
    <message>
        <source>ОФД</source>
        <translation>OFD</translation>
    </message>
    <message>
        <source>№ФД:</source>
        <translation>FD No.:</translation>
    </message>
    <message>
        <source>Получить статус инф. обмена</source>
        <translation>Get info exchange status</translation>
    </message>
    <message>
        <source>Получить статус инф. обмена (расш.)</source>
        <translation>Get info exchange status (ext.)</translation>
    </message>
    <message>
        <source>Получить квитанцию ОФД по номеру ФД</source>
        <translation>Get OFD ticket by FD number</translation>
    </message>
    <message>
        <source>Запрос кол-ва неподтвержденных ФД</source>
        <translation>Request unconfirmed FD count</translation>
    </message>
    <message>
        <source>Распечатать подтв. оператора по номеру ФД</source>
        <translation>Print operator confirmation by FD number</translation>
    </message>
    <message>
        <source>Получить сост. передачи уведомлений</source>
        <translation>Get notification transfer state</translation>
    </message>
    <message>
        <source>Сохранить...</source>
        <translation>Save...</translation>
    </message>
    <message>
        <source>Статус инф. обмена</source>
        <translation>Info exchange status</translation>
    </message>
    <message>
        <source>Транспортное соединение установлено</source>
        <translation>Transport connection established</translation>
    </message>
    <message>
        <source>Есть сообщение для передачи в ОФД</source>
        <translation>Message for OFD pending</translation>
    </message>
    <message>
        <source>Ожидание ответного сообщения от ОФД</source>
        <translation>Waiting for OFD reply message</translation>
    </message>
    <message>
        <source>Есть команда от ОФД</source>
        <translation>Command from OFD pending</translation>
    </message>
    <message>
        <source>Изменились настройки соединения с ОФД</source>
        <translation>OFD connection settings changed</translation>
    </message>
    <message>
        <source>Ожидание ответа на команду от ОФД</source>
        <translation>Waiting for reply to OFD command</translation>
    </message>
    <message>
        <source>Состояние чтения сообщения</source>
        <translation>Message read state</translation>
    </message>
    <message>
        <source>Количество сообщений для ОФД</source>
        <translation>Messages for OFD</translation>
    </message>
    <message>
        <source>Номер документа для ОФД первого в очереди</source>
        <translation>First queued document for OFD</translation>
    </message>
    <message>
        <source>Дата и время документа для ОФД первого в очереди</source>
        <translation>Date and time of first queued document for OFD</translation>
    </message>
    <message>
        <source> Лог обмена с ОФД</source>
        <translation> OFD exchange log</translation>
    </message>
    <message>
        <source> Код ответа ОФД: </source>
        <translation> OFD response code: </translation>
    </message>
    <message>
        <source> Параметры обмена с ОФД</source>
        <translation> OFD exchange parameters</translation>
    </message>
    <message>
        <source> ИНН ОФД    : </source>
        <translation> OFD INN    : </translation>
    </message>
    <message>
        <source> Сервер ОФД : </source>
        <translation> OFD server : </translation>
    </message>
    <message>
        <source> Порт ОФД   : </source>
        <translation> OFD port   : </translation>
    </message>
    <message>
        <source> IP KKT     : Статический</source>
        <translation> IP KKT     : Static</translation>
    </message>
    <message>
        <source> IP KKT     : Динамический</source>
        <translation> IP KKT     : Dynamic</translation>
    </message>
    <message>
        <source> IP ККТ     : </source>
        <translation> IP KKT     : </translation>
    </message>
    <message>
        <source> Socks5 клиент: Включен</source>
        <translation> Socks5 client: On</translation>
    </message>
    <message>
        <source> Socks5 клиент: Выключен</source>
        <translation> Socks5 client: Off</translation>
    </message>
    <message>
        <source> Порт Socks5: </source>
        <translation> Socks5 port: </translation>
    </message>
    <message>
        <source>Служба не установлена</source>
        <translation>Service not installed</translation>
    </message>
    <message>
        <source>Служба запущена</source>
        <translation>Service running</translation>
    </message>
    <message>
        <source>Служба остановлена</source>
        <translation>Service stopped</translation>
    </message>
    <message>
        <source>Квитанция</source>
        <translation>Ticket</translation>
    </message>
    <message>
        <source>Фискальный признак ОФД</source>
        <translation>OFD fiscal sign</translation>
    </message>
    <message>
        <source>Кол-во неподтвержденных документов</source>
        <translation>Unconfirmed documents</translation>
    </message>
    <message>
        <source>Выберите диапазон документов</source>
        <translation>Select document range</translation>
    </message>
    <message>
        <source>В ФН доступно %1 документов</source>
        <translation>%1 documents available in FN</translation>
    </message>
    <message>
        <source>Выберите диапазон документов:</source>
        <translation>Select document range:</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
</TS>
