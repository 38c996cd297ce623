#pragma once
// Split instructions in a purpose text: "@@" account[:amount], "@O" open-item numbers joined by
// "&", "@S" discount, "@T" line text, "@#" posting text of the turnover, "/RE20yyyymmdd" the
// open-item date. They become the turnover's lines.

#include "app/statements/FibuUmsatz.h"

#include <optional>
#include <vector>

struct TParseResult {
    QString Konto;
    QString OPNummer;             // several joined by "&"
    std::optional<Currency> Betrag; // none: the remaining amount
    QString OPBuchungstext;
    TDateTime OPDatum;
    Currency Skonto;
};

struct TParseResultList {
    std::vector<TParseResult> items;
    QString Buchungstext;
    // Merges a later instruction into an earlier equal one (same account, numbers, date and text).
    void Optimize();
};

TParseResultList ParseVerwendungszweck(const QString& text);
// The instructions of a turnover, the last one taking what the others leave of its amount.
TParseResultList ParseResultFuer(const TFibuUmsatz& u);
// The cumulated amounts of the statement's instructions for that account and those open-item
// numbers (same document number and day), each followed by "#", the total last.
QString ParseBetraegeFuerOP(const TFibuUmsatz& u, const QString& konto, const QString& opNummer);
// Turns the instructions into lines: status 6 when every account (and named open item) was
// found, 13 otherwise; false when the text holds no instruction.
bool ParseResultUebernehmen(TFibuUmsatz& u);
