#pragma once
// The payment files of US house banks for their upload portal: ACH, check and wire records as
// delimited text lines with a one-line control file. Every field is cleaned of the separator and
// of quotes, so that no value can shift the fields after it.

#include "app/banking/SepaMapBase.h"

#include <QtCore/QStringList>

class TZahlungsZeileDetail;

class TZVToCSVMapUS : public TZVToSepaMapBase {
public:
    TZVToCSVMapUS(TZVtoSepaMgr* mgr, const char* abschnitt);

    bool ConvertToEuro() override { return false; }
    void BeginRun() override;
    void SaveDocument() override;
    void Init() override;

    // The name of the control file of a data file.
    static QString KontrollDatei(const QString& datei);
    QChar Delimiter;

protected:
    QString Feld(const QString& text) const;
    static QString Cent(Currency betrag);
    static QString DatumUS(TDateTime d);
    void Satz(const QStringList& felder);
    // The details of a line in id order.
    static std::vector<int32_t> Details(TZahlungsverkehrZeile& zeile);
    QString IniWert(const char* schluessel, const QString& vorgabe) const;
    // The first two names of the payee joined with a blank.
    static QString ersteNamen(const TAnschrift& a);

    QStringList doc;
    int32_t zvzCnt = 0;
    QString bknr;
    QString fAbschnitt;
};

class TZVToACHCSVMapUS : public TZVToCSVMapUS {
public:
    explicit TZVToACHCSVMapUS(TZVtoSepaMgr* mgr);
    void AddTransaction(TZahlungsverkehrZeile& zeile) override;

private:
    QString FACH_Tran_Code;
    QString FACH_Type;
};

class TZVToCheckCSVMapUS : public TZVToCSVMapUS {
public:
    explicit TZVToCheckCSVMapUS(TZVtoSepaMgr* mgr) : TZVToCSVMapUS(mgr, "CHK") { }
    void AddTransaction(TZahlungsverkehrZeile& zeile) override;
};

class TZVToWireCSVMapUS : public TZVToCSVMapUS {
public:
    explicit TZVToWireCSVMapUS(TZVtoSepaMgr* mgr) : TZVToCSVMapUS(mgr, "WIRE") { }
    void AddTransaction(TZahlungsverkehrZeile& zeile) override;
};
