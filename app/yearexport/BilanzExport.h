#pragma once
// The year exports for other accounting programs: the G/L accounts, the opening balances and
// every booking of one fiscal year of the open client as text files that BMD, RZL or Brax read.
// The base fixes the order of work, the split-voucher and contra-account rules and the field
// writer; each target is a subclass with its layouts. Every file is collected under a temporary
// name and put in place only when the whole export ran through, so an error or a cancel leaves
// the files of the previous export as they were, and a new export replaces them.

#include "base/utils/Rtl.h"

#include <QtCore/QChar>
#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class QSaveFile;
class TBaseJournalHeader;
class TJournalZeile;
class TKontoBewegung;
class TSachkonto;
class TSaldoJahr;
class TBelegPdfAbruf;

QK_DECLARE_EXCEPTION(EJahresExport, Exception);

class TBilanzExport {
public:
    TBilanzExport();
    virtual ~TBilanzExport();
    TBilanzExport(const TBilanzExport&) = delete;
    TBilanzExport& operator=(const TBilanzExport&) = delete;

    // The target folder; a path separator is appended when missing.
    void SetRootDir(const QString& dir);
    const QString& RootDir() const { return fRootDir; }
    // The fiscal year exported (its identifier and dates are kept).
    void SetBuchungsjahr(int32_t id);
    bool SplitErsteZeileSeparat = false;
    bool mitHeader = false;
    bool MitArchiv = false;
    bool GegenkontoImmerNurInfo = false;
    bool LautKoreAuftrennen = false;

    void Start();
    // What the export wants the user to check (movements without a tax code of the target).
    const QStringList& Protokoll() const { return fProtokoll; }

    // An amount as the targets read it: two decimals, a decimal comma, no grouping, the minus in
    // front; the same in every locale.
    static QString BetragText(Currency betrag);
    // One line of a target's file: the fields joined by sep, CR LF at the end; a separator or a
    // line break inside a value becomes a blank, so every line keeps its column count.
    static QString Feldzeile(const QStringList& felder, QChar sep);

protected:
    // One journal line of the voucher being written, with the movements it carries.
    struct TZeile {
        std::unique_ptr<TJournalZeile> zeile;
        std::unique_ptr<TKontoBewegung> soll, haben;
        int split = 0;
        TZeile();
        ~TZeile();
        TZeile(TZeile&&) noexcept;
        TZeile& operator=(TZeile&&) noexcept;
    };
    // A movement of a line: its side's main movement, the line and the other side's one.
    struct TBew {
        TKontoBewegung& kb;
        TZeile& zeile;
        TKontoBewegung* gegen() const;
    };
    struct TBeleg {
        TBaseJournalHeader* kopf = nullptr;
        std::vector<TZeile> zeilen;
    };

    virtual QString KontoNummer(const TBew& m);
    virtual void GliederungsSchemaSchreiben() {}
    virtual void BuchungsKopfSchreiben() = 0;
    virtual void KontenKopfSchreiben() = 0;
    virtual void EroeffnungsbuchungSchreiben(TSaldoJahr& saldo, const QString& ebKonto) = 0;
    virtual QString DatumsFormat() const = 0;
    virtual void KontoZeileSchreiben(TSachkonto& konto) = 0;
    virtual QChar Trennzeichen() const = 0;
    virtual void AnlagenSchreiben() {}
    virtual void KonfigurationSchreiben() = 0;
    // 0 accounts, 1 bookings, 2 assets, 3 configuration; empty: the kind is not written.
    virtual QString DateiName(int art) const = 0;
    // With MitArchiv: the archive's client and the folder "PDF/" before the first voucher, the
    // client let go after the last.
    virtual void ExportBeginnen();
    virtual void ExportBeenden();
    // The "dokument" column of a voucher line with MitArchiv: its PDF beside the files, or empty
    // when the voucher names no document.
    QString DokumentSpalte() const;
    virtual void BelegSchreiben(TBeleg& beleg);
    // The voucher's split groups one after another, each in a pass over its lines: the first
    // unwritten split number opens a group (erste), its later lines follow.
    void GruppenDurchgehen(TBeleg& beleg, const std::function<void(TZeile& z, bool erste)>& schreiben);
    virtual void BuchungsZeileSchreiben(const TBew& m, const QString& gegenkonto, bool gespiegelt, bool nurInfo) = 0;
    // The line of the technical contra account in the accounts file.
    virtual void TechnischesGegenkontoSchreiben();

    // The bookings file, opened with its configuration and header at its first line.
    void Ausgabe();
    // Opens the file of a kind for writing; false when the kind has no name.
    bool DateiOeffnen(int art);
    // The fields joined by the separator as one line of the open file: a separator or a line
    // break inside a value becomes a blank, so every line keeps its column count.
    void ZeileAusgeben(const QStringList& felder);
    // A whole file of a kind, written with the others at the end.
    void DateiInhalt(int art, const QByteArray& inhalt);
    // The text of a configuration file of the target folder as it stands (empty when none).
    QString VorhandeneDatei(int art) const;
    void ZeileSchreiben(TZeile& z, const QString& gegen);
    void BuchungstextErgaenzen(const TBew& m, QString& text);
    static bool IstSteuerneutral(const TKontoBewegung& kb);
    QString Datum(TDateTime d) const;
    QString Ktonr(int32_t kontoID);
    QString Kurztext(int32_t kontoID);
    // The code of the movement's VAT-return line, 0 without one.
    int UvaCode(const TKontoBewegung& kb);
    // The name of the voucher's document type and whether it keeps goods groups.
    struct TBelegartDaten {
        QString name;
        bool mitWarengruppe = false;
    };
    const TBelegartDaten& Belegart();
    // The computed VAT of a reverse-charge movement (line percentage × net / 100, to the cent),
    // recorded for the difference lines when it differs from the stored VAT.
    Currency GegenSteuer(const TBew& m);
    // Whether an output-tax movement on VAT-return line 50 names a nation outside the EU at its
    // document date (its tax code then stays empty).
    bool DrittlandLeistung(const TKontoBewegung& kb);
    // The first G/L account's number length, for "SachkontoStellen" of the configuration file.
    QString KonfigurationMitStellen(const QString& vorhanden);
    void Melden(const QString& text) { fProtokoll << text; }
    bool KontenHabenGliederung();

    QString fRootDir;
    int32_t fBuchungsjahrID = 0;
    TDateTime fVon, fBis;
    int AktSplitZeilenNR = 0;
    QString FKonto9999;
    std::vector<int32_t> FMwstDiffList;
    TBaseJournalHeader* fKopf = nullptr; // the voucher being written

private:
    struct TDatei;
    void kontenLauf();
    void buchungsLauf();
    void mwstDifferenzen();
    void belegLesen(TBaseJournalHeader& kopf, TBeleg& beleg);
    void ablegen();
    std::map<int, std::unique_ptr<TDatei>> fDateien;
    TDatei* fOffen = nullptr;
    // number and short text of each account met
    const std::pair<QString, QString>& kontoTexte(int32_t kontoID);
    QHash<int32_t, std::pair<QString, QString>> fKontoTexte;
    QHash<int32_t, TBelegartDaten> fBelegarten;
    QHash<int32_t, int> fUvaCodes;
    QStringList fProtokoll;
    int fStrukturen = -1;
    std::unique_ptr<TBelegPdfAbruf> fPdf;
};

class TBMDExport : public TBilanzExport {
public:
    bool NTCS = true;

protected:
    void BuchungsKopfSchreiben() override;
    void KontenKopfSchreiben() override;
    void EroeffnungsbuchungSchreiben(TSaldoJahr& saldo, const QString& ebKonto) override;
    QString DatumsFormat() const override;
    void KontoZeileSchreiben(TSachkonto& konto) override;
    QChar Trennzeichen() const override;
    void AnlagenSchreiben() override;
    void KonfigurationSchreiben() override;
    QString DateiName(int art) const override;
    void BuchungsZeileSchreiben(const TBew& m, const QString& gegenkonto, bool gespiegelt, bool nurInfo) override;
    // The account line's "UST-StCode" column.
    virtual QString UstStCode(const TSachkonto& konto) const;
    // The account line of the accounts file, eight columns.
    void KontoZeile(const QString& nr, const QString& klasse, const QString& name, const QString& art, const QString& stCode,
                    const QString& prozent);
    void TechnischesGegenkontoSchreiben() override;
    QString Kontoart(TSachkonto& konto);
    // Customers and vendors are accounts of their own for BMD: their movements carry their own
    // number, and the accounts file names them.
    QString KontoNummer(const TBew& m) override;
    virtual void PersonenkontenSchreiben();
};

class TRZLExport : public TBilanzExport {
protected:
    void BuchungsKopfSchreiben() override;
    void KontenKopfSchreiben() override;
    void EroeffnungsbuchungSchreiben(TSaldoJahr& saldo, const QString& ebKonto) override;
    QString DatumsFormat() const override;
    void KontoZeileSchreiben(TSachkonto&) override {}
    QChar Trennzeichen() const override { return u';'; }
    void KonfigurationSchreiben() override {}
    QString DateiName(int art) const override;
    void BelegSchreiben(TBeleg& beleg) override;
    void BuchungsZeileSchreiben(const TBew& m, const QString& gegenkonto, bool gespiegelt, bool nurInfo) override;
    void TechnischesGegenkontoSchreiben() override;

private:
    int FBuchungsart = 1;
};

class TBraxExport : public TBMDExport {
public:
    // Net and VAT of a movement over its cost movements' shares (none of them 0 in sum): each
    // share rounded to the cent, the last one what the others leave.
    static std::vector<std::pair<Currency, Currency>> Aufteilen(Currency netto, Currency mwst, const std::vector<Currency>& anteile);

protected:
    QString KontoNummer(const TBew& m) override;
    void AnlagenSchreiben() override {}
    void PersonenkontenSchreiben() override {}
    void BuchungsKopfSchreiben() override;
    void EroeffnungsbuchungSchreiben(TSaldoJahr& saldo, const QString& ebKonto) override;
    QString DatumsFormat() const override;
    QChar Trennzeichen() const override { return u'\t'; }
    QString DateiName(int art) const override;
    void BuchungsZeileSchreiben(const TBew& m, const QString& gegenkonto, bool gespiegelt, bool nurInfo) override;
    QString UstStCode(const TSachkonto& konto) const override;

private:
    void braxZeile(const TBew& m, const QString& gegen, Currency mwst, Currency netto, int32_t koreBewID);
};

namespace JahresExport {
// The main menu's "BMD NTCS (Sachkonto-Stammdaten und Buchungen)...", "RZL (Stammdaten und
// Buchungen)..." and "Brax Journal mit Kore ...".
void Installieren();
void Entfernen();
} // namespace JahresExport
