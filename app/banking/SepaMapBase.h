#pragma once
// The mapping of payment runs onto one bank-file format: the writer drives it through its
// operations and never looks into the document. The base keeps the counts and control sums of
// the file and of the current payment-information block, the file-control number the message
// identifiers are made of, and the formatting every variant shares. Every line's amount is
// rounded once to the cent; the sums add exactly the amounts written.

#include "base/utils/Rtl.h"

#include <QtCore/QHash>
#include <QtCore/QString>

#include <memory>

class TBaseBank;
class TBaseHausbank;
class THausbank;
class TZahlungsverkehr;
class TZahlungsverkehrZeile;
class TZVtoSepaMgr;

// Whether the version field of the run's mode (transfers Ueb_SEPA_Version, collections
// Einz_SEPA_Version) of the run's house bank holds the option letter.
bool HasSepaOption(TZahlungsverkehr* zv, QChar letter);

class TZVToSepaMapBase {
public:
    explicit TZVToSepaMapBase(TZVtoSepaMgr* mgr);
    virtual ~TZVToSepaMapBase();

    virtual bool ConvertToEuro() { return true; }
    virtual void AddTransaction(TZahlungsverkehrZeile& zeile);
    virtual void EndRun();
    virtual void BeginRun();
    virtual void EndGroup() { }
    virtual void CollectionGroupKey(TZahlungsverkehrZeile& zeile, QString& key1, QString& key2);
    virtual void TransferGroupKey(TZahlungsverkehrZeile& zeile, QString& key1, QString& key2);
    virtual void BeginGroup(TZahlungsverkehrZeile& zeile);
    virtual QString GetSchemaFile() { return QString(); }
    // The highest amount of one payment the variant's schema allows; 0 when it sets none.
    virtual Currency HoechstBetrag() { return Currency(); }
    virtual void FinishRun();
    virtual void SaveDocument() { }
    virtual void Init();

    TZVtoSepaMgr* Mgr() const { return FMgr; }
    int32_t Anzahl() const { return FAnzahl; }
    Currency KontrollSumme() const { return FKontrollSumme; }
    QString Bestandskontrollnummer() const { return FBestandskontrollnummer; }

    // The amount to pay of a line as written: its sum with the sign reversed (the euro part for
    // a line in another currency when the variant converts), rounded once to the cent; ccy
    // receives the currency written.
    Currency ZeilenBetrag(TZahlungsverkehrZeile& zeile, QString& ccy);

    QString GetPaymentReference(TZahlungsverkehrZeile& zeile);
    QString GetPurposeText(TZahlungsverkehrZeile& zeile, int maxLength);
    QString CleanText(const QString& text, bool ersetzen);
    static QString AlphaNumOnly(const QString& text);
    static QString FormatAmount(Currency betrag);
    static QString FormatDateTimeISO(const QDateTime& zeit);
    static QString FormatDateISO(TDateTime datum);
    QString NextMessageId();
    bool UseBic(TZahlungsverkehrZeile& zeile);
    QString PartyName(const QString& name1, const QString& name2, const QString& name3);
    // The message id of a header: the current time "yymmddhhnnsszzz" cut to 14 characters.
    static QString MessageIdJetzt();

    // Names and postal address of the client company or of the partner of a line.
    struct TAnschrift {
        QString name1, name2, name3, strasse, plz, ort, landISO;
    };
    TAnschrift Firma();
    TAnschrift Partner(TZahlungsverkehrZeile& zeile);
    // The number under which the partner knows the client (a customer's supplier number or
    // else its account number, a vendor's customer number), cleaned; empty without one.
    QString EigeneNummer(TZahlungsverkehrZeile& zeile);
    // The bank of a line's connection as frozen with it (nation and bank code); false without.
    static bool ZeilenBank(TZahlungsverkehrZeile& zeile, TBaseBank& bank);

protected:
    int32_t FAnzahl = 0;
    QString FBestandskontrollnummer;
    Currency FKontrollSumme;
    int32_t FAnzahlGrp = 0;
    QString FBestandInc;
    Currency FKontrollSummeGrp;
    QString FBestandskontrollnummer1;
    QHash<int32_t, QString> FBestandskontrollnummerZV;
    QHash<int32_t, QString> FBestandskontrollnummer1ZV;

private:
    TZVtoSepaMgr* FMgr;
    // The number and suffix state the new runs of this file share.
    bool FNeuerLauf = false;
    QString FNeueNummer;
    QString FNeueNummerInc;
};
