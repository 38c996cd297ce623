#pragma once
// The export of open customer items and their customers' master data for a factoring bank, in
// the bank's format "Raiffeisen" (TAB-separated ".txt" with header lines) or "Intermarket"
// (";"-separated ".csv"). One writer per pass collects the lines in temporary files; only a pass
// that ran through replaces the bank's files, and only then are items marked as exported.

#include "base/utils/Rtl.h"

#include <QtCore/QStringList>

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

class TBaseKunde;
class TOPHeader;
class TFactoringExportMgr;
class TVtlTextWriter;

QK_DECLARE_EXCEPTION(EFactoringExport, Exception);

enum TFactoringExportFormat { fbexRaiffeisen, fbexIntermarket };

// The writer of one pass: kind 1 is the master-data file, kind 2 the item file.
class TFactoringExportToFile {
public:
    explicit TFactoringExportToFile(TFactoringExportMgr* parent);
    virtual ~TFactoringExportToFile();
    TFactoringExportToFile(const TFactoringExportToFile&) = delete;
    TFactoringExportToFile& operator=(const TFactoringExportToFile&) = delete;

    // The full name of a file: "Stammdaten" (1) or "OffenePosten" (2) in the target folder, ".tmp"
    // or the pass's suffix and the format's extension; empty for a kind that does not exist.
    virtual QString GetFileName(int kind, bool temporaer) const;
    virtual void ExportKunde(TBaseKunde& kunde) = 0;
    virtual void ExportOPHeader(TOPHeader& op) = 0;
    // Closes the temporary files, moves the older final files aside to "<name>.last" and puts
    // the new files in their place. Only after it returned are the bank's files complete.
    void Fertigstellen();

protected:
    // Opens the temporary files (a temporary file left by an earlier run is removed first).
    void Oeffnen();
    // The line from the fields, joined with the format's separator.
    void SchreibeKonto(const QStringList& felder);
    void SchreibeBewegung(const QStringList& felder);
    virtual QChar Trenner() const = 0;
    virtual QString Endung() const = 0;
    // Places the finished temporary file of a kind under its final name.
    virtual void Ablegen(int kind, const QString& tmp, const QString& ziel) = 0;
    // The name suffix of the pass (" FW" and the date, or empty).
    QString Suffix() const;
    TFactoringExportMgr* fParent;

private:
    std::unique_ptr<TVtlTextWriter> FKontoFile;
    std::unique_ptr<TVtlTextWriter> FBewegungFile;
    // The names of the temporary files, taken when they are opened (the destructor can no
    // longer ask the subclass).
    QStringList fTemporaer;
    bool fFertig = false;
};

class TRaiffeisenFactoringExportToFile : public TFactoringExportToFile {
public:
    explicit TRaiffeisenFactoringExportToFile(TFactoringExportMgr* parent);
    void ExportKunde(TBaseKunde& kunde) override;
    void ExportOPHeader(TOPHeader& op) override;
    int AnzahlKunden() const { return FAnzahlKunden; }
    int AnzahlOP() const { return fAnzahlOP; }
    Currency Kontrollsumme() const { return FKontrollsumme; }

protected:
    QChar Trenner() const override { return u'\t'; }
    QString Endung() const override { return QStringLiteral(".txt"); }
    void Ablegen(int kind, const QString& tmp, const QString& ziel) override;

private:
    int FAnzahlKunden = 0;
    int fAnzahlOP = 0;
    Currency FKontrollsumme;
};

class TIntermarktedFactoringExportToFile : public TFactoringExportToFile {
public:
    explicit TIntermarktedFactoringExportToFile(TFactoringExportMgr* parent);
    void ExportKunde(TBaseKunde& kunde) override;
    void ExportOPHeader(TOPHeader& op) override;

protected:
    QChar Trenner() const override { return u';'; }
    QString Endung() const override { return QStringLiteral(".csv"); }
    void Ablegen(int kind, const QString& tmp, const QString& ziel) override;
};

class TFactoringExportMgr {
public:
    TFactoringExportMgr();
    ~TFactoringExportMgr();

    // Target folder with a trailing separator.
    QString Ziel;
    int StartID = -1;
    TFactoringExportFormat Format = fbexRaiffeisen;
    bool MitStammdaten = true;
    QString KtonrBeiBank;
    bool FileWithDate = false;
    bool FremdwaehrungSeparat = false;
    bool NurMitZessionsbank = true;
    bool NurVerarbeitete = false;
    // Items entered after this day count as new (Intermarket); a null date: unset.
    TDateTime AbErfassungsDatumAlsNeu;
    int Hausbank_Code = 0;

    const QStringList& NotExported() const { return FNotExported; }
    // The next file number; stored in the configuration at once, so that a later failure never
    // hands out a number a second time.
    int UniqueID();
    int LetzteUniqueID() const { return FUniqueID; }

    // The configuration of the set format: "<user import folder>/Intermarket/Cfg/<client>.cfg"
    // (Raiffeisen) or ".../Intermarket2/Cfg/..." (Intermarket), with its companion ".cf2".
    QString ConfigDatei() const;
    void LoadConfig();
    void SaveConfig();
    void Start();
    QString Info_Result() const;

    // For the writers.
    bool AktWaehrungEUR = true;
    int FInfo_OP_Count = 0;
    int FInfo_KU_Count = 0;
    int FInfo_OPNEU_Count = 0;
    QString FInfo_Dateinamen;
    void DateiErzeugt(const QString& datei);
    // Marks the items of the pass "EXPORTIERT" (Intermarket), in one transaction.
    void MarkExportiert();

private:
    // Whether the item passes the run's currency and cession-bank filters.
    bool Passt(const TOPHeader& op);
    void Durchgang();

    QStringList FNotExported;
    // The ids of the accounts whose items the current pass wrote, ordered as text ("10" before "9").
    std::set<QString> FKontoIDListe;
    // The items the current pass wrote.
    std::vector<int32_t> fGeschrieben;
    std::unique_ptr<TFactoringExportToFile> FExportFile;
    int FUniqueID = 0;
};

namespace FactoringExport {
// The numbers and dates of the bank files: two decimals with "," whatever the user's locale.
QString Betrag(Currency c);
// An exchange rate with six decimals; empty for a rate of at most 0.01 either way (none known).
QString Kurs(double kurs);
// A VAT rate as a whole number, half away from zero.
QString Prozent(double prozent);
// The main menu's "Factoring-Bank Export...".
void Installieren();
void Entfernen();
} // namespace FactoringExport
