#pragma once
// "FIBU - Archiv Beleg Syncronität": the open client's journal headers and open items against the
// documents of the archive. Only discrepancies stay listed; the corrections write the accounting
// side into the archive.

#include "app/services/archive/ArchivistaBase.h"

#include <QtCore/QStringList>
#include "base/forms/FBase.h"

#include <memory>
#include <vector>

class QTemporaryDir;
class QLineEdit;
class QTreeWidget;
class QPushButton;
class TArchivistaMgr;

struct TAbgleichJournal {
    int32_t JH_ID = 0;
    QString Belegart;
    QString Barcode;
    bool gebucht = false;
    bool Metadaten = false;
    bool BelegVorhanden = false;
    bool mehrfachbuchungFIBU = false;
    bool mehrfachbuchungBELEG = false;
    bool solveable = true;
    // The document fields the journal header would change: name, archive value, new value.
    std::vector<TArchivistaFieldChange> aenderungen;
};

struct TAbgleichOP {
    int32_t OPH_ID = 0;
    int32_t JH_ID = 0;
    QString Belegart;
    QString Barcode;
    bool Bezahlt = false;
    bool BelegBezahlt = false;
    bool BelegVorhanden = false;
    bool solveable = true;
};

struct TAbgleichBeleg {
    QString Barcode;
    bool zuordenbar = false;
    bool bezahlt = false;
    bool FibuBezahlt = false;
    bool FibuGebucht = false;
};

class TBelegarchivAbgleich {
public:
    enum TSuche { suKeine, suJournal, suOP };
    explicit TBelegarchivAbgleich(TArchivistaMgr& mgr);
    ~TBelegarchivAbgleich();

    void JournalSuche();
    void OPSuche();
    // Each correction acts only on the lists of its own search; otherwise it refuses.
    void JournalKorrigieren();
    void OPKorrigieren();
    // Mails the snapshot files through the program's mail hand-off.
    void ProtokollSenden();

    std::vector<TAbgleichJournal> journal;
    std::vector<TAbgleichOP> op;
    std::vector<TAbgleichBeleg> belege;
    TSuche letzteSuche = suKeine;
    // The snapshot files written so far (the protocol).
    QStringList filelist;
    QString TempDir() const;

private:
    void Leeren();
    void BelegeLaden();
    void Schnappschuss(const QString& praefix, const QStringList& zeilen);
    QStringList JournalZeilen() const;
    QStringList OPZeilen() const;
    QStringList BelegZeilen() const;

    TArchivistaMgr& FArchMgr;
    std::unique_ptr<QTemporaryDir> temp_dir;
    QStringList bezahlte_EUID;
};

// A form of the program's own kind, so it opens modal like every other window (and the menu walk sees it).
class TfmBelegarchivTools : public TFormBase {
public:
    explicit TfmBelegarchivTools(TArchivistaMgr& mgr, QWidget* parent = nullptr);
    ~TfmBelegarchivTools() override;

    TBelegarchivAbgleich& Abgleich() { return *FAbgleich; }
    void Anzeigen();

    QTreeWidget* trJournalHeader;
    QTreeWidget* trOPHeader;
    QTreeWidget* trBelege;
    QPushButton* btnLoad;
    QPushButton* btnFibuSync;
    QPushButton* btnLoadOP;
    QPushButton* btnFIBUOPSync;
    QPushButton* btnSend;
    QPushButton* btnExpand;
    QPushButton* btnCollapse;
    QPushButton* Button1;
    QLineEdit* edExtBelegnummer;
    QLineEdit* edFilter;

private:
    void ausfuehren(const std::function<void()>& f);
    std::unique_ptr<TBelegarchivAbgleich> FAbgleich;
};
