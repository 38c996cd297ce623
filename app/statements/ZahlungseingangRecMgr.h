#pragma once
// The record manager of the statement automation: the import of every statement folder of the
// installation and of the house banks, and the stored, not yet posted turnovers grouped into
// statements by booking date, document number or file, as the selection window lists them.

#include "base/utils/Rtl.h"

#include <QtCore/QHash>
#include <QtCore/QStringList>

#include <memory>
#include <vector>

class TZahlungseingangMgr;

// One statement as the selection window shows it.
class TZERecSumme {
public:
    int Anzahl = 0;
    int AnzahlBearbeitet = 0;
    QStringList Arten;
    TDateTime Belegdatum;
    QStringList Belegdatums;
    QStringList Belegnummern;
    QStringList ExtUIDNummern;
    Currency Betrag;
    QStringList Dateinamen;
    int32_t Hausbank_ID = 0;
    bool Selected = false;
    int32_t UniqueFileIdent = 0;
    QString Waehrung;
    // The first stored turnover of the statement in the grouping's index: where its turnovers
    // are read from again.
    struct TStartKey {
        int32_t hausbank = 0, datei = 0, id = 0;
        TDateTime datum;
        QString nummer;
    } StartKey;

    // Document numbers without leading zeros (a non-number shows 0), joined by ", ".
    QString FriendlyBelegnummern() const;
    QString FriendlyExtUIDNummern() const { return ExtUIDNummern.join(QStringLiteral(", ")); }
    // Finds the statement again after the list was rebuilt: house bank, then date, number or file.
    QString GetCompareKey(int filterMode) const;
};

class TZahlungseingangRecMgr {
public:
    bool QuickMode = false;
    bool IstVorlage = false;
    bool NoKonverter = false;

    const std::vector<std::unique_ptr<TZERecSumme>>& SummeList() const { return fSummeList; }
    int FilterMode() const { return fFilterMode; }

    // The folder of the installation's statements and the open client's folder below it.
    static QString EBankingOrdner();
    static QString MandantOrdner();

    // Reads every new statement file of the house banks' folders and the statement folders;
    // answers what the protocol has to show.
    QStringList ImportAll();
    // Groups the stored turnovers: 1 by booking date, 2 by document number, 3 by file.
    void UpdateSummenList(int filterMode);
    // Appends the turnovers of the statement to the matching manager.
    void FillMgrWith(TZahlungseingangMgr& mgr, const TZERecSumme& itm) const;
    void FillMgrWithSelected(TZahlungseingangMgr& mgr) const;

private:
    void ordnerEinlesen(const QString& ordner, int32_t hausbankID, QStringList& ignoreList, QStringList& gelesen,
                        QStringList& meldungen, bool entpacken);

    // Statements the converters of this import wrote, by folder: complete, read at once.
    QHash<QString, QStringList> fKonvertiert;

    int fFilterMode = 1;
    std::vector<std::unique_ptr<TZERecSumme>> fSummeList;
};
