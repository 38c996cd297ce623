#pragma once
// The fiscal year of the open client: the year of a date, the oldest year, the follow-up work a
// new year queues, the cascade of a removed year, the carry-forward of its opening balances and
// the tax-office values of the current year. A year never starts after its end and never
// overlaps another year: every date lies in at most one year.

#include "datamodel/layouts/DMandantBase.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <memory>

class TDDEnum;

class TBuchungsjahr : public TBaseBuchungsjahr {
    QK_OBJECT(TBuchungsjahr, TBaseBuchungsjahr, TRecordClassInfo)
public:
    // The year that contains Datum, or none; the caller owns the result.
    static std::unique_ptr<TBuchungsjahr> CreateByDate(TDateTime Datum);
    // Start (true) or end (false) of the oldest year; the null date-time without any year.
    static TDateTime AeltestesBuchungsjahr(bool Start);
    // Carries the year balances of the year before BJ_ID forward into BJ_ID, one transaction
    // per balance. Uses no field of this object.
    void RecalcEBOneYear(int32_t BJ_ID);
    // "dd.mm.yyyy - dd.mm.yyyy"; the empty text for none.
    static QString LBuchungsjahrVonBis(TBuchungsjahr* bj);
    QString LBuchungsjahrVonBis() { return LBuchungsjahrVonBis(this); }
    TDateTime LAenderungBew() const;
    void SAenderungBew(TDateTime value);
    TDateTime LAenderungAfA() const;
    void SAenderungAfA(TDateTime value);

    // Callers that queue the follow-up work of new years themselves set this before the insert.
    bool LatBJEditor() const { return fatBJEditor; }
    void SatBJEditor(bool value) { fatBJEditor = value; }

    // The values of the company's house tax office for the current fiscal year (none, 0, false
    // or the empty text without a house tax office); they do not depend on this year.
    int32_t LEinkommensart_Nr();
    TDDEnum* LEinkommensart();
    QString LBranchenkennzahl();
    bool LMischbetrieb();
    bool LWechselGewErmittlung();
    bool LBetriebVeraeussert();
    bool LGebaeudebeguenstig();
    bool LEntlastungDoppelBest();
    bool LUmgruendung();
    bool LFortfuehrungsoption();
    bool LAufschuboption();
    bool LKammerumlagepflicht();
    Currency LUebergangsgewinn();
    Currency LVeraesserungsgewinn();
    Currency LAuslandsgewinn();
    Currency LVorauszahlung();
    Currency LKammerumlageSumme();

    // Relations.
    TDDEnum* LAfaModus();
    void SAfaModus(TDDEnum* value);
    TBaseMBenutzer* LMBenutzer();
    TBaseAnlagegut* LAnlagegueter();
    TBaseAnlagegutBeweg* LAnlagegut_Bewegungen();
    TBaseEAOPHeader* LEAOPHeader();
    TBaseEAOPBewegung* LEAOPBewegungen();
    TBaseEAOPBewegung* LEAOPBewegungen_Datum();
    TBaseEAOPBewegung* LEAOPBewegungen_Wareneingangsbuch();
    TBaseEAOPBewegung* LEAOPBewegungen_Wareneingangsbuch_Warengruppe();
    TBaseEAOPBewegung* LEAOPBewegungen_Wareneingangsbuch_Nummer();
    TBaseAfaBuchung* LAfaBuchungen();
    TBaseAfaBuchung* LAfaBuchungen_Buchungsjahr();
    TBaseHausfinanzamtBJ* LHausfinanzamterBJ();
    TBaseJournalHeader* LJournale();
    TBaseJournalHeader* LJournale_Bearbeitungs_Journal();
    TBaseJournalHeader* LJournale_Journalart_Belegart_ID_ID();
    TBaseJournalHeader* LJournale_Journalart_Belegart_ID_Belegnummer_Alt_ID();
    TBaseJournalHeader* LJournale_Exportdatum_Exportzeit_ID();
    TBaseLSEMerkmal* LLSEMerkmal();
    TBaseLSEMerkmal* LLSEMerkmal_Merkmal();
    TBaseLSEMerkmalDyn* LLSEMerkmalDyn();
    TBaseLSEMerkmalDyn* LLSEMerkmalDyn_Merkmal();
    TBaseLSEMerkmalDyn* LLSEMerkmalDyn_Sachkonto_ID_ID();
    TBaseSaldoJahr* LSalden_Jahre();
    TBaseSaldoJahr* LSalden_Jahre_Nach_Jahr();
    TBaseSaldoCache* LSaldoCache_Buchungsjahr();
    TBaseSaldoCacheUmbuchung* LSaldoCacheUmbuchung_Buchungsjahr();
    TBaseSaldoCacheUmbuchung* LSaldoCacheUmbuchung_Buchungsjahr_Monat();
    TBaseSaldoCacheUmbuchung* LSaldoCacheUmbuchung_Buchungsjahr_Konto();

    void SetupRelations() override;
    void BeforeChange() override;
    void AfterInsert(int16_t status) override;
    bool BeforeRemove() override;

private:
    bool fatBJEditor = false;
};

// The fiscal year the user works in; none until the program chooses one. Not owned here.
extern TBuchungsjahr* AktBuchungsJahr;

// The services a fiscal year calls in other subsystems; each owner installs its own. Without
// one nothing is checked or queued; RecalcEBOneYear refuses to run without its carry-forward.
//   the collective accounts of every business area are usable (raises when one is not):
extern std::function<void()> BuchungsjahrCheckNeueSammelkonten;
//   queues a task with its text arguments, run after the current transaction commits:
extern std::function<void(const QString& name, const QStringList& args)> BuchungsjahrAddAfterTransaction;
//   carries one year balance forward into the following years:
extern std::function<void(TBaseSaldoJahr& saldo, bool a, bool b)> BuchungsjahrEBUpdate;
//   fills out with the per-year row of the house tax office for the current fiscal year; false
//   when there is none. The default reads the stored row; the tax-office class creates missing ones.
extern std::function<bool(int32_t hausfinanzamtID, TBaseHausfinanzamtBJ& out)> BuchungsjahrAktBJDaten;
