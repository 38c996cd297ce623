#pragma once
// The writer of the SEPA file of a payment or collection run: checks the bank data, asks what it
// needs (several runs in one file, repetition, execution date), drives the mapping of the house
// bank's variant, freezes the bank details of every line written, validates the file against the
// variant's schema and only then marks the runs done. The file is written under a temporary name
// and moved into place after the commit; a file that fails the check is kept under an invalid
// name and the runs stay as they were.

#include "base/utils/Rtl.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <memory>
#include <vector>

class TFormBase;
class THausbank;
class TZahlungsverkehr;
class TZahlungsverkehrZeile;
class TSepaXml;
class TZVToSepaMapBase;

class TZVtoSepaMgr {
public:
    TZVtoSepaMgr();
    ~TZVtoSepaMgr();

    // Most transactions one file takes; larger runs are refused before anything is written.
    static constexpr int32_t MaxTransaktionen = 20000;

    // The current run; SetZV builds the list of runs that may share the file on first use.
    TZahlungsverkehr* ZV();
    void SetZV(TZahlungsverkehr* zv);
    const std::vector<std::unique_ptr<TZahlungsverkehr>>& MultiZVList() const { return FMultiZVList; }
    bool MultiZVMode = false;
    TDateTime Durchfuehrungsdatum;
    QString FileName;
    // The house bank of the current run (read when asked).
    THausbank* Hausbank();

    QString GetWarningList() const { return FWarningList; }
    void SetWarningList(const QString& text) { FWarningList = text; }

    void Start();
    // With the house bank's payment-list setting: the client's form of the payment (collection)
    // list for the runs of the file through the print dialog; nothing without a form.
    void Drucken();
    bool HasAutoAviso(QString& text);

    static void MoveAllBAKFiles(const QString& folder);
    // Puts the complete file temp in the place of ziel; a previous ziel becomes bak. False when
    // temp cannot be moved.
    static bool Einsetzen(const QString& temp, const QString& ziel, const QString& bak);
    static void CalcEinzieherInfo(TZahlungsverkehrZeile& zeile, QString& sequenceType, QString& scheme);
    // The mapping of the current run's variant; none when no variant fits its house bank.
    std::unique_ptr<TZVToSepaMapBase> CreateMapping();
    // The folder of the schema files of the installation.
    static QString SchemaOrdner();
    // Moves to the next run of the file; false after the last (the first is current again).
    bool NextZV();

    // Opens the payment advices of a written file by mass mailing: with nurAviso only the lines
    // whose bank connection asks for an advice; laeufe names the runs of a file of several runs
    // (empty: zv alone); liste is refreshed as the advices go out. The mass mailing installs it.
    using TAvisoDrucken = std::function<void(TZahlungsverkehr& zv, bool nurAviso, const std::vector<int32_t>& laeufe, TFormBase* liste)>;
    static TAvisoDrucken& AvisoDrucken();

    // Saves the document of a mapping under the temporary name of the file (the schema location
    // put on its root when given); raises "Fehler beim Speichern von ..." when it cannot.
    void SpeichereDokument(TSepaXml& doc, const QString& schemaLocation);
    QString TempDatei() const { return FileName + QStringLiteral(".tmp"); }
    // A further file of the mapping, written under temp and moved to ziel with the main file.
    void ZusatzDatei(const QString& temp, const QString& ziel) { FZusatz.push_back({temp, ziel}); }
    // The name a file that failed its schema check is kept under.
    QString UngueltigDatei() const { return FileName + QStringLiteral(".ungueltig"); }

    // Database writes of the last Start (line freezes, runs, mandates, house bank).
    int32_t Schreibzugriffe = 0;

private:
    void CheckHausbank();
    void AskMultiZV();
    void CheckBicIban();
    int64_t CheckZeilen();
    void CalcFileName();
    void ConfirmRecreation();
    void AskDurchfuehrungsdatum();
    std::vector<int32_t> ZeilenSortiert(int32_t zvID);
    void Schreiben(TZVToSepaMapBase& map);

    QString FWarningList;
    std::vector<std::unique_ptr<TZahlungsverkehr>> FMultiZVList;
    int FCurrZV = 0;
    int32_t FSelectedZVID = 0;
    std::unique_ptr<THausbank> FHausbank;
    std::vector<std::pair<QString, QString>> FZusatz;
};

namespace Banking {
// Whether a run goes to the SEPA (and US) writer rather than the older bank-file writer.
bool IstSepaLauf(TZahlungsverkehr& zv);
// The "Electronic Banking" command of a payment or collection run: writes its bank file, prints
// the payment list and offers the payment advices (liste, the run list, follows their output).
void ElectronicBanking(int32_t zvID, TFormBase* liste = nullptr);
} // namespace Banking
