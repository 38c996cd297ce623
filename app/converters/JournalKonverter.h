#pragma once
// A converter of one input file into "Journal.txt" of its temporary folder, booked by the journal
// import ("VTL_BEW"); the previous run's rejects of that file are offered first.

#include "app/converters/framework/VtlImportConverter.h"

#include <QtCore/QSet>
#include <QtCore/QStringList>

#include <functional>

class TVtlTextWriter;

// Writes the intermediate file of that name into the converter's temporary folder; its path.
QString ZwischendateiSchreiben(TBaseVtlImportConverter& k, const QString& name, const std::function<void(TVtlTextWriter&)>& inhalt);

class TJournalDateiKonverter : public TVtlImportConverter_VELTARA_BASE {
public:
    bool AskJournalImportOrig() override;
    // Nothing for an empty slot; an error of the conversion adds no importer.
    void ConvertFiles() override;

protected:
    virtual void journalSchreiben(const QString& ein, TVtlTextWriter& w) = 0;
    // Whether the user's choice to delete the input after its import applies.
    virtual bool EingabeLoeschbar() const { return true; }
};

// A file name of a list file, compared without regard to case and without a copy of each name in
// other letters (a folder of a thousand names taken is passed over at every run).
struct TDateiname {
    QString name;
    friend bool operator==(const TDateiname& a, const TDateiname& b) { return a.name.compare(b.name, Qt::CaseInsensitive) == 0; }
    friend size_t qHash(const TDateiname& d, size_t seed = 0)
    {
        size_t h = seed;
        for (const QChar c : d.name)
            h = h * 31 + c.toCaseFolded().unicode();
        return h;
    }
};

// A converter of the files of a folder not yet named in its list file ("already.txt"): a file
// enters the list only once the run's journal import went through, so a failed or refused run
// converts it again.
class TListenKonverter : public TVtlImportConverter_VELTARA_BASE {
public:
    void ImportFiles() override;

protected:
    // A run begins: the names of the list file (none when it is missing), no new file yet.
    void ListeLesen(const QString& liste);
    const QStringList& Bereits() const { return fBereits; }
    // A file of the run converted.
    void Konvertiert(const QString& name) { fNeu << name; }
    // The run's journal importer, whose success lists the run's files.
    void JournalImporter(const QString& journal);

private:
    QString fListe;
    QStringList fBereits, fNeu;
    IVtlImport* fImporter = nullptr;
};
