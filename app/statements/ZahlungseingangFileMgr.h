#pragma once
// The scan of one statement folder: which files are bank statements of which kind (CREMUL, MT940,
// text, camt, CSV), read once each, and an ignore list of files that are none, so later scans
// pass over them without opening them.

#include "app/statements/FibuUmsatz.h"

#include <QtCore/QStringList>

#include <functional>
#include <memory>
#include <vector>

class TZahlungseingangMgr;

enum TZEFileType { zeftCREMUL = 0, zeftMT940 = 1, zeftText = 2, zeftCAMT = 3, zeftCSV = 4 };

QString ZEFileTypeAsText(TZEFileType t);

struct TZEFile {
    QString FileName; // without folder
    TZEFileType FileType = zeftMT940;
    QString HausbankKonto, HausbankBLZ;
    bool Ist_IBAN_BIC = false;
    bool Selected = false;
    int AnzahlUmsaetze = 0;
    // The file's document numbers and booking dates ("dd.mm.yyyy"), each once, comma-separated.
    QString Belegnummern, Belegdatums;
    // Free option text of a caller; the scan leaves it empty.
    QString Options;
    QString FileTypeAsText() const { return ZEFileTypeAsText(FileType); }
};

// What a filter mode lets the readers take: turnovers of one date or of one document number.
struct TZELeseFilter {
    TDateTime Datum;
    int32_t Belegnummer = 0;
    // The readers of bank formats with business-transaction codes leave the code 999 of an
    // unstructured purpose text out.
    bool Filter999 = false;
};

class TZahlungseingangFileMgr {
public:
    explicit TZahlungseingangFileMgr(TZahlungseingangMgr* mgr);

    QString BaseDir;
    // 0 filter by the manager's document date, 1 by its number, 2 no filter.
    int FilterMode = 2;
    // Files changed less than this many seconds ago are still being written: left for a later scan.
    int RuhezeitSekunden = 5;
    // Files known to be complete (unpacked by the import itself), read however new they are.
    QStringList Fertig;

    // The ignore list (sorted, without duplicates; none switches it off) and this folder's prefix.
    void SetIgnoreList(QStringList* liste, const QString& prefix);
    void Start();

    const std::vector<TZEFile>& FileList() const { return fFileList; }
    // What the scan has to tell: files it could not read, files too large, unknown versions.
    const QStringList& Meldungen() const { return fMeldungen; }
    // The files that looked like statements but could not be read.
    const QStringList& Fehlerhaft() const { return fFehlerhaft; }

    // The kind of a statement file by its content; false when it is none that can be read.
    static bool DateiArt(const QString& pfad, TZEFileType& art, QString* camtNamensraum = nullptr);
    // The turnovers of a file of that kind; a CSV file without own account takes the house bank's.
    static std::vector<TEdifactUmsatz> Lesen(const QString& pfad, TZEFileType art, int32_t hausbankID = 0, const TZELeseFilter& filter = {});

    static constexpr qint64 kMaxGroesse = 5242880;

    // The ignore-list entry of a file: prefix, folder, name, size and time, so that a new file
    // of the same name is read again.
    static QString IgnoreEintrag(const QString& prefix, const QString& ordner, const QString& name);
    // Adds the entry to the sorted list unless it is there.
    static void IgnoreEintragen(QStringList& liste, const QString& eintrag);
    // The ignore list's file may be held by another workstation's scan: up to kIgnoreVersuche
    // tries, 100 ms apart; false when the last one failed too.
    static constexpr int kIgnoreVersuche = 10;
    static bool IgnoreVersuchen(const std::function<bool()>& versuch);

private:
    // The filter of FilterMode from the manager's document date or number.
    TZELeseFilter filter() const;

    TZahlungseingangMgr* fMgr;
    QStringList* fIgnoreList = nullptr;
    QString fPrefix;
    std::vector<TZEFile> fFileList;
    QStringList fMeldungen, fFehlerhaft;
};
