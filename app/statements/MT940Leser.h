#pragma once
// The reader of SWIFT MT940 statements (and MT942 interim reports of the same layout): every
// :61: line with its :86: details becomes one turnover carrying the balance before it.

#include "app/statements/FibuUmsatz.h"

#include <vector>

class TMT940Reader {
public:
    void SetFileName(const QString& name) { fFileName = name; }
    void SetFilterDatum(TDateTime d) { fFilterDatum = d; }
    void SetFilterBelegnummer(int32_t n) { fFilterBelegnummer = n; }
    // Field 86 with the business-transaction code 999 holds unstructured free text: with the
    // flag the code is left out of the purpose text, without it the text is taken as it stands.
    void SetFilter999(bool b) { fFilter999 = b; }
    // No first purpose line from field 86 (the booking text ?00 is left out).
    void SetKeineZeileEinsbei86(bool b) { fKeineZeileEins = b; }
    // A blank between the purpose lines ?20 to ?29 instead of joining them directly.
    void SetLeerzeichenBei22(bool b) { fLeerzeichen = b; }

    // Reads the file; raises when it cannot be read or an amount or date is malformed. A file
    // of another format yields no turnovers.
    void Start();
    const std::vector<TEdifactUmsatz>& GetResultList() const { return fResultList; }
    // A statement whose file holds no turnover at all.
    bool GetEmptyMt940() const { return fLeer; }

    // The statements' own texts from a byte string (the file's content, Windows-1252). Raises on a
    // malformed line or a statement without its closing balance, keeping nothing of the file.
    void LiesText(const QString& text);

private:
    void liesAuszuege(const QString& text);
    QString fFileName;
    TDateTime fFilterDatum;
    int32_t fFilterBelegnummer = 0;
    bool fFilter999 = false, fKeineZeileEins = false, fLeerzeichen = false, fLeer = false;
    std::vector<TEdifactUmsatz> fResultList;
};
