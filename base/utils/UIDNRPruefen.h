#pragma once
// Offline form and check-digit tests of European VAT ids and Austrian tax numbers.

#include <QtCore/QString>

enum TUIDNrCheckResult {
    uidOK,
    uidVielleichtRichtig,
    uidZuKurz,
    uidNationUnbekannt,
    uidZuLang,
    uidPruefsummeFalsch,
    uidFalschesZeichen,
    uidISONationCodeFehlt,
    uidSonstigerFehler
};

QString CleanUpUIDNr(const QString& text);
TUIDNrCheckResult CheckUIDNr(const QString& vatId);
QString UIDNrCheckResultToText(TUIDNrCheckResult result);
bool CheckSteuerNummer(const QString& taxNumber, int taxOffice);
