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
</context>
</TS>
