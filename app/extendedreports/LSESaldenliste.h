#pragma once
// The statistics office's yearly survey of a company's trial balance: the positions computed
// from the G/L balances, the reassignment rows and the values stored per fiscal year, written as
// the office's XML document; and the stored attribute values with their pre-filling.

#include "base/utils/Rtl.h"

#include <QtCore/QDate>
#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>
#include <vector>

class QDomDocument;
class QDomElement;
class TBuchungsjahr;

enum TLSEausVorjahr { lseVJNein, lseVJJa, lseVJWennLeer };

class TLSEsaldenlisteMgr {
public:
    TLSEsaldenlisteMgr();
    ~TLSEsaldenlisteMgr();

    void SetBuchungsjahr(const TBuchungsjahr& bj);
    void SetDateiname(const QString& name) { FDateiname = name; }
    void SetIgnoreAnlagegueter(bool v) { FIgnoreAnlagegueter = v; }
    void SetMitEinzelkonten(bool v) { FMitEinzelkonten = v; }
    // The office's schema namespace (a setting).
    void SetNamespace(const QString& ns) { FNamespace = ns; }

    // Builds the document and writes it; the older document of the name moves to "bak" only
    // once the new one is written.
    void Start();

    // Stored attribute values of the survey year.
    void PreFillMerkmale(TLSEausVorjahr modus);
    void PreDeleteMerkmale();
    // The reassignment rows: removed for the survey year, or copied from the year before (a row
    // the survey year already holds with the same code, account and value is not copied again).
    void PreDeleteDynMerkmale();
    void PreFillDynMerkmale();
    void SetzeMerkmalVorgabe(const QString& code, const QString& vorgabe, TLSEausVorjahr modus);
    QString MerkmalWert(const QString& code) const;
    bool LeseMerkmal(const QString& code, int32_t bjID, QString& wert) const;

    // "#0.0" with a decimal point: 1234.56 gives "1234.6".
    static QString FormatBetrag(Currency c);
    // The raw (debit-positive) values of the positions computed by the last Start.
    const QHash<QString, Currency>& Summen() const { return FSummen; }

    // Why a code is not known as a position of the document (empty: it is one).
    static bool IstPosition(const QString& code);
    // The codes an attribute may have, upper case and sorted: identification, position,
    // head-count and workplace codes of the document, and the two of the individual accounts.
    static const QStringList& MerkmalCodes();

    struct TKnoten;

private:
    Currency merkmalZahl(const QString& code, const QString& text) const;
    QString merkmalBetrag(const QString& code) const;
    int merkmalGanzzahl(const QString& code) const;
    Currency kontoSaldo(int32_t sachkontoID, const QString& ktonr) const;
    Currency dynAnteilMerkmal(const QString& code) const;
    Currency dynAnteilSachkonto(int32_t sachkontoID, const QString& ktonr) const;
    Currency positionsWert(QDomElement* node, bool checkOnly, const QString& code);
    Currency investitionsWert(QDomElement* node, const QString& code);
    Currency investitionAusAnlagen(QDomElement* node, const QString& code);
    Currency investitionAusBewegungen(QDomElement* node, const QString& code);
    void ladeAnlagegueter();
    Currency summenWert(const QString& code, const QString& formel);
    void addEinzelkonto(QDomElement* node, const QString& label, Currency betrag);
    void schreibeKnoten(QDomDocument& doc, QDomElement& eltern, const TKnoten& k, QHash<QString, QDomElement>& summen);
    void pruefeCodes() const;
    QString platzhalter(QString wert, const TBuchungsjahr& bj) const;

    QString FDateiname, FNamespace;
    std::unique_ptr<TBuchungsjahr> FBuchungsjahr;
    bool FIgnoreAnlagegueter = false;
    bool FMitEinzelkonten = false;
    QHash<QString, Currency> FSummen;
    QSet<int32_t> FDynSachkonten;
    // The client's fixed assets with the position of their additions and their label.
    struct TAnlage;
    std::vector<TAnlage> FAnlagegueter;
    bool FAnlagenGeladen = false;
};
