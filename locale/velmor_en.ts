<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="ru_RU">
<context>
    <name>ResText</name>
    <message>
        <source>Некорректное значение в поле</source>
        <translation>Incorrect value in the field</translation>
    </message>
    <message>
        <source>не задан</source>
        <translation>not set</translation>
    </message>
    <message>
        <source>не введен</source>
        <translation>not entered</translation>
    </message>
    <message>
        <source>[да]</source>
        <translation>[yes]</translation>
    </message>
    <message>
        <source>[нет]</source>
        <translation>[no]</translation>
    </message>
    <message>
        <source>Нет открытого документа</source>
        <translation>No open document</translation>
    </message>
    <message>
        <source>Отчет о регистрации</source>
        <translation>Registration report</translation>
    </message>
    <message>
        <source>Отчет об открытии смены</source>
        <translation>Shift opening report</translation>
    </message>
    <message>
        <source>Кассовый чек</source>
        <translation>Receipt</translation>
    </message>
    <message>
        <source>Бланк строгой отчетности</source>
        <translation>Strict reporting form</translation>
    </message>
    <message>
        <source>Отчет о закрытии смены</source>
        <translation>Shift closing report</translation>
    </message>
    <message>
        <source>Отчет о закрытии фискального накопителя</source>
        <translation>Fiscal storage closing report</translation>
    </message>
    <message>
        <source>Подтверждение оператора</source>
        <translation>Operator confirmation</translation>
    </message>
    <message>
        <source>Отчет об изменении параметров регистрации</source>
        <translation>Registration parameters change report</translation>
    </message>
    <message>
        <source>Отчет об изменении параметров регистрации в связи с заменой ФН</source>
        <translation>Registration parameters change report due to FN replacement</translation>
    </message>
    <message>
        <source>Отчет о текущем состоянии расчетов</source>
        <translation>Current settlement state report</translation>
    </message>
    <message>
        <source>Кассовый чек коррекции</source>
        <translation>Correction receipt</translation>
    </message>
    <message>
        <source>Бланк строгой отчетности коррекции</source>
        <translation>Correction strict reporting form</translation>
    </message>
    <message>
        <source>Неизвестный тип документа</source>
        <translation>Unknown document type</translation>
    </message>
    <message>
        <source>Ошибка создания объекта драйвера: </source>
        <translation>Driver object creation error: </translation>
    </message>
    <message>
        <source>Не удалось открыть файл</source>
        <translation>Cannot open file</translation>
    </message>
    <message>
        <source>Ошибка чтения файла</source>
        <translation>Cannot read file</translation>
    </message>
    <message>
        <source>Не удалось создать файл</source>
        <translation>Cannot create file</translation>
    </message>
    <message>
        <source>Ошибка записи в файл</source>
        <translation>Cannot write file</translation>
    </message>
    <message>
        <source>Нет такого файла или каталога</source>
        <translation>No such file or directory</translation>
    </message>
    <message>
        <source>Отказано в доступе</source>
        <translation>Permission denied</translation>
    </message>
    <message>
        <source>Нет места на устройстве</source>
        <translation>No space left on device</translation>
    </message>
    <message>
        <source>Превышена дисковая квота</source>
        <translation>Disk quota exceeded</translation>
    </message>
    <message>
        <source>Файловая система доступна только для чтения</source>
        <translation>Read-only file system</translation>
    </message>
    <message>
        <source>Это каталог</source>
        <translation>Is a directory</translation>
    </message>
    <message>
        <source>Часть пути не является каталогом</source>
        <translation>Not a directory</translation>
    </message>
    <message>
        <source>Слишком длинное имя файла</source>
        <translation>File name too long</translation>
    </message>
    <message>
        <source>Ошибка ввода-вывода</source>
        <translation>Input/output error</translation>
    </message>
    <message>
        <source>Слишком много открытых файлов</source>
        <translation>Too many open files</translation>
    </message>
    <message>
        <source>Файл слишком велик</source>
        <translation>File too large</translation>
    </message>
    <message>
        <source>Слишком много уровней символических ссылок</source>
        <translation>Too many levels of symbolic links</translation>
    </message>
    <message>
        <source>Файл занят</source>
        <translation>Device or resource busy</translation>
    </message>
</context>
</TS>
